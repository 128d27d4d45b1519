#pragma once
// The program's thumbnail view: a scrolling grid of pictures, each with an
// optional caption, used by every browser page of the main window and by
// the pickers of the dialogs.
//
// Each item holds a picture, a caption, the number of its caption style and
// a tag (an integer its owner keeps: the browsers mark the parent folder's
// entry with 1). The view draws the picture fitted into the thumbnail box,
// the caption under it when captions are on, then the owner's badge hook
// (marks such as "already in the show").
//
// The grid: cells are thumbnailSize() wide and as high as the picture box
// plus the caption line; they are laid out from the top left, the
// horizontal border left of, between and right of the columns, one border
// between rows. The number of columns is as many as fit (grid width -1) or
// fixed. The owner gives the column rule, run on every resize: by default
// FitThumbnailGrid (foundation/thumbnail_view.h) which spreads the columns
// over the width, as the main window's browsers want; a picker sets its own.
//
// Selection: single, or multiple with Ctrl and Shift (setMultiSelect). The
// selected items are kept in the order the user selected them
// (selectionOrder), which is the order photos become slides.
//
// The visible range (first and last item any part of which shows) is told
// to onVisibleRangeChanged each time it changes: after a scroll, a resize
// and a change of the items; a browser loads the pictures of that range.
//
// The view implements foundation's ThumbnailView, so the shared press and
// column helpers work on it. Everything runs on the UI thread.
//
//   auto* view = new TThumbnailListView(page);
//   view->setObjectName("BrowserSlides");
//   view->setThumbnailSize({140, 110});
//   view->addItem({picture, "Свадьба", 0, 0});
//   view->onVisibleRangeChanged = [](int first, int last) { ... };

#include <QImage>
#include <QListView>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/thumbnail_view.h"

class QPainter;

namespace zt::app {

// How a caption is written: colour, size in pixels, weight, alignment, the
// end a long one is cut at, and an optional background behind the caption
// line.
struct TThumbCaptionStyle {
  // Invalid: the view's own text colour, which reads on its background.
  QColor colour;
  QColor background = QColor(0, 0, 0, 0);
  int pixelSize = 12;
  bool bold = false;
  Qt::Alignment alignment = Qt::AlignHCenter;
  // Where a caption too long for its cell loses its letters.
  Qt::TextElideMode elide = Qt::ElideRight;
};

struct TThumbItem {
  QImage picture;
  std::string caption;
  int captionStyle = 0;
  int tag = 0;
  // When set, makes the picture the first time the item is read or drawn
  // (a page's pictures are decoded when the page is first shown, not with
  // the fill); picture stays as given until then.
  std::function<QImage()> makePicture{};
};

class TThumbnailModel;

class TThumbnailListView : public QListView, public ThumbnailView {
 public:
  static constexpr int kDefaultThumbWidth = 140;
  static constexpr int kDefaultThumbHeight = 110;
  static constexpr int kCaptionHeight = 20;

  explicit TThumbnailListView(QWidget* parent = nullptr);
  ~TThumbnailListView() override;

  // ---- items
  int count() const;
  // Appends; the new item's index.
  int addItem(TThumbItem item);
  // Room for that many items in all, made at once (a fill of a known count).
  void reserveItems(int total);
  // Index held to 0 .. count.
  void insertItem(int index, TThumbItem item);
  void removeItem(int index);
  void clear();
  // The item (index in range), its picture made if it was still to make.
  const TThumbItem& item(int index) const;
  // Whether the item's picture is still to be made (index in range).
  bool pictureToMake(int index) const;
  void setPicture(int index, QImage picture);
  void setCaption(int index, std::string caption);
  void setItemTag(int index, int tag);
  void setItemCaptionStyle(int index, int style);
  // The index of the first item with that caption, -1 when none.
  int findCaption(const std::string& caption) const;

  // ---- look
  // The picture box; a cell is as wide and, with captions, a caption line
  // higher.
  void setThumbnailSize(QSize size);
  QSize thumbnailSize() const { return thumb_; }
  QSize cellSize() const;
  void setCaptionsShown(bool shown);
  bool captionsShown() const { return captions_; }
  // Style 0 is the default one; unknown numbers write in style 0.
  void setCaptionStyle(int number, const TThumbCaptionStyle& style);
  const TThumbCaptionStyle& captionStyle(int number) const;
  // Drawn over each cell after the picture and caption.
  std::function<void(QPainter& painter, const QRect& cell, int index)> onDrawBadge;

  // ---- selection
  void setMultiSelect(bool multiple);
  bool multiSelect() const;
  // The selected items in the order they were selected.
  const std::vector<int>& selectionOrder() const { return order_; }
  // The item selected last, -1 when none.
  int selectedIndex() const { return order_.empty() ? -1 : order_.back(); }
  void selectAll() override;
  // Adds the items to the selection, together (multiple selection only).
  void selectIndices(const std::vector<int>& indices);
  // Told after every change of the selection.
  std::function<void()> onSelectionChanged;

  // ---- scrolling
  // Scrolls so that the whole cell shows (nothing for an index out of range).
  void scrollToItem(int index);
  // First and last item any part of which is visible; (-1, -1) when none.
  std::pair<int, int> visibleRange() const;
  std::function<void(int first, int last)> onVisibleRangeChanged;

  // ---- columns
  // Run on every resize; FitThumbnailGrid when empty.
  std::function<void(TThumbnailListView& view)> columnRule;
  void applyColumnRule();
  int horizontalBorder() const { return border_; }
  // -1: as many columns as fit.
  int gridWidth() const { return gridWidth_; }
  // The columns the grid has now.
  int columns() const;

  // The category its browser shows.
  int Tag = 0;

  // ---- ThumbnailView
  int ImageAt(int x, int y) const override;
  ThumbRect CellRect(int index) const override;
  int VisibleHeight() const override;
  int ScrollY() const override;
  void ScrollTo(int y) override;
  int ThumbnailWidth() const override { return thumb_.width(); }
  int ClientWidth() const override;
  int VerticalScrollBarWidth() const override;
  void SetHorizontalBorder(int border) override;
  void SetGridWidth(int columns) override;
  void ClearSelection() override;
  void SelectOnly(int index) override;
  bool IsSelected(int index) const override;
  int ImageTag(int index) const override;

 protected:
  // The grid is laid out here rather than by QListView's own layout, so
  // that cells sit exactly where the border and column rules put them.
 public:
  QRect visualRect(const QModelIndex& index) const override;
  QModelIndex indexAt(const QPoint& point) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  int horizontalOffset() const override;
  int verticalOffset() const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void resizeEvent(QResizeEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void updateGeometries() override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  class Delegate;
  // The content position of each cell from the border and the columns.
  void relayout();
  void tellVisibleRange();
  QRect contentRect(int index) const;

  std::unique_ptr<TThumbnailModel> model_;
  QSize thumb_{kDefaultThumbWidth, kDefaultThumbHeight};
  bool captions_ = true;
  std::map<int, TThumbCaptionStyle> styles_;
  std::vector<int> order_;
  int border_ = 0;
  int gridWidth_ = -1;
  int contentHeight_ = 0;
  std::pair<int, int> toldRange_{-2, -2};
  bool relayingOut_ = false;
};

}  // namespace zt::app
