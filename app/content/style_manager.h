#pragma once
// The style manager; its own work is still to come.

#include <string>

#include "app/main/controller.h"

namespace zt::app {

class TStyleManager : public TController {
 public:
  explicit TStyleManager(AppContext& context) : TController(context, "StyleManager") {}
  void StartFillStyles(const std::string& /*folder*/) {}
};

}  // namespace zt::app
