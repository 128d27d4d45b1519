#pragma once
// The effect templates controller; its own work is still to come. Its
// operations are the ones the effects page and the menus call; each tells
// the context's call hook that it ran.

#include "app/main/controller.h"

namespace zt::app {

class TThumbnailListView;

class TActionsEffects : public TController {
 public:
  explicit TActionsEffects(AppContext& context) : TController(context, "ActionsEffects") {}
  void ShowEffects(int Category) { called("ShowEffects", Category); }
  void UpdateButtons() { called("UpdateButtons"); }
  void OnSelectPreview(TThumbnailListView* /*Browser*/) { called("OnSelectPreview"); }
  // Plays (Play) or edits the chosen effect; true when it is to be applied.
  bool EditEffect(TThumbnailListView* /*Browser*/, bool Play) {
    called("EditEffect", Play ? 1 : 0);
    return false;
  }
  void ApplyEffect(TThumbnailListView* /*Browser*/, int Index) { called("ApplyEffect", Index); }
  void RandomEffects() { called("RandomEffects"); }
};

}  // namespace zt::app
