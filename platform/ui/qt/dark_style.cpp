/*
 * Gives the program its dark look in three layers, put on by applyDarkStyle. DarkStyle wraps
 * Fusion and paints the indicators of check boxes, radio buttons and checkable list items itself,
 * leaving other primitives to Fusion. darkPalette maps the shared colour constants to palette
 * roles, and darkStyleSheet writes them into a style sheet template, so a changed constant reaches
 * whichever layers use it. The sheet has no ::indicator rules, which leaves those boxes to
 * DarkStyle.
 */
#include "platform/ui/qt/dark_style.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace zt::ui {

namespace {

// Gives the #rrggbb form style sheets take; kWindow, 0xFF2B2C30, becomes #2b2c30 and the alpha is
// dropped.
QString hex(QRgb c) { return QColor(c).name(QColor::HexRgb); }

// Fusion with check boxes and radio buttons that show their box on the dark
// ground whether they are ticked or not.
class DarkStyle final : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the Fusion style it is handed, so nothing here deletes it.
  DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // List and tree items tick with the same box as a QCheckBox. The indicator cases return
    // without calling Fusion, which would paint its own box on top.
    switch (element) {
      case PE_IndicatorCheckBox:
      case PE_IndicatorItemViewItemCheck: drawIndicator(option, painter, false); return;
      case PE_IndicatorRadioButton: drawIndicator(option, painter, true); return;
      default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
  }

 private:
  static void drawIndicator(const QStyleOption* option, QPainter* painter, bool round) {
    using namespace dark;
    const bool enabled = option->state.testFlag(State_Enabled);
    const bool on = option->state.testFlag(State_On);
    const bool partly = option->state.testFlag(State_NoChange);
    const bool hovered = enabled && option->state.testFlag(State_MouseOver);
    // A square a little smaller than the shorter side is centred in the rectangle, so the 1.2 wide
    // pen is not clipped. For a 16 by 16 rectangle side is 15 and box runs from 1 to 15; for 20 by
    // 16 it runs from 3 to 17 across.
    const int side = std::min(option->rect.width(), option->rect.height()) - 1;
    const QRectF box(option->rect.x() + (option->rect.width() - side) / 2.0 + 0.5,
                     option->rect.y() + (option->rect.height() - side) / 2.0 + 0.5, side - 1, side - 1);
    // The painter is the caller's: pen, brush and render hint are put back by the restore() at the
    // end, so no path may return before it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor frame = !enabled ? QColor(kBorder) : hovered ? QColor(kIndicatorHover) : QColor(kIndicatorFrame);
    // The highlight fill is for enabled boxes that are ticked or partly ticked. A disabled check
    // box gets the window colour whether ticked or not, and just its mark in the disabled text
    // colour tells the two apart.
    const QColor fill = enabled && (on || partly) ? QColor(kHighlight) : QColor(enabled ? kBase : kWindow);
    painter->setPen(QPen(frame, 1.2));
    painter->setBrush(fill);
    if (round) {
      painter->drawEllipse(box);
    } else {
      painter->drawRoundedRect(box, 2, 2);
    }
    const QColor mark = enabled ? QColor(kHighlightedText) : QColor(kDisabledText);
    if (round && on) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(mark);
      const double r = box.width() * 0.22;
      painter->drawEllipse(box.center(), r, r);
    } else if (!round && on) {
      // Three points make the tick, the lowest in the middle, as y grows downwards. In a box from
      // 1 to 15 they are (4.08, 8.28), (6.88, 11.08) and (11.92, 4.92).
      QPainterPath tick;
      tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
      tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
      tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
      painter->setPen(QPen(mark, std::max(1.5, box.width() * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter->setBrush(Qt::NoBrush);
      painter->drawPath(tick);
    } else if (!round && partly) {
      // Reached only without State_On, so a box with both states shows the tick. In a box from 1
      // to 15 the dash runs from 4.5 to 11.5 at height 8.
      painter->setPen(QPen(mark, std::max(1.5, box.width() * 0.14), Qt::SolidLine, Qt::RoundCap));
      painter->drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                        QPointF(box.right() - box.width() * 0.25, box.center().y()));
    }
    painter->restore();
  }
};

}  // namespace

QPalette darkPalette() {
  using namespace dark;
  QPalette p;
  // setColor without a group writes the active, inactive and disabled groups alike, which is why
  // the disabled colours are set last; moved up, they would be overwritten.
  p.setColor(QPalette::Window, QColor(kWindow));
  p.setColor(QPalette::WindowText, QColor(kText));
  p.setColor(QPalette::Base, QColor(kBase));
  p.setColor(QPalette::AlternateBase, QColor(kAlternate));
  p.setColor(QPalette::ToolTipBase, QColor(kBase));
  p.setColor(QPalette::ToolTipText, QColor(kText));
  p.setColor(QPalette::PlaceholderText, QColor(kDisabledText));
  p.setColor(QPalette::Text, QColor(kText));
  p.setColor(QPalette::Button, QColor(kButton));
  p.setColor(QPalette::ButtonText, QColor(kText));
  p.setColor(QPalette::BrightText, QColor(kAccent));
  p.setColor(QPalette::Light, QColor(kButtonHover));
  p.setColor(QPalette::Midlight, QColor(kButton));
  p.setColor(QPalette::Mid, QColor(kBorder));
  p.setColor(QPalette::Dark, QColor(kButtonPressed));
  p.setColor(QPalette::Shadow, QColor(0xFF000000));
  p.setColor(QPalette::Highlight, QColor(kHighlight));
  p.setColor(QPalette::HighlightedText, QColor(kHighlightedText));
  p.setColor(QPalette::Link, QColor(kAccent));
  p.setColor(QPalette::LinkVisited, QColor(kAccent));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, QColor(kDisabledText));
  }
  p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(kBorder));
  return p;
}

QString darkStyleSheet() {
  using namespace dark;
  // Where two rules are equally specific the later one wins, so order matters: pressed comes after
  // hover because a pressed button is also under the pointer, and the tool button's 3px padding
  // comes after the shared 4px 12px. Rules with two states, such as checked:disabled, win over
  // those with one wherever they stand.
  QString sheet = QStringLiteral(R"(
QWidget { background-color: @window; color: @text; }
QWidget:disabled { color: @disabled; }
QToolTip { background-color: @base; color: @text; border: 1px solid @border; padding: 3px; }

QPushButton, QToolButton {
  background-color: @button; color: @text; border: 1px solid @border; border-radius: 3px;
  padding: 4px 12px; min-height: 18px;
}
QToolButton { padding: 3px; }
QPushButton:hover, QToolButton:hover { background-color: @hover; }
QPushButton:pressed, QToolButton:pressed { background-color: @pressed; }
QPushButton:checked, QToolButton:checked { background-color: @highlight; color: @hltext; border: 1px solid @hltext; }
QPushButton:checked:hover, QToolButton:checked:hover { background-color: @checkedhover; }
QPushButton:checked:disabled, QToolButton:checked:disabled { background-color: @border; color: @disabled; }
QPushButton:default { border: 1px solid @highlight; }
QPushButton:focus, QToolButton:focus { border: 1px solid @highlight; }
QPushButton:disabled, QToolButton:disabled { color: @disabled; background-color: @window; }

QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QComboBox {
  background-color: @base; color: @text; border: 1px solid @border; border-radius: 2px;
  selection-background-color: @highlight; selection-color: @hltext; padding: 2px 4px;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QComboBox:focus { border: 1px solid @highlight; }
QLineEdit:disabled, QSpinBox:disabled, QDoubleSpinBox:disabled, QComboBox:disabled {
  color: @disabled; background-color: @window;
}
QComboBox QAbstractItemView {
  background-color: @base; color: @text; border: 1px solid @border;
  selection-background-color: @highlight; selection-color: @hltext;
}

QListView, QTreeView, QTableView, QListWidget, QTreeWidget, QTableWidget {
  background-color: @base; alternate-background-color: @alternate; color: @text;
  border: 1px solid @border; selection-background-color: @highlight; selection-color: @hltext;
}
QHeaderView::section { background-color: @button; color: @text; border: 0; border-right: 1px solid @border;
  padding: 3px 6px; }

QCheckBox, QRadioButton, QLabel, QGroupBox { background-color: transparent; }
QGroupBox { border: 1px solid @border; border-radius: 3px; margin-top: 8px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }

QMenuBar { background-color: @window; color: @text; }
QMenuBar::item:selected { background-color: @hover; }
QMenu { background-color: @base; color: @text; border: 1px solid @border; }
QMenu::item { padding: 4px 20px; }
QMenu::item:selected { background-color: @highlight; color: @hltext; }
QMenu::item:disabled { color: @disabled; }
QMenu::separator { height: 1px; background: @border; margin: 3px 6px; }

QTabWidget::pane { border: 1px solid @border; }
QTabBar::tab { background-color: @button; color: @text; border: 1px solid @border; padding: 4px 10px; }
QTabBar::tab:selected { background-color: @window; border-bottom-color: @window; }
QTabBar::tab:hover { background-color: @hover; }

QScrollBar:horizontal { background: @base; height: 12px; margin: 0; }
QScrollBar:vertical { background: @base; width: 12px; margin: 0; }
QScrollBar::handle { background: @button; border: 1px solid @border; border-radius: 4px; }
QScrollBar::handle:horizontal { min-width: 20px; }
QScrollBar::handle:vertical { min-height: 20px; }
QScrollBar::handle:hover { background: @hover; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QProgressBar { background-color: @base; border: 1px solid @border; border-radius: 2px; text-align: center; }
QProgressBar::chunk { background-color: @highlight; }
QSlider::groove:horizontal { height: 4px; background: @base; border: 1px solid @border; }
QSlider::handle:horizontal { width: 10px; margin: -5px 0; background: @button; border: 1px solid @border;
  border-radius: 3px; }
QStatusBar { background-color: @window; color: @text; }
QSplitter::handle { background-color: @border; }
)");
  const std::pair<const char*, QRgb> colours[] = {
      {"@window", kWindow},   {"@base", kBase},       {"@alternate", kAlternate},
      {"@button", kButton},   {"@hover", kButtonHover}, {"@pressed", kButtonPressed},
      {"@border", kBorder},   {"@text", kText},       {"@disabled", kDisabledText},
      {"@checkedhover", kCheckedHover},
      {"@highlight", kHighlight}, {"@hltext", kHighlightedText},
  };
  // Each pass replaces a name everywhere, so no name may begin with one listed before it: @basealt
  // after @base would come out as #1e1f22alt. @hover leaves @checkedhover alone, as the @ is part
  // of the match. A name missing from the table stays in the sheet unreplaced.
  for (const auto& [name, colour] : colours) sheet.replace(QLatin1String(name), hex(colour));
  return sheet;
}

void applyDarkStyle(QApplication& application) {
  // The application takes ownership of the style, so it is not deleted here.
  application.setStyle(new DarkStyle);
  application.setPalette(darkPalette());
  application.setStyleSheet(darkStyleSheet());
}

}  // namespace zt::ui
