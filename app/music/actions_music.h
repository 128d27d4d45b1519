#pragma once
// The music controller of the main window; its own work is still to come.
// Its operations are the ones the window's buttons, menus, the music list
// and the timeline call; each tells the context's call hook that it ran.

#include "app/main/controller.h"

namespace zt::app {

// Music (the audio player comes with the music controller).
class TActionsMusic : public TController {
 public:
  explicit TActionsMusic(AppContext& context) : TController(context, "ActionsMusic") {}
  void Play(long long /*milliseconds*/) {}
  void Pause() {}
  void UpdateComponents() { called("UpdateComponents"); }
  // Closes the players of the music page and of the slide sounds.
  void CloseAll() {}
  // The music list follows the timeline's tracks.
  void UpdateMusicListBox() {}
  // A line for a track just added, and the last line selected as a click
  // on it would (the music page's list).
  void appendMusicLine() {}
  void selectLastMusicLine() {}

  // The preview of the selected track: stopped when Pause or when it plays.
  void PlayPauseMusic(bool Pause) { called("PlayPauseMusic", Pause ? 1 : 0); }
  // Whether the preview player plays the track of that line.
  bool PlaysTrack(int /*Index*/) const { return false; }
  void SelectMusic(int Index) { called("SelectMusic", Index); }
  void ShowCutForm() { called("ShowCutForm"); }
  void AddMusicFromCollection() { called("AddMusicFromCollection"); }
  void AddMusic() { called("AddMusic"); }
  void RemoveMusic() { called("RemoveMusic"); }
  void ClearMusic() { called("ClearMusic"); }
  void MoveMusicToTop() { called("MoveMusicToTop"); }
  void MoveMusicToBottom() { called("MoveMusicToBottom"); }
  void MoveMusicToBegin() { called("MoveMusicToBegin"); }
  void MoveMusicToEnd() { called("MoveMusicToEnd"); }
  void CopyMusic() { called("CopyMusic"); }
  void ReplaceMusic() { called("ReplaceMusic"); }
  void ShowFormFaders() { called("ShowFormFaders"); }
  void SyncMusic() { called("SyncMusic"); }
};

}  // namespace zt::app
