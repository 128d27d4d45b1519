#pragma once
// The program's own look: a dark palette under the Fusion style and a style
// sheet over it, the same for every window.

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

namespace zt::ui {

// The colours the style is made of.
namespace dark {
inline constexpr QRgb kWindow = 0xFF2B2C30;      // window and panel background
inline constexpr QRgb kBase = 0xFF1E1F22;        // edits, lists
inline constexpr QRgb kAlternate = 0xFF25262A;   // alternate rows
inline constexpr QRgb kButton = 0xFF3A3C42;      // buttons at rest
inline constexpr QRgb kButtonHover = 0xFF474A52;
inline constexpr QRgb kButtonPressed = 0xFF2F3136;
inline constexpr QRgb kBorder = 0xFF55585F;
inline constexpr QRgb kText = 0xFFE6E6E6;
inline constexpr QRgb kDisabledText = 0xFF7C7F86;
inline constexpr QRgb kHighlight = 0xFF3D6FB4;   // selection and focus
inline constexpr QRgb kHighlightedText = 0xFFFFFFFF;
inline constexpr QRgb kAccent = 0xFFFFD98A;      // links and marks
inline constexpr QRgb kCheckedHover = 0xFF4F82C8; // a button that is on, under the pointer
inline constexpr QRgb kIndicatorFrame = 0xFFA3A7AF;  // the box of a check box or radio button
inline constexpr QRgb kIndicatorHover = 0xFFD0D3D9;
}  // namespace dark

QPalette darkPalette();
QString darkStyleSheet();
// Fusion style (with check boxes and radio buttons that show their box),
// the dark palette and the style sheet on the whole program.
void applyDarkStyle(QApplication& application);

}  // namespace zt::ui
