// The program itself on a real X display (run under xvfb-run): started with a
// two-slide show, it plays the show in the preview panel of its main window,
// and a termination signal closes it in order with exit status 0 and its log
// ending with the shutdown lines.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

TEST(ProgramX11, PlaysTheShowInThePreviewAndClosesInOrderOnSigterm) {
  QApplication* application = zt::testing::x11Application();
  if (application == nullptr) GTEST_SKIP() << "no X display (DISPLAY is not set): run under xvfb-run";
  ASSERT_TRUE(std::filesystem::exists(programPath())) << programPath();

  // Not a first run (that would open the product's site), and a project file
  // for the command line: the colour show stands in for its content.
  {
    zt::platform::Settings settings;
    ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
    settings.writeInteger("MainForm_PageW", 500);
    ASSERT_TRUE(settings.closeKey().ok());
  }
  const std::string project = std::string(std::getenv("XDG_DATA_HOME")) + "/two-slides.zent";
  std::ofstream(project) << "two slides";

  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_", 0) == 0 || entry.rfind("ZENTAVO_COLOUR_SHOW=", 0) == 0) continue;
    environment.push_back(entry);
  }
  environment.push_back("ZENTAVO_COLOUR_SHOW=e61e28,14c83c");
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = programPath();
  std::string argument = project;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  bool reaped = false;
  struct Reaper {
    pid_t pid;
    bool& reaped;
    ~Reaper() {
      if (!reaped) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } reaper{pid, reaped};

  QScreen* screen = QApplication::primaryScreen();
  const QRect first = waitForSlide(screen, kFirst);
  EXPECT_GE(first.width(), 200) << "the first slide did not show in a 16:9 panel";
  const QRect second = waitForSlide(screen, kSecond);
  EXPECT_GE(second.width(), 200) << "the second slide did not show in a 16:9 panel";
  EXPECT_TRUE(first.intersects(second)) << "the slides showed in different places";

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = -1;
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      reaped = true;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_TRUE(reaped) << "the program did not end after SIGTERM";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);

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

}  // namespace
