/*
 * Holds a position and a cut range on a Min to Max scale, maps them to pixels along the track and
 * back, and paints them lying or upright. mouseDown decides what is dragged, track() turns the
 * pointer into a value for the matching setter, and mouseUp ends the drag. The handles are
 * hit-tested at the corners the last paint() stored, so painting must come before a press can find
 * them. Along the track, pixels count from the left, or from the bottom when upright.
 */
#include "controls/widgets/posbar_core.h"

#include <algorithm>
#include <cmath>

#include "controls/widgets/skin_picture.h"
#include "platform/raster/draw.h"

namespace zt::controls {

TPosbarCore::TPosbarCore(std::function<void()> repaint, std::function<void(int)> resize)
    : repaint_(std::move(repaint)), resize_(std::move(resize)) {}

// Takes the size the widget already has, so unlike setHeight it does not call resize_.
void TPosbarCore::setSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

void TPosbarCore::repaint() const {
  if (repaint_) repaint_();
}

// During a drag mouseMove and mouseUp repaint after track(), so the cut setters leave the repaint
// to them.
void TPosbarCore::repaintUnlessDragging() const {
  if (FMoving == msNone) repaint();
}

void TPosbarCore::setHeight(int height) {
  height_ = std::max(0, height);
  if (resize_) resize_(height_);
}

void TPosbarCore::SetMin(std::int64_t Value) {
  if (Value == FMin) return;
  FMin = Value;
  if (FPosition < FMin) FPosition = FMin;
  repaint();
}

void TPosbarCore::SetMax(std::int64_t Value) {
  if (Value == FMax) return;
  FMax = Value;
  if (FPosition > FMax) FPosition = FMax;
  repaint();
}

void TPosbarCore::SetPosition(std::int64_t Value) {
  if (Value == FPosition) return;
  if (Value > FMax) Value = FMax;
  // The lower limit comes last, so Min wins if Max lies below it.
  if (Value < FMin) Value = FMin;
  FPosition = Value;
  repaint();
}

void TPosbarCore::SetCutMode(bool Value) {
  if (Value == FCutMode) return;
  FCutMode = Value;
  repaint();
}

namespace {

// The cut range kept on the track: the begin at most MinCutSize below the
// end and within Min .. Max - MinCutSize, the end at least MinCutSize above
// the begin and within Min + MinCutSize .. Max. The lower limits win when the
// range is shorter than MinCutSize.
std::int64_t limitedCutBegin(std::int64_t v, std::int64_t min, std::int64_t max, std::int64_t end,
                             std::int64_t minCut) {
  // The inner max keeps the bounds in order, which std::clamp requires, even if Max is below Min.
  v = std::clamp(v, min, std::max(min, max));
  v = std::min(v, end);
  // With an end of 50 and a MinCutSize of 10, a wanted begin of 45 becomes 40.
  if (v > end - minCut) v = end - minCut;
  v = std::min(v, max - minCut);
  // Applied last, so the begin never falls below Min, even when that leaves less than MinCutSize.
  return std::max(v, min);
}

std::int64_t limitedCutEnd(std::int64_t v, std::int64_t min, std::int64_t max, std::int64_t begin,
                           std::int64_t minCut) {
  v = std::clamp(v, min, std::max(min, max));
  v = std::max(v, begin);
  // With a begin of 30 and a MinCutSize of 10, a wanted end of 35 becomes 40.
  if (v < begin + minCut) v = begin + minCut;
  v = std::max(v, min + minCut);
  // The track's upper end has the last word here, as the lower one has for the begin.
  return std::min(v, std::max(min, max));
}

}  // namespace

void TPosbarCore::SetCutBegin(std::int64_t Value) {
  if (Value == FCutBegin) return;
  // An end left off the track by a smaller range comes back onto it first.
  FCutEnd = limitedCutEnd(FCutEnd, FMin, FMax, FMin, FMinCutSize);
  // The begin gives way to the end, not the other way round: on 0 to 100 with an end of 100 and a
  // MinCutSize of 10, 95 becomes 90.
  FCutBegin = limitedCutBegin(Value, FMin, FMax, FCutEnd, FMinCutSize);
  repaintUnlessDragging();
}

void TPosbarCore::SetCutEnd(std::int64_t Value) {
  if (Value == FCutEnd) return;
  // Passing Max as the end limits the old begin by the track alone; the new end is then fitted to
  // it.
  FCutBegin = limitedCutBegin(FCutBegin, FMin, FMax, FMax, FMinCutSize);
  FCutEnd = limitedCutEnd(Value, FMin, FMax, FCutBegin, FMinCutSize);
  repaintUnlessDragging();
}

void TPosbarCore::SetMinCutSize(std::int64_t Value) {
  if (Value == FMinCutSize) return;
  // The smallest cut can't be longer than the track, nor negative.
  FMinCutSize = std::clamp<std::int64_t>(Value, 0, std::max<std::int64_t>(0, FMax - FMin));
  // The end moves up first and the begin gives way only if the track stops it. On 0 to 100, a
  // range of 95 to 98 with a new size of 10 gets the end 100 and then the begin 90.
  FCutEnd = limitedCutEnd(std::max(FCutEnd, FCutBegin + FMinCutSize), FMin, FMax, FCutBegin, FMinCutSize);
  FCutBegin = limitedCutBegin(FCutBegin, FMin, FMax, FCutEnd, FMinCutSize);
  repaintUnlessDragging();
}

// These three only store the value, which the next paint reads.
void TPosbarCore::SetBarVisible(bool Value) { FBarVisible = Value; }
void TPosbarCore::SetVerticalOrientation(bool Value) { FVertical = Value; }
void TPosbarCore::SetStyle(TPosBarStyle Value) { FStyle = Value; }

void TPosbarCore::SetBackColor(raster::Color32 Value) {
  if (Value == FBackColor) return;
  FBackColor = Value;
  repaint();
}

void TPosbarCore::SetForeColor(raster::Color32 Value) {
  if (Value == FForeColor) return;
  FForeColor = Value;
  repaint();
}

void TPosbarCore::SetBorderColor(raster::Color32 Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  repaint();
}

void TPosbarCore::SetSize(int Value) {
  if (Value == FSize) return;
  FSize = std::max(kPosbarMinSize, Value);
  // The bar grows to hold the band but does not shrink with it.
  if (height_ < FSize) setHeight(FSize);
  repaint();
}

void TPosbarCore::setPicture(TPosbarPicture which, const raster::Bitmap32& value) {
  switch (which) {
    case TPosbarPicture::ThumbImage:
      assignSkinPicture(FThumbImage, value);
      // The thumb sets the height outright, so a lower thumb makes the bar lower; removing it
      // leaves the height alone.
      if (!FThumbImage.empty()) setHeight(FThumbImage.height());
      break;
    case TPosbarPicture::BgImage:
      assignSkinPicture(FBgImage, value);
      if (height_ < FBgImage.height()) setHeight(FBgImage.height());
      // The band takes the picture's height, though not less than kPosbarMinSize.
      FSize = std::max(kPosbarMinSize, FBgImage.height());
      break;
    case TPosbarPicture::CutLeftImage:
      assignSkinPicture(FCutLeftImage, value);
      break;
    case TPosbarPicture::CutRightImage:
      assignSkinPicture(FCutRightImage, value);
      break;
  }
  repaint();
}

const raster::Bitmap32& TPosbarCore::picture(TPosbarPicture which) const {
  switch (which) {
    case TPosbarPicture::ThumbImage:
      return FThumbImage;
    case TPosbarPicture::BgImage:
      return FBgImage;
    case TPosbarPicture::CutLeftImage:
      return FCutLeftImage;
    case TPosbarPicture::CutRightImage:
      // Leaves the switch for the common return, so a value outside the enum gets a picture too.
      break;
  }
  return FCutRightImage;
}

// Pictures are not turned for an upright bar, so it is their height that lies along the track.
int TPosbarCore::along(const raster::Bitmap32& picture) const {
  if (picture.empty()) return 0;
  return FVertical ? picture.height() : picture.width();
}

int TPosbarCore::across(const raster::Bitmap32& picture) const {
  if (picture.empty()) return 0;
  return FVertical ? picture.width() : picture.height();
}

// Where Min lies, in pixels from the bar's start. Half the thumb is kept free so that its centre
// can stand on Min, and in cut mode the left handle's length as well: a thumb of 10 and a handle
// of 8 give 5 + 8 = 13.
int TPosbarCore::StartOffset() const {
  if (!FBarVisible) return 0;
  int s = along(FThumbImage) / 2;
  if (FCutMode) s += along(FCutLeftImage);
  return s;
}

// A bar 150 long with a thumb of 10 and two handles of 8 has 150 - 10 - 16 = 124 px of track. On a
// very short bar the result can be zero or negative, which callers must expect.
int TPosbarCore::TrackLength() const {
  int t = extentAlong();
  if (!FBarVisible) return t;
  t -= along(FThumbImage);
  if (FCutMode) t -= along(FCutLeftImage) + along(FCutRightImage);
  return t;
}

std::int64_t TPosbarCore::ValueToPixel(std::int64_t v) const {
  const int t = TrackLength();
  if (FMax == FMin || t <= 0) return 0;
  // On 0 to 200 with a track of 124, the value 50 gives pixel 31. The result is not limited to the
  // track.
  const double p = std::nearbyint(double(v - FMin) / double(FMax - FMin) * t);
  // Values far off the range stay far off, within what an int64 holds.
  return std::int64_t(std::clamp(p, -9.0e18, 9.0e18));
}

std::int64_t TPosbarCore::PixelToValue(std::int64_t p) const {
  const int t = TrackLength();
  if (FMax == FMin || t <= 0) return FMin;
  const double lo = double(std::min(FMin, FMax));
  const double hi = double(std::max(FMin, FMax));
  // The inverse of ValueToPixel: pixel 31 of 124 gives 50 again on 0 to 200.
  const double v = std::nearbyint(double(p) / t * double(FMax - FMin) + double(FMin));
  // Limited as a double first, so that a far-off pointer does not overflow the conversion, then as
  // an integer, since a double can't hold every large limit exactly.
  return std::clamp(std::int64_t(std::clamp(v, lo, hi)), FMin, std::max(FMin, FMax));
}

// Counted from the track's start, so it is negative before it.
std::int64_t TPosbarCore::PointerPixel(int x, int y) const { return pointerAlong(x, y) - StartOffset(); }

bool TPosbarCore::hits(const TPoint64& corner, const raster::Bitmap32& picture, int x, int y) const {
  const int w = picture.empty() ? 0 : picture.width();
  const int h = picture.empty() ? 0 : picture.height();
  // The far edges count as hits too.
  return x >= corner.X && x <= corner.X + w && y >= corner.Y && y <= corner.Y + h;
}

std::int64_t TPosbarCore::leftMark() const {
  const int len = along(FCutLeftImage);
  // Upright, this turns the corner's y into the distance of the handle's lower edge from the
  // bottom.
  const std::int64_t a0 = FVertical ? height_ - (FLastCutLeft.Y + len) : FLastCutLeft.X;
  // The place that stands for the cut's begin, counted like pointerAlong. With the bar shown the
  // handle lies outside the range and its far edge is the mark; with the bar hidden it lies inside
  // and its near edge is.
  return FBarVisible ? a0 + len : a0;
}

std::int64_t TPosbarCore::rightMark() const {
  const int len = along(FCutRightImage);
  const std::int64_t a0 = FVertical ? height_ - (FLastCutRight.Y + len) : FLastCutRight.X;
  // The mirror of leftMark: the near edge with the bar shown, the far edge with it hidden.
  return FBarVisible ? a0 : a0 + len;
}

void TPosbarCore::mouseDown(TPosbarButton button, int x, int y, bool doubleClick) {
  if (doubleClick) {
    if (OnDblClick) OnDblClick();
    // A double click starts no drag and leaves the moving state alone.
    return;
  }
  OldMousePos = {x, y};
  FMovingPosition = PointerPixel(x, y);
  FCutDxDy = 0;
  const bool left = button == TPosbarButton::Left;
  // The left handle is tested first, so it wins where the two overlap.
  if (FCutMode && left && hits(FLastCutLeft, FCutLeftImage, x, y)) {
    FMoving = msLeftCut;
    // The gap between the pointer and the mark, added back on each move so that the handle does
    // not jump. Pressed at 56 with the mark at 60 it is 4.
    FCutDxDy = leftMark() - pointerAlong(x, y);
  } else if (FCutMode && left && hits(FLastCutRight, FCutRightImage, x, y)) {
    FMoving = msRightCut;
    FCutDxDy = rightMark() - pointerAlong(x, y);
  } else if (!left) {
    FMoving = msNone;
  } else {
    FMoving = msProgress;
    // A press on the track moves the position there at once, before OnChangePosBegin reports it.
    SetPosition(PixelToValue(FMovingPosition));
  }
  // Also called for the other buttons, then with msNone.
  if (OnChangePosBegin) OnChangePosBegin(FMoving, FPosition);
}

void TPosbarCore::track(int x, int y) {
  FMovingPosition = PointerPixel(x, y);
  switch (FMoving) {
    case msProgress:
      SetPosition(PixelToValue(FMovingPosition));
      break;
    case msLeftCut:
      SetCutBegin(PixelToValue(FMovingPosition + FCutDxDy));
      break;
    case msRightCut:
      SetCutEnd(PixelToValue(FMovingPosition + FCutDxDy));
      break;
    case msNone:
      break;
  }
}

void TPosbarCore::mouseMove(int x, int y) {
  if (FMoving == msNone) return;
  // Qt may report a move without a change of place; it is dropped, so OnChangePosMoving is not
  // called for it.
  if (OldMousePos == TPoint64{x, y}) return;
  track(x, y);
  OldMousePos = {x, y};
  if (OnChangePosMoving) OnChangePosMoving(FMoving, FPosition);
  repaint();
}

void TPosbarCore::mouseUp(int x, int y) {
  // The release point counts as a last move and must be tracked while FMoving still tells what is
  // dragged.
  track(x, y);
  const TMovingState before = FMoving;
  // Cleared before the callback, so a handler that sets the cut range gets its repaint at once.
  FMoving = msNone;
  if (OnChangePosEnd) OnChangePosEnd(before, FPosition);
  repaint();
}

// Stores both handles' top left corners for painting and for the next press; b and e are pixels
// from the track's start.
void TPosbarCore::cutCorners(int c, std::int64_t b, std::int64_t e) {
  const int s = StartOffset();
  const int lw = along(FCutLeftImage), rw = along(FCutRightImage);
  if (!FVertical) {
    if (FBarVisible) {
      // Below the band and outside the range: with s 13, b 31 and a handle of 8 the corner is at x
      // 36, so its right edge meets the mark at 44.
      FLastCutLeft = {s + b - lw, c + FSize};
      FLastCutRight = {s + e, c + FSize};
    } else {
      // Without the band the handles lie at the top and inside the range, touching its ends.
      FLastCutLeft = {s + b, 0};
      FLastCutRight = {s + e - rw, 0};
    }
    return;
  }
  // Upright: the track runs from the bottom up; the handles stand beside the
  // band on its right, each on the same side of its mark as lying down.
  const std::int64_t h = height_;
  if (FBarVisible) {
    // The y axis runs down, so this handle hangs below its mark and the right one stands above its
    // own.
    FLastCutLeft = {c + FSize, h - s - b};
    FLastCutRight = {c + FSize, h - s - e - rw};
  } else {
    FLastCutLeft = {0, h - s - b - lw};
    FLastCutRight = {0, h - s - e};
  }
}

namespace {

// The limit stays well inside an int, so adding a picture's size afterwards does not overflow.
int toInt(std::int64_t v) { return int(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); }

raster::IntRect spanRect(bool vertical, int height, int c, int thickness, std::int64_t from, std::int64_t to) {
  // from .. to along the track (already offset by S), c .. c + thickness across.
  if (!vertical) return {toInt(from), c, toInt(to), c + thickness};
  // Turned over, since y runs down: in a height of 100 the span 10 to 40 becomes y 60 to 90.
  return {c, toInt(height - to), c + thickness, toInt(height - from)};
}

}  // namespace

void TPosbarCore::paint(raster::Bitmap32& dst) {
  const int s = StartOffset();
  const int t = TrackLength();
  const int acrossExtent = FVertical ? width_ : height_;
  // The band is centred across the bar.
  const int c = FBarVisible ? (acrossExtent - FSize) / 2 : 0;
  const int thickness = FBarVisible ? FSize : 0;

  FCurrentPos = ValueToPixel(FPosition);
  // Keeps the thumb on the track; a negative track length counts as 0.
  if (!FThumbImage.empty()) FCurrentPos = std::clamp<std::int64_t>(FCurrentPos, 0, std::max(0, t));

  if (FBarVisible) {
    if (FStyle == pbsGauge) {
      const raster::IntRect band = spanRect(FVertical, height_, c, thickness, s, std::int64_t(s) + t);
      raster::fillRect(dst, band, FBackColor);
      raster::frameRect(dst, band, FBorderColor);
      // In cut mode the coloured part shows the cut range instead, drawn further down.
      if (!FCutMode) {
        raster::fillRect(dst, spanRect(FVertical, height_, c, thickness, s, s + FCurrentPos), FForeColor);
      }
    } else if (!FVertical) {
      drawSkinPicture(dst, s, c, FBgImage);
    } else {
      // Upright, the picture's lower end stands at the track's start.
      drawSkinPicture(dst, c, height_ - s - along(FBgImage), FBgImage);
    }
  }

  if (FCutMode) {
    const std::int64_t b = ValueToPixel(FCutBegin);
    const std::int64_t e = ValueToPixel(FCutEnd);
    // Must come before the handles are drawn, as it sets the corners used below and by the next
    // press.
    cutCorners(c, b, e);
    if (FBarVisible && FStyle == pbsGauge) {
      raster::fillRect(dst, spanRect(FVertical, height_, c, thickness, s + b, s + e), FForeColor);
    }
    drawSkinPicture(dst, toInt(FLastCutLeft.X), toInt(FLastCutLeft.Y), FCutLeftImage);
    drawSkinPicture(dst, toInt(FLastCutRight.X), toInt(FLastCutRight.Y), FCutRightImage);
  }

  // Drawn last, so the thumb lies over the band, the range and the handles.
  if (!FThumbImage.empty() && FBarVisible) {
    const int centre = toInt(s + FCurrentPos);
    if (!FVertical) {
      // Half the width back from the centre: with s 13 and a position at pixel 31, a thumb of 10
      // starts at x 39.
      drawSkinPicture(dst, centre - FThumbImage.width() / 2, (height_ - FThumbImage.height()) / 2, FThumbImage);
    } else {
      drawSkinPicture(dst, (width_ - FThumbImage.width()) / 2, height_ - centre - FThumbImage.height() / 2,
                      FThumbImage);
    }
  }
}

}  // namespace zt::controls
