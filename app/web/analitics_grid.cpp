/*
 * Shows videos as table rows, with a header and a delegate that do their own painting and icons
 * drawn in code. FillRows writes each video into cell texts and item roles, and those cells are
 * all the grid keeps of it. The delegate reads them back through RowFound and the roles, so a
 * hidden column decides how a row looks. CopyRows clones such rows, roles and spans included, into
 * a second grid, and SearchRows, RowId and RowNumber turn cells back into values.
 */
#include "app/web/analitics_grid.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "app/web/core/feed_text.h"
#include "app/web/core/video_addresses.h"
#include "app/web/web_texts.h"

namespace zt::app {
namespace {

constexpr int kTextIndent = 8;
// The drops move only the top edge of the text box. As the text is centred vertically, it sinks by
// about half the value.
constexpr int kTextDrop = 3;
constexpr int kHeaderDrop = 4;
constexpr int kNotLoadedRightGap = 50;
constexpr int kWatchLift = 3;

const QColor kSelectedRow(190, 222, 255);
// Odd and even count from 1 as a reader does, so row index 0 has the odd colour.
const QColor kOddRow(255, 255, 255);
const QColor kEvenRow(255, 255, 221);
const QColor kHeaderTop(255, 255, 255);
const QColor kHeaderBottom(192, 192, 192);
const QColor kNotLoaded(220, 0, 0);

// The icon a header column shows, -1 for a text column.
int headerIcon(int column) {
  switch (column) {
    case kColLikes: return kIconLikes;
    case kColDislikes: return kIconDislikes;
    case kColComments: return kIconComments;
    case kColWatch: return kIconWatch;
    default: return -1;
  }
}

// Centres by the icon's logical size, so the place is the same at any pixel ratio: a 16-pixel icon
// in a section 40 wide starts 12 in. A positive lift moves it up.
void drawIconCentred(QPainter& p, const QRect& rect, int icon, int lift) {
  const QPixmap pixmap = AnaliticsIcon(icon, p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0);
  const QSize size = pixmap.deviceIndependentSize().toSize();
  const QPoint at(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2 - lift);
  p.drawPixmap(at, pixmap);
}

class AnaliticsHeader final : public QHeaderView {
 public:
  explicit AnaliticsHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  // Replaces the base painting altogether, so nothing of the platform's header style shows. The
  // painter is shared between sections, hence the save and restore.
  void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
    if (!rect.isValid()) return;
    p->save();
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, kHeaderTop);
    gradient.setColorAt(1, kHeaderBottom);
    p->fillRect(rect, gradient);
    p->setPen(QColor(160, 160, 160));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (const int icon = headerIcon(logicalIndex); icon >= 0) {
      drawIconCentred(*p, rect, icon, 0);
    } else {
      const QString text = model()->headerData(logicalIndex, Qt::Horizontal).toString();
      QRect box = rect.adjusted(kTextIndent, kHeaderDrop, -kTextIndent, 0);
      const Qt::Alignment align = logicalIndex == kColTitle ? Qt::AlignLeft : Qt::AlignHCenter;
      p->setPen(Qt::black);
      p->drawText(box, int(align | Qt::AlignVCenter),
                  p->fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    }
    p->restore();
  }
};

class AnaliticsDelegate final : public QStyledItemDelegate {
 public:
  // The grid is also the Qt parent and deletes the delegate, so the reference stays valid as long
  // as the delegate is in use.
  explicit AnaliticsDelegate(TAnaliticsGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    const int row = index.row();
    const int column = index.column();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    p->fillRect(option.rect, selected ? kSelectedRow : (row % 2 == 0 ? kOddRow : kEvenRow));
    const bool found = grid_.RowFound(row);
    // Tested before the not-loaded case, so that the picture is drawn in those rows too.
    if (column == kColWatch) {
      drawIconCentred(*p, option.rect, kIconWatch, found ? kWatchLift : 0);
    } else if (!found && column >= kColUploaded) {
      // The red note spans the columns from 2 on (the row's span).
      const QString text = index.data(TAnaliticsGrid::kNotLoadedRole).toString();
      QRect box = option.rect.adjusted(kTextIndent, kTextDrop, 0, 0);
      // The spanned cell can be wide, so the note ends at least 50 pixels before the viewport's
      // right edge: in a viewport 600 wide, at 550 at the latest.
      box.setRight(std::min(box.right(), grid_.viewport()->width() - kNotLoadedRightGap));
      p->setPen(kNotLoaded);
      p->drawText(box, int(Qt::AlignLeft | Qt::AlignVCenter), p->fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    } else {
      const QString text = index.data(Qt::DisplayRole).toString();
      const bool left = column <= kColUploaded;
      QRect box = option.rect.adjusted(kTextIndent, kTextDrop, -kTextIndent, 0);
      p->setPen(Qt::black);
      p->drawText(box, int((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter),
                  p->fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    }
    p->restore();
  }

 private:
  TAnaliticsGrid& grid_;
};

// The icon columns and the hidden ones get an empty title.
QString columnTitle(int column) {
  switch (column) {
    case kColNumber: return QString::fromUtf8(texts::kColumnNumber);
    case kColTitle: return QString::fromUtf8(texts::kColumnTitle);
    case kColUploaded: return QString::fromUtf8(texts::kColumnUploaded);
    case kColViews: return QString::fromUtf8(texts::kColumnViews);
    default: return {};
  }
}

}  // namespace

QPixmap AnaliticsIcon(int index, qreal devicePixelRatio) {
  constexpr int kSize = 16;
  // The pixmap has more real pixels on a dense screen, 32 a side at ratio 2, while the drawing
  // below stays in 16 by 16 logical units.
  QPixmap pixmap(int(kSize * devicePixelRatio), int(kSize * devicePixelRatio));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case kIconComments: {  // a speech bubble
      p.setPen(QPen(QColor(70, 90, 130), 1.2));
      p.setBrush(QColor(235, 240, 250));
      QPainterPath bubble;
      bubble.addRoundedRect(QRectF(1.5, 2.5, 13, 9), 2.5, 2.5);
      bubble.moveTo(4, 11.5);
      bubble.lineTo(3.5, 14.5);
      bubble.lineTo(7.5, 11.5);
      // Merging the box and its tail into one outline keeps a line from being drawn where they
      // meet.
      p.drawPath(bubble.simplified());
      break;
    }
    case kIconDislikes:  // a red triangle pointing down
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 40, 40));
      p.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(14, 4), QPointF(8, 13)}));
      break;
    case kIconLikes:  // a green triangle pointing up
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 150, 60));
      p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(14, 12), QPointF(2, 12)}));
      break;
    // Any index without a case of its own gets this picture as well.
    default: {  // the watch page: a play sign in a red rounded box
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(210, 30, 30));
      p.drawRoundedRect(QRectF(1, 3, 14, 10), 3, 3);
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({QPointF(6.5, 5.5), QPointF(11, 8), QPointF(6.5, 10.5)}));
      break;
    }
  }
  return pixmap;
}

TAnaliticsGrid::TAnaliticsGrid(QWidget* parent) : QTableWidget(parent) {
  setColumnCount(kAnaliticsColumns);
  setHorizontalHeader(new AnaliticsHeader(this));
  QStringList titles;
  for (int c = 0; c < kAnaliticsColumns; ++c) titles << columnTitle(c);
  setHorizontalHeaderLabels(titles);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->hide();
  setItemDelegate(new AnaliticsDelegate(*this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setGridStyle(Qt::SolidLine);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Hidden columns keep their items, which RowFound and RowId read.
  setColumnHidden(kColFound, true);
  setColumnHidden(kColId, true);
  // Move events then arrive without a button held down.
  setMouseTracking(true);
  // The delegate paints fixed light rows, so the area around them is fixed to white too and does
  // not follow a dark system palette.
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);
}

// The cells must come in the order of AnaliticsColumn. Surplus ones are ignored, and the table
// owns the items it is given.
void TAnaliticsGrid::setRow(int row, const std::vector<QString>& cells) {
  for (int c = 0; c < kAnaliticsColumns && c < int(cells.size()); ++c) setItem(row, c, new QTableWidgetItem(cells[std::size_t(c)]));
}

void TAnaliticsGrid::FillRows(const std::vector<web::TYInfos>& videos, const TDateTime& today, const WebHosts& hosts) {
  clearSpans();
  setRowCount(0);
  const QLocale locale;
  int row = 0;
  for (std::size_t i = 0; i < videos.size(); ++i) {
    const web::TYInfos& v = videos[i];
    if (v.isDeleted) continue;
    // The row must exist first, since the table does not grow when an item is set outside it.
    setRowCount(row + 1);
    const TDateTime d = web::ParseFeedDate(v.DataUpload, today);
    const QDate date(d.Year, d.Month, d.Day);
    // The number is the place in videos, not the row: when the second of three is deleted, the
    // rows show 1 and 3. A video without an id gets "0".
    setRow(row, {QString::number(i + 1), QString::fromStdString(v.VideoTitle),
                 locale.toString(date, QLocale::ShortFormat), QString::fromStdString(DigitGroups(v.ViewCount)),
                 QString::fromStdString(DigitGroups(v.Like)), QString::fromStdString(DigitGroups(v.Dislike)),
                 QString::fromStdString(DigitGroups(std::to_string(v.CommentValue))), QString(),
                 QString::number(v.Found), v.YID.empty() ? QString("0") : QString::fromStdString(v.YID)});
    // The date is stored beside its text, because the text depends on the locale and SearchRows
    // needs the value.
    item(row, kColUploaded)->setData(kDateRole, date);
    if (v.Found != web::kFoundLoaded) {
      item(row, kColUploaded)->setData(kNotLoadedRole, QString::fromUtf8(texts::kVideoNotLoaded) + " (" +
                                                           QString::fromStdString(web::WatchPageText(hosts, v.YID)) + ")");
      // Spans five columns, 2 to 6, and leaves column 7 free for the watch picture.
      setSpan(row, kColUploaded, 1, kColWatch - kColUploaded);
    }
    ++row;
  }
}

// The order of rows becomes the order here. The source must be a different grid, because this
// one's rows are cut and overwritten while the source is still being read.
void TAnaliticsGrid::CopyRows(const TAnaliticsGrid& from, const std::vector<int>& rows) {
  clearSpans();
  setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    const int source = rows[std::size_t(r)];
    for (int c = 0; c < kAnaliticsColumns; ++c) {
      const QTableWidgetItem* cell = from.item(source, c);
      // The clone carries the roles along, so the date and the red text survive. A missing source
      // cell becomes an empty item.
      setItem(r, c, cell != nullptr ? cell->clone() : new QTableWidgetItem);
    }
    if (from.columnSpan(source, kColUploaded) > 1) setSpan(r, kColUploaded, 1, from.columnSpan(source, kColUploaded));
  }
}

// Every row gives one entry, even when items are missing, so an index into the result is also a
// row of the grid. An invalid date leaves uploaded unset.
std::vector<AnaliticsRow> TAnaliticsGrid::SearchRows() const {
  std::vector<AnaliticsRow> rows;
  rows.reserve(std::size_t(rowCount()));
  for (int r = 0; r < rowCount(); ++r) {
    AnaliticsRow row;
    if (const QTableWidgetItem* t = item(r, kColTitle)) row.title = t->text().toStdString();
    if (const QTableWidgetItem* v = item(r, kColViews)) row.views = v->text().toStdString();
    if (const QTableWidgetItem* d = item(r, kColUploaded)) {
      const QDate date = d->data(kDateRole).toDate();
      if (date.isValid()) row.uploaded = date;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A row without the item counts as not loaded.
bool TAnaliticsGrid::RowFound(int row) const {
  const QTableWidgetItem* cell = item(row, kColFound);
  return cell != nullptr && cell->text() == "1";
}

// An empty string means the cell is missing, which differs from the "0" of a video without an id.
std::string TAnaliticsGrid::RowId(int row) const {
  const QTableWidgetItem* cell = item(row, kColId);
  return cell != nullptr ? cell->text().toStdString() : std::string();
}

int TAnaliticsGrid::RowNumber(int row) const {
  const QTableWidgetItem* cell = item(row, kColNumber);
  return cell != nullptr ? cell->text().toInt() : 0;
}

// The row is written only on a hit; on false the caller's value stays as it was.
bool TAnaliticsGrid::OnWatchPicture(const QPoint& viewportPoint, int* row) const {
  const QModelIndex index = indexAt(viewportPoint);
  if (!index.isValid() || index.column() != kColWatch) return false;
  if (row != nullptr) *row = index.row();
  return true;
}

// Counts one row more than there are and compares with the height of the whole widget, not the
// viewport. With rows of 24 and ten of them the need is 25 * 11 + 3 = 278, so a grid 277 high
// overflows and one of 278 does not.
bool TAnaliticsGrid::RowsOverflow() const {
  const int rowHeight = verticalHeader()->defaultSectionSize();
  return (rowHeight + 1) * (rowCount() + 1) + 3 > height();
}

}  // namespace zt::app
