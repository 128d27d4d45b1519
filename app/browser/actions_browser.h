#pragma once
// The photo browser controller of the main window; its own work is still to
// come.

#include "app/main/controller.h"

namespace zt::app {

class TActionsBrowser : public TController {
 public:
  explicit TActionsBrowser(AppContext& context) : TController(context, "ActionsBrowser") {}
  void ClearImagePreview() {}
  void HideImagePreview() {}
  void UpdateButtons() {}
  void UpdateBrowserAddedImage() {}
};

}  // namespace zt::app
