#pragma once
// The base of the main window's controllers: each is made and freed by the
// main window in the fixed order and reports that to the context.

#include <string>

namespace zt::app {

class AppContext;

class TController {
 public:
  TController(AppContext& context, std::string name);
  virtual ~TController();
  TController(const TController&) = delete;
  TController& operator=(const TController&) = delete;

 protected:
  AppContext& context_;

 private:
  std::string name_;
};

}  // namespace zt::app
