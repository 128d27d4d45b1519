#pragma once
// The small pieces every fill control of the editor shares: colour swatches
// (a tool button painted in its colour, which it keeps), the conversions
// between Qt colours and the two colour forms layers store, and the 24
// gradient items of the gradient combos.

#include <QColor>

#include <cstdint>

#include "engine/text/background_data.h"
#include "platform/raster/bitmap32.h"

class QComboBox;
class QToolButton;

namespace zt::app {

// A fill row's height with its controls shown and without; a text page's
// fill group's height with its gradient row shown and without.
inline constexpr int kFillRowHigh = 58;
inline constexpr int kFillRowLow = 28;
inline constexpr int kTextFillGroupHigh = 128;
inline constexpr int kTextFillGroupLow = 98;

// Windows colour values ($BBGGRR) and Qt colours.
QColor ColourOfTColor(engine::TColor colour);
engine::TColor TColorOfColour(const QColor& colour);
// 32-bit picture colours (0xAARRGGBB) and Qt colours; an opaque colour back.
QColor ColourOfColor32(raster::Color32 colour);
raster::Color32 Color32OfColour(const QColor& colour);

// The swatch shows the colour and keeps it.
void ShowSwatch(QToolButton* swatch, const QColor& colour);
// The colour a swatch shows (black before the first).
QColor SwatchColour(const QToolButton* swatch);

// The 24 gradient items, in the order the background painter numbers them.
void AddGradientItems(QComboBox* combo);

}  // namespace zt::app
