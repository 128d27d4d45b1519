// The real program's main window driven as a user drives it, with real X
// input: photos added, "Просмотр" (F5) plays them full screen, where the
// preview fills the window and the pages, timeline and bars are gone, and
// Escape brings the window back; the play button is shown down while the
// show plays; after the message that a file is no project, the keys reach
// the window again without a click.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/raster/color.h"
#include "support/control_map_file.h"
#include "support/eventually.h"
#include "support/picture_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

constexpr raster::Color32 kRed = 0xFFE61E28u;
constexpr raster::Color32 kGreen = 0xFF14C83Cu;

// A started program on a new project, not on its first run.
::testing::AssertionResult startProgram(X11Program& program) {
  if (auto r = program.writeSetting("MainForm_PageW", 500); !r) return r;
  if (auto r = program.writeSetting("ShowHowToStart", 0); !r) return r;
  // The working area at start, not the start page.
  if (auto r = program.writeSetting("FormStart", 0); !r) return r;
  if (auto r = program.start(); !r) return r;
  if (auto r = program.focusWindow("Проект 1 - Zentavo"); !r) return r << program.printed();
  return program.waitForLogLine("I: TimerActivate.END");
}

// Two photos added, F5, Escape: what the test below checks.
void playFullScreenAndLeave(X11Program& program, const std::vector<std::string>& photos);

TEST(MainWindowX11, F5PlaysTheShowFullScreenAndEscapeBringsTheWindowBack) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/main_window";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> photos = {pictureFile("main_window/red.jpg", 640, 360, kRed),
                                           pictureFile("main_window/green.jpg", 640, 360, kGreen)};
  for (const std::string& photo : photos) ASSERT_FALSE(photo.empty());

  {
    X11Program program;
    playFullScreenAndLeave(program, photos);
  }
  // The show is not saved, so the program was ended by the test (a close
  // would ask to save); its window is gone before the next test starts.
  EXPECT_TRUE(X11Driver().waitForNoWindow("Проект 1 - Zentavo"));
}

TEST(MainWindowX11, AfterTheMessageThatAFileIsNoProjectTheKeysReachTheWindow) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/main_window";
  std::filesystem::create_directories(folder);
  const std::string broken = folder + "/broken.zent";
  std::ofstream(broken) << "these are no slides";

  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.start({broken}));
  // The message, answered with Enter.
  ScreenRect label;
  ASSERT_TRUE(program.waitForControl("qt_msgbox_label", label)) << program.controlMap().text();
  WindowId box = 0;
  ASSERT_TRUE(program.display().windowAt(label.centre(), box));
  ASSERT_TRUE(program.display().focus(box));
  ASSERT_TRUE(program.display().key("Return"));
  ASSERT_TRUE(program.waitForNoControl("qt_msgbox_label"));
  ASSERT_TRUE(program.waitForNoControl("ProgressBar")) << "the progress window has gone";
  WindowId window = 0;
  ASSERT_TRUE(program.display().waitForWindow("Проект 1 - Zentavo", window, program.pid()));
  ASSERT_TRUE(program.display().waitForActive(window)) << "the main window did not get the keyboard back";
  // No click: Insert reaches the main window and opens the picture dialog.
  ASSERT_TRUE(program.display().key("Insert"));
  WindowId dialog = 0;
  ASSERT_TRUE(program.display().waitForWindow("Добавить фотографии", dialog, program.pid()))
      << "the main window took no keys after the message";
  ASSERT_TRUE(program.display().focus(dialog));
  ASSERT_TRUE(program.display().key("Escape"));
  ASSERT_TRUE(program.display().waitForNoWindow("Добавить фотографии", program.pid()));
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

// The ground of a button: a point inside its border, beside its glyph.
ScreenPoint groundOf(const ScreenRect& button) { return {button.x + 4, button.y + button.height / 2}; }

// Whether a colour stands out from another: some channel differs by more
// than a person overlooks.
bool standsOut(raster::Color32 a, raster::Color32 b) {
  return std::abs(raster::redOf(a) - raster::redOf(b)) > 40 || std::abs(raster::greenOf(a) - raster::greenOf(b)) > 40 ||
         std::abs(raster::blueOf(a) - raster::blueOf(b)) > 40;
}

TEST(MainWindowX11, ThePlayButtonIsShownDownWhileTheShowPlays) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/main_window";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> photos = {pictureFile("main_window/red.jpg", 640, 360, kRed),
                                           pictureFile("main_window/green.jpg", 640, 360, kGreen)};
  X11Program program;
  ASSERT_TRUE(startProgram(program));
  ASSERT_TRUE(program.display().key("Insert"));
  ASSERT_TRUE(program.answerFileDialog("Добавить фотографии", quotedFileList(photos)));
  ScreenRect cell, play, stop;
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame1", cell)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("ButtonPlay", play));
  ASSERT_TRUE(program.waitForControl("ButtonStop", stop));
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  // The pointer away from the buttons, so that no hover changes their look.
  ASSERT_TRUE(program.display().moveTo(cell.centre()));
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  const raster::Color32 rest = screen.pixel(groundOf(play).x, groundOf(play).y);
  EXPECT_FALSE(standsOut(rest, screen.pixel(groundOf(stop).x, groundOf(stop).y))) << "both buttons are up";

  // Played: the play button is down.
  ASSERT_TRUE(program.display().click(play.centre()));
  ASSERT_TRUE(program.display().moveTo(cell.centre()));
  const auto playButtonStandsOut = [&](bool out) {
    return program.display().grab(screen) && standsOut(screen.pixel(groundOf(play).x, groundOf(play).y), rest) == out;
  };
  EXPECT_TRUE(eventually([&] { return playButtonStandsOut(true); }, program.display().limit()))
      << "the play button looks as at rest while the show plays";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  ASSERT_TRUE(program.display().click(stop.centre()));
  ASSERT_TRUE(program.display().moveTo(cell.centre()));
  EXPECT_TRUE(eventually([&] { return playButtonStandsOut(false); }, program.display().limit()))
      << "the play button stays down after stop";
  // The show is not saved: the program is ended by the test (a close would
  // ask to save).
}

void playFullScreenAndLeave(X11Program& program, const std::vector<std::string>& photos) {
  ASSERT_TRUE(startProgram(program));
  ASSERT_TRUE(program.display().key("Insert"));
  ASSERT_TRUE(program.answerFileDialog("Добавить фотографии", quotedFileList(photos)));
  ScreenRect form, panel, cell;
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame1", cell)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("MainForm", form));
  ASSERT_TRUE(program.waitForControl("PanelPlayer", panel));
  const ScreenRect small = panel;
  EXPECT_LT(small.width, form.width * 3 / 4) << "beside the pages the preview is the smaller part";

  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ASSERT_TRUE(program.display().key("F5"));
  ASSERT_TRUE(program.waitForNoControl("TimeLine"));
  ASSERT_TRUE(program.waitForNoControl("PageControl"));
  ASSERT_TRUE(program.waitForNoControl("PanelPlayerBottom"));
  ASSERT_TRUE(program.waitForControl("MainForm", form));
  // Without a window manager the window keeps its size: the 16:9 preview
  // grows to fill it, across its whole width or its whole height.
  const auto fills = [&] {
    return program.waitForControl("PanelPlayer", panel) &&
           (panel.width >= form.width - 4 || panel.height >= form.height - 4);
  };
  EXPECT_TRUE(eventually(fills, program.display().limit()))
      << panel.width << "x" << panel.height << " in " << form.width << "x" << form.height;
  EXPECT_GT(panel.width, small.width);
  // "Просмотр" plays from the start: the first photo shows.
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().waitForColours({panel.centre()}, {kRed}, screen));
  X11Driver::keepForAPerson(screen);
  ASSERT_TRUE(X11Driver::savePng(screen, program.dataHome() + "/fullscreen.png"));

  ASSERT_TRUE(program.display().key("Escape"));
  ASSERT_TRUE(program.waitForControl("TimeLine", cell));
  ASSERT_TRUE(program.waitForControl("PageControl", cell));
  ASSERT_TRUE(program.waitForControl("PanelPlayerBottom", cell));
  const auto beside = [&] { return program.waitForControl("PanelPlayer", panel) && panel.width < form.width * 3 / 4; };
  EXPECT_TRUE(eventually(beside, program.display().limit())) << "the preview is back beside the pages";
}

}  // namespace
}  // namespace zt::testing
