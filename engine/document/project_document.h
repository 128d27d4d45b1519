#pragma once
// The project document (".zent"): the show's settings, every slide of the
// global show and the timeline's music tracks in one document container.
//
// Saving writes a temporary file beside the target and renames it over the
// target only when everything was written, so a failed save leaves the
// previous project as it was. Opening replaces the global show under its
// lock. While a document is being read or written the document is busy
// (IsDocumentBusy): the application's timers and handlers, which still run
// when the reader lets pending events through, check it before touching the
// show.
//
// A music track whose file cannot be found when the project opens is not put
// into the track list (nothing could play it) but kept aside with its place
// among the stored tracks, and written back at that place when the project
// is saved, so a track on a drive that is not mounted is not lost.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/model/track_list.h"
#include "engine/layers/show_settings.h"

namespace zt {
class TProjectFile;
}

namespace zt::engine {

inline constexpr std::string_view kProjectRootName = "VelmoraPRO";
inline constexpr std::string_view kProjectFileExt = ".zent";

// The progress of a load: the stop flag the caller may set at any time, the
// bar's range, and the callbacks through which the reader moves the bar and
// lets the user interface process its pending events before each slide.
struct TLoadProgress {
  std::atomic<bool> Stop{false};
  int Max = 100;
  std::function<void(int Position)> SetPosition;
  std::function<void()> ProcessMessages;
};

// A stored track whose file was missing: its place among the stored tracks
// (from 0) and its values.
struct TKeptTrack {
  std::size_t Position = 0;
  std::string FileName;
  std::int64_t Duration = 0, CutBegin = 0, CutEnd = 0;
};
using TKeptTracks = std::vector<TKeptTrack>;

// A project document is being read or written.
bool IsDocumentBusy();

// Writes the global show, the track list (with the kept tracks merged in at
// their places) and the settings into FileName. Each of the three may be
// null; without a track list no "Tracks" element is written. False, with
// the previous file untouched, when anything could not be written, also
// when FileName may not be written (a read-only file is refused); Error,
// when given, then receives "Error write file", a line break and the reason.
bool SaveSlideShow(const std::string& FileName, const controls::TTrackList* TrackList,
                   const TSlideShowSettings* Settings, const TKeptTracks* KeptTracks = nullptr,
                   std::string* Error = nullptr);

// The document SaveSlideShow writes, made in f (open for writing, or a
// plain builder without a file): the root and everything below it. The
// caller holds the show's lock.
void WriteSlideShowDocument(TProjectFile& f, const controls::TTrackList* TrackList,
                            const TSlideShowSettings* Settings, const TKeptTracks* KeptTracks = nullptr);

// Replaces the global show by the document's slides and fills the settings
// and the track list (which the caller emptied). Tracks whose file is
// missing go to KeptTracks when it is given (emptied first). True when the
// document had settings and every slide was read without being stopped.
// A file that is no container leaves the show as it was; otherwise the show
// ends with at least one slide. Once the slides are read, the picture
// layers' last meshes are built with the progress's ProcessMessages called
// now and then; a stop then (or before) leaves the slides read without
// their meshes placed, for the caller to replace.
bool LoadSlideShow(const std::string& FileName, controls::TTrackList* TrackList, TSlideShowSettings* Settings,
                   TLoadProgress* Progress, bool LoadPreviews, TKeptTracks* KeptTracks = nullptr);

}  // namespace zt::engine
