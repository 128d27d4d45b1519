// The program itself on a real X display (run under xvfb-run): started with a
// two-slide show, it plays the show in the preview panel of its main window,
// and a termination signal closes it in order with exit status 0 and its log
// ending with the shutdown lines. Under a file-size limit its settings cannot
// be written at the end: it still ends in order, and the old file stays.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/settings/settings.h"
#include "support/x11_application.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct Rgb {
  int r, g, b;
};
constexpr Rgb kFirst{0xe6, 0x1e, 0x28};
constexpr Rgb kSecond{0x14, 0xc8, 0x3c};

std::string programPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zentavo").string();
}

std::string dataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  return std::string(data != nullptr ? data : "") + "/Orvane Software/Zentavo/";
}

// The bounds (in grab pixels) of the pixels showing a colour; empty when none.
QRect areaOf(const QImage& image, Rgb colour) {
  QRect area;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - colour.r) <= 12 && std::abs(qGreen(p) - colour.g) <= 12 &&
          std::abs(qBlue(p) - colour.b) <= 12) {
        area = area.united(QRect(x, y, 4, 4));
      }
    }
  }
  return area;
}

// Processes events and grabs the screen until the colour fills a panel of
// the show's 16:9 proportions, or the limit runs out.
QRect waitForSlide(QScreen* screen, Rgb colour, std::chrono::seconds limit = 40s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  QRect area;
  while (std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QImage grab = screen->grabWindow(0).toImage();
    // ZT_KEEP_SCREEN_GRAB names a file that keeps the last grab, to look at.
    if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB")) grab.save(keep);
    area = areaOf(grab, colour);
    if (area.width() >= 200 && area.height() > 0) {
      const double aspect = double(area.width()) / area.height();
      if (aspect > 1.6 && aspect < 1.95) return area;
    }
  }
  return area;
}

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> result;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) result.push_back(line);
  }
  return result;
}

// The program started on its own, with the test's environment less Qt's
// settings, and these variables and arguments; killed when the test ends
// without having waited for it. With a file-size limit the child gets that
// limit and the default action of SIGXFSZ (the test program ignores it).
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& variables, const std::vector<std::string>& arguments,
                 rlim_t fileSizeLimit = RLIM_INFINITY) {
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QT_", 0) == 0 || entry.rfind("ZENTAVO_COLOUR_SHOW=", 0) == 0) continue;
      environment_.push_back(entry);
    }
    environment_.insert(environment_.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (auto& entry : environment_) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv = {programPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    // Between fork and exec only calls that are safe in a child of a
    // threaded process.
    pid_ = ::fork();
    if (pid_ == 0) {
      if (fileSizeLimit != RLIM_INFINITY && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
      ::signal(SIGXFSZ, SIG_DFL);
      ::execve(args[0], args.data(), envp.data());
      ::_exit(127);
    }
  }
  ~RunningProgram() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return pid_ > 0; }
  bool terminate() const { return ::kill(pid_, SIGTERM) == 0; }
  // Waits (processing events) until the program ends; its wait status, or
  // nothing when it did not end within the limit.
  std::optional<int> waitForExit(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = -1;
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return std::nullopt;
  }

 private:
  std::vector<std::string> environment_;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Not a first run (that would open the product's site).
void markNotFirstRun(const std::vector<std::pair<std::string, std::string>>& more = {}) {
  zt::platform::Settings settings;
  ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
  settings.writeInteger("MainForm_PageW", 500);
  for (const auto& [name, value] : more) settings.writeString(name, value);
  ASSERT_TRUE(settings.closeKey().ok());
}

std::string settingsFile() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/Orvane Software/Zentavo.ini"; }

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProgramX11, PlaysTheShowInThePreviewAndClosesInOrderOnSigterm) {
  QApplication* application = zt::testing::x11Application();
  if (application == nullptr) GTEST_SKIP() << "no X display (DISPLAY is not set): run under xvfb-run";
  ASSERT_TRUE(std::filesystem::exists(programPath())) << programPath();

  // A project file for the command line: the colour show stands in for its
  // content.
  markNotFirstRun();
  const std::string project = std::string(std::getenv("XDG_DATA_HOME")) + "/two-slides.zent";
  std::ofstream(project) << "two slides";

  RunningProgram program({"ZENTAVO_COLOUR_SHOW=e61e28,14c83c"}, {project});
  ASSERT_TRUE(program.started());

  QScreen* screen = QApplication::primaryScreen();
  const QRect first = waitForSlide(screen, kFirst);
  EXPECT_GE(first.width(), 200) << "the first slide did not show in a 16:9 panel";
  const QRect second = waitForSlide(screen, kSecond);
  EXPECT_GE(second.width(), 200) << "the second slide did not show in a 16:9 panel";
  EXPECT_TRUE(first.intersects(second)) << "the slides showed in different places";

  ASSERT_TRUE(program.terminate());
  const std::optional<int> status = program.waitForExit(15s);
  ASSERT_TRUE(status.has_value()) << "the program did not end after SIGTERM";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  const std::vector<std::string> log = lines(dataFolder() + "Log.txt");
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[log.size() - 1], "APPEND");
  EXPECT_EQ(log[log.size() - 2], "I: Application.End");
  auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(has("I: Application.CloseRequest"));
  EXPECT_TRUE(has("I: ActionsOpenGL.DestroyOpenGL End"));
  EXPECT_TRUE(has("I: MainForm.FormDestroy.End"));
  EXPECT_FALSE(has("W: ActionsOpenGL.DestroyOpenGL: the render thread did not close in time"));
}

// The settings file is larger than the limit, so writing it at the end runs
// past it: the write fails (it does not kill the program), the program ends
// in order, and the old file is kept whole with nothing left beside it.
TEST(ProgramX11, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile) {
  QApplication* application = zt::testing::x11Application();
  if (application == nullptr) GTEST_SKIP() << "no X display (DISPLAY is not set): run under xvfb-run";
  constexpr rlim_t kLimit = 64 * 1024;
  markNotFirstRun({{"Padding", std::string(kLimit + 4096, 'p')}});
  const std::string before = bytesOf(settingsFile());
  ASSERT_GT(before.size(), kLimit);

  const std::string project = std::string(std::getenv("XDG_DATA_HOME")) + "/one-slide.zent";
  std::ofstream(project) << "one slide";

  RunningProgram program({"ZENTAVO_COLOUR_SHOW=e61e28"}, {project}, kLimit);
  ASSERT_TRUE(program.started());
  // Up and showing its show before it is asked to close.
  EXPECT_GE(waitForSlide(QApplication::primaryScreen(), kFirst).width(), 200);
  ASSERT_TRUE(program.terminate());
  const std::optional<int> status = program.waitForExit(15s);
  ASSERT_TRUE(status.has_value()) << "the program did not end after SIGTERM";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  EXPECT_EQ(bytesOf(settingsFile()), before);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(settingsFile()).parent_path()))
    EXPECT_EQ(entry.path().filename(), "Zentavo.ini") << "left beside the settings";
  const std::vector<std::string> log = lines(dataFolder() + "Log.txt");
  EXPECT_NE(std::find(log.begin(), log.end(), "I: Application.End"), log.end());
  const auto told = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("W: MainForm.SaveMainFormLayout: ", 0) == 0 && line.find("Zentavo.ini") != std::string::npos;
  });
  EXPECT_NE(told, log.end()) << "the failed write of the settings is logged";
}

}  // namespace
