/*
 * Lays out, draws and scrolls a grid of picture cells on top of QListView, replacing that class's
 * own geometry. The items live in the model's vector; a change to their number is bracketed by the
 * model's begin and end calls, adjusts order_, then runs relayout(), which sets the content height
 * and scroll range and reports the visible range. contentRect() gives a cell's place in content
 * coordinates, and painting, hit testing and scrolling build on it, with the scroll bar's value as
 * the only offset. Qt's selection model decides what is selected, while order_ mirrors it in the
 * order of selection. Pictures may be made late, on the first read through made().
 */
#include "app/browser/thumbnail_list_view.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace zt::app {

// The items of one view.
class TThumbnailModel final : public QAbstractListModel {
 public:
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(items.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= int(items.size())) return {};
    // made() runs before the role is looked at, so asking for a caption also makes a pending
    // picture.
    const TThumbItem& item = made(index.row());
    switch (role) {
      case Qt::DisplayRole:
      case Qt::ToolTipRole: return QString::fromStdString(item.caption);
      case Qt::DecorationRole: return item.picture;
      case Qt::UserRole: return item.tag;
      default: return {};
    }
  }
  void changed(int row) { emit dataChanged(index(row), index(row)); }
  // The item with its picture made (once: the maker goes with its use).
  const TThumbItem& made(int row) const {
    // at() throws for a row out of range. The reference is held across the maker's call below, so
    // a maker must not add or remove items.
    TThumbItem& item = items.at(std::size_t(row));
    if (item.makePicture) {
      // The maker is taken out of the item before it runs, so a nested read of the same item
      // returns the picture as it stands instead of starting the maker again.
      const std::function<QImage()> make = std::move(item.makePicture);
      item.makePicture = nullptr;
      item.picture = make();
    }
    return item;
  }

  mutable std::vector<TThumbItem> items;
  friend class TThumbnailListView;
};

// Draws one cell: the selection frame, the picture fitted into the box and
// centred, the caption line, then the owner's badge.
class TThumbnailListView::Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(TThumbnailListView& view) : QStyledItemDelegate(&view), view_(view) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return view_.cellSize(); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = index.row();
    if (row < 0 || row >= view_.count()) return;
    // Reading the item here is what makes a pending picture when its cell is first drawn.
    const TThumbItem& item = view_.item(row);
    const QRect cell = option.rect;
    painter->save();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (selected) painter->fillRect(cell, option.palette.highlight());
    const QRect box(cell.left(), cell.top(), cell.width(), view_.thumbnailSize().height());
    if (!item.picture.isNull()) {
      // Leaves 4 pixels free on each side. In a 140 x 110 box a 400 x 200 picture is fitted into
      // 132 x 102, giving 132 x 66, and lands 4 pixels from the left and 22 from the top.
      QSize fitted = item.picture.size().scaled(box.size() - QSize(8, 8), Qt::KeepAspectRatio);
      // A picture that already fits keeps its own size; small ones are never enlarged.
      if (item.picture.width() <= box.width() - 8 && item.picture.height() <= box.height() - 8) {
        fitted = item.picture.size();
      }
      const QRect target(box.left() + (box.width() - fitted.width()) / 2,
                         box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
      painter->setRenderHint(QPainter::SmoothPixmapTransform);
      painter->drawImage(target, item.picture);
    }
    if (view_.captionsShown()) {
      const TThumbCaptionStyle& style = view_.captionStyle(item.captionStyle);
      const QRect line(cell.left(), box.bottom() + 1, cell.width(), kCaptionHeight);
      // The default background has alpha 0 and is skipped, which lets the selection fill show
      // behind the caption.
      if (style.background.alpha() > 0) painter->fillRect(line, style.background);
      QFont font = painter->font();
      font.setPixelSize(style.pixelSize);
      font.setBold(style.bold);
      painter->setFont(font);
      const QColor ink = style.colour.isValid() ? style.colour : option.palette.text().color();
      painter->setPen(selected ? option.palette.highlightedText().color() : ink);
      // The 4 pixels match the inset of 2 on either side used when the text is drawn.
      const QString text = QFontMetrics(font).elidedText(QString::fromStdString(item.caption), style.elide,
                                                         line.width() - 4);
      painter->drawText(line.adjusted(2, 0, -2, 0), int(style.alignment | Qt::AlignVCenter), text);
    }
    painter->restore();
    // Called after restore(), so the hook doesn't inherit the caption's font and pen. paintEvent()
    // uses the same painter for the next cell, so a state the hook changes and leaves stays in
    // force there.
    if (view_.onDrawBadge) view_.onDrawBadge(*painter, cell, row);
  }

 private:
  TThumbnailListView& view_;
};

TThumbnailListView::TThumbnailListView(QWidget* parent)
    : QListView(parent), model_(std::make_unique<TThumbnailModel>()) {
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setDragEnabled(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The view doesn't take ownership through this call; the delegate is freed as the view's child,
  // the parent its constructor sets.
  setItemDelegate(new Delegate(*this));
  setModel(model_.get());
  // Style 0 must exist from the start, because captionStyle() falls back on it with at(), which
  // throws when it is absent.
  styles_[0] = TThumbCaptionStyle{};
  // Wheel, keyboard and ScrollTo() all end in the bar's value, so this one connection reports
  // every kind of scroll.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { tellVisibleRange(); });
}

TThumbnailListView::~TThumbnailListView() {
  // The view lets go of the model before the model goes.
  onVisibleRangeChanged = nullptr;
  onSelectionChanged = nullptr;
  // model_ is a member and is destroyed before the QListView base, which would otherwise still
  // point at it. The hooks above are emptied first so that this call can't reach the owner.
  setModel(nullptr);
}

int TThumbnailListView::count() const { return int(model_->items.size()); }

// Each append does a full relayout and may call onVisibleRangeChanged before returning.
int TThumbnailListView::addItem(TThumbItem item) {
  insertItem(count(), std::move(item));
  return count() - 1;
}

void TThumbnailListView::reserveItems(int total) {
  if (total > 0) model_->items.reserve(std::size_t(total));
}

void TThumbnailListView::insertItem(int index, TThumbItem item) {
  index = std::clamp(index, 0, count());
  model_->beginInsertRows(QModelIndex(), index, index);
  model_->items.insert(model_->items.begin() + index, std::move(item));
  // Qt moves its own selection along with the rows but sends no selectionChanged for it, so the
  // stored rows are shifted here. Inserting at 2 turns {4, 1} into {5, 1}.
  for (int& selected : order_) {
    if (selected >= index) ++selected;
  }
  model_->endInsertRows();
  relayout();
}

void TThumbnailListView::removeItem(int index) {
  if (index < 0 || index >= count()) return;
  model_->beginRemoveRows(QModelIndex(), index, index);
  model_->items.erase(model_->items.begin() + index);
  // beginRemoveRows() can already have changed the selection through selectionChanged(), still in
  // the old row numbers, so the shift has to come after it. Removing row 2 turns {4, 2, 1} into
  // {4, 1}, then {3, 1}.
  order_.erase(std::remove(order_.begin(), order_.end(), index), order_.end());
  for (int& selected : order_) {
    if (selected > index) --selected;
  }
  model_->endRemoveRows();
  relayout();
}

void TThumbnailListView::clear() {
  model_->beginResetModel();
  model_->items.clear();
  // A model reset drops Qt's selection without a selectionChanged call, so order_ is emptied by
  // hand.
  order_.clear();
  model_->endResetModel();
  relayout();
}

const TThumbItem& TThumbnailListView::item(int index) const { return model_->made(index); }

bool TThumbnailListView::pictureToMake(int index) const {
  return bool(model_->items.at(std::size_t(index)).makePicture);
}

void TThumbnailListView::setPicture(int index, QImage picture) {
  if (index < 0 || index >= count()) return;
  // A maker left in place would overwrite the new picture at the next read.
  model_->items[std::size_t(index)].makePicture = nullptr;
  model_->items[std::size_t(index)].picture = std::move(picture);
  model_->changed(index);
}

void TThumbnailListView::setCaption(int index, std::string caption) {
  if (index < 0 || index >= count()) return;
  model_->items[std::size_t(index)].caption = std::move(caption);
  model_->changed(index);
}

void TThumbnailListView::setItemTag(int index, int tag) {
  if (index < 0 || index >= count()) return;
  model_->items[std::size_t(index)].tag = tag;
}

void TThumbnailListView::setItemCaptionStyle(int index, int style) {
  if (index < 0 || index >= count()) return;
  model_->items[std::size_t(index)].captionStyle = style;
  model_->changed(index);
}

int TThumbnailListView::findCaption(const std::string& caption) const {
  for (int i = 0; i < count(); ++i) {
    if (model_->items[std::size_t(i)].caption == caption) return i;
  }
  return -1;
}

void TThumbnailListView::setThumbnailSize(QSize size) {
  // Keeps both sides at 1 or more, so the cell steps used as divisors stay positive.
  thumb_ = size.expandedTo(QSize(1, 1));
  applyColumnRule();
}

QSize TThumbnailListView::cellSize() const {
  return {thumb_.width(), thumb_.height() + (captions_ ? kCaptionHeight : 0)};
}

void TThumbnailListView::setCaptionsShown(bool shown) {
  captions_ = shown;
  relayout();
}

void TThumbnailListView::setCaptionStyle(int number, const TThumbCaptionStyle& style) {
  styles_[number] = style;
  // A repaint is enough: the caption line has a fixed height whatever the style's pixel size.
  viewport()->update();
}

const TThumbCaptionStyle& TThumbnailListView::captionStyle(int number) const {
  const auto it = styles_.find(number);
  return it == styles_.end() ? styles_.at(0) : it->second;
}

void TThumbnailListView::setMultiSelect(bool multiple) {
  setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TThumbnailListView::multiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void TThumbnailListView::selectAll() {
  if (!multiSelect()) return;
  QListView::selectAll();
}

void TThumbnailListView::selectIndices(const std::vector<int>& indices) {
  if (!multiSelect()) return;
  QItemSelection selection;
  for (const int index : indices)
    if (index >= 0 && index < count()) selection.select(model_->index(index), model_->index(index));
  // One call for the whole set gives a single selectionChanged(), which sorts the new rows: {5, 2}
  // joins order_ as 2, 5. Items already selected stay so.
  selectionModel()->select(selection, QItemSelectionModel::Select);
}

void TThumbnailListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QListView::selectionChanged(selected, deselected);
  for (const QModelIndex& index : deselected.indexes()) {
    order_.erase(std::remove(order_.begin(), order_.end(), index.row()), order_.end());
  }
  // Items selected together (a Shift range, select all) keep their order
  // among themselves.
  std::vector<int> added;
  for (const QModelIndex& index : selected.indexes()) added.push_back(index.row());
  std::sort(added.begin(), added.end());
  for (const int row : added) {
    // A row already listed keeps its place. With {3} selected, adding 5 and 4 together gives {3,
    // 4, 5}.
    if (std::find(order_.begin(), order_.end(), row) == order_.end()) order_.push_back(row);
  }
  // Comes last so that the hook reads an up-to-date selectionOrder().
  if (onSelectionChanged) onSelectionChanged();
}

void TThumbnailListView::scrollToItem(int index) {
  if (index < 0 || index >= count()) return;
  scrollTo(model_->index(index), EnsureVisible);
}

std::pair<int, int> TThumbnailListView::visibleRange() const {
  // Worked out from the rows rather than by testing every cell: a folder
  // may hold tens of thousands.
  const int n = count();
  if (n == 0) return {-1, -1};
  const int top = ScrollY();
  const int bottom = top + VisibleHeight();
  const int perRow = columns();
  const int height = cellSize().height();
  const int step = height + border_;
  if (perRow <= 0 || step <= 0) return {-1, -1};
  // Division rounding up, for any sign of a.
  const auto ceilDiv = [](long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); };
  // Row r spans border + r * step .. that + height - 1; it shows when its
  // bottom reaches top and its top lies above bottom.
  const long long firstRow = std::max<long long>(0, ceilDiv((long long)top - border_ - height + 1, step));
  const long long lastRow = ceilDiv((long long)bottom - border_, step) - 1;
  // Nothing shows when the viewport ends within the top border or the scroll position lies past
  // the last item.
  if (lastRow < firstRow || firstRow * perRow >= n) return {-1, -1};
  const long long last = std::min<long long>(n - 1, lastRow * perRow + perRow - 1);
  return {int(firstRow * perRow), int(last)};
}

void TThumbnailListView::tellVisibleRange() {
  const std::pair<int, int> range = visibleRange();
  // Only the numbers are compared: other items moving into the same range aren't told. The initial
  // (-2, -2) equals no real result, so the first call always passes.
  if (range == toldRange_) return;
  // Stored before the hook runs, so a nested call with the same range stops above. It is stored
  // without a hook too, so one set later hears only the next change.
  toldRange_ = range;
  if (onVisibleRangeChanged) onVisibleRangeChanged(range.first, range.second);
}

void TThumbnailListView::applyColumnRule() {
  if (columnRule) {
    // The rule sets the border and grid width, which are merely stored until the relayout below.
    // It must not call setThumbnailSize() or applyColumnRule(), which would run it again without
    // end.
    columnRule(*this);
  } else {
    FitThumbnailGrid(this);
  }
  relayout();
}

int TThumbnailListView::columns() const {
  if (gridWidth_ > 0) return gridWidth_;
  const int step = thumb_.width() + border_;
  // One border is taken off first because n columns need n + 1 borders. At width 600, cells of 140
  // and border 10, 590 / 150 gives 3 columns.
  const int room = viewport()->width() - border_;
  return std::max(1, step > 0 ? room / step : 1);
}

QRect TThumbnailListView::contentRect(int index) const {
  const int perRow = columns();
  const QSize cell = cellSize();
  const int column = index % perRow;
  const int row = index / perRow;
  // Content coordinates, before scrolling. Item 5 at 4 columns, with 140 x 130 cells and border
  // 10, is column 1 of row 1 and starts at (160, 150).
  return {border_ + column * (cell.width() + border_), border_ + row * (cell.height() + border_), cell.width(),
          cell.height()};
}

void TThumbnailListView::relayout() {
  // Setting the scroll range can show or hide the bar and resize the viewport, and resizeEvent()
  // leads back here; the flag ends that nested call.
  if (relayingOut_) return;
  relayingOut_ = true;
  // Rounds up so a part-filled row counts: 14 items in 4 columns make 4 rows, and with a step of
  // 140 and border 10 the content is 570 high.
  const int rows = count() == 0 ? 0 : (count() + columns() - 1) / columns();
  contentHeight_ = rows == 0 ? 0 : border_ + rows * (cellSize().height() + border_);
  updateGeometries();
  viewport()->update();
  relayingOut_ = false;
  // Told after the flag is cleared, so a hook that adds or removes items gets a proper relayout.
  tellVisibleRange();
}

void TThumbnailListView::updateGeometries() {
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(std::max(1, VisibleHeight()));
  bar->setSingleStep(std::max(1, cellSize().height() / 4));
  // Depends on contentHeight_ from the last relayout(). Content of 570 in a viewport of 300
  // scrolls from 0 to 270.
  bar->setRange(0, std::max(0, contentHeight_ - VisibleHeight()));
}

QRect TThumbnailListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= count()) return {};
  return contentRect(index.row()).translated(0, -ScrollY());
}

QModelIndex TThumbnailListView::indexAt(const QPoint& point) const {
  const int found = ImageAt(point.x(), point.y());
  return found < 0 ? QModelIndex() : model_->index(found);
}

void TThumbnailListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const QRect r = contentRect(index.row());
  const int top = ScrollY();
  const int height = VisibleHeight();
  if (hint == PositionAtTop) {
    ScrollTo(r.top());
  } else if (hint == PositionAtBottom) {
    ScrollTo(r.bottom() + 1 - height);
  } else if (hint == PositionAtCenter) {
    ScrollTo(r.top() - (height - r.height()) / 2);
  } else if (r.bottom() + 1 > top + height) {
    ScrollTo(r.bottom() + 1 - height);
  } else if (r.top() < top) {
    ScrollTo(r.top());
  }
}

int TThumbnailListView::horizontalOffset() const { return 0; }

int TThumbnailListView::verticalOffset() const { return ScrollY(); }

void TThumbnailListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  QItemSelection selection;
  const QRect area = rect.normalized();
  // Takes every cell the rectangle touches, including those scrolled out of view, so a range
  // follows the rectangle and not the run of item numbers.
  for (int i = 0; i < count(); ++i) {
    if (visualRect(model_->index(i)).intersects(area)) selection.select(model_->index(i), model_->index(i));
  }
  selectionModel()->select(selection, command);
}

QRegion TThumbnailListView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QModelIndex& index : selection.indexes()) region += visualRect(index);
  return region;
}

QModelIndex TThumbnailListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  if (count() == 0) return {};
  const int current = currentIndex().isValid() ? currentIndex().row() : -1;
  const int perRow = columns();
  // Whole rows that fit, at least one: a height of 300 with a step of 140 pages by 2 rows, or 8
  // items at 4 columns.
  const int perPage = std::max(1, VisibleHeight() / (cellSize().height() + border_)) * perRow;
  int next = current < 0 ? 0 : current;
  switch (cursorAction) {
    case MoveLeft:
    case MovePrevious: next = current - 1; break;
    case MoveRight:
    case MoveNext: next = current + 1; break;
    case MoveUp: next = current - perRow; break;
    // With no current item, current is -1 and adding a row would land on the last column, so the
    // move starts at item 0.
    case MoveDown: next = current < 0 ? 0 : current + perRow; break;
    case MovePageUp: next = current - perPage; break;
    case MovePageDown: next = current + perPage; break;
    case MoveHome: next = 0; break;
    case MoveEnd: next = count() - 1; break;
  }
  // Moves past either end stop at the first or last item: down from 11 among 14 items at 4 columns
  // gives 13.
  return model_->index(std::clamp(next, 0, count() - 1));
}

void TThumbnailListView::resizeEvent(QResizeEvent* event) {
  // Skips QListView's handler and its layout; the grid is recomputed by the column rule instead.
  QAbstractItemView::resizeEvent(event);
  applyColumnRule();
}

void TThumbnailListView::scrollContentsBy(int, int) {
  // The cells are placed from the scroll value at paint time, so the whole viewport is redrawn and
  // no pixels are shifted.
  viewport()->update();
}

void TThumbnailListView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  for (int i = 0; i < count(); ++i) {
    const QModelIndex index = model_->index(i);
    const QRect rect = visualRect(index);
    // Cells outside the damaged area are skipped before the delegate reads them, so their pending
    // pictures stay unmade.
    if (!rect.intersects(area)) continue;
    QStyleOptionViewItem cell = option;
    cell.rect = rect;
    cell.state = option.state;
    if (selectionModel()->isSelected(index)) cell.state |= QStyle::State_Selected;
    if (currentIndex() == index && hasFocus()) cell.state |= QStyle::State_HasFocus;
    itemDelegate()->paint(&painter, cell, index);
  }
}

// ---- ThumbnailView

int TThumbnailListView::ImageAt(int x, int y) const {
  const QPoint point(x, y + ScrollY());
  const int perRow = columns();
  const QSize cell = cellSize();
  const int column = (x - border_) / std::max(1, cell.width() + border_);
  const int row = (point.y() - border_) / std::max(1, cell.height() + border_);
  // The border tests are needed because division cuts towards zero: x = 5 with border 10 would
  // count as column 0.
  if (x < border_ || point.y() < border_ || column >= perRow) return -1;
  const int index = row * perRow + column;
  if (index < 0 || index >= count()) return -1;
  // A point in the gap after a cell divides into that cell. With cells of 140 and border 10, x =
  // 155 gives column 0, which ends at 149, so the answer is -1.
  return contentRect(index).contains(point) ? index : -1;
}

ThumbRect TThumbnailListView::CellRect(int index) const {
  const QRect r = contentRect(index);
  // QRect's right and bottom are the last pixels inside; the result's are one past them.
  return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

int TThumbnailListView::VisibleHeight() const { return viewport()->height(); }

int TThumbnailListView::ScrollY() const { return verticalScrollBar()->value(); }

void TThumbnailListView::ScrollTo(int y) { verticalScrollBar()->setValue(y); }

// Includes the space of a visible scroll bar, unlike the viewport's width used by columns().
int TThumbnailListView::ClientWidth() const { return width() - 2 * frameWidth(); }

int TThumbnailListView::VerticalScrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void TThumbnailListView::SetHorizontalBorder(int border) { border_ = std::max(0, border); }

void TThumbnailListView::SetGridWidth(int columns) { gridWidth_ = columns < 1 ? -1 : columns; }

void TThumbnailListView::ClearSelection() { clearSelection(); }

void TThumbnailListView::SelectOnly(int index) {
  if (index < 0 || index >= count()) return;
  // Moves the current item as well as the selection, so the next arrow key starts from here.
  selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
}

bool TThumbnailListView::IsSelected(int index) const {
  return index >= 0 && index < count() && selectionModel()->isSelected(model_->index(index));
}

int TThumbnailListView::ImageTag(int index) const {
  // Reads the vector directly, so asking for a tag doesn't make a pending picture.
  return index >= 0 && index < count() ? model_->items[std::size_t(index)].tag : 0;
}

}  // namespace zt::app
