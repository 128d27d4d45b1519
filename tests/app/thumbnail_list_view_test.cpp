// The shared thumbnail view: cells laid out by the border and column rules,
// points mapped to items, selection kept in the order the user made it,
// scrolling an item into view, the visible range told after a scroll, the
// caption line and the badge hook.

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/browser/thumbnail_list_view.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

QImage colour(QColor c) {
  QImage picture(60, 40, QImage::Format_ARGB32);
  picture.fill(c);
  return picture;
}

class ThumbnailListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.setThumbnailSize({100, 80});
    for (int i = 0; i < 30; ++i) view.addItem({colour(QColor(10 * i, 100, 200)), "item " + std::to_string(i), 0, i == 0 ? 1 : 0});
  }
  void showAt(int width, int height) {
    view.resize(width, height);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  QPoint centre(int index) const { return view.visualRect(view.model()->index(index, 0)).center(); }
  // The application comes before the view: a test run alone makes it here.
  struct Application {
    Application() { zt::testing::offscreenApplication(); }
  } application;
  TThumbnailListView view;
};

TEST_F(ThumbnailListViewTest, TheOwnersColumnRuleLaysOutTheCells) {
  // The main window's rule: the columns spread over the width.
  showAt(460, 300);
  const int usable = view.ClientWidth() - view.VerticalScrollBarWidth() - 4;
  const int columns = usable / 100;
  ASSERT_GE(columns, 2);
  EXPECT_EQ(view.columns(), columns);
  const int border = (usable % 100) / (columns + 1);
  EXPECT_EQ(view.horizontalBorder(), border);
  EXPECT_EQ(view.gridWidth(), -1);
  const ThumbRect second = view.CellRect(1);
  EXPECT_EQ(second.left, border + 100 + border);
  EXPECT_EQ(second.top, border);
  EXPECT_EQ(second.right - second.left, 100);
  EXPECT_EQ(second.bottom - second.top, 80 + TThumbnailListView::kCaptionHeight);
  EXPECT_EQ(view.CellRect(columns).top, border + 100 + border) << "the next row";
  // Points map to the items under them, the gaps to none.
  EXPECT_EQ(view.ImageAt(second.left + 5, second.top + 5), 1);
  EXPECT_EQ(view.ImageAt(border / 2, 10), border > 1 ? -1 : 0);
  EXPECT_EQ(view.indexAt(centre(4)).row(), 4);
  // Captions off: the cells lose their caption line.
  view.setCaptionsShown(false);
  EXPECT_EQ(view.CellRect(0).bottom - view.CellRect(0).top, 80);

  // A picker's own rule: three columns with a fixed border.
  view.columnRule = [](TThumbnailListView& v) {
    v.SetHorizontalBorder(6);
    v.SetGridWidth(3);
  };
  view.resize(700, 300);
  EXPECT_EQ(view.columns(), 3);
  EXPECT_EQ(view.CellRect(3).left, 6);
  EXPECT_EQ(view.CellRect(3).top, 6 + 80 + 6);
  EXPECT_EQ(view.CellRect(2).left, 6 + 2 * (100 + 6));

  // Too narrow for one column: one column, no border.
  view.columnRule = nullptr;
  view.resize(60, 300);
  EXPECT_EQ(view.gridWidth(), 1);
  EXPECT_EQ(view.horizontalBorder(), 0);
  EXPECT_EQ(view.CellRect(1).left, 0);
}

TEST_F(ThumbnailListViewTest, SelectionIsKeptInTheOrderTheUserMadeIt) {
  showAt(460, 600);
  view.setMultiSelect(true);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(2));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(5));
  EXPECT_EQ(view.selectionOrder(), (std::vector<int>{2, 0, 5}));
  EXPECT_EQ(view.selectedIndex(), 5);
  EXPECT_TRUE(view.IsSelected(0));
  // Taking one out keeps the others' order.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
  EXPECT_EQ(view.selectionOrder(), (std::vector<int>{2, 5}));
  // An item inserted before them moves them along.
  view.insertItem(1, {colour(Qt::red), "new", 0, 0});
  EXPECT_EQ(view.selectionOrder(), (std::vector<int>{3, 6}));
  view.removeItem(3);
  EXPECT_EQ(view.selectionOrder(), (std::vector<int>{5}));
  // A plain click selects only that item; the shared press rule agrees.
  view.SelectOnly(7);
  EXPECT_EQ(view.selectionOrder(), (std::vector<int>{7}));
  ThumbnailPress press;
  EXPECT_TRUE(SelectThumbnailAt(&view, MouseButton::Left, kShiftNone, centre(9).x(), centre(9).y(), press));
  EXPECT_EQ(press.index, 9);
  EXPECT_EQ(view.selectionOrder(), (std::vector<int>{9}));
  EXPECT_TRUE(press.mayDrag);
  // The parent folder's entry (tag 1) is never dragged.
  EXPECT_TRUE(SelectThumbnailAt(&view, MouseButton::Left, kShiftNone, centre(0).x(), centre(0).y(), press));
  EXPECT_FALSE(press.mayDrag);
  view.ClearSelection();
  EXPECT_TRUE(view.selectionOrder().empty());

  // Single selection: one item at a time.
  view.setMultiSelect(false);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(1));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3));
  EXPECT_EQ(view.selectionOrder(), (std::vector<int>{3}));
}

TEST_F(ThumbnailListViewTest, ScrollingBringsAnItemIntoViewAndTellsTheVisibleRange) {
  std::vector<std::pair<int, int>> told;
  view.onVisibleRangeChanged = [&](int first, int last) { told.emplace_back(first, last); };
  showAt(460, 250);
  ASSERT_FALSE(told.empty());
  const int columns = view.columns();
  const auto [first, last] = view.visibleRange();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(told.back(), std::make_pair(first, last));
  EXPECT_LT(last, 29);

  told.clear();
  view.scrollToItem(25);
  const ThumbRect cell = view.CellRect(25);
  EXPECT_GE(cell.top, view.ScrollY());
  EXPECT_LE(cell.bottom, view.ScrollY() + view.VisibleHeight());
  ASSERT_FALSE(told.empty());
  EXPECT_LE(told.back().first, 25);
  EXPECT_GE(told.back().second, 25);
  // The range is the cells any part of which shows: whole rows.
  const int top = view.ScrollY();
  int firstShown = -1;
  int lastShown = -1;
  for (int i = 0; i < view.count(); ++i) {
    const ThumbRect r = view.CellRect(i);
    if (r.bottom > top && r.top < top + view.VisibleHeight()) {
      if (firstShown < 0) firstShown = i;
      lastShown = i;
    }
  }
  EXPECT_EQ(told.back(), std::make_pair(firstShown, lastShown));
  EXPECT_EQ(firstShown % columns, 0);
  EXPECT_TRUE(lastShown == 29 || lastShown % columns == columns - 1);

  // A scroll to the top is told; an item already in view does not scroll.
  told.clear();
  view.ScrollTo(0);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told.back().first, 0);
  const int scroll = view.ScrollY();
  view.scrollToItem(1);
  EXPECT_EQ(view.ScrollY(), scroll);
  view.scrollToItem(99);  // out of range: nothing
  EXPECT_EQ(view.ScrollY(), scroll);
}

TEST_F(ThumbnailListViewTest, PicturesCaptionsAndBadgesAreDrawn) {
  view.clear();
  view.addItem({colour(QColor(200, 20, 20)), "Красный", 0, 0});
  view.addItem({colour(QColor(20, 200, 20)), "Зелёный", 1, 0});
  TThumbCaptionStyle bold;
  bold.bold = true;
  bold.background = QColor(0, 0, 255);
  view.setCaptionStyle(1, bold);
  std::vector<int> badges;
  view.onDrawBadge = [&](QPainter& painter, const QRect& cell, int index) {
    badges.push_back(index);
    painter.fillRect(QRect(cell.right() - 9, cell.top(), 10, 10), Qt::yellow);
  };
  showAt(460, 300);
  const QImage shot = view.viewport()->grab().toImage();
  const double ratio = shot.devicePixelRatio();
  const QRect first = view.visualRect(view.model()->index(0, 0));
  const QRect second = view.visualRect(view.model()->index(1, 0));
  const auto at = [&](QPoint p) { return shot.pixelColor(p * ratio); };
  EXPECT_EQ(at(QPoint(first.center().x(), first.top() + 40)), QColor(200, 20, 20)) << "the picture, centred";
  EXPECT_EQ(at(QPoint(second.left() + 2, second.bottom() - 2)), QColor(0, 0, 255)) << "the caption style's line";
  EXPECT_EQ(at(QPoint(second.right() - 3, second.top() + 3)), QColor(Qt::yellow)) << "the badge";
  EXPECT_NE(std::find(badges.begin(), badges.end(), 1), badges.end());
  EXPECT_EQ(view.findCaption("Зелёный"), 1);
  EXPECT_EQ(view.findCaption("none"), -1);
  EXPECT_EQ(view.ImageTag(1), 0);
  view.setItemTag(1, 7);
  EXPECT_EQ(view.ImageTag(1), 7);
}

TEST_F(ThumbnailListViewTest, CaptionsTakeTheViewsTextColourSoTheyReadOnADarkGround) {
  view.clear();
  view.addItem({colour(QColor(200, 20, 20)), "Отпуск", 0, 0});
  view.addItem({colour(QColor(20, 200, 20)), "Море", 0, 0});
  QPalette dark = view.palette();
  dark.setColor(QPalette::Base, QColor(30, 31, 34));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  view.setPalette(dark);
  showAt(460, 300);
  view.clearSelection();
  view.setCurrentIndex(QModelIndex());
  const QImage shot = view.viewport()->grab().toImage();
  const double ratio = shot.devicePixelRatio();
  // The caption line of the unselected second cell holds light letters.
  const QRect cell = view.visualRect(view.model()->index(1, 0));
  int lightest = 0;
  for (int y = cell.bottom() - 14; y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      lightest = std::max(lightest, qGray(shot.pixel(QPoint(x, y) * ratio)));
  EXPECT_GT(lightest, 160) << "the caption is dark on the dark ground";
}

TEST_F(ThumbnailListViewTest, PicturesMadeOnDemandAreMadeWhenDrawnAndLookAsPicturesGiven) {
  // A second view of the same items whose pictures are made when needed:
  // none is made by the fill, the cells drawn make theirs once, the view
  // looks as the one given its pictures, and the cells not drawn stay to
  // make until they are read.
  TThumbnailListView later;
  later.setThumbnailSize({100, 80});
  std::vector<int> made(std::size_t(view.count()), 0);
  for (int i = 0; i < view.count(); ++i) {
    TThumbItem item{{}, view.item(i).caption, 0, view.item(i).tag, {}};
    item.makePicture = [&made, i] {
      ++made[std::size_t(i)];
      return colour(QColor(10 * i, 100, 200));
    };
    later.addItem(std::move(item));
  }
  EXPECT_EQ(std::count(made.begin(), made.end(), 0), view.count());
  for (int i = 0; i < later.count(); ++i) EXPECT_TRUE(later.pictureToMake(i)) << i;

  showAt(460, 300);
  later.resize(460, 300);
  later.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
  const QImage given = view.viewport()->grab().toImage();
  const QImage drawn = later.viewport()->grab().toImage();
  EXPECT_EQ(drawn, given);
  const auto [first, last] = later.visibleRange();
  ASSERT_GE(first, 0);
  ASSERT_LT(last, later.count() - 1);
  for (int i = 0; i < later.count(); ++i) {
    SCOPED_TRACE(i);
    const bool shown = first <= i && i <= last;
    EXPECT_EQ(later.pictureToMake(i), !shown);
    EXPECT_EQ(made[std::size_t(i)], shown ? 1 : 0);
  }
  // Read, a cell not drawn gives its picture; drawn again, none is made twice.
  EXPECT_EQ(later.item(last + 1).picture, view.item(last + 1).picture);
  (void)later.viewport()->grab();
  EXPECT_EQ(made[std::size_t(last + 1)], 1);
  EXPECT_EQ(made[std::size_t(first)], 1);
  // A picture set in place of one to make is the one kept.
  later.setPicture(last + 2, colour(Qt::red));
  EXPECT_FALSE(later.pictureToMake(last + 2));
  EXPECT_EQ(later.item(last + 2).picture, colour(Qt::red));
  EXPECT_EQ(made[std::size_t(last + 2)], 0);
}

}  // namespace
}  // namespace zt::app
