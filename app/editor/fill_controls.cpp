/*
 * Converts colours between Qt and the two stored byte orders, and turns tool buttons into swatches
 * that remember their colour. ShowSwatch keeps the colour in a property of the button and
 * SwatchColour reads it from there, so no separate table is needed.
 */
#include "app/editor/fill_controls.h"

#include <QComboBox>
#include <QToolButton>

#include "app/editor/core/layer_rules.h"

namespace zt::app {

namespace {

// The position in this list is the item's index in the combo, so reordering it changes which
// gradient a choice means.
constexpr const char* kGradientItems[editor::kGradientItemCount] = {
    "Диагональный двусторонний", "Радиальный центральный", "Радиальный верхний", "Радиальный нижний",
    "Радиальный левый", "Радиальный правый", "Радиальный угловой 1", "Радиальный угловой 2",
    "Радиальный угловой 3", "Радиальный угловой 4", "Горизонтальный", "Вертикальный",
    "Отражённый горизонтальный", "Отражённый вертикальный", "Диагональный линейный 1", "Диагональный линейный 2",
    "Диагональный отражённый 1", "Диагональный отражённый 2", "Стрела направо", "Стрела налево",
    "Стрела вверх", "Стрела вниз", "В форме алмаза", "В форме бабочки",
};

constexpr const char* kSwatchColourProperty = "swatchColour";

}  // namespace

// Red is the lowest byte: 0x336699 gives red 0x99, green 0x66, blue 0x33.
QColor ColourOfTColor(engine::TColor colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

engine::TColor TColorOfColour(const QColor& colour) {
  return engine::TColor(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

// Red is the third byte here: 0x336699 gives red 0x33, green 0x66, blue 0x99. The alpha byte is
// dropped.
QColor ColourOfColor32(raster::Color32 colour) {
  return QColor(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF));
}

raster::Color32 Color32OfColour(const QColor& colour) {
  return 0xFF000000u | (raster::Color32(colour.red()) << 16) | (raster::Color32(colour.green()) << 8) |
         raster::Color32(colour.blue());
}

void ShowSwatch(QToolButton* swatch, const QColor& colour) {
  swatch->setProperty(kSwatchColourProperty, colour);
  // name() gives #rrggbb without alpha; the property above keeps the whole colour.
  swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #606060; }").arg(colour.name()));
}

QColor SwatchColour(const QToolButton* swatch) {
  const QVariant colour = swatch->property(kSwatchColourProperty);
  return colour.isValid() ? colour.value<QColor>() : QColor(Qt::black);
}

void AddGradientItems(QComboBox* combo) {
  for (const char* item : kGradientItems) combo->addItem(QString::fromUtf8(item));
}

}  // namespace zt::app
