/*
 * Shows a combo box of font families whose list items and edit field share one painter, drawItem.
 * systemFontFamilies gathers the names and their coverage, fill hands them to the core and copies
 * the core's items into the combo, and drawItem then asks the core by row for face, sample and
 * layout. The combo's rows must therefore keep the order of the core's items.
 */
#include "controls/widgets/fonts_box.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <unordered_set>

#include "platform/raster/font_service.h"

namespace zt::controls {

namespace {

// Routes the list's painting to the box and fixes the row height. The box is its QObject parent
// and so deletes it, which keeps the delegate from outliving its reference.
class FontItemDelegate final : public QStyledItemDelegate {
 public:
  explicit FontItemDelegate(TFontsBox& box) : QStyledItemDelegate(&box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    box_.drawItem(*painter, option.rect, index.row(), option.state.testFlag(QStyle::State_Selected), true);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kFontsBoxItemHeight};
  }

 private:
  TFontsBox& box_;
};

std::unordered_set<std::string> keysOf(const std::vector<std::string>& families) {
  std::unordered_set<std::string> keys;
  for (const std::string& f : families) keys.insert(raster::familyKey(f));
  return keys;
}

// QRect's right() is left + width - 1, so the exclusive edge is computed from the width: left 10
// and width 20 give 30, not 29.
raster::IntRect toIntRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect toQRect(const raster::IntRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

}  // namespace

std::vector<FontFamilyInfo> systemFontFamilies() {
  // Coverage comes from comparing lists: a family counts as Latin or Cyrillic when its key also
  // occurs in the list for that language.
  const auto latin = keysOf(raster::installedFontFamilies("en"));
  const auto cyrillic = keysOf(raster::installedFontFamilies("ru"));
  std::vector<FontFamilyInfo> result;
  for (const std::string& family : raster::installedFontFamilies("")) {
    const std::string key = raster::familyKey(family);
    FontFamilyInfo info;
    info.name = family;
    info.ansi = latin.count(key) > 0;
    info.cyrillic = cyrillic.count(key) > 0;
    info.symbol = QFontDatabase::writingSystems(QString::fromStdString(family)).contains(QFontDatabase::Symbol);
    result.push_back(std::move(info));
  }
  return result;
}

TFontsBox::TFontsBox(QWidget* parent) : TFontsBox(systemFontFamilies(), parent) {}

TFontsBox::TFontsBox(const std::vector<FontFamilyInfo>& families, QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new FontItemDelegate(*this));
  fill(families);
}

void TFontsBox::fill(const std::vector<FontFamilyInfo>& families) {
  core_.CreateWnd(families);
  clear();
  for (const std::string& name : core_.items()) addItem(QString::fromStdString(name));
  // Adding the first item to an empty combo selects it, so the selection is set explicitly
  // afterwards, even when it is -1 for none.
  setCurrentIndex(core_.items().empty() ? -1 : core_.initialSelection());
}

void TFontsBox::setShowRussiansCaption(bool value) {
  core_.ShowRussiansCaption = value;
  update();
  // The drop-down list is a widget of its own, which the box's update() does not repaint.
  if (view() != nullptr) view()->viewport()->update();
}

void TFontsBox::drawItem(QPainter& painter, const QRect& rect, int index, bool selected, bool inList) const {
  // The edit field passes -1 when nothing is selected, and its text stays blank then.
  if (index < 0 || index >= count()) return;
  const QPalette& pal = palette();
  painter.save();
  painter.fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
  QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
  if (!isEnabled()) text = pal.color(QPalette::Disabled, QPalette::Text);
  painter.setPen(text);

  const QString name = itemText(index);
  QFont own(name);
  own.setPointSizeF(font().pointSizeF());
  const QFont nameFont = core_.drawsNameInOwnFace(index) ? own : font();
  // Measured in the font the name is drawn in, since the sample's position follows from this
  // width.
  const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
  const FontItemLayout layout = TFontsBoxCore::layout(toIntRect(rect), nameWidth, inList);
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  const QRect nameRect = toQRect(layout.name);
  painter.setFont(nameFont);
  painter.drawText(nameRect, flags, QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameRect.width()));

  const std::string sample = core_.sample(index);
  if (!sample.empty() && !layout.sample.isEmpty()) {
    const QRect sampleRect = toQRect(layout.sample);
    const QString sampleText = QString::fromStdString(sample);
    // The sample uses the item's own face even when the name is drawn in the box's font.
    painter.setFont(own);
    painter.drawText(sampleRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(own).elidedText(sampleText, Qt::ElideRight, sampleRect.width()));
  }
  painter.restore();
}

void TFontsBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style is left to draw the frame and arrow; drawItem paints the text in the edit field,
  // highlighted while the box has focus.
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  drawItem(painter, field, currentIndex(), hasFocus(), false);
}

}  // namespace zt::controls
