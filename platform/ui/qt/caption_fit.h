#pragma once
// The caption rule of platform/ui/caption_rule.h on Qt's buttons, measured
// with each button's own font and style: a caption fits whole into the
// button's contents rectangle, or the button shows its picture alone (its
// icon, or the short text of its "glyph" property) with the caption as hint.
//
// The caption a button carries is kept in its "caption" property (its text
// when the rule first meets it); a hint of its own, shown beside the caption,
// in its "ownHint" property.

#include <QString>
#include <QStyleOptionButton>

#include <initializer_list>

#include "platform/ui/caption_rule.h"

class QAbstractButton;
class QWidget;

namespace zt::ui {

// The style option the button is drawn with: its state, text and picture.
QStyleOptionButton buttonStyleOption(const QAbstractButton& button);
// The caption the button carries, shown or as its hint.
QString buttonCaption(const QAbstractButton& button);
// Gives the button a caption (shown at once) in place of the one it carried.
void setButtonCaption(QAbstractButton& button, const QString& caption);

// The width the label of that caption takes in the button's font: the text,
// and the picture beside it when the button shows one with its text.
int captionLabelWidth(const QAbstractButton& button, const QString& caption);
// The width of the button's contents rectangle (what its frame and padding
// leave of its width) at its width now.
int captionRoom(const QAbstractButton& button);
// The button's whole width at which the caption fits whole.
int widthForCaption(const QAbstractButton& button, const QString& caption);
// The text the button shows fits whole at its width now (an empty text
// fits).
bool shownTextFits(const QAbstractButton& button);

// Shows the caption (and the button's own hint), or the picture alone with
// the caption as hint.
void setCaptionShown(QAbstractButton& button, bool shown);

// A collapsing button: its designed layout widened to its caption; in a
// panel of panelWidth it shows its caption at the captioned width, else its
// picture at collapsedWidth. Returns whether the caption shows.
bool applyCaptionLayout(QAbstractButton& button, int panelWidth, CaptionLayout designed, int collapsedWidth);
// A button of a designed fixed width, widened where its caption needs more.
// Returns the width it got.
int fitCaptionWidth(QAbstractButton& button, int designWidth);
// A button in a layout that would squeeze it: it is never made narrower
// than its caption needs (the layout squeezes the others first).
void holdCaptionWidth(QAbstractButton& button);
// A row of buttons laid out by its layout: while the layout needs more
// width than the row has, the next button of `collapseOrder` that shows its
// caption shows its picture instead (a button of fixed width becomes
// collapsedWidth wide). Returns how many were collapsed.
int fitCaptionsToRow(QWidget& row, std::initializer_list<QAbstractButton*> collapseOrder, int collapsedWidth);
// A button whose width is set by others (a fixed width, a stretching
// layout): from now on it shows its caption whenever that fits its width,
// else its picture, and follows every resize and change of font.
void keepCaptionWhole(QAbstractButton& button);

}  // namespace zt::ui
