#include "foundation/shell_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zt {
namespace {

// Records the requests and answers with a scripted result.
class FakeSpawner {
 public:
  FakeSpawner() {
    previous_ = platform::setSpawner([this](const platform::LaunchRequest& r) {
      requests.push_back(r);
      return answer;
    });
  }
  ~FakeSpawner() { platform::setSpawner(previous_); }

  std::vector<platform::LaunchRequest> requests;
  platform::LaunchResult answer;

 private:
  platform::Spawner previous_;
};

TEST(ShellOpen, OpenWithShellHandsTheTargetUnquotedToTheDesktop) {
  const std::vector<std::string> targets = {
      "https://zentavo.example/welcome.php",
      "/home/u/My Shows/Show 1.zent",
      "say \"hi\"",
  };
  FakeSpawner fake;
  for (const std::string& t : targets) EXPECT_TRUE(OpenWithShell(t).status.ok()) << t;
  ASSERT_EQ(fake.requests.size(), targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(fake.requests[i].program, "xdg-open");
    EXPECT_EQ(fake.requests[i].arguments, std::vector<std::string>{targets[i]});
    EXPECT_EQ(fake.requests[i].workingFolder, "");
  }
}

TEST(ShellOpen, RunWithParamsPassesOneArgumentAndStartsInTheProgramsFolder) {
  const struct {
    std::string program;
    std::string parameter;
    std::string runs;
    std::string folder;
  } cases[] = {
      {"/opt/zentavo/VideoMaker", "/home/u/My Shows/Show 1.zent", "/opt/zentavo/VideoMaker", "/opt/zentavo"},
      {"/opt/zentavo\\Tools\\Burner", "say \"hi\"", "/opt/zentavo/Tools/Burner", "/opt/zentavo/Tools"},
      {"/Burner", "x", "/Burner", "/"},
      {"xdg-email", "", "xdg-email", ""},  // looked up in PATH; an empty argument stays one
  };
  FakeSpawner fake;
  for (const auto& c : cases) EXPECT_TRUE(RunWithParams(c.program, c.parameter).status.ok()) << c.program;
  ASSERT_EQ(fake.requests.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(fake.requests[i].program, cases[i].runs);
    EXPECT_EQ(fake.requests[i].arguments, std::vector<std::string>{cases[i].parameter}) << "no quotes added";
    EXPECT_EQ(fake.requests[i].workingFolder, cases[i].folder);
  }
}

TEST(ShellOpen, RunWithParamsTakesSeveralArguments) {
  FakeSpawner fake;
  const std::vector<std::string> args = {"/home/u/Show.zent", "dvd"};
  EXPECT_TRUE(RunWithParams("/opt/zentavo/VideoMaker", args).status.ok());
  ASSERT_EQ(fake.requests.size(), 1u);
  EXPECT_EQ(fake.requests[0].arguments, args);
}

TEST(ShellOpen, FailedStartsAreReturnedToTheCaller) {
  FakeSpawner fake;
  fake.answer.status = platform::Status::failure(platform::ErrorKind::Failed, "");
  fake.answer.status.error = 2;
  fake.answer.status.message = "No such file or directory";
  const platform::LaunchResult run = RunWithParams("/nowhere/tool", "a");
  EXPECT_FALSE(run.status.ok());
  EXPECT_EQ(run.status.error, 2);
  EXPECT_EQ(run.status.message, "No such file or directory");
  const platform::LaunchResult open = OpenWithShell("https://zentavo.example/");
  EXPECT_FALSE(open.status.ok());
  EXPECT_EQ(open.status.message, "No such file or directory");
}

TEST(ShellOpen, ARealMissingProgramFailsWithAReason) {
  const platform::LaunchResult r = RunWithParams("/nonexistent-folder/no-such-program", "x");
  EXPECT_FALSE(r.status.ok());
  EXPECT_NE(r.status.error, 0);
  EXPECT_FALSE(r.status.message.empty());
}

}  // namespace
}  // namespace zt
