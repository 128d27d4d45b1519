#pragma once
// The start page; its own work is still to come.

#include "app/main/controller.h"

namespace zt::app {

// The start page.
class TFrameStart : public TController {
 public:
  explicit TFrameStart(AppContext& context) : TController(context, "FrameStart") {}
  void ShowFrame() { shown_ = true; }
  void HideFrame() { shown_ = false; }
  bool IsShown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace zt::app
