#include "foundation/thumbnail_view.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace zt {
namespace {

// Three columns of 100 × 120 cells starting at x = 10 with 10 pixels between
// them, three rows, 250 pixels visible (content height 360, so the scroll
// position runs 0..110).
class FakeView : public ThumbnailView {
 public:
  static constexpr int kColumns = 3, kCount = 9, kCellW = 100, kCellH = 120, kPitch = 110;

  int scroll = 0;
  int visible = 250;
  std::vector<int> scrolledTo;
  std::set<int> selected;
  std::vector<int> tags = std::vector<int>(kCount, 0);
  int clientWidth = 400, scrollBarWidth = 17, thumbWidth = 100;
  int border = -99, grid = -99;

  int ImageAt(int x, int y) const override {
    const int cy = y + scroll;
    if (x < 10 || cy < 0) return -1;
    const int col = (x - 10) / kPitch, row = cy / kCellH;
    if ((x - 10) % kPitch >= kCellW || col >= kColumns) return -1;
    const int index = row * kColumns + col;
    return index < kCount ? index : -1;
  }
  ThumbRect CellRect(int index) const override {
    const int left = 10 + (index % kColumns) * kPitch, top = (index / kColumns) * kCellH;
    return {left, top, left + kCellW, top + kCellH};
  }
  int VisibleHeight() const override { return visible; }
  int ScrollY() const override { return scroll; }
  void ScrollTo(int y) override {
    scrolledTo.push_back(y);
    scroll = std::max(0, std::min(y, 3 * kCellH - visible));
  }
  int ThumbnailWidth() const override { return thumbWidth; }
  int ClientWidth() const override { return clientWidth; }
  int VerticalScrollBarWidth() const override { return scrollBarWidth; }
  void SetHorizontalBorder(int b) override { border = b; }
  void SetGridWidth(int g) override { grid = g; }
  void ClearSelection() override { selected.clear(); }
  void SelectOnly(int index) override { selected = {index}; }
  bool IsSelected(int index) const override { return selected.count(index) != 0; }
  int ImageTag(int index) const override { return tags.at(index); }
};

TEST(ThumbnailView, FitThumbnailGridSpreadsTheColumns) {
  const struct {
    int client, scrollBar, thumb;
    int border, grid;
  } cases[] = {
      {400, 17, 100, 19, -1},  // usable 379: 3 columns, 79 left over between 4 gaps
      {321, 17, 100, 0, -1},   // usable exactly 3 columns
      {121, 17, 100, 0, -1},   // usable 100: one column, no remainder
      {150, 17, 100, 14, -1},  // usable 129: one column, 29 over 2 gaps
      {120, 17, 100, 0, 1},    // usable 99: not one column
      {10, 17, 100, 0, 1},     // negative usable width
      {400, 17, 0, 0, 1},      // no thumbnail width
  };
  for (const auto& c : cases) {
    FakeView v;
    v.clientWidth = c.client;
    v.scrollBarWidth = c.scrollBar;
    v.thumbWidth = c.thumb;
    FitThumbnailGrid(&v);
    EXPECT_EQ(v.border, c.border) << c.client << " " << c.thumb;
    EXPECT_EQ(v.grid, c.grid) << c.client << " " << c.thumb;
  }
  FitThumbnailGrid(nullptr);
}

TEST(ThumbnailView, IsThumbnailSelected) {
  FakeView v;
  v.selected = {2, 5};
  EXPECT_TRUE(IsThumbnailSelected(&v, 5));
  EXPECT_FALSE(IsThumbnailSelected(&v, 3));
  EXPECT_FALSE(IsThumbnailSelected(nullptr, 5));
}

TEST(ThumbnailView, DoubleClickAnswersFalseAndChangesNothing) {
  FakeView v;
  v.selected = {4};
  ThumbnailPress press;
  press.index = 77;
  EXPECT_FALSE(SelectThumbnailAt(&v, MouseButton::Left, kShiftDouble | kShiftLeft, 20, 20, press));
  EXPECT_EQ(press.index, -1);
  EXPECT_FALSE(press.mayDrag);
  EXPECT_EQ(v.selected, std::set<int>{4});
  EXPECT_TRUE(v.scrolledTo.empty());
  EXPECT_FALSE(SelectThumbnailAt(nullptr, MouseButton::Left, kShiftNone, 20, 20, press));
}

TEST(ThumbnailView, PressOnNoImageClearsTheSelection) {
  FakeView v;
  v.selected = {1, 2};
  ThumbnailPress press;
  EXPECT_TRUE(SelectThumbnailAt(&v, MouseButton::Left, kShiftNone, 115, 30, press));  // a gap
  EXPECT_EQ(press.index, -1);
  EXPECT_FALSE(press.mayDrag);
  EXPECT_TRUE(v.selected.empty());
  EXPECT_TRUE(v.scrolledTo.empty());
}

TEST(ThumbnailView, SelectionDependsOnModifiersAndWhatIsSelected) {
  const struct {
    std::set<int> before;
    unsigned shift;
    std::set<int> after;
  } cases[] = {
      {{0, 1}, kShiftNone, {4}},       // an unselected image becomes the only one
      {{0, 4}, kShiftNone, {0, 4}},    // a selected one keeps the selection (to drag them all)
      {{0, 1}, kShiftCtrl, {0, 1}},    // Ctrl: the view's own multiple selection
      {{0, 1}, kShiftShift, {0, 1}},
      {{}, kShiftAlt, {4}},
  };
  for (const auto& c : cases) {
    FakeView v;
    v.selected = c.before;
    ThumbnailPress press;
    EXPECT_TRUE(SelectThumbnailAt(&v, MouseButton::Left, c.shift, 150, 150, press));  // image 4
    EXPECT_EQ(press.index, 4);
    EXPECT_EQ(v.selected, c.after) << "shift " << c.shift;
  }
}

TEST(ThumbnailView, MayDragFromTheLeftButtonOnAnOrdinaryImage) {
  const struct {
    MouseButton button;
    int tag;
    bool mayDrag;
  } cases[] = {
      {MouseButton::Left, 0, true},    {MouseButton::Left, 2, true},
      {MouseButton::Left, 1, false},   // the parent-folder entry
      {MouseButton::Right, 0, false},  {MouseButton::Middle, 0, false},
  };
  for (const auto& c : cases) {
    FakeView v;
    v.tags[0] = c.tag;
    ThumbnailPress press;
    EXPECT_TRUE(SelectThumbnailAt(&v, c.button, kShiftNone, 20, 20, press));
    EXPECT_EQ(press.index, 0);
    EXPECT_EQ(press.mayDrag, c.mayDrag) << "tag " << c.tag;
    EXPECT_EQ(v.selected, std::set<int>{0}) << "any button selects";
  }
}

TEST(ThumbnailView, PressedImageIsScrolledFullyIntoView) {
  const struct {
    int scrollBefore;
    int x, y;  // view point
    int index;
    std::vector<int> scrolledTo;
    ThumbPoint offset;  // inside the cell as shown after the scroll
  } cases[] = {
      // Row 0 fully visible: no scroll.
      {0, 20, 30, 0, {}, {10, 30}},
      // Row 2 (content 240..360) is cut at the bottom (visible to 250): its
      // bottom is brought to the view's bottom, 360 − 250 = 110.
      {0, 130, 245, 4 + 3, {110}, {10, 245 - (240 - 110)}},
      // Scrolled to 110, row 0 (0..120) is cut at the top: scroll to its top.
      {110, 240, 5, 2, {0}, {10, 5}},
      // Scrolled to 110, row 1 (120..240) lies inside 110..360: no scroll.
      {110, 20, 100, 3, {}, {10, 100 - (120 - 110)}},
  };
  for (const auto& c : cases) {
    FakeView v;
    v.scroll = c.scrollBefore;
    ThumbnailPress press;
    EXPECT_TRUE(SelectThumbnailAt(&v, MouseButton::Left, kShiftNone, c.x, c.y, press));
    EXPECT_EQ(press.index, c.index) << c.x << "," << c.y;
    EXPECT_EQ(v.scrolledTo, c.scrolledTo) << c.x << "," << c.y;
    EXPECT_EQ(press.offset, c.offset) << c.x << "," << c.y;
  }
}

TEST(ThumbnailView, ACellTallerThanTheViewShowsItsBottom) {
  FakeView v;
  v.visible = 100;  // less than a cell
  ThumbnailPress press;
  EXPECT_TRUE(SelectThumbnailAt(&v, MouseButton::Left, kShiftNone, 20, 50, press));
  EXPECT_EQ(v.scrolledTo, std::vector<int>{20});  // bottom 120 − 100
  EXPECT_EQ(press.offset, (ThumbPoint{10, 70}));
}

}  // namespace
}  // namespace zt
