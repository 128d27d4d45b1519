// Soundtrack files become music tracks of the timeline.

#include <filesystem>

#include "app/content/actions_effects.h"
#include "app/content/actions_transitions.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/music/actions_music.h"
#include "app/music/sound_file_length.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "app/storyboard/story_board_texts.h"
#include "controls/widgets/timeline.h"
#include "foundation/message_box.h"

namespace zt::app {

// The error_code overload reports a failed check as false instead of throwing.
bool TActionsStoryBoard::AddTrack(const std::string& FileName) {
  std::error_code error;
  if (!std::filesystem::exists(FileName, error)) return false;
  return AddTracks({FileName});
}

// Returns false only for an empty list; files that could not be added are named in the message,
// and the result is still true.
bool TActionsStoryBoard::AddTracks(const std::vector<std::string>& Files) {
  if (Files.empty()) return false;
  controls::TTrackList& tracks = timeline().TrackList();
  const int before = tracks.Count();
  form_.ActionsOpenGL->Stop(false);
  form_.ActionsMusic->CloseAll();
  std::string failed;
  for (const std::string& file : Files) {
    const std::int64_t length = SoundFileLengthMs(file);
    // A length of zero or less counts as a failure, and the remaining files are still tried.
    if (length <= 0) {
      failed += "\n" + file;
      continue;
    }
    auto track = std::make_unique<controls::TMusicTrack>(&tracks);
    track->FileName = file;
    track->Duration = length;
    track->CutBegin = 0;
    // The cut spans the whole file at first: a track of 180000 ms runs from 0 to 180000.
    track->CutEnd = length;
    // The list takes ownership here, so track is empty afterwards. The music line follows for each
    // track, which keeps the two lists in step.
    tracks.AddTrack(std::move(track));
    form_.ActionsMusic->appendMusicLine();
  }
  form_.ActionsEffects->UpdateButtons();
  form_.ActionsTransitions->UpdateButtons();
  markModified();
  // When every file failed there is no new line to select.
  if (tracks.Count() != before) form_.ActionsMusic->selectLastMusicLine();
  // The list begins on a line of its own, after an empty one.
  if (!failed.empty()) context_.showMessageBox(std::string(texts::kMusicNotAdded) + "\n" + failed, MB_OK | MB_ICONINFORMATION);
  return true;
}

// The track goes first, so that the list box is updated from the shortened list.
void TActionsStoryBoard::DeleteTrack(int Index) {
  controls::TTrackList& tracks = timeline().TrackList();
  if (Index < 0 || Index >= tracks.Count()) return;
  tracks.DelTrack(Index);
  markModified();
  form_.ActionsMusic->UpdateMusicListBox();
}

}  // namespace zt::app
