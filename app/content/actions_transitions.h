#pragma once
// The transitions controller of the main window; its own work is still to
// come.

#include "app/main/controller.h"

namespace zt::app {

class TActionsTransitions : public TController {
 public:
  explicit TActionsTransitions(AppContext& context) : TController(context, "ActionsTransitions") {}
  void ShowPage(int /*page*/, int /*selected*/) {}
  bool TransitionPreviewRuns() const { return false; }
  void StopTransition() {}
  void RestoreTransition() {}
  void PlayTransition(int /*IndexStoryBoard*/) {}
  void UpdateButtons() {}
};

}  // namespace zt::app
