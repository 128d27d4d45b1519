// The content pages in the real program with real X input: three photos
// become slides, every slide is animated with the first effect of
// "Движения", the first transition cell gets the first 3D transition by a
// double click on its thumbnail (with the cell chosen first); the cell shows that transition's picture,
// and the saved project holds the effect slides and the transition.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/slide_animation.h"
#include "foundation/picture_utils.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"
#include "support/control_map_file.h"
#include "support/picture_files.h"
#include "support/saved_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

constexpr raster::Color32 kRed = 0xFFE61E28u;
constexpr raster::Color32 kGreen = 0xFF14C83Cu;
constexpr raster::Color32 kBlue = 0xFF2846E6u;

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ContentPagesX11, PhotosGetAnEffectAndATransitionFromThePagesAndKeepThemInTheSavedProject) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/content_pages";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> photos = {
      pictureFile("content_pages/red.jpg", 640, 360, kRed),
      pictureFile("content_pages/green.jpg", 640, 360, kGreen),
      pictureFile("content_pages/blue.jpg", 640, 360, kBlue),
  };
  for (const std::string& photo : photos) ASSERT_FALSE(photo.empty());
  const std::string project = folder + "/dressed.zent";

  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ASSERT_TRUE(program.display().key("Insert"));
  ASSERT_TRUE(program.answerFileDialog("Добавить фотографии", quotedFileList(photos)));
  ScreenRect cells[3];
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cells[2])) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", cells[0]));

  // The effects page, "Движения", its first effect; every slide, applied.
  ScreenRect pages, tabs, button, browser;
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ASSERT_TRUE(program.waitForControl("PageControl", pages));
  ASSERT_TRUE(program.waitForControl("PageControlTabs", tabs));
  ASSERT_TRUE(program.display().click({tabs.x + pages.width * 3 / 10, tabs.y + tabs.height / 2}));
  ASSERT_TRUE(program.waitForControl("ButtonEffects2", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForControl("BrowserEffects", browser));
  // The first cell starts within half a thumbnail of the browser's left.
  ASSERT_TRUE(program.display().click({browser.x + 75, browser.y + 50}));
  ASSERT_TRUE(program.display().click({cells[0].x + cells[0].width / 2, cells[0].y + cells[0].height / 3}));
  ASSERT_TRUE(program.display().key("ctrl+a"));
  ASSERT_TRUE(program.waitForControl("ButtonApplyEffect", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: ApplyEffect - End 3")) << program.printed();

  // The transitions page, "3D переходы": the first transition cell chosen,
  // then the first thumbnail double-clicked.
  ScreenRect effect;
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ASSERT_TRUE(program.display().click({tabs.x + pages.width * 5 / 10, tabs.y + tabs.height / 2}));
  // Choosing a cell shows the page of its own transition: the 3D page
  // after it.
  ASSERT_TRUE(program.waitForControl("TimeLine.Effect0", effect));
  ASSERT_TRUE(program.display().click(effect.centre()));
  ASSERT_TRUE(program.waitForControl("ButtonTransitions2", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForControl("BrowserTransitions2", browser));
  ASSERT_TRUE(program.display().doubleClick({browser.x + 60, browser.y + 42}));
  ASSERT_TRUE(program.waitForLogLine("I: Transitions changed")) << program.printed();

  // The cell shows the picture of the first 3D transition (the run's 24th).
  raster::Bitmap32 cellPicture;
  ASSERT_EQ(LoadPictureToBitmap32(&cellPicture, platform::programFolder() + "/Resources/Skin/TimeLineEffects1/24.png", 0, 0),
            "");
  const raster::Color32 middle = cellPicture.pixel(cellPicture.width() / 2, cellPicture.height() / 2);
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.waitForControl("TimeLine.Effect0", effect));
  ASSERT_TRUE(program.display().waitForColours({effect.centre()}, {middle}, screen))
      << "the first transition cell shows the 3D transition";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  ASSERT_TRUE(X11Driver::savePng(screen, program.dataHome() + "/content_pages.png"));

  ASSERT_TRUE(program.display().key("ctrl+s"));
  ASSERT_TRUE(program.focusWindow("Сохранение проекта"));
  ASSERT_TRUE(program.display().key("Return"));
  ASSERT_TRUE(program.answerFileDialog("Сохранить проект", project));
  ASSERT_TRUE(waitForFile(project, program.display().limit()));
  ASSERT_TRUE(program.focusWindow("dressed - Zentavo"));
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();

  const std::string saved = readWhole(project);
  EXPECT_EQ(occurrences(saved, utf16le("<IsEffectApply>-1</IsEffectApply>")), 3);
  EXPECT_EQ(occurrences(saved, utf16le("<Transition>" + std::to_string(int(engine::sa3DBarabanLeft)) + "</Transition>")),
            1);
  for (const char* name : {"red.jpg", "green.jpg", "blue.jpg"}) EXPECT_NE(saved.find(utf16le(name)), std::string::npos) << name;
}

}  // namespace
}  // namespace zt::testing
