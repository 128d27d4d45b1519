#include "foundation/shell_open.h"

#include "foundation/path_forms.h"

namespace zt {

platform::LaunchResult OpenWithShell(const std::string& target) {
  try {
    return platform::openWithDesktop(target);
  } catch (const std::exception& e) {
    platform::LaunchResult failed;
    failed.status = platform::Status::failure(platform::ErrorKind::Failed, e.what());
    return failed;
  }
}

platform::LaunchResult RunWithParams(const std::string& program, const std::string& parameter) {
  return RunWithParams(program, std::vector<std::string>{parameter});
}

platform::LaunchResult RunWithParams(const std::string& program, const std::vector<std::string>& arguments) {
  try {
    platform::LaunchRequest request;
    request.program = toNativePath(program);
    request.arguments = arguments;
    const std::size_t slash = request.program.rfind('/');
    if (slash != std::string::npos) request.workingFolder = request.program.substr(0, slash == 0 ? 1 : slash);
    return platform::launchProgram(request);
  } catch (const std::exception& e) {
    platform::LaunchResult failed;
    failed.status = platform::Status::failure(platform::ErrorKind::Failed, e.what());
    return failed;
  }
}

}  // namespace zt
