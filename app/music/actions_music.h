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
};

}  // namespace zt::app
