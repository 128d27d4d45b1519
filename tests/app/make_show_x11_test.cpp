// A show made in the real program as a user makes it, with real X input:
// a new project, three photos added through the picture dialog, the third
// cell dragged to the front, saved through the first-save notice and the
// save dialog, the program ended by the termination signal; started again
// with the saved file, the storyboard and the preview show the new order,
// and the file holds the photos in that order.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/raster/color.h"
#include "support/control_map_file.h"
#include "support/picture_files.h"
#include "support/saved_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

constexpr raster::Color32 kRed = 0xFFE61E28u;
constexpr raster::Color32 kGreen = 0xFF14C83Cu;
constexpr raster::Color32 kBlue = 0xFF2846E6u;

// A point inside a cell's thumbnail (the cell's upper middle).
ScreenPoint thumbnailPoint(const ScreenRect& cell) { return {cell.x + cell.width / 2, cell.y + cell.height * 2 / 5}; }

TEST(MakeShowX11, PhotosBecomeSlidesAreReorderedWithTheMouseSavedAndOpenedAgain) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/make_show";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> photos = {
      pictureFile("make_show/red.jpg", 640, 360, kRed),
      pictureFile("make_show/green.jpg", 640, 360, kGreen),
      pictureFile("make_show/blue.jpg", 640, 360, kBlue),
  };
  for (const std::string& photo : photos) ASSERT_FALSE(photo.empty());
  const std::string project = folder + "/show.zent";
  std::filesystem::remove(project);

  X11Program program;
  // Not a first run (that would open the product's site); the getting-started
  // tour is not wanted after a new project.
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));

  ASSERT_TRUE(program.display().key("ctrl+n"));
  ASSERT_TRUE(program.waitForLogLine("I: NewProject - Settings"));
  ASSERT_TRUE(program.display().key("Insert"));
  ASSERT_TRUE(program.answerFileDialog("Добавить фотографии", quotedFileList(photos)));
  ScreenRect cells[3];
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cells[2])) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", cells[0]));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame1", cells[1]));
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().waitForColours({thumbnailPoint(cells[0]), thumbnailPoint(cells[1]), thumbnailPoint(cells[2])},
                             {kRed, kGreen, kBlue}, screen))
      << "the cells show their photos in the order added";

  // The third cell dragged before the first.
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ASSERT_TRUE(program.display().drag(thumbnailPoint(cells[2]), {cells[0].x + 4, thumbnailPoint(cells[0]).y}, 20));
  ASSERT_TRUE(program.waitForLogLine("I: TimeLineOnMoving - End"));
  ASSERT_TRUE(program.display().waitForColours({thumbnailPoint(cells[0]), thumbnailPoint(cells[1]), thumbnailPoint(cells[2])},
                             {kBlue, kRed, kGreen}, screen))
      << "the cells follow the drag";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  // Saved: the notice of the first save, then the save dialog.
  ASSERT_TRUE(program.display().key("ctrl+s"));
  ASSERT_TRUE(program.focusWindow("Сохранение проекта"));
  ASSERT_TRUE(program.display().key("Return"));
  ASSERT_TRUE(program.answerFileDialog("Сохранить проект", project));
  ASSERT_TRUE(waitForFile(project, program.display().limit()));
  ASSERT_TRUE(program.focusWindow("show - Zentavo")) << "the caption names the saved project";

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();

  // The file holds the photos in the new order.
  const std::string saved = readWhole(project);
  const auto blue = saved.find(utf16le("blue.jpg")), red = saved.find(utf16le("red.jpg")),
             green = saved.find(utf16le("green.jpg"));
  ASSERT_NE(blue, std::string::npos);
  ASSERT_NE(red, std::string::npos);
  ASSERT_NE(green, std::string::npos);
  EXPECT_LT(blue, red);
  EXPECT_LT(red, green);

  // Started again with the file: the storyboard in the new order, the
  // preview on the first slide.
  ASSERT_TRUE(program.start({project}));
  ASSERT_TRUE(program.focusWindow("show - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cells[2]));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", cells[0]));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame1", cells[1]));
  ScreenRect panel;
  ASSERT_TRUE(program.waitForControl("PanelPlayer", panel));
  ASSERT_TRUE(program.display().waitForColours(
                             {thumbnailPoint(cells[0]), thumbnailPoint(cells[1]), thumbnailPoint(cells[2]), panel.centre()},
                             {kBlue, kRed, kGreen, kBlue}, screen))
      << "the reopened show keeps the order and the preview shows its first slide";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  ASSERT_TRUE(program.terminate());
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

}  // namespace
}  // namespace zt::testing
