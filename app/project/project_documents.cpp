/*
 * Gives the context its project reader and writer, two lambdas that wrap LoadSlideShow and
 * SaveSlideShow. Those calls are not told which show to use, so each lambda first checks that the
 * show it was handed is the one engine::SlideShow points to. Failures come back as false with a
 * reason in error.
 */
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

void installProjectDocuments(AppContext& context) {
  context.readProject = [](engine::TSlideContainer& show, const std::string& path, const ProjectParts& parts,
                           engine::TLoadProgress* progress, std::string& error) {
    // Checked before the tracks are cleared, so a call with another show leaves the caller's list
    // as it was.
    if (!isProgramShow(show, error)) return false;
    if (parts.Tracks != nullptr) parts.Tracks->Clear(true);
    if (!engine::LoadSlideShow(path, parts.Tracks, parts.Settings, progress, true, parts.KeptTracks)) {
      // Both a stop and a bad document come back as false; the Stop flag tells them apart. A null
      // progress can only mean the second.
      error = progress != nullptr && progress->Stop.load() ? "the reading was stopped: " + path
                                                            : "the project document could not be read whole: " + path;
      return false;
    }
    return true;
  };
  context.writeProject = [](engine::TSlideContainer& show, const std::string& path, const ProjectParts& parts,
                            std::string& error) {
    if (!isProgramShow(show, error)) return false;
    if (!engine::SaveSlideShow(path, parts.Tracks, parts.Settings, parts.KeptTracks)) {
      error = "the project document could not be written: " + path;
      return false;
    }
    return true;
  };
}

}  // namespace zt::app
