#pragma once
// The program's project reader and writer: ".zent" documents read into and
// written from the program's show, together with what a project holds
// besides its slides, which the caller owns: the timeline's music tracks,
// the project controller's settings and the tracks whose files were missing
// when the project was opened (kept, so that saving writes them back).

#include <functional>
#include <string>

#include "controls/model/track_list.h"
#include "engine/document/project_document.h"
#include "engine/layers/show_settings.h"

namespace zt::engine {
class TSlideContainer;
}

namespace zt::app {

class AppContext;

// Where a project's tracks, settings and kept tracks are read into and
// written from; each may be null (then that part is neither read nor
// written).
struct ProjectParts {
  controls::TTrackList* Tracks = nullptr;
  engine::TSlideShowSettings* Settings = nullptr;
  engine::TKeptTracks* KeptTracks = nullptr;
};

// Reads a project into the show and the parts (the tracks emptied first),
// moving progress's bar and stopping when its Stop is set; false with a
// reason when it was stopped, unreadable or no project.
using ProjectReader = std::function<bool(engine::TSlideContainer& show, const std::string& path,
                                         const ProjectParts& parts, engine::TLoadProgress* progress,
                                         std::string& error)>;
// Writes the show and the parts over path (atomically); false with a reason.
using ProjectWriter = std::function<bool(engine::TSlideContainer& show, const std::string& path,
                                         const ProjectParts& parts, std::string& error)>;

// Sets the context's readProject and writeProject to the project document.
void installProjectDocuments(AppContext& context);

}  // namespace zt::app
