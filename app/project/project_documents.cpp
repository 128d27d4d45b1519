#include "app/project/project_documents.h"

#include "app/main/app_context.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {

namespace {

// The documents read and write the program's show, the one the preview
// draws; any other show is a caller's mistake.
bool isProgramShow(const engine::TSlideContainer& show, std::string& error) {
  if (engine::SlideShow.load() == &show) return true;
  error = "the show is not the program's show";
  return false;
}

}  // namespace

std::shared_ptr<ProjectDocumentState> installProjectDocuments(AppContext& context) {
  auto state = std::make_shared<ProjectDocumentState>();
  context.readProject = [state](engine::TSlideContainer& show, const std::string& path, std::string& error) {
    if (!isProgramShow(show, error)) return false;
    state->Tracks.Clear(true);
    state->Settings = engine::TSlideShowSettings{};
    if (!engine::LoadSlideShow(path, &state->Tracks, &state->Settings, nullptr, true, &state->KeptTracks)) {
      error = "the project document could not be read whole: " + path;
      return false;
    }
    return true;
  };
  context.writeProject = [state](engine::TSlideContainer& show, const std::string& path, std::string& error) {
    if (!isProgramShow(show, error)) return false;
    if (!engine::SaveSlideShow(path, &state->Tracks, &state->Settings, &state->KeptTracks)) {
      error = "the project document could not be written: " + path;
      return false;
    }
    return true;
  };
  return state;
}

}  // namespace zt::app
