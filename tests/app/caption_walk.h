#pragma once
// Walks every visible button and check box of a window and names each that
// breaks the caption rule: its caption must fit whole into the contents
// rectangle the style gives its label (measured with QFontMetrics), or the
// button shows only its picture (an icon, or a short sign its font draws)
// with the caption as its hint. A text that draws a missing-glyph box counts
// as cut too.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/qt/caption_fit.h"

namespace zt::app::testing {

// The width of the rectangle the style draws the button's label in: the
// contents rectangle the style gives push buttons, check boxes and radio
// buttons; for a tool button, which has none, its width less what its style
// adds around its contents.
inline int labelRoom(const QAbstractButton& button) {
  QStyle* style = button.style();
  if (qobject_cast<const QToolButton*>(&button) != nullptr) return ui::captionRoom(button);
  const QStyleOptionButton option = ui::buttonStyleOption(button);
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(&button) != nullptr) contents = QStyle::SE_CheckBoxContents;
  if (qobject_cast<const QRadioButton*>(&button) != nullptr) contents = QStyle::SE_RadioButtonContents;
  return style->subElementRect(contents, &option, &button).width();
}

// The text draws a glyph for every character in the button's font or in a
// font Qt falls back on.
inline bool drawsEveryCharacter(const QAbstractButton& button, const QString& text) {
  QTextLayout layout(text, button.font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (quint32 glyph : run.glyphIndexes())
      if (glyph == 0) return false;
  }
  return true;
}

inline bool showsTextBesidePicture(const QAbstractButton& button) {
  if (button.icon().isNull()) return false;
  if (const auto* tool = qobject_cast<const QToolButton*>(&button))
    return tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
  return true;
}

inline bool drawsItsText(const QAbstractButton& button) {
  if (const auto* tool = qobject_cast<const QToolButton*>(&button))
    return button.icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonIconOnly;
  return true;
}

// Qt's own buttons inside other controls (a tab bar's scroll arrows, a line
// edit's clear button) are not the program's.
inline bool isPartOfAnotherControl(const QAbstractButton& button) {
  const QWidget* parent = button.parentWidget();
  return qobject_cast<const QTabBar*>(parent) != nullptr || qobject_cast<const QLineEdit*>(parent) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(parent) != nullptr;
}

// One line per button of the window that breaks the rule.
inline std::vector<std::string> cutCaptions(const QWidget& window) {
  std::vector<std::string> faults;
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&window) || isPartOfAnotherControl(*button)) continue;
    const std::string name = button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"";
    const QString caption = button->property("caption").toString();
    const QString text = button->text();
    if (text.isEmpty() || !drawsItsText(*button)) {
      // A picture alone: it has one, and a caption it carries is its hint.
      if (button->icon().isNull() && !caption.isEmpty()) faults.push_back(name + ": neither caption nor picture");
      if (!caption.isEmpty() && button->toolTip() != caption) faults.push_back(name + ": the caption is not its hint");
      continue;
    }
    if (!drawsEveryCharacter(*button, text)) faults.push_back(name + ": draws a missing-glyph box");
    const QFontMetrics metrics = button->fontMetrics();
    int label = metrics.size(Qt::TextShowMnemonic, text).width();
    if (showsTextBesidePicture(*button)) label += button->iconSize().width() + 4;
    const int room = labelRoom(*button);
    if (label > room) {
      faults.push_back(name + ": " + std::to_string(label) + " px of caption in " + std::to_string(room) +
                       " px at width " + std::to_string(button->width()));
    }
    if (!caption.isEmpty() && text != caption && button->toolTip() != caption)
      faults.push_back(name + ": shows a sign but the caption is not its hint");
  }
  return faults;
}

}  // namespace zt::app::testing
