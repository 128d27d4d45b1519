// The photo page on the offscreen main window: folders listed at once with
// their pictures coming after, the history, photos dropped on the timeline,
// the used-photo marks, the desktop operations and the favourites.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/browser/actions_browser.h"
#include "app/browser/folder_tree.h"
#include "app/browser/form_favorites.h"
#include "app/browser/form_file_properties.h"
#include "app/browser/thread_preview.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/main/commands.h"
#include "app/main/main_form_parts.h"
#include "app/start/frame_start.h"
#include "foundation/picture_utils.h"
#include "platform/settings/settings.h"
#include "modal_script.h"
#include "story_board_fixture.h"
#include "support/eventually.h"

namespace zt::app::testing {
namespace {

namespace fs = std::filesystem;

// Runs the event loop until the condition holds (the workers post their
// pictures through it).
bool pumpUntil(const std::function<bool()>& condition) {
  // Events run before each look at the condition, so a picture already posted has reached the view
  // by the time it is asked about.
  return zt::testing::eventually([&] {
    QCoreApplication::processEvents();
    return condition();
  });
}

class PhotoBrowserTest : public StoryBoardTest {
 protected:
  // The base comes first, because it provides the form used here. The start frame is hidden and
  // the browser's page brought up, then events are run so that the page has its layout before a
  // test measures or clicks in it.
  void SetUp() override {
    StoryBoardTest::SetUp();
    form->FrameStart->HideFrame();
    form->PageControl->setCurrentIndex(MainForm::kPageAdd);
    form->PageControlAdd->setCurrentIndex(MainForm::kSubPageBrowser);
    QCoreApplication::processEvents();
    browser = form->ActionsBrowser.get();
    // Both pointers belong to the form; the fixture only borrows them.
    view = form->BrowserImages;
    // Unlike the folders in the tests, root ends with a slash, so a relative path can be appended
    // directly.
    root = zt::testing::temporaryFolder() + "/zt_photo_page_" + std::to_string(::getpid()) + "/";
    fs::remove_all(root);
    fs::create_directories(root);
  }
  // The window's fixture is taken down before the photos it was showing are deleted.
  void TearDown() override {
    StoryBoardTest::TearDown();
    fs::remove_all(root);
  }
  // A photo of colour k at root + relative.
  std::string photo(const std::string& relative, int k, int width = 48, int height = 36) {
    // pictureFile wants a name relative to the temporary folder, so this repeats the last part of
    // root. Change both together.
    const std::string name = "zt_photo_page_" + std::to_string(::getpid()) + "/" + relative;
    // The relative path may name sub-folders that don't exist yet.
    fs::create_directories(fs::path(root + relative).parent_path());
    const std::string path = zt::testing::pictureFile(name, width, height, photoColour(k));
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function returning a
    // string can't do.
    EXPECT_FALSE(path.empty()) << relative;
    return path;
  }
  void open(const std::string& folder) { browser->OpenFolder(folder, form->ShellTreeView); }
  // Caption and tag of each item in view order. Right after opening, the tag is 1 for the parent
  // entry, 2 for a folder still without its preview and 3 for a file.
  std::vector<std::pair<std::string, int>> items() const {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < view->count(); ++i) out.emplace_back(view->item(i).caption, view->item(i).tag);
    return out;
  }
  // A folder is finished only when its tag has moved on from kTagFolder, whether or not it already
  // has a picture. An empty view gives true, so a test should know the item count from elsewhere.
  bool allPictures() const {
    for (int i = 0; i < view->count(); ++i)
      if (view->item(i).picture.isNull() || view->item(i).tag == kTagFolder) return false;
    return true;
  }
  // The middle pixel stays clear of edges blurred by scaling. The item must have its picture
  // already.
  QColor centre(int index) const {
    const QImage& p = view->item(index).picture;
    return p.pixelColor(p.width() / 2, p.height() / 2);
  }
  // JPEG and scaling shift colours a little, so each channel may differ by up to 29.
  static bool close(const QColor& c, raster::Color32 expected) {
    return std::abs(c.red() - raster::redOf(expected)) < 30 && std::abs(c.green() - raster::greenOf(expected)) < 30 &&
           std::abs(c.blue() - raster::blueOf(expected)) < 30;
  }
  // A press, a move far enough to start the drag and whatever the runner
  // plays, on the view's item.
  void dragItem(int index) {
    // An item outside the viewport would give a point where the events miss it.
    view->scrollToItem(index);
    const QRect cell = view->visualRect(view->model()->index(index, 0));
    const QPointF at = cell.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, without the event queue, so the press is handled before the move
    // is built.
    QCoreApplication::sendEvent(view->viewport(), &press);
    // Ten pixels is Qt's default distance for starting a drag; a shorter move would remain a
    // click.
    const QPointF to = at + QPointF(10, 0);
    // A move reports no button as its cause, but the left one as held down. Without the latter it
    // would be plain hovering and no drag.
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
  }
  // A drop at the timeline's cell i (or its end when past the last).
  void dropsAt(int cellIndex) {
    // The runner stands in for the real drag loop, which would wait for a mouse. It is only stored
    // here and runs during the next dragItem, so it keeps its own copy of cellIndex.
    form->DragDropForm->runner = [this, cellIndex](QDrag&) {
      // This point stays in use when no painted cell has the wanted index, as on an empty
      // timeline.
      QPoint point(4, 40);
      // The cells' rectangles come from painting, so a timeline with none recorded is painted
      // first.
      if (timeline().CurrentFrames.empty()) timeline().Paint();
      // The point is two pixels inside the cell's left edge, at half its height, so the drop goes
      // before that cell and not after it.
      for (const controls::TFrameImageInfo& painted : timeline().CurrentFrames)
        if (painted.Index == cellIndex) point = {painted.FrameRect.left + 2, (painted.FrameRect.top + painted.FrameRect.bottom) / 2};
      form->DragDropForm->drop(point);
    };
  }

  TActionsBrowser* browser = nullptr;
  TThumbnailListView* view = nullptr;
  std::string root;
};

TEST_F(PhotoBrowserTest, AFolderShowsAtOnceInOrderAndItsPicturesFollow) {
  // Alpha has photos for its preview and beta has none; both kinds of folder must end up finished.
  photo("top/Alpha/1.png", 0);
  photo("top/Alpha/2.png", 1);
  photo("top/Alpha/3.png", 2);
  fs::create_directories(root + "top/beta");
  photo("top/b.png", 3);
  photo("top/A.JPG", 4);
  std::ofstream(root + "top/c.txt") << "text";
  // It has a picture's extension, so it is listed, but it can't be decoded.
  std::ofstream(root + "top/bad.jpg") << "not a picture";
  // Listed an hour after its last change: a later change is seen.
  fs::last_write_time(root + "top", fs::file_time_type::clock::now() - std::chrono::hours(1));

  open(root + "top");
  EXPECT_EQ(browser->CurrentFolder, root + "top/");
  // Checked before any events run, so this is the state straight after opening: parent, folders,
  // then files, each group sorted without case. The text file is missing from it.
  EXPECT_EQ(items(), (std::vector<std::pair<std::string, int>>{
                         {"<..>", 1}, {"Alpha", 2}, {"beta", 2}, {"A.JPG", 3}, {"b.png", 3}, {"bad.jpg", 3}}));
  // Sub-folders only, as full paths without a closing slash; the parent entry is not among them.
  EXPECT_EQ(browser->CurrentFolderList, (std::vector<std::string>{root + "top/Alpha", root + "top/beta"}));
  ASSERT_TRUE(pumpUntil([&] { return allPictures(); }));
  // Item 3 is A.JPG, made with colour 4, and item 4 is b.png with colour 3. A picture applied to
  // the wrong index would show here.
  EXPECT_TRUE(close(centre(3), photoColour(4)));
  EXPECT_TRUE(close(centre(4), photoColour(3)));
  EXPECT_FALSE(view->item(5).picture.isNull()) << "the unreadable file shows the no-picture image";
  EXPECT_EQ(view->item(1).tag, kTagFolderWithPreview);
  // beta has nothing to preview but is marked as done too; otherwise allPictures would not become
  // true.
  EXPECT_EQ(view->item(2).tag, kTagFolderWithPreview);
  EXPECT_LE(view->item(3).picture.width(), view->thumbnailSize().width());

  // The folder shown opened again: nothing restarts, not even the preview
  // of the selected photo; a photo added to it is listed at the next opening.
  const auto counter = browser->preview().folderCounter();
  const auto listings = browser->preview().listings();
  // Stopped by hand, so that finding it active afterwards can only mean that the second opening
  // started it.
  form->TimerUpdatePreview.stop();
  open(root + "top/");
  EXPECT_EQ(browser->preview().folderCounter(), counter);
  EXPECT_EQ(browser->preview().listings(), listings);
  EXPECT_FALSE(form->TimerUpdatePreview.isActive()) << "the selected photo's preview is not made again";
  EXPECT_TRUE(allPictures());
  // Adding a file sets the folder's change time to now, an hour after the time set above, and that
  // makes the next opening list it again.
  photo("top/d.png", 5);
  open(root + "top/");
  EXPECT_EQ(browser->preview().listings(), listings + 1);
  // Six items before, and the new photo.
  EXPECT_EQ(view->count(), 7) << "the added photo is listed";

  // "<..>" leads to the parent; the root has none.
  view->SelectOnly(0);
  browser->ImageBrowserDblClick();
  EXPECT_EQ(browser->CurrentFolder, root);
  open("/");
  ASSERT_GT(view->count(), 0);
  // Nothing lies above the root, so its first item is an ordinary entry.
  EXPECT_NE(view->item(0).tag, kTagParent);
  EXPECT_NE(view->item(0).caption, "<..>");

  // A missing folder empties the view, and the previous one fills again.
  open(root + "top/");
  open(root + "gone/");
  EXPECT_EQ(view->count(), 0);
  // After the failed opening the view is empty, so "top" must be filled again and not be taken for
  // the folder already shown.
  open(root + "top/");
  EXPECT_EQ(view->count(), 7);
}

TEST_F(PhotoBrowserTest, TheHistoryGoesBackAndForthAndANewFolderDropsTheForwardPart) {
  for (const char* f : {"A", "B", "C", "D"}) fs::create_directories(root + f);
  // D exists but is not visited yet; it is kept for the step that cuts the history.
  for (const char* f : {"A", "B", "C"}) open(root + f);
  EXPECT_TRUE(form->findChild<QWidget*>("ButtonBack")->isEnabled());
  EXPECT_FALSE(form->findChild<QWidget*>("ButtonNext")->isEnabled());
  // Two steps back lead from C over B to A, leaving B and C ahead.
  browser->Back();
  browser->Back();
  EXPECT_EQ(browser->CurrentFolder, root + "A/");
  EXPECT_TRUE(form->findChild<QWidget*>("ButtonNext")->isEnabled());
  open(root + "D");
  const std::vector<std::string>& list = browser->history.NavigationList;
  ASSERT_GE(list.size(), 2u);
  // Only the last two entries are compared, so folders opened before A make no difference. B and C
  // would stand between A and D if the forward part had been kept.
  EXPECT_EQ(std::vector<std::string>(list.end() - 2, list.end()), (std::vector<std::string>{root + "A/", root + "D/"}));
  EXPECT_EQ(browser->history.NavigationIndex, int(list.size()) - 1);
  open(root + "D");
  EXPECT_EQ(browser->history.NavigationList.size(), list.size()) << "the same folder again adds nothing";
}

TEST_F(PhotoBrowserTest, ThePicturesOnScreenComeFirstThenOnToTheEndThenTheStart) {
  fs::create_directories(root + "many");
  for (int i = 0; i < 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%03d.jpg", i);
    // One byte is enough, since the decoder set below doesn't read the files.
    std::ofstream(root + "many/" + name) << "x";
  }
  // A separate grid and loader, so that the page's own workers don't mix into the recorded order.
  TThumbnailListView grid;
  grid.resize(5 * 140 + 40, 4 * 130);
  grid.show();
  QCoreApplication::processEvents();
  grid.applyColumnRule();
  std::mutex lock;
  std::vector<int> order;
  std::mutex gate;
  gate.lock();
  // With a single worker the jobs are decoded strictly one after another, so the order can be
  // compared exactly.
  TThreadPreview preview(1);
  // Declared after the workers: the gate opens before they are stopped,
  // also when an assertion ends the test early.
  struct Open {
    std::mutex& gate;
    // Tells the destructor that the test has already opened the gate; unlocking a mutex twice is
    // undefined.
    bool open = false;
    ~Open() {
      if (!open) gate.unlock();
    }
  } opener{gate};
  preview.setDecoder([&](const TPreviewJob& job) {
    {
      // The lock ends with this block, before the wait at the gate. Held any longer, it would
      // block the test thread, which needs it to look at order, and the gate would not open.
      std::lock_guard<std::mutex> hold(lock);
      order.push_back(job.index);
    }
    // Item 0 is the parent entry, so the first photo is item 1. Its index is recorded before the
    // wait, which lets the test see that the worker has arrived.
    if (job.index == 1) std::lock_guard<std::mutex> wait(gate);
    return raster::Bitmap32(4, 4, raster::color32(9, 9, 9));
  });
  std::vector<std::string> folders;
  preview.FillFolderView(root + "many/", grid, raster::Bitmap32(188, 160), folders);
  // Two hundred photos and the parent entry.
  ASSERT_EQ(grid.count(), 201);
  // From here on the worker is held with item 1 and all other jobs are still waiting, so the new
  // preference applies to all of them.
  ASSERT_TRUE(zt::testing::eventually([&] {
    std::lock_guard<std::mutex> hold(lock);
    return order.size() == 1;
  }));
  // Scrolled to item 101 (photo 100) while the worker holds item 1.
  grid.ScrollTo(grid.CellRect(101).top);
  // Scrolling puts the whole row of item 101 at the top, so the first visible item may be a little
  // before it.
  const auto [first, last] = grid.visibleRange();
  ASSERT_LE(first, 101);
  ASSERT_GE(last, 101 + 15);
  preview.preferFrom(101);
  // Set before unlocking, so that the guard's destructor leaves the gate alone.
  opener.open = true;
  gate.unlock();
  ASSERT_TRUE(pumpUntil([&] {
    std::lock_guard<std::mutex> hold(lock);
    return order.size() == 200;
  }));
  // Item 1 was under way already, then come 101 to 200 and last 2 to 100: 1 + 100 + 99 = 200 jobs,
  // none of them twice.
  std::vector<int> expected = {1};
  for (int i = 101; i <= 200; ++i) expected.push_back(i);
  for (int i = 2; i <= 100; ++i) expected.push_back(i);
  EXPECT_EQ(order, expected);
  // Decoding runs ahead of the view: the pictures arrive through the event loop, so they are
  // waited for separately.
  ASSERT_TRUE(pumpUntil([&] { return !grid.item(200).picture.isNull() && !grid.item(3).picture.isNull(); }));
}

// A folder of forty thousand photos scrolled from its start to its end and
// back: the view holds no more pictures than the cache's bound at any step,
// every screen gets its pictures, and the first screen gets them again.
TEST_F(PhotoBrowserTest, AHugeFolderScrolledEndToEndHoldsNoMorePicturesThanTheCacheBound) {
  constexpr int kFiles = 40000;
  const std::string folder = root + "huge/";
  fs::create_directories(folder);
  // Empty files will do, as nothing reads them. Counting from 100000 gives all names the same
  // length, so sorting by text is also sorting by number.
  for (int i = 0; i < kFiles; ++i) std::ofstream(folder + "p" + std::to_string(100000 + i) + ".jpg");
  TThumbnailListView grid;
  grid.resize(5 * 140 + 40, 4 * 130);
  grid.show();
  QCoreApplication::processEvents();
  grid.applyColumnRule();
  TThreadPreview preview(2);
  preview.setDecoder([](const TPreviewJob&) { return raster::Bitmap32(4, 4, raster::color32(9, 9, 9)); });
  // Each scroll moves the jobs from the first visible item to the front. Without this, a screen
  // far down would wait for the thousands of photos before it.
  grid.onVisibleRangeChanged = [&preview](int first, int) { preview.preferFrom(first); };
  std::vector<std::string> folders;
  preview.FillFolderView(folder, grid, raster::Bitmap32(188, 160), folders);
  ASSERT_EQ(grid.count(), kFiles + 1);
  const int bound = preview.cacheBound();
  // The bound has a floor but must stay far below the 40000 files, or the test would prove
  // nothing.
  EXPECT_GE(bound, kThumbnailCacheFloor);
  EXPECT_LT(bound, 1000);
  const auto held = [&grid] {
    int pictures = 0;
    // Only photos count towards the bound; the parent entry is left out. The condition is added as
    // 0 or 1.
    for (int i = 0; i < grid.count(); ++i) pictures += grid.item(i).tag == kTagFile && !grid.item(i).picture.isNull();
    return pictures;
  };
  const auto screenShown = [&grid] {
    const auto [first, last] = grid.visibleRange();
    // A negative first index means that no item is visible, which must not pass for a finished
    // screen.
    if (first < 0) return false;
    for (int i = first; i <= last; ++i) {
      if (grid.item(i).tag == kTagFile && grid.item(i).picture.isNull()) return false;
    }
    return true;
  };
  // One step is one viewport height, so no item is skipped on the way down.
  const int page = grid.VisibleHeight();
  // The parent entry is item 0, so kFiles is the index of the last photo.
  const int end = grid.CellRect(kFiles).top;
  int most = 0, steps = 0;
  for (int y = 0;; y += page) {
    // The last step may go past the end and is cut to it. The loop stops only after that screen
    // was checked too.
    grid.ScrollTo(std::min(y, end));
    ASSERT_TRUE(pumpUntil(screenShown)) << "at " << grid.ScrollY();
    most = std::max(most, held());
    // Checked at each screen and not just at the end, so an excess along the way is caught as
    // well.
    ASSERT_LE(most, bound) << "at " << grid.ScrollY();
    ++steps;
    if (y >= end) break;
  }
  // More than 1000 steps: fewer than 40 items fit on a screen, so the view really was scrolled
  // through and did not jump.
  EXPECT_GT(steps, kFiles / 40);
  EXPECT_FALSE(grid.item(kFiles).picture.isNull());
  // Dropped along the way to keep within the bound.
  EXPECT_TRUE(grid.item(1).picture.isNull()) << "the first screen's pictures went";
  grid.ScrollTo(0);
  ASSERT_TRUE(pumpUntil(screenShown));
  // A dropped picture is decoded again when its item comes back into view.
  EXPECT_FALSE(grid.item(1).picture.isNull());
  EXPECT_LE(held(), bound);
  fs::remove_all(folder);
}

TEST_F(PhotoBrowserTest, AFolderSwitchWhileLoadingNeverShowsAPictureOfTheOldFolder) {
  // The two folders differ in colour, 0 against 2, so a picture that strayed from the old one can
  // be recognised.
  for (int i = 0; i < 300; ++i) photo("old/o" + std::to_string(1000 + i) + ".jpg", 0, 16, 12);
  for (int i = 0; i < 30; ++i) photo("new/n" + std::to_string(1000 + i) + ".jpg", 2, 16, 12);
  int applied = 0;
  browser->preview().onPictureApplied = [&](int) { ++applied; };
  open(root + "old");
  // Five pictures in place out of 300 means that loading is under way, with many jobs still open
  // at the switch.
  ASSERT_TRUE(pumpUntil([&] { return applied >= 5; }));
  open(root + "new");
  ASSERT_EQ(view->count(), 31);
  ASSERT_TRUE(pumpUntil([&] { return allPictures(); }));
  // Whatever was still on its way for the old folder: the events are run
  // until nothing is left.
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  // Starts at 1, because the parent entry has no photo colour.
  for (int i = 1; i < view->count(); ++i) EXPECT_TRUE(close(centre(i), photoColour(2))) << view->item(i).caption;
}

TEST_F(PhotoBrowserTest, UsedPhotosAreBoldWithTheBadgeWhateverTheLetterCase) {
  const std::string used = photo("Фото ЛЕТО/Пляж.JPG", 1);
  photo("Фото ЛЕТО/other.jpg", 2);
  open(root + "Фото ЛЕТО");
  // Added after the folder was opened, so the mark must reach a list that is already on screen.
  add({used});
  ASSERT_EQ(view->count(), 3);
  // The Latin name sorts before the Cyrillic one, so the used photo is item 2.
  EXPECT_EQ(view->item(1).caption, "other.jpg");
  EXPECT_EQ(view->item(1).captionStyle, 0);
  EXPECT_EQ(view->item(2).captionStyle, TActionsBrowser::kCaptionAdded);
  QImage canvas(400, 300, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  const QRect cell(10, 10, 140, 130);
  // The drawing hook is called directly on a white canvas, so any other colour comes from the hook
  // itself. Item 2 is the used photo, item 1 the unused one.
  browser->BrowserImageOnDraw(painter, cell, 2);
  browser->BrowserImageOnDraw(painter, QRect(200, 10, 140, 130), 1);
  painter.end();
  // The pixel (142, 116) is 8 to the left of the cell's right edge and 4 above the thumbnail's
  // lower edge at 10 + 110; the remaining 20 rows of the cell are below the thumbnail.
  const QColor badge = canvas.pixelColor(10 + 140 - 8, 10 + 110 - 4);
  EXPECT_NE(badge, QColor(Qt::white)) << "the badge sits in the thumbnail's lower right corner";
  // The same spot in the second cell, at (332, 116), must stay untouched.
  EXPECT_EQ(canvas.pixelColor(200 + 140 - 8, 10 + 110 - 4), QColor(Qt::white));
}

TEST_F(PhotoBrowserTest, DroppedPhotosAppendOnANewProjectAndInsertAtTheDropIndexOtherwise) {
  const std::string a = photo("drop/a.png", 0), b = photo("drop/b.png", 1);
  open(root + "drop");
  ASSERT_TRUE(story->FirstSlideEmpty);
  dropsAt(0);
  // Item 0 is the parent entry, so 1 is a.png and 2 is b.png.
  dragItem(1);
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.png"})) << "index 0 of a new project appends";
  // The timeline now holds a, x and y. A drop at index 1 must put b between a and x.
  add(photos({"x", "y"}));
  ASSERT_EQ(show->Count(), 3);
  dropsAt(1);
  dragItem(2);
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.png", "b.png", "x.jpg", "y.jpg"}));
  // A drag released elsewhere adds nothing.
  form->DragDropForm->runner = [](QDrag&) {};
  dragItem(1);
  EXPECT_EQ(show->Count(), 4);
}

TEST_F(PhotoBrowserTest, TheButtonsFollowTheViewAndTheTimeline) {
  photo("buttons/a.png", 0);
  fs::create_directories(root + "buttons/sub");
  fs::create_directories(root + "empty");
  // Looks a widget up by its object name, which must exist, as the result is used without a check.
  auto enabled = [&](const char* name) { return form->findChild<QWidget*>(name)->isEnabled(); };
  // Only the parent entry is listed here, and that is nothing to add.
  open(root + "empty");
  EXPECT_FALSE(enabled("ButtonAddAll"));
  EXPECT_FALSE(enabled("ButtonAdd"));
  EXPECT_FALSE(enabled("ButtonDelAll"));
  EXPECT_FALSE(enabled("ButtonPlay"));
  open(root + "buttons");
  EXPECT_TRUE(enabled("ButtonAddAll"));
  EXPECT_FALSE(enabled("ButtonAdd")) << "the parent entry is selected";
  // The sub-folder is item 1, so the photo is item 2.
  view->SelectOnly(2);
  // Called by hand after each change, so that the checks don't depend on when the form would do
  // it.
  browser->UpdateButtons();
  EXPECT_TRUE(enabled("ButtonAdd"));
  browser->AddSelected();
  browser->UpdateButtons();
  EXPECT_TRUE(enabled("ButtonDelAll"));
  EXPECT_TRUE(enabled("ButtonPlay"));
  EXPECT_EQ(form->Commands().action("ItemClearSlides1")->isEnabled(), true);
  // Compared with the timeline's own selection and not with a fixed value, since whether adding
  // selects a slide is not the point here.
  EXPECT_EQ(enabled("ButtonDel"), timeline().IsSelect() > 0);
}

TEST_F(PhotoBrowserTest, DeleteAsksNamingTheTargetAndMovesItToTheTrash) {
  const std::string file = photo("del/a.png", 0);
  fs::create_directories(root + "del/sub");
  open(root + "del");
  ASSERT_EQ(view->count(), 3);
  // No pressed item and the parent entry: nothing is asked or deleted.
  browser->LastSelectIndex = -1;
  browser->DeleteSelectImage();
  browser->LastSelectIndex = 0;
  browser->DeleteSelectImage();
  EXPECT_TRUE(world->boxes.shown().empty());

  browser->LastSelectIndex = 2;
  // Answers are laid in before the call, because the question is asked and answered inside it.
  world->boxes.addAnswer(IDNO);
  browser->DeleteSelectImage();
  ASSERT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_EQ(world->boxes.shown()[0].text, "Переместить «a.png» в корзину?");
  // After a No the file stays, and so does the pressed index; the same command is simply given
  // again below.
  EXPECT_TRUE(fs::exists(file));

  world->boxes.addAnswer(IDYES);
  browser->DeleteSelectImage();
  EXPECT_FALSE(fs::exists(file));
  // The deleted item leaves the view at once: the parent entry and the sub-folder remain.
  EXPECT_EQ(view->count(), 2);
  const char* data = std::getenv("XDG_DATA_HOME");
  // The variable must be set for the test run; building a string from a null pointer would be
  // undefined.
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(fs::exists(std::string(data) + "/Trash/files/a.png"));

  // Item 1 is the sub-folder. Folders get a wording of their own, which warns that the contents go
  // too.
  browser->LastSelectIndex = 1;
  world->boxes.addAnswer(IDYES);
  browser->DeleteSelectImage();
  EXPECT_EQ(world->boxes.shown().back().text, "Переместить папку «sub» со всем содержимым в корзину?");
  EXPECT_FALSE(fs::exists(root + "del/sub"));
  EXPECT_EQ(items(), (std::vector<std::pair<std::string, int>>{{"<..>", 1}}));
  // The list of sub-folders must shrink along with the view, or it would still name a folder that
  // is gone.
  EXPECT_TRUE(browser->CurrentFolderList.empty());
}

TEST_F(PhotoBrowserTest, RotationTurnsTheFileAndReloadsItsThumbnail) {
  const std::string file = photo("rotate/wide.jpg", 0, 64, 32);
  open(root + "rotate");
  ASSERT_TRUE(pumpUntil([&] { return allPictures(); }));
  // Wider than high at first, so the turn can be seen from the shape alone.
  EXPECT_GT(view->item(1).picture.width(), view->item(1).picture.height());
  browser->LastSelectIndex = 1;
  browser->RotateSelectImage(true);
  // The old thumbnail already satisfies allPictures, so the wait also asks for the new shape.
  ASSERT_TRUE(pumpUntil([&] { return allPictures() && view->item(1).picture.height() > view->item(1).picture.width(); }));
  raster::Bitmap32 turned;
  // Read back from disk: the file itself must have turned from 64 x 32 to 32 x 64, not just its
  // thumbnail.
  ASSERT_EQ(LoadPictureToBitmap32(&turned, file, 0, 0), "");
  EXPECT_EQ(turned.width(), 32);
  EXPECT_EQ(turned.height(), 64);
}

TEST_F(PhotoBrowserTest, OpenGoesToTheDesktopAndPropertiesShowTheFile) {
  const std::string file = photo("props/a.png", 0, 48, 36);
  open(root + "props");
  std::vector<std::vector<std::string>> launched;
  // Replaces the launcher with one that records the call, so no program starts. The program comes
  // first in each record, then its arguments.
  world->context.launchProgram = [&](const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string&) {
    launched.push_back({program});
    launched.back().insert(launched.back().end(), arguments.begin(), arguments.end());
    return true;
  };
  browser->LastSelectIndex = -1;
  browser->OpenSelectImage();
  EXPECT_TRUE(launched.empty()) << "nothing pressed";
  browser->LastSelectIndex = 1;
  browser->OpenSelectImage();
  browser->EditSelectImage();
  // Opening and editing both pass the file to the desktop, so the same call is expected twice.
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>(2, {"xdg-open", file})));

  std::vector<std::string> texts;
  ModalScript script;
  // Prepared beforehand, because the dialog is modal and PropertiesSelectImage returns only once
  // it is closed.
  script.then("FormFileProperties", [&](QWidget& w) {
    auto& dialog = static_cast<TFormFileProperties&>(w);
    for (const char* row : {"Путь", "Размер", "Изображение"}) texts.push_back(dialog.text(row));
    // Closes the dialog; without this the call below would not return.
    dialog.reject();
  });
  browser->PropertiesSelectImage();
  // Also fails if the dialog did not appear at all, and keeps the indexing below in range.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], file);
  EXPECT_EQ(texts[1], TFormFileProperties::sizeText(fs::file_size(file)));
  EXPECT_EQ(texts[2], "48 × 36");
  // Digits are grouped in threes from the right.
  EXPECT_EQ(TFormFileProperties::sizeText(1234567), "1 234 567 байт");
}

TEST_F(PhotoBrowserTest, TheFavouritesMenuAndBothDialogs) {
  fs::create_directories(root + "fav/one");
  fs::create_directories(root + "fav/two");
  QMenu* menu = form->Commands().findMenu(kPopupFavorites);
  ASSERT_NE(menu, nullptr);
  browser->GenerateFavoritesMenu();
  EXPECT_FALSE(form->Commands().action("ItemSepFavorites")->isVisible()) << "no favourites, no separator";
  // The three fixed entries include the separator, which is hidden but still counted.
  EXPECT_EQ(menu->actions().size(), 3);

  // Added through the edit dialog: a missing folder is refused first.
  open(root + "fav/one");
  ModalScript script;
  // Two steps for one addition: the first is refused because of the missing folder, the second
  // corrects the path. The name typed in the first step is the one that gets saved, so it has to
  // survive the refusal.
  script
      .then("FormEditFavorites",
            [](QWidget& w) {
              auto& dialog = static_cast<TFormEditFavorites&>(w);
              EXPECT_EQ(dialog.windowTitle().toStdString(), "Добавить");
              EXPECT_EQ(dialog.EditName->text().toStdString(), "one");
              dialog.EditPath->setText("/no/such/folder");
              dialog.ButtonSave->click();
              EXPECT_TRUE(dialog.isVisible());
              dialog.EditName->clear();
              // Without a name there is nothing to save under, so the button is off until text is
              // entered again.
              EXPECT_FALSE(dialog.ButtonSave->isEnabled());
              dialog.EditName->setText("Первая");
            })
      .then("FormEditFavorites", [this](QWidget& w) {
        auto& dialog = static_cast<TFormEditFavorites&>(w);
        dialog.EditPath->setText(QString::fromStdString(root + "fav/one/"));
        dialog.ButtonSave->click();
      });
  browser->AddCurrentFolderToFavorites();
  // One message for two attempts to save: only the missing folder caused one.
  ASSERT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_EQ(world->boxes.shown()[0].text, "Не удается найти указанную папку.");
  EXPECT_EQ(browser->favorites.FavoritesNames, (std::vector<std::string>{"Первая"}));
  // Added directly, past the dialog. Name and path must go in together, as the two lists are
  // matched by index.
  browser->favorites.FavoritesNames.push_back("Вторая");
  browser->favorites.FavoritesPaths.push_back(root + "fav/two/");

  // The menu doesn't follow the lists by itself in this test; it is built again after the direct
  // change. Three fixed entries and two favourites make five.
  browser->GenerateFavoritesMenu();
  ASSERT_EQ(menu->actions().size(), 5);
  EXPECT_TRUE(form->Commands().action("ItemSepFavorites")->isVisible());
  // Each favourite shows the favourite folder's picture.
  for (int i = 3; i < 5; ++i) {
    EXPECT_FALSE(menu->actions()[i]->icon().pixmap(16, 16).isNull()) << menu->actions()[i]->text().toStdString();
  }
  // The favourites start at index 3, so 4 is the second one, which leads to "two".
  menu->actions()[4]->trigger();
  EXPECT_EQ(browser->CurrentFolder, root + "fav/two/");

  // The list: moved, deleted, cancelled (nothing changes), then saved.
  ModalScript list;
  list.then("FormFavorites", [](QWidget& w) {
    auto& dialog = static_cast<TFormFavorites&>(w);
    EXPECT_EQ(dialog.selectedRow(), 0);
    EXPECT_FALSE(dialog.ButtonMove1->isEnabled());
    // The handler is called directly, since clicking a disabled button does nothing; the handler
    // must guard the first row itself.
    dialog.ButtonMove1Click();
    EXPECT_EQ(dialog.Names[0], "Первая") << "the first row moves no higher";
    // The row moves down and the selection goes with it, from 0 to 1.
    dialog.ButtonMove2Click();
    EXPECT_EQ(dialog.Names, (std::vector<std::string>{"Вторая", "Первая"}));
    EXPECT_EQ(dialog.selectedRow(), 1);
    // Row 1 was the last one, so the selection falls back to row 0. The second deletion empties
    // the list, and the buttons that need a row are switched off.
    dialog.ButtonDeleteClick();
    EXPECT_EQ(dialog.selectedRow(), 0) << "the new last row";
    dialog.ButtonDeleteClick();
    EXPECT_FALSE(dialog.ButtonEdit->isEnabled());
    EXPECT_FALSE(dialog.ButtonDelete->isEnabled());
    EXPECT_FALSE(dialog.ButtonClear->isEnabled());
    dialog.ButtonCancel->click();
  });
  browser->ShowFavoritesEditor();
  // The dialog changes its own lists, and these reach the browser only when saved.
  EXPECT_EQ(browser->favorites.FavoritesPaths.size(), 2u) << "Cancel keeps the list";

  ModalScript save;
  save.then("FormFavorites", [](QWidget& w) {
    auto& dialog = static_cast<TFormFavorites&>(w);
    // Row 1 is "Вторая", as the cancelled move left the order unchanged.
    dialog.selectRow(1);
    dialog.ButtonDeleteClick();
    dialog.ButtonSave->click();
  });
  browser->ShowFavoritesEditor();
  EXPECT_EQ(browser->favorites.FavoritesNames, (std::vector<std::string>{"Первая"}));
  // Written at once: a fresh read sees it.
  TFavorites stored;
  // A new settings object, so the value comes from what was stored and not from the browser's
  // lists.
  auto settings = world->context.settings();
  LoadFavorites(settings.get(), stored);
  EXPECT_EQ(stored.FavoritesNames, (std::vector<std::string>{"Первая"}));
}

}  // namespace
}  // namespace zt::app::testing
