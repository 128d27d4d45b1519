// The photo page in the real program with real X input: started on a folder
// of plain-colour photos, both thumbnails are selected and dragged with the
// pointer onto the timeline, which then shows two new cells in those
// colours.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/raster/color.h"
#include "support/picture_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

constexpr raster::Color32 kRed = 0xFFE61E28u;
constexpr raster::Color32 kBlue = 0xFF2846E6u;

ScreenPoint thumbnailPoint(const ScreenRect& cell) { return {cell.x + cell.width / 2, cell.y + cell.height * 2 / 5}; }

TEST(PhotoPageX11, TwoThumbnailsDraggedOntoTheTimelineBecomeTwoSlides) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/photo_page";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ASSERT_FALSE(pictureFile("photo_page/a_red.jpg", 640, 480, kRed).empty());
  ASSERT_FALSE(pictureFile("photo_page/b_blue.jpg", 640, 480, kBlue).empty());

  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 700));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  ASSERT_TRUE(program.writeSetting("MainForm_ShellPath", folder));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));

  // The photo page, by its label: "<..>", then the two photos with their
  // thumbnails.
  ScreenRect label, red, blue, timeLine;
  ASSERT_TRUE(program.waitForControl("LabelAdd2", label));
  ASSERT_TRUE(program.display().click(label.centre()));
  ASSERT_TRUE(program.waitForControl("BrowserImages.Item2", blue)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("BrowserImages.Item1", red));
  ASSERT_TRUE(program.waitForControl("TimeLine", timeLine));
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().waitForColours({thumbnailPoint(red), thumbnailPoint(blue)}, {kRed, kBlue}, screen))
      << "the thumbnails show their photos";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  // Both selected, then dragged from the blue one (pressed away from the
  // click) onto the timeline.
  ASSERT_TRUE(program.display().click(thumbnailPoint(red)));
  ASSERT_TRUE(program.display().key("ctrl+a"));
  const ScreenPoint from{thumbnailPoint(blue).x + 12, thumbnailPoint(blue).y + 6};
  ASSERT_TRUE(program.display().drag(from, timeLine.centre(), 20));

  ScreenRect cells[2];
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame1", cells[1])) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", cells[0]));
  ASSERT_TRUE(program.display().waitForColours({thumbnailPoint(cells[0]), thumbnailPoint(cells[1])}, {kRed, kBlue}, screen))
      << "the timeline shows the two new slides in the photos' colours";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  // The new slides changed the project: the end of the session asks
  // nothing and keeps them in the backup of a new project.
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
  EXPECT_TRUE(std::filesystem::exists(program.programDataFolder() + "LastProject.backup"));
}

}  // namespace
}  // namespace zt::testing
