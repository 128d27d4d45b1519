#include "app/main/controller.h"

#include "app/main/app_context.h"

namespace zt::app {

TController::TController(AppContext& context, std::string name) : context_(context), name_(std::move(name)) {
  context_.lifeEvent(name_ + " created");
}

TController::~TController() { context_.lifeEvent(name_ + " freed"); }

}  // namespace zt::app
