#pragma once
// The transitions controller of the main window; its own work is still to
// come. Its operations are the ones the transitions page, the menus and the
// timeline call; each tells the context's call hook that it ran.

#include "app/main/controller.h"

namespace zt::app {

class TActionsTransitions : public TController {
 public:
  explicit TActionsTransitions(AppContext& context) : TController(context, "ActionsTransitions") {}
  void ShowPage(int Page, int Selected) { called("ShowPage", Page, Selected); }
  bool TransitionPreviewRuns() const { return false; }
  void StopTransition() {}
  void RestoreTransition() { called("RestoreTransition"); }
  void PlayTransition(int /*IndexStoryBoard*/) {}
  // The transition of the view (by its Tag) at Index played on the preview.
  void PlayTransition(int Group, int Index) { called("PlayTransition", Group, Index); }
  void ApplyTransition(int Index, bool All) { called("ApplyTransition", Index, All ? 1 : 0); }
  void RandomTransitions() { called("RandomTransitions"); }
  void ClearTransitions(bool Fade) { called("ClearTransitions", Fade ? 1 : 0); }
  void UpdateAnimationModeMenu() { called("UpdateAnimationModeMenu"); }
  void SetAnimationMode(int Mode) { called("SetAnimationMode", Mode); }
  void UpdateButtons() { called("UpdateButtons"); }
};

}  // namespace zt::app
