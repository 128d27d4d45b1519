#pragma once
// Drawing helpers of owner-drawn lists and controls: text in a rectangle
// with the canvas's text-format flags, aligned text and pictures, and
// two-colour gradients of the gradient control's styles.

#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"

class QColor;
class QImage;
class QPainter;

namespace zt::controls {

// The canvas's text-format flags.
enum TTextFormat : std::uint32_t {
  tfBottom = 1u << 0,
  tfCalcRect = 1u << 1,
  tfCenter = 1u << 2,
  tfEditControl = 1u << 3,
  tfEndEllipsis = 1u << 4,
  tfPathEllipsis = 1u << 5,
  tfExpandTabs = 1u << 6,
  tfExternalLeading = 1u << 7,
  tfLeft = 1u << 8,
  tfModifyString = 1u << 9,
  tfNoClip = 1u << 10,
  tfNoPrefix = 1u << 11,
  tfRight = 1u << 12,
  tfRtlReading = 1u << 13,
  tfSingleLine = 1u << 14,
  tfTop = 1u << 15,
  tfVerticalCenter = 1u << 16,
  tfWordBreak = 1u << 17,
};
using TTextFormats = std::uint32_t;

// Draws the text in the rectangle with the painter's font and pen. Without
// tfNoPrefix "&" marks a mnemonic ("&&" is an "&"). With tfCalcRect nothing
// is drawn and the rectangle becomes the text's extent (its width kept when
// words break). With tfModifyString an ellipsis the flags put into the text
// is written back, and the text is cut at its first NUL. The edit-control and
// external-leading flags change nothing here.
void CanvasTextRect(QPainter& painter, QRect& rect, std::string& text, TTextFormats format);

// The text inside the rectangle inset by 2 pixels on every side, on a
// transparent background. horizontal: 0 left, 1 right, other centre;
// vertical: 0 top, 1 bottom, 2 centre. Wrapped at words, or on one line with
// an end ellipsis.
void DrawAlignedText(QPainter& painter, const std::string& text, const QRect& rect, int horizontal, int vertical,
                     bool wordWrap);

// Picture `index` of the list (nothing for an index outside it). horizontal:
// 1 right (2 pixels in), 2 centre, other left (2 pixels in); vertical: 1
// bottom, 2 centre, other top. Centring halves toward zero.
void DrawAlignedImage(QPainter& painter, const std::vector<QImage>& images, int index, const QRect& rect,
                      int horizontal, int vertical);

// The gradient control's style numbers: gsCustom 0 (painted as gsLinearV),
// then the 23 pattern styles of the rasteriser in their order (gsRadialC 1
// ... gsButterfly 23). Other numbers paint as gsLinearV.
inline constexpr int gsCustom = 0;
inline constexpr int gsLinearV = 11;

// Stretches the gradient's pattern over the rectangle of the canvas (the
// colours' alpha is ignored; the result is opaque). One shared gradient
// serves every call, so repeated fills of one style and colours reuse its
// pattern.
void FillGradientRect(raster::Bitmap32& canvas, const raster::IntRect& rect, raster::Color32 beginColor,
                      raster::Color32 endColor, int style);
void FillGradientRect(QPainter& painter, const QRect& rect, const QColor& beginColor, const QColor& endColor,
                      int style);

}  // namespace zt::controls
