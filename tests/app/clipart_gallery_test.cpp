// The clip-art gallery on a program folder of the test's own: what the
// window shows first, which picture it preselects, when it fills its
// browser again, what it gives back, and how it draws its categories.

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/form_clipart_gallery.h"
#include "app/main/form_progress.h"
#include "app/main/picture_filter.h"
#include "app_fakes.h"
#include "modal_script.h"
#include "support/offscreen_application.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

// Each test builds a small clip-art tree on disk, points ZENTAVO_HOME at it and opens
// TFormClipartGallery on it. Most tests get the window from shown() and read its browser and
// category list directly. The test of results calls ChooseClipart instead, and a ModalScript acts
// on the window while that call waits. The tree has to be in place before a gallery is shown,
// because the browser is filled from it at that moment.
constexpr int kStillOpen = 99;

class ClipartGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::offscreenApplication();
    program_ = zt::testing::temporaryFolder() + "/program";
    arrows_ = program_ + "/Clipart/001.Arrows/";
    people_ = program_ + "/Clipart/003.Characters/";
    // The lower-case "boris.png" pins the sort order: the tests expect Anna at 0, boris at 1 and
    // Vera at 2, while a bytewise sort would put boris last.
    for (const std::string& file : {arrows_ + "left.png", arrows_ + "right.png", people_ + "Anna.png",
                                    people_ + "boris.png", people_ + "Vera.png"}) {
      addPicture(file);
    }
    ::setenv("ZENTAVO_HOME", program_.c_str(), 1);
  }
  // The variable belongs to the whole process, so it must not stay behind for tests that run
  // later.
  void TearDown() override { ::unsetenv("ZENTAVO_HOME"); }

  // The picture is always written under one name and then moved to its place; the rename replaces
  // a file left there by an earlier test. A failed ASSERT leaves only this function, and SetUp
  // goes on with the next path.
  static void addPicture(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string written =
        zt::testing::pictureFile("picture.png", 40, 30, raster::Color32(0xFF3366CCu));
    ASSERT_FALSE(written.empty());
    fs::rename(written, path);
  }

  // The gallery shown as its caller would (preselected file and row), with
  // its show handler run.
  std::unique_ptr<TFormClipartGallery> shown(const std::string& file, int row) {
    auto gallery = std::make_unique<TFormClipartGallery>(world_.context, nullptr);
    // The file and the row have to be set before show(), whose handler uses them to choose the
    // category and the preselected picture.
    gallery->GalleryFile = file;
    gallery->ListBoxCollageGroup->setCurrentRow(row);
    gallery->show();
    // EXPECT, not ASSERT: a fatal assertion needs a function that returns void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
    return gallery;
  }

  // A fixture member, so it outlives the galleries, which are locals of the tests.
  testing::FakeWorld world_;
  std::string program_, arrows_, people_;
};

TEST_F(ClipartGalleryTest, ShowsTheListsCategoryAndPreselectsOnlyAPictureOfIt) {
  const struct {
    const char* what;
    std::string file;
    int row;
    // The category is the row plus one and matches the folder's number: row 2 shows category 3,
    // "003.Characters". With row -1 the gallery falls back to category 1.
    int category;
    int count;
    int selected;
  } cases[] = {
      {"nothing preselected: the first category, nothing selected", "", 0, 1, 2, -1},
      {"a picture of the shown category, another letter case", people_ + "BORIS.png", 2, 3, 3, 1},
      {"a picture of another category", people_ + "Vera.png", 0, 1, 2, -1},
      {"no row chosen", "", -1, 1, 2, -1},
      {"a category without a folder", "", 9, 10, 0, -1},
  };
  for (const auto& c : cases) {
    auto gallery = shown(c.file, c.row);
    EXPECT_EQ(gallery->BrowserGallery->Tag, c.category) << c.what;
    EXPECT_EQ(gallery->BrowserGallery->count(), c.count) << c.what;
    EXPECT_EQ(gallery->BrowserGallery->selectedIndex(), c.selected) << c.what;
  }
  // Filling another category selects its first picture.
  auto gallery = shown("", 2);
  // The argument is a category number, not a row: category 1 has two pictures, so index 0 can be
  // selected. Category 2 has no folder here.
  gallery->ShowClipart(1);
  EXPECT_EQ(gallery->BrowserGallery->selectedIndex(), 0);
  EXPECT_EQ(gallery->size(), QSize(TFormClipartGallery::kClientWidth, TFormClipartGallery::kClientHeight));
}

TEST_F(ClipartGalleryTest, ClickingTheShownCategoryKeepsTheBrowserAndAnotherFillsItAgain) {
  auto gallery = shown("", 0);
  const int fills = gallery->fills();
  // Index 1 serves as a marker: a refill would move the selection to 0, so finding 1 after the
  // click shows that the browser was left alone.
  gallery->BrowserGallery->SelectOnly(1);

  QListWidget& list = *gallery->ListBoxCollageGroup;
  // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
  // the list itself.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0)).center());
  EXPECT_EQ(gallery->fills(), fills);
  EXPECT_EQ(gallery->BrowserGallery->selectedIndex(), 1);

  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(2)).center());
  EXPECT_EQ(gallery->fills(), fills + 1);
  EXPECT_EQ(gallery->BrowserGallery->Tag, 3);
  EXPECT_EQ(gallery->BrowserGallery->count(), 3);
  EXPECT_EQ(gallery->BrowserGallery->selectedIndex(), 0);
}

TEST_F(ClipartGalleryTest, GivesTheChosenPictureAndNothingWhenNoneOrCancelled) {
  const struct {
    const char* what;
    std::function<void(TFormClipartGallery&)> act;
    std::string result;
  } cases[] = {
      {"the selected picture",
       [](TFormClipartGallery& g) {
         g.BrowserGallery->SelectOnly(0);
         g.ButtonOK->click();
       },
       people_ + "Anna.png"},
      {"a double click on a picture",
       [](TFormClipartGallery& g) {
         TThumbnailListView& view = *g.BrowserGallery;
         const QPoint at = view.visualRect(view.model()->index(2, 0)).center();
         QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
         QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
       },
       people_ + "Vera.png"},
      {"nothing selected",
       [](TFormClipartGallery& g) {
         // With no selection OK gives an empty string, which a caller cannot tell from a cancelled
         // gallery.
         g.BrowserGallery->ClearSelection();
         g.ButtonOK->click();
       },
       ""},
      {"cancelled", [](TFormClipartGallery& g) { g.ButtonCancel->click(); }, ""},
  };
  for (const auto& c : cases) {
    testing::ModalScript script;
    std::string caption;
    // Set up before ChooseClipart, which returns only once the window has closed.
    script.then("FormClipartGallery", [&](QWidget& window) {
      auto& gallery = static_cast<TFormClipartGallery&>(window);
      // Read before the act, which is expected to close the window.
      caption = gallery.ButtonOK->text().toStdString();
      c.act(gallery);
      // An act that failed to close the window ends it here, so the test
      // reports it instead of waiting.
      if (gallery.isVisible()) gallery.done(kStillOpen);
    });
    const std::string chosen = ChooseClipart(world_.context, nullptr, {"", 3, "Заменить"});
    // Two cases expect an empty string and would match even if no window had opened; this check
    // and the caption's rule that out.
    EXPECT_TRUE(script.done()) << c.what;
    EXPECT_EQ(chosen, c.result) << c.what;
    EXPECT_EQ(caption, "Заменить") << c.what;
  }
}

TEST_F(ClipartGalleryTest, AnotherFileComesFromTheFileDialogAndCancellingItKeepsTheGalleryOpen) {
  auto gallery = shown("", 0);
  gallery->setModal(false);
  // Answers are used in order: nullopt is a cancelled dialog, then comes a path. The test creates
  // no such file, so only the handing on of the path is checked.
  world_.dialogs->openAnswers = {std::nullopt, std::string("/photos/Sun.png")};
  gallery->ButtonOpenFile->click();
  EXPECT_TRUE(gallery->isVisible());
  EXPECT_EQ(gallery->result(), 0);
  ASSERT_EQ(world_.dialogs->asked.size(), 1u);
  EXPECT_EQ(world_.dialogs->asked[0].filter, pictureOpenFilter());

  gallery->ButtonOpenFile->click();
  EXPECT_FALSE(gallery->isVisible());
  EXPECT_EQ(gallery->result(), mrOk);
  EXPECT_EQ(gallery->GalleryFile, "/photos/Sun.png");
}

TEST_F(ClipartGalleryTest, CategoryRowsAreFilledWhiteOrInTheSelectionColourWithTheirTextBeside) {
  auto gallery = shown("", 4);
  QListWidget& list = *gallery->ListBoxCollageGroup;
  // The grab covers the viewport alone, so item rectangles can be used as pixel positions in it,
  // provided the device pixel ratio is 1.
  const QImage picture = list.viewport()->grab().toImage();
  const QRect selected = list.visualItemRect(list.item(4));
  const QRect plain = list.visualItemRect(list.item(5));
  EXPECT_EQ(selected.height(), 28);
  // Right of the text, inside the frame and the visible part of the row.
  const int right = std::min(selected.right(), picture.width() - 1) - 4;
  const QPoint blankSelected(right, selected.center().y());
  const QPoint blankPlain(right, plain.center().y());
  EXPECT_EQ(QColor(picture.pixel(blankSelected)), QColor(46, 169, 209));
  EXPECT_EQ(QColor(picture.pixel(blankPlain)), QColor(Qt::white));
  // Some text is written from 30 pixels in: white on the selection, black on white.
  auto inks = [&](const QRect& row, QColor ink) {
    int count = 0;
    for (int x = row.left() + 30; x < row.left() + 90; ++x) {
      // Only exact matches count, so the blended edges of letters are left out. For a 28-pixel row
      // this looks at 60 columns by 19 lines, 1140 pixels, of which more than 5 must be ink.
      for (int y = row.top() + 4; y < row.bottom() - 4; ++y) count += QColor(picture.pixel(x, y)) == ink ? 1 : 0;
    }
    return count;
  };
  EXPECT_GT(inks(selected, QColor(Qt::white)), 5);
  EXPECT_GT(inks(plain, QColor(Qt::black)), 5);
}

}  // namespace
}  // namespace zt::app
