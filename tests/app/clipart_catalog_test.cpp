// The clip-art categories' folders and files, and the gallery's own rule
// for spreading its columns.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/content/clipart_catalog.h"
#include "foundation/thumbnail_view.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

// Categories count from 1 to 18. The last three rows step just outside that range on both sides
// (0, 19 and -3), and each must fall back to the folder of category 1.
TEST(ClipartCatalog, CategoriesMapToTheirFoldersAndUnknownOnesToTheFirst) {
  const struct {
    int category;
    const char* folder;
  } cases[] = {{1, "Clipart/001.Arrows/"},   {7, "Clipart/007.Beauty/"},  {12, "Clipart/012.Gover/"},
               {18, "Clipart/018.Tourism/"}, {0, "Clipart/001.Arrows/"},  {19, "Clipart/001.Arrows/"},
               {-3, "Clipart/001.Arrows/"}};
  for (const auto& c : cases) EXPECT_EQ(ClipartFolder(c.category), c.folder) << c.category;
  // The caption table is indexed from 0 while categories start at 1, so index 6 is category 7
  // (Beauty) and index 17 is category 18 (Tourism).
  EXPECT_STREQ(ClipartCategories[6].caption, "Красота, стиль");
  EXPECT_STREQ(ClipartCategories[17].caption, "Туризм");
}

TEST(ClipartCatalog, FilesAreTheFoldersPicturesSortedIgnoringCaseAndNoneWhenMissing) {
  namespace fs = std::filesystem;
  const std::string program = testing::temporaryFolder() + "/program";
  const fs::path folder = fs::path(program) / "Clipart" / "005.Animals";
  fs::create_directories(folder);
  for (const char* name : {"b.png", "A.png", "c.jpg"}) {
    // Stops the test if the picture was not written; otherwise the rename below would throw on a
    // missing source.
    ASSERT_FALSE(testing::pictureFile(name, 4, 4, raster::Color32(0xFF112233)).empty());
    // The picture is made in the temporary folder itself, so it is moved into the category's
    // folder, which lies under the same root.
    fs::rename(fs::path(testing::temporaryFolder()) / name, folder / name);
  }
  // Sits beside the pictures to show that the listing leaves out other files.
  std::ofstream(folder / "readme.txt") << "not a picture";

  EXPECT_EQ(ClipartFiles(program, 5), (std::vector<std::string>{folder.string() + "/A.png", folder.string() + "/b.png",
                                                                 folder.string() + "/c.jpg"}));
  // Only folder 005 was created, so category 6 has none on disk and must give an empty list rather
  // than an error.
  EXPECT_TRUE(ClipartFiles(program, 6).empty());
}

// A view that only keeps what the column rule sets.
class GridView final : public ThumbnailView {
 public:
  GridView(int client, int scrollBar, int thumb) : client_(client), scrollBar_(scrollBar), thumb_(thumb) {}
  // No case expects -99, so a setter the rule failed to call shows up as a mismatch.
  int border = -99;
  int grid = -99;
  int ImageAt(int, int) const override { return -1; }
  ThumbRect CellRect(int) const override { return {}; }
  int VisibleHeight() const override { return 0; }
  int ScrollY() const override { return 0; }
  void ScrollTo(int) override {}
  int ThumbnailWidth() const override { return thumb_; }
  int ClientWidth() const override { return client_; }
  int VerticalScrollBarWidth() const override { return scrollBar_; }
  void SetHorizontalBorder(int value) override { border = value; }
  void SetGridWidth(int value) override { grid = value; }
  void ClearSelection() override {}
  void SelectOnly(int) override {}
  bool IsSelected(int) const override { return false; }
  int ImageTag(int) const override { return 0; }

 private:
  int client_, scrollBar_, thumb_;
};

TEST(ClipartCatalog, ColumnRuleSpreadsTheRemainderWithoutTheBrowsersMargin) {
  const struct {
    int client, scrollBar, thumb, border, grid;
  } cases[] = {
      // 517 - 17 = 500: 3 columns of 140, 80 left over, 80 / 4.
      {517, 17, 140, 20, -1},
      // Exactly one column: no remainder (the browsers' rule, 4 pixels
      // narrower, would find none here).
      {157, 17, 140, 0, -1},
      // Not even one column.
      {150, 17, 140, 0, 1},
      {10, 17, 140, 0, 1},
  };
  for (const auto& c : cases) {
    // A fresh view for each case keeps one case's border and grid from passing for the next one's.
    GridView view(c.client, c.scrollBar, c.thumb);
    FitClipartGrid(&view);
    EXPECT_EQ(view.border, c.border) << c.client;
    EXPECT_EQ(view.grid, c.grid) << c.client;
  }
  // A null view must be accepted; the check is simply that the call returns.
  FitClipartGrid(nullptr);
}

}  // namespace
}  // namespace zt::app
