#include "platform/shell/launch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zt::platform {
namespace {

// Collects the exit statuses of reaped children; waits have a time limit so a
// lost child fails the test instead of hanging it.
class ExitLog {
 public:
  ExitLog() {
    setChildExitObserver([this](int pid, int status) {
      std::lock_guard<std::mutex> guard(lock_);
      statuses_[pid] = status;
      changed_.notify_all();
    });
  }
  ~ExitLog() { setChildExitObserver({}); }

  // The wait status of the child, or -1 when it was not reaped in time.
  int waitFor(int pid) {
    std::unique_lock<std::mutex> guard(lock_);
    const bool seen =
        changed_.wait_for(guard, std::chrono::seconds(60), [&] { return statuses_.count(pid) != 0; });
    return seen ? statuses_[pid] : -1;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<int, int> statuses_;
};

class FakeSpawner {
 public:
  FakeSpawner() {
    previous_ = setSpawner([this](const LaunchRequest& r) {
      requests.push_back(r);
      LaunchResult result;
      return result;
    });
  }
  ~FakeSpawner() { setSpawner(previous_); }
  std::vector<LaunchRequest> requests;

 private:
  Spawner previous_;
};

TEST(Launch, OpenWithDesktopPassesTheTargetAsOneArgumentToXdgOpen) {
  struct Case {
    std::string target;
    std::string argument;
  };
  const std::vector<Case> cases = {
      {"https://zentavo.example/welcome.php?a=1&b=2", "https://zentavo.example/welcome.php?a=1&b=2"},
      {"/home/someone/My Shows/show 1.zent", "/home/someone/My Shows/show 1.zent"},
      {"it's \"quoted\"; $(rm -rf x)", "it's \"quoted\"; $(rm -rf x)"},
      {"--help", "./--help"},
  };
  FakeSpawner fake;
  for (const Case& c : cases) {
    EXPECT_TRUE(openWithDesktop(c.target).status.ok());
  }
  ASSERT_EQ(fake.requests.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].target);
    EXPECT_EQ(fake.requests[i].program, "xdg-open");
    EXPECT_EQ(fake.requests[i].arguments, std::vector<std::string>{cases[i].argument});
    EXPECT_EQ(fake.requests[i].workingFolder, "");
  }
}

TEST(Launch, SetSpawnerRestoresTheRealSpawner) {
  {
    FakeSpawner fake;
    (void)launchProgram({"definitely-not-a-program-zt", {}, ""});
    EXPECT_EQ(fake.requests.size(), 1u);
  }
  // The fake is gone: a real start of a missing program fails.
  EXPECT_FALSE(launchProgram({"definitely-not-a-program-zt", {}, ""}).status.ok());
}

TEST(Launch, ArgumentsAndWorkingFolderReachTheChildUnchanged) {
  ExitLog exits;
  const std::string folder = std::filesystem::canonical(std::getenv("HOME")).string() + "/work folder";
  std::filesystem::create_directories(folder);
  // The child exits 0 only when its folder and both arguments are exactly
  // what was asked (no shell took the arguments apart).
  const std::string script =
      "[ \"$(pwd -P)\" = \"$1\" ] || exit 3; [ \"$2\" = 'a b \"c\" $HOME;*' ] || exit 4; exit 0";
  const LaunchResult r =
      launchProgram({"sh", {"-c", script, "sh", folder, "a b \"c\" $HOME;*"}, folder});
  ASSERT_TRUE(r.status.ok()) << r.status.message;
  ASSERT_GT(r.processId, 0);
  const int status = exits.waitFor(r.processId);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Launch, StartedChildrenAreReaped) {
  ExitLog exits;
  const LaunchResult r = launchProgram({"/bin/true", {}, ""});
  ASSERT_TRUE(r.status.ok()) << r.status.message;
  const int status = exits.waitFor(r.processId);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Reaped: no zombie is left behind, the process is gone.
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(r.processId)));
}

TEST(Launch, TheStarterIsToldHowItsProgramEnded) {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> statuses;
  const auto record = [&](int status) {
    std::lock_guard<std::mutex> guard(lock);
    statuses.push_back(status);
    changed.notify_all();
  };
  const LaunchResult r = launchProgram({"sh", {"-c", "exit 3"}, ""}, record);
  ASSERT_TRUE(r.status.ok()) << r.status.message;
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(60), [&] { return !statuses.empty(); }));
    ASSERT_TRUE(WIFEXITED(statuses[0]));
    EXPECT_EQ(WEXITSTATUS(statuses[0]), 3);
  }
  // A program that could not start ends nothing and tells nothing.
  EXPECT_FALSE(launchProgram({"/nonexistent/zt-no-such-program", {}, ""}, record).status.ok());
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(statuses.size(), 1u);
}

TEST(Launch, FailedStartsSayWhy) {
  struct Case {
    LaunchRequest request;
    int error;
    std::string messagePart;
  };
  const std::vector<Case> cases = {
      {{"definitely-not-a-program-zt", {"x"}, ""}, ENOENT, "No such file or directory"},
      {{"/no/such/folder/program", {}, ""}, ENOENT, "\"/no/such/folder/program\""},
      {{"/bin/true", {}, "/no/such/folder"}, ENOENT, "in \"/no/such/folder\""},
      {{"", {}, ""}, EINVAL, "Invalid argument"},
      {{"/bin/true", {std::string("a\0b", 3)}, ""}, EINVAL, "Could not start \"/bin/true\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.program + " / " + c.request.workingFolder);
    const LaunchResult r = launchProgram(c.request);
    EXPECT_FALSE(r.status.ok());
    EXPECT_EQ(r.processId, 0);
    EXPECT_EQ(r.status.error, c.error);
    EXPECT_NE(r.status.message.find(c.messagePart), std::string::npos) << r.status.message;
  }
}

}  // namespace
}  // namespace zt::platform
