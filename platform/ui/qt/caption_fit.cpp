/*
 * Switches buttons between their caption and their picture by measuring the caption against the
 * room the style leaves inside the button. What must last between calls is kept in dynamic
 * properties of the button, so it goes when the button goes. adoptNewText takes over a text put on
 * the button from outside, widthForCaption or captionRoom measures, and setCaptionShown writes
 * text and hint. The public functions do this once for a button or a row, while a CaptionKeeper
 * repeats it on the events of its button.
 */
#include "platform/ui/qt/caption_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <algorithm>

namespace zt::ui {

namespace {

// The first two are written here, the glyph is only read: a button with neither icon nor glyph
// collapses to an empty text.
constexpr char kCaption[] = "caption";
constexpr char kOwnHint[] = "ownHint";
constexpr char kGlyph[] = "glyph";
// The gap the styles leave between a button's picture and its text.
constexpr int kPictureGap = 4;
// A contents width far beyond any button's, at which no style's minimum
// width plays a part.
constexpr int kProbeWidth = 10000;

// Meets the button: its text is its caption and its hint its own, unless
// it was met before.
QString buttonCaptionOf(const QAbstractButton& button) {
  const QVariant caption = button.property(kCaption);
  return caption.isValid() ? caption.toString() : button.text();
}

void meet(QAbstractButton& button) {
  if (button.property(kCaption).isValid() && button.property(kOwnHint).isValid()) return;
  if (!button.property(kCaption).isValid()) button.setProperty(kCaption, button.text());
  if (!button.property(kOwnHint).isValid()) {
    // A hint equal to the caption is the one a collapsed button carries, not a hint of its own, so
    // an empty one is kept.
    const QString hint = button.toolTip();
    button.setProperty(kOwnHint, hint == button.property(kCaption).toString() ? QString() : hint);
  }
}

QString glyphOf(const QAbstractButton& button) {
  return button.icon().isNull() ? button.property(kGlyph).toString() : QString();
}

// A text put on the button since it was last laid out is its caption now.
void adoptNewText(QAbstractButton& button) {
  meet(button);
  const QString text = button.text();
  // The empty text, the caption and the glyph are what setCaptionShown writes, so they say nothing
  // new. With caption Save and glyph S, a text of S changes nothing, while Open becomes the
  // caption.
  if (!text.isEmpty() && text != buttonCaptionOf(button) && text != glyphOf(button)) button.setProperty(kCaption, text);
}

// Whether the button draws its text beside its picture (a tool button that
// shows its picture alone does not draw its text at all).
bool textBesidePicture(const QAbstractButton& button) {
  if (button.icon().isNull()) return false;
  if (const auto* tool = qobject_cast<const QToolButton*>(&button))
    return tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
  return true;
}

bool drawsText(const QAbstractButton& button) {
  if (const auto* tool = qobject_cast<const QToolButton*>(&button))
    return button.icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
  return true;
}

// What the style adds around a button's contents: its frame, padding and,
// for check boxes and radio buttons, the indicator with its gap.
int frameWidth(const QAbstractButton& button) {
  // The style is asked for the size of contents 10000 wide; what it returns beyond that is the
  // frame. An answer of 10024 means 24 pixels.
  QStyle* style = button.style();
  const int height = button.fontMetrics().height();
  if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
    QStyleOptionToolButton option;
    option.initFrom(tool);
    option.text = tool->text();
    option.icon = tool->icon();
    option.iconSize = tool->iconSize();
    option.toolButtonStyle = tool->toolButtonStyle();
    option.subControls = QStyle::SC_ToolButton;
    const QSize size = style->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(kProbeWidth, height), tool);
    return size.width() - kProbeWidth;
  }
  QStyleOptionButton option = buttonStyleOption(button);
  QStyle::ContentsType type = QStyle::CT_PushButton;
  if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
    type = QStyle::CT_CheckBox;
  } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
    type = QStyle::CT_RadioButton;
  } else if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
    // These features can change the size a style returns, so the option has to carry them as the
    // drawn button does.
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->menu() != nullptr) option.features |= QStyleOptionButton::HasMenu;
  }
  const QSize size = style->sizeFromContents(type, &option, QSize(kProbeWidth, height), &button);
  return size.width() - kProbeWidth;
}

}  // namespace

QStyleOptionButton buttonStyleOption(const QAbstractButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  return option;
}

QString buttonCaption(const QAbstractButton& button) { return buttonCaptionOf(button); }

void setButtonCaption(QAbstractButton& button, const QString& caption) {
  meet(button);
  const bool shown = button.text() == buttonCaption(button) || button.text() == caption;
  button.setProperty(kCaption, caption);
  setCaptionShown(button, shown);
}

int captionLabelWidth(const QAbstractButton& button, const QString& caption) {
  const QFontMetrics metrics = button.fontMetrics();
  // TextShowMnemonic measures &Save as Save, since the ampersand marks the shortcut and is not
  // drawn.
  int width = caption.isEmpty() ? 0 : metrics.size(Qt::TextShowMnemonic, caption).width();
  // Text of 40 pixels beside a 16 pixel icon needs 40 + 16 + 4 = 60.
  if (textBesidePicture(button)) width += button.iconSize().width() + kPictureGap;
  return width;
}

int captionRoom(const QAbstractButton& button) { return std::max(0, button.width() - frameWidth(button)); }

int widthForCaption(const QAbstractButton& button, const QString& caption) {
  return frameWidth(button) + captionLabelWidth(button, caption);
}

bool shownTextFits(const QAbstractButton& button) {
  if (button.text().isEmpty() || !drawsText(button)) return true;
  return captionFits(captionLabelWidth(button, button.text()), captionRoom(button));
}

void setCaptionShown(QAbstractButton& button, bool shown) {
  adoptNewText(button);
  const QString caption = buttonCaption(button);
  const QString text = shown ? caption : glyphOf(button);
  // While the caption is hidden it takes the place of the hint, and the own hint waits in its
  // property. A tool tip set directly after the first meeting is overwritten here.
  const QString hint = shown ? button.property(kOwnHint).toString() : caption;
  if (button.text() != text) button.setText(text);
  if (button.toolTip() != hint) button.setToolTip(hint);
}

bool applyCaptionLayout(QAbstractButton& button, int panelWidth, CaptionLayout designed, int collapsedWidth) {
  // Polishing gives the button its final font and style; measured before it, the width could come
  // out wrong.
  button.ensurePolished();
  adoptNewText(button);
  const CaptionLayout layout = widenedCaptionLayout(designed, widthForCaption(button, buttonCaption(button)));
  const bool shown = showsCaption(layout, panelWidth);
  setCaptionShown(button, shown);
  button.setFixedWidth(shown ? layout.captionedWidth : collapsedWidth);
  return shown;
}

int fitCaptionWidth(QAbstractButton& button, int designWidth) {
  button.ensurePolished();
  adoptNewText(button);
  return std::max(designWidth, widthForCaption(button, buttonCaption(button)));
}

void holdCaptionWidth(QAbstractButton& button) {
  button.ensurePolished();
  adoptNewText(button);
  button.setMinimumWidth(widthForCaption(button, buttonCaption(button)));
}

int fitCaptionsToRow(QWidget& row, std::initializer_list<QAbstractButton*> collapseOrder, int collapsedWidth) {
  QLayout* layout = row.layout();
  if (layout == nullptr) return 0;
  int collapsed = 0;
  for (QAbstractButton* button : collapseOrder) {
    // The layout caches its minimum size, so the cache is dropped before each look, or the last
    // collapse would not count. With a row of 300 and a need of 340, a button going from 100 to 30
    // leaves 270: the loop stops there and the rest keep their captions.
    layout->invalidate();
    if (layout->minimumSize().width() <= row.width()) break;
    // isHidden() is true just for buttons hidden explicitly, so those of a row not on screen yet
    // take part. A button that shows its glyph or no text has nothing left to give and is not
    // counted.
    if (button == nullptr || button->isHidden() || button->text().isEmpty() || button->text() != buttonCaption(*button))
      continue;
    setCaptionShown(*button, false);
    // Equal limits mean a fixed width, which hiding the caption alone would not shrink.
    if (button->minimumWidth() == button->maximumWidth()) button->setFixedWidth(collapsedWidth);
    ++collapsed;
  }
  layout->invalidate();
  return collapsed;
}

namespace {

// Shows the caption of the button it watches whenever it fits.
class CaptionKeeper final : public QObject {
 public:
  // The button is the parent, so the keeper goes when it goes.
  explicit CaptionKeeper(QAbstractButton& button) : QObject(&button), button_(button) {
    button.installEventFilter(this);
    follow();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &button_) {
      switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show: follow(); break;
        default: break;
      }
    }
    return false;
  }

 private:
  void follow() {
    // Writing text or hint can send an event that comes back here before the first pass is done;
    // the flag ends that second pass at once.
    if (following_) return;
    following_ = true;
    adoptNewText(button_);
    const bool fits = captionFits(captionLabelWidth(button_, buttonCaption(button_)), captionRoom(button_));
    setCaptionShown(button_, fits);
    following_ = false;
  }

  QAbstractButton& button_;
  bool following_ = false;
};

}  // namespace

void keepCaptionWhole(QAbstractButton& button) {
  if (button.findChild<CaptionKeeper*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) return;
  meet(button);
  new CaptionKeeper(button);
}

}  // namespace zt::ui
