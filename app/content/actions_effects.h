#pragma once
// The effect templates controller; its own work is still to come.

#include "app/main/controller.h"

namespace zt::app {

class TActionsEffects : public TController {
 public:
  explicit TActionsEffects(AppContext& context) : TController(context, "ActionsEffects") {}
  void ShowEffects(int /*category*/) {}
  void UpdateButtons() {}
};

}  // namespace zt::app
