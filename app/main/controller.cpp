/*
 * Reports a controller's creation, end and operations to the context as text that starts with the
 * controller's name. The context is used up to the destructor, so it must outlive the controller.
 */
#include "app/main/controller.h"

#include "app/main/app_context.h"

namespace zt::app {

TController::TController(AppContext& context, std::string name) : context_(context), name_(std::move(name)) {
  // Uses name_, since the parameter has been moved from.
  context_.lifeEvent(name_ + " created");
}

// Runs after the derived class's destructor, so "freed" comes once that part is gone.
TController::~TController() { context_.lifeEvent(name_ + " freed"); }

void TController::called(const std::string& operation) const { context_.call(name_ + "." + operation); }

void TController::called(const std::string& operation, int argument) const {
  context_.call(name_ + "." + operation + "(" + std::to_string(argument) + ")");
}

// For a controller named "A", called("move", 3, 5) sends "A.move(3,5)".
void TController::called(const std::string& operation, int first, int second) const {
  context_.call(name_ + "." + operation + "(" + std::to_string(first) + "," + std::to_string(second) + ")");
}

void TController::called(const std::string& operation, const std::string& arguments) const {
  context_.call(name_ + "." + operation + "(" + arguments + ")");
}

}  // namespace zt::app
