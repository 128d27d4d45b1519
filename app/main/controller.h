#pragma once
// The base of the main window's controllers: each is made and freed by the
// main window in the fixed order and reports that to the context.
//
// A controller whose own work is still to come keeps its operations empty;
// each one tells the context's call hook that it ran (called), which changes
// nothing in the program and lets tests see what a command reached.

#include <string>

namespace zt::app {

class AppContext;

class TController {
 public:
  TController(AppContext& context, std::string name);
  virtual ~TController();
  TController(const TController&) = delete;
  TController& operator=(const TController&) = delete;

  const std::string& controllerName() const { return name_; }

 protected:
  // "<name>.<operation>" to the context's call hook.
  void called(const std::string& operation) const;
  // "<name>.<operation>(<argument>)".
  void called(const std::string& operation, int argument) const;
  void called(const std::string& operation, int first, int second) const;
  // "<name>.<operation>(<arguments>)" with the arguments as written.
  void called(const std::string& operation, const std::string& arguments) const;
  void called(const std::string& operation, const char* arguments) const {
    called(operation, std::string(arguments));
  }

  AppContext& context_;

 private:
  std::string name_;
};

}  // namespace zt::app
