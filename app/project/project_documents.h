#pragma once
// The program's project reader and writer: ".zent" documents read into and
// written from the program's show, with the project's music tracks, its
// settings and the tracks whose files were missing when it was opened (kept,
// so that saving writes them back).

#include <memory>

#include "controls/model/track_list.h"
#include "engine/document/project_document.h"
#include "engine/layers/show_settings.h"

namespace zt::app {

class AppContext;

// What a project holds besides its slides, kept from opening to saving.
struct ProjectDocumentState {
  controls::TTrackList Tracks{nullptr};
  engine::TSlideShowSettings Settings;
  engine::TKeptTracks KeptTracks;
};

// Sets the context's readProject and writeProject to the project document
// over one shared state, and gives that state.
std::shared_ptr<ProjectDocumentState> installProjectDocuments(AppContext& context);

}  // namespace zt::app
