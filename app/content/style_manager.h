#pragma once
// The style manager; its own work is still to come. Its operations are the
// ones the style buttons and menus call; each tells the context's call hook
// that it ran.

#include <string>

#include "app/main/controller.h"

namespace zt::app {

class TStyleManager : public TController {
 public:
  explicit TStyleManager(AppContext& context) : TController(context, "StyleManager") {}
  void StartFillStyles(const std::string& /*folder*/) {}
  // The style dialog; 1 when a style is to be applied.
  int ShowStyleDialog(int Mode, int Page, int Apply) {
    called("ShowStyleDialog", std::to_string(Mode) + "," + std::to_string(Page) + "," + std::to_string(Apply));
    return 0;
  }
  void ApplyStylesOk() { called("ApplyStylesOk"); }
  bool NeedRepaint = false;
};

}  // namespace zt::app
