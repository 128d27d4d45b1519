/*
 * Draws aligned text, images and gradients for the controls. Text options are translated into Qt
 * flags, and one routine measures, shortens or draws the text accordingly. Gradients are made in a
 * raster bitmap; the QPainter version fills a temporary bitmap through the raster version and
 * draws that. Both gradient versions share one cached gradient, kept from call to call.
 */
#include "controls/widgets/canvas_utils.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <climits>

#include "platform/raster/draw.h"
#include "platform/raster/gradient.h"

namespace zt::controls {

namespace {

// Right wins over centre and bottom over vertical centre when both are given; with neither, the
// text goes left and top. The prefix option is inverted, since Qt has to be asked for mnemonics
// while the format has to refuse them.
int alignmentOf(TTextFormats f) {
  int flags = 0;
  if (f & tfRight) flags |= Qt::AlignRight;
  else if (f & tfCenter) flags |= Qt::AlignHCenter;
  else flags |= Qt::AlignLeft;
  if (f & tfBottom) flags |= Qt::AlignBottom;
  else if (f & tfVerticalCenter) flags |= Qt::AlignVCenter;
  else flags |= Qt::AlignTop;
  if (f & tfWordBreak) flags |= Qt::TextWordWrap;
  if (f & tfSingleLine) flags |= Qt::TextSingleLine;
  if (f & tfExpandTabs) flags |= Qt::TextExpandTabs;
  if (f & tfNoClip) flags |= Qt::TextDontClip;
  if (!(f & tfNoPrefix)) flags |= Qt::TextShowMnemonic;
  return flags;
}

}  // namespace

void CanvasTextRect(QPainter& painter, QRect& rect, std::string& text, TTextFormats format) {
  QString shown = QString::fromStdString(text);
  const QFontMetrics metrics(painter.font());
  const int flags = alignmentOf(format);
  // Text without word break counts as one line even when tfSingleLine is absent, so it can still
  // be shortened with an ellipsis.
  const bool oneLine = (format & tfSingleLine) || !(format & tfWordBreak);
  if (oneLine && (format & (tfEndEllipsis | tfPathEllipsis))) {
    const Qt::TextElideMode mode = (format & tfPathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight;
    shown = metrics.elidedText(shown, mode, std::max(0, rect.width()), flags);
    if (format & tfModifyString) text = shown.toStdString();
  }
  // Cuts the caller's string at its first NUL character, whether or not it was elided; the text to
  // be drawn is not cut.
  if (format & tfModifyString) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
  }
  // Measures without drawing: rect keeps its top left corner and takes the text's size, though
  // with word break it also keeps its width. A quarter of INT_MAX serves as unlimited room and
  // leaves space to add the rectangle's offset without overflow.
  if (format & tfCalcRect) {
    const int width = (format & tfWordBreak) ? rect.width() : INT_MAX / 4;
    const QRect extent = metrics.boundingRect(QRect(rect.left(), rect.top(), width, INT_MAX / 4),
                                              flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask), shown);
    rect.setSize(QSize((format & tfWordBreak) ? rect.width() : extent.width(), extent.height()));
    return;
  }
  painter.save();
  if (format & tfRtlReading) painter.setLayoutDirection(Qt::RightToLeft);
  painter.drawText(rect, flags, shown);
  painter.restore();
}

// Horizontal is 0 left, 1 right, otherwise centre; vertical is 0 top, 1 bottom, 2 centre, and
// other values end up at the top. The text keeps 2 pixels from each edge, so a 100 x 20 rectangle
// leaves 96 x 16.
void DrawAlignedText(QPainter& painter, const std::string& text, const QRect& rect, int horizontal, int vertical,
                     bool wordWrap) {
  TTextFormats format = 0;
  if (horizontal == 0) format |= tfLeft;
  else if (horizontal == 1) format |= tfRight;
  else format |= tfCenter;
  if (vertical == 0) format |= tfTop;
  else if (vertical == 1) format |= tfBottom;
  else if (vertical == 2) format |= tfVerticalCenter;
  format |= wordWrap ? (tfNoClip | tfWordBreak) : (tfNoClip | tfSingleLine | tfEndEllipsis);
  painter.save();
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setBrush(Qt::NoBrush);
  QRect inset = rect.adjusted(2, 2, -2, -2);
  std::string shown = text;
  CanvasTextRect(painter, inset, shown, format);
  painter.restore();
}

void DrawAlignedImage(QPainter& painter, const std::vector<QImage>& images, int index, const QRect& rect,
                      int horizontal, int vertical) {
  if (index < 0 || index >= int(images.size())) return;
  const QImage& image = images[std::size_t(index)];
  // Computed from the width because QRect::right() is one less than this edge.
  const int right = rect.left() + rect.width();
  const int bottom = rect.top() + rect.height();
  // Left and right alignment keep a margin of 2 pixels, the vertical ones none. In a rectangle at
  // 10 with width 100, a 16 pixel wide image starts at 12, 92 or, centred, 52.
  int x = rect.left() + 2;
  if (horizontal == 1) x = right - image.width() - 2;
  else if (horizontal == 2) x = rect.left() + (rect.width() - image.width()) / 2;
  int y = rect.top();
  if (vertical == 1) y = bottom - image.height();
  else if (vertical == 2) y = rect.top() + (rect.height() - image.height()) / 2;
  painter.drawImage(x, y, image);
}

namespace {

// The one gradient of the helpers: its style and colours, set together, and
// the picture last stretched from its pattern.
struct SharedGradient {
  raster::GradientStyle style = raster::GradientStyle::LinearV;
  raster::GradientRamp ramp{};
  raster::Color32 begin = 0, end = 0;
  bool hasRamp = false;
  raster::Bitmap32 pattern;
  raster::Bitmap32 picture;

  void update(raster::GradientStyle s, raster::Color32 b, raster::Color32 e) {
    style = s;
    // The ramp depends on the two colours alone, so a change of style does not rebuild it. hasRamp
    // covers the first call, where colours of 0 would match the initial values before a ramp was
    // made.
    if (hasRamp && b == begin && e == end) return;
    begin = b;
    end = e;
    raster::GradientRampParams params;
    params.color1 = b;
    params.color2 = e;
    ramp = raster::makeGradientRamp(params);
    hasRamp = true;
  }
};

SharedGradient& sharedGradient() {
  static SharedGradient gradient;
  return gradient;
}

// Style numbers here are one above the raster library's; gsCustom, lower values and unknown
// numbers fall back to LinearV.
raster::GradientStyle styleOf(int style) {
  raster::GradientStyle result = raster::GradientStyle::LinearV;
  if (style > gsCustom && raster::gradientStyleFromNumber(style - 1, result)) return result;
  return raster::GradientStyle::LinearV;
}

raster::Color32 color32Of(const QColor& c) { return raster::color32(c.red(), c.green(), c.blue()); }

}  // namespace

void FillGradientRect(raster::Bitmap32& canvas, const raster::IntRect& rect, raster::Color32 beginColor,
                      raster::Color32 endColor, int style) {
  if (rect.isEmpty()) return;
  SharedGradient& g = sharedGradient();
  g.update(styleOf(style), beginColor, endColor);
  // The shared picture is overwritten by each fill, so its content lasts only until the next one.
  g.picture.setSize(rect.width(), rect.height());
  g.picture.setDrawMode(raster::DrawMode::Opaque);
  raster::fillGradient(g.picture, g.style, g.ramp, g.pattern);
  raster::draw(canvas, rect.left, rect.top, g.picture);
}

void FillGradientRect(QPainter& painter, const QRect& rect, const QColor& beginColor, const QColor& endColor,
                      int style) {
  if (rect.isEmpty()) return;
  raster::Bitmap32 area(rect.width(), rect.height());
  FillGradientRect(area, area.boundsRect(), color32Of(beginColor), color32Of(endColor), style);
  // The image refers to the memory of area, which therefore has to live until it is drawn.
  const QImage image(reinterpret_cast<const uchar*>(area.bits()), area.width(), area.height(), area.width() * 4,
                     QImage::Format_ARGB32);
  painter.drawImage(rect.topLeft(), image);
}

}  // namespace zt::controls
