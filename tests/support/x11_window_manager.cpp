#include "support/x11_window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/eventually.h"
#include "support/tool_run.h"

namespace zt::testing {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

constexpr std::chrono::seconds kToolLimit{10};
constexpr std::chrono::seconds kStartLimit{20};

// The window a property of `window` ("-root" or an id) names, or "" when
// it names none.
std::string windowProperty(const std::vector<std::string>& window, const std::string& property) {
  std::vector<std::string> command = {"xprop"};
  command.insert(command.end(), window.begin(), window.end());
  command.insert(command.end(), {"-notype", property});
  const ToolRun run = runTool(command, kToolLimit);
  if (!run.ok()) return {};
  const std::size_t hash = run.output.find("# ");
  if (hash == std::string::npos) return {};
  std::string id = run.output.substr(hash + 2);
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id.rfind("0x", 0) == 0 ? id : std::string();
}

// The window manager this test program started; ended when the test
// program ends.
class StartedWindowManager {
 public:
  ~StartedWindowManager() { stop(); }

  AssertionResult start() {
    stop();  // one started before that has gone
    // Its own home for whatever it writes there: the tests' homes go with
    // each test.
    const char* base = std::getenv("ZT_TEST_TMP_BASE");
    std::string folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zt-wm-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return AssertionFailure() << "no folder for the window manager";
    home_ = folder;
    const std::string home = "HOME=" + home_;
    const std::string config = "XDG_CONFIG_HOME=" + home_ + "/config";
    const std::string cache = "XDG_CACHE_HOME=" + home_ + "/cache";
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return AssertionFailure() << "fork failed";
    if (child == 0) {
      // It ends with the test program, however that ends.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::putenv(const_cast<char*>(home.c_str()));
      ::putenv(const_cast<char*>(config.c_str()));
      ::putenv(const_cast<char*>(cache.c_str()));
      // No live manager answers (see ensureWindowManager), but one that is
      // ending (the previous test program's) may still hold the display's
      // manager selection: without --replace a new openbox quits at once.
      ::execlp("openbox", "openbox", "--sm-disable", "--replace", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    pid_ = child;
    const bool managing = eventually(
        [this] {
          int status = 0;
          if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            return true;
          }
          return windowManagerRuns();
        },
        kStartLimit);
    if (pid_ == 0) return AssertionFailure() << "openbox ended at once (is it installed?)";
    if (!managing) return AssertionFailure() << "openbox did not come to manage the display";
    return AssertionSuccess();
  }

  void stop() {
    if (pid_ != 0) {
      ::kill(pid_, SIGTERM);
      const bool ended = eventually([this] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; },
                                    std::chrono::seconds(5));
      if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
      pid_ = 0;
    }
    if (!home_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(home_, ec);
      home_.clear();
    }
  }

 private:
  pid_t pid_ = 0;
  std::string home_;
};

}  // namespace

bool windowManagerRuns() {
  const std::string check = windowProperty({"-root"}, "_NET_SUPPORTING_WM_CHECK");
  // A window manager that went leaves the property naming a window that is
  // no more; the live one names itself on that window too.
  return !check.empty() && windowProperty({"-id", check}, "_NET_SUPPORTING_WM_CHECK") == check;
}

std::vector<unsigned long> managedWindowsBottomUp() {
  const std::vector<std::string> command = {"xprop", "-root", "-notype", "_NET_CLIENT_LIST_STACKING"};
  const ToolRun run = runTool(command, kToolLimit);
  std::vector<unsigned long> windows;
  if (!run.ok()) return windows;
  const std::size_t hash = run.output.find("# ");
  if (hash == std::string::npos) return windows;
  const char* text = run.output.c_str() + hash + 2;
  char* end = nullptr;
  for (unsigned long id = std::strtoul(text, &end, 16); end != text; id = std::strtoul(text, &end, 16)) {
    windows.push_back(id);
    text = end;
    while (*text == ',' || *text == ' ') ++text;
  }
  return windows;
}

AssertionResult ensureWindowManager() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return AssertionFailure() << "no X display (DISPLAY is not set)";
  static StartedWindowManager started;
  // A manager that answers may be the previous test program's, going as its
  // program went: one that stops answering meanwhile is replaced by ours.
  AssertionResult outcome = AssertionSuccess();
  const bool managed = eventually(
      [&] {
        if (windowManagerRuns()) return true;
        outcome = started.start();
        return bool(outcome);
      },
      kStartLimit);
  if (!managed) return outcome;
  return AssertionSuccess();
}

}  // namespace zt::testing
