#pragma once
// The music controller of the main window; its own work is still to come.

#include "app/main/controller.h"

namespace zt::app {

// Music (the audio player comes with the music controller).
class TActionsMusic : public TController {
 public:
  explicit TActionsMusic(AppContext& context) : TController(context, "ActionsMusic") {}
  void Play(long long /*milliseconds*/) {}
  void Pause() {}
  void UpdateComponents() {}
  // Closes the players of the music page and of the slide sounds.
  void CloseAll() {}
  // The music list follows the timeline's tracks.
  void UpdateMusicListBox() {}
  // A line for a track just added, and the last line selected as a click
  // on it would (the music page's list).
  void appendMusicLine() {}
  void selectLastMusicLine() {}
};

}  // namespace zt::app
