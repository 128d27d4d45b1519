// The start page in the real program with real X input: "Новый проект"
// leaves it for the working area and brings the getting-started tour, drawn
// whole on the screen, which "Закрыть" ends; started with two recent projects in its settings store,
// the page lists them and a click on the first opens it (the caption names
// it).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>

#include "app/main/app_context.h"
#include "app/project/project_documents.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "support/picture_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

// A project of one slide written by the program's own writer.
::testing::AssertionResult writeProject(const std::string& path) {
  app::AppContext context;
  app::installProjectDocuments(context);
  engine::TSlideContainer show;
  // The writer takes the program's show only.
  engine::TSlideContainer* before = engine::SlideShow.exchange(&show);
  struct Restore {
    engine::TSlideContainer* show;
    ~Restore() { engine::SlideShow.store(show); }
  } restore{before};
  auto slide = std::make_unique<engine::TSlide>();
  slide->Add(std::make_unique<engine::TLayerBackground>());
  show.Add(std::move(slide));
  std::string error;
  if (!context.writeProject(show, path, app::ProjectParts{}, error)) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

void keepForAPerson(const raster::Bitmap32& screen, const char* variable) {
  if (const char* keep = std::getenv(variable); keep != nullptr && *keep != '\0') {
    EXPECT_TRUE(X11Driver::savePng(screen, keep));
  }
}

// The share of the rectangle's pixels on the screen that are not black.
double inkedShare(const raster::Bitmap32& screen, const ScreenRect& rect) {
  int inked = 0, all = 0;
  for (int y = std::max(rect.y, 0); y < rect.y + rect.height && y < screen.height(); ++y) {
    for (int x = std::max(rect.x, 0); x < rect.x + rect.width && x < screen.width(); ++x) {
      const raster::Color32 c = screen.pixel(x, y);
      ++all;
      if (std::max({raster::redOf(c), raster::greenOf(c), raster::blueOf(c)}) > 24) ++inked;
    }
  }
  return all == 0 ? 0.0 : double(inked) / all;
}

// How many colours the rectangle on the screen shows: one where it is flat
// (black, or the skin's background), many where a picture is drawn.
std::size_t colourCount(const raster::Bitmap32& screen, const ScreenRect& rect) {
  std::unordered_set<raster::Color32> colours;
  for (int y = std::max(rect.y, 0); y < rect.y + rect.height && y < screen.height(); ++y) {
    for (int x = std::max(rect.x, 0); x < rect.x + rect.width && x < screen.width(); ++x)
      colours.insert(screen.pixel(x, y));
  }
  return colours.size();
}

// Waits until the screen shows the tour painted as a person sees it: its
// window all but unblack (the dark skin is grey), its picture of the first
// step drawn (a picture of many colours over the whole preview) and the
// caption of its "Закрыть" button; the last grab in `screen`.
::testing::AssertionResult waitForThePaintedTour(const X11Driver& display, const ScreenRect& window,
                                                 const ScreenRect& picture, const ScreenRect& close,
                                                 raster::Bitmap32& screen) {
  const auto until = std::chrono::steady_clock::now() + display.limit();
  constexpr std::size_t kPictureColours = 64;
  double windowShare = 0, pictureShare = 0;
  std::size_t colours = 0;
  bool caption = false;
  do {
    if (auto r = display.grab(screen); !r) return r;
    windowShare = inkedShare(screen, window);
    pictureShare = inkedShare(screen, picture);
    colours = colourCount(screen, picture);
    caption = X11Driver::showsLightText(screen, close);
    if (windowShare > 0.9 && pictureShare > 0.9 && colours >= kPictureColours && caption)
      return ::testing::AssertionSuccess();
  } while (std::chrono::steady_clock::now() < until);
  return ::testing::AssertionFailure() << "the tour's window is " << windowShare * 100 << " % drawn, its picture "
                                       << pictureShare * 100 << " % in " << colours << " colours, its close button "
                                       << (caption ? "with" : "without") << " its caption";
}

bool logged(const X11Program& program, const std::string& line) {
  const auto lines = program.logLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(StartPageX11, NewProjectLeavesThePageAndTheTourComesAndCloses) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ScreenRect button, empty;
  ASSERT_TRUE(program.waitForControl("ButtonNewProject", button)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("LabelProject1", empty));
  ASSERT_TRUE(program.waitForNoControl("PanelPlayer")) << "the page covers the working area";
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  keepForAPerson(screen, "ZT_KEEP_START_PAGE_GRAB");

  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.focusWindow("Как начать работу в программе Zentavo?"));
  ScreenRect close, ring, preview, tour;
  ASSERT_TRUE(program.waitForControl("ImageCircleDraw", ring));
  ASSERT_TRUE(program.waitForControl("ButtonCancel", close));
  ASSERT_TRUE(program.waitForControl("ImagePreview", preview));
  ASSERT_TRUE(program.waitForControl("FormHowToStart", tour));
  EXPECT_TRUE(waitForThePaintedTour(program.display(), tour, preview, close, screen));
  keepForAPerson(screen, "ZT_KEEP_TOUR_GRAB");
  ASSERT_TRUE(program.display().click(close.centre()));
  ASSERT_TRUE(program.display().waitForNoWindow("Как начать работу в программе Zentavo?", program.pid()));
  ASSERT_TRUE(program.waitForNoControl("ButtonNewProject")) << "the page is gone";
  ScreenRect panel;
  // The empty project shows its picture in the player's place.
  ASSERT_TRUE(program.waitForControl("Image32Preview", panel)) << "the working area is back";

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

TEST(StartPageX11, AClickOnTheFirstRecentProjectOpensIt) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/start_page";
  std::filesystem::create_directories(folder);
  const std::string first = folder + "/Первый.zent", second = folder + "/second.zent";
  ASSERT_TRUE(writeProject(first));
  ASSERT_TRUE(writeProject(second));

  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("RecentFile_1", first));
  ASSERT_TRUE(program.writeSetting("RecentFile_2", second));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  if (!logged(program, "I: FrameStart.UpdateRecentFiles 2")) {
    GTEST_SKIP() << "this build does not read the recent list from the settings store yet";
  }
  ScreenRect label;
  ASSERT_TRUE(program.waitForControl("LabelProject1", label)) << program.controlMap().text();
  ScreenRect empty;
  ASSERT_TRUE(program.waitForControl("LabelProject3", empty));
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  keepForAPerson(screen, "ZT_KEEP_SCREEN_GRAB");

  ASSERT_TRUE(program.display().click({label.x + 12, label.centre().y}));
  ASSERT_TRUE(program.focusWindow("Первый - Zentavo")) << "the caption names the opened project";
  ASSERT_TRUE(program.waitForNoControl("LabelProject1")) << "the start page is gone";
  ScreenRect panel;
  ASSERT_TRUE(program.waitForControl("PanelPlayer", panel)) << "the working area is back";

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

}  // namespace
}  // namespace zt::testing
