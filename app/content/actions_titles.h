#pragma once
// The slide templates and collages controller; its own work is still to
// come.

#include "app/main/controller.h"

namespace zt::app {

class TActionsTitles : public TController {
 public:
  explicit TActionsTitles(AppContext& context) : TController(context, "ActionsTitles") {}
  void CopyToAppData() {}
};

}  // namespace zt::app
