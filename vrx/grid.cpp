/*
 * Snaps points, rectangles and angles to regular steps and draws the rectangular grid over its
 * owner page. The rectangular grid's setters turn a value into a stored one in range, and a value
 * that differs goes to a Change method, which writes it inside Updated. Changes of centring, size,
 * visibility or enabling also refresh mOffset, the shift that centres the lines in the page's
 * Client. Snapping reads that shift in design units and needs Enable; painting scales it to the
 * screen and needs Visible, so either can be on without the other. Loading writes the fields
 * directly, the offset included.
 */
#include "vrx/grid.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/lines.h"

namespace zt::vrx {

namespace {

// NaN needs its own test: each comparison with it is false, so std::clamp would hand it back
// unchanged. Infinities end at the nearer bound.
float clampOr(float value, float low, float high) {
  if (std::isnan(value)) return low;
  return std::clamp(value, low, high);
}

TFloatPoint clampSize(TFloatPoint size) {
  return {clampOr(size.x, TVrxGridRect::kMinSize, TVrxGridRect::kMaxSize),
          clampOr(size.y, TVrxGridRect::kMinSize, TVrxGridRect::kMaxSize)};
}

// The line nearest to a coordinate: size * round(c / size) + offset, halves
// to even.
float nearestLine(float c, float size, float offset) { return size * std::nearbyint(c / size) + offset; }

}  // namespace

// TVrxGridRect

void TVrxGridRect::Construct() {
  // The fields come before SetEnable and SetVisible, since the ChangeEnable and ChangeVisible
  // overrides compute the offset from mCenter and mSize.
  TVrxGraphic::Construct();
  mCenter = true;
  mSize = kDefaultSize;
  mOffset = {0, 0};
  mMagnet = kDefaultMagnet;
  mTransparent = kDefaultTransparent;
  SetEnable(false);
  SetVisible(false);
}

// Null when there is no owner or it is not a TVrxGraphic2; callers then do without a page, with a
// zero offset or no painting.
const TVrxGraphic2* TVrxGridRect::ownerPage() const {
  const TVrxObject* owner = Owner();
  return owner && owner->Is<TVrxGraphic2>() ? static_cast<const TVrxGraphic2*>(owner) : nullptr;
}

// Half of what the whole cells leave over goes before the first line. A client 105 wide with size
// 20 holds 5 cells, leaving 5, so the offset is 2.5. Without centring or a page the offset stays
// zero. Works in stored units, hence the conversion of Client.
void TVrxGridRect::updateOffset() {
  mOffset = {0, 0};
  const TVrxGraphic2* page = ownerPage();
  if (!mCenter || !page) return;
  auto offsetFor = [](float extent, float size) {
    const float w = std::floor(std::max(0.0f, extent));
    // Divides by the whole part of the size, so mSize must never fall below 1; clampSize sees to
    // that before a value is stored.
    const float n = std::floor(w / std::floor(size));
    return (w - std::floor(size * n)) / 2;
  };
  const TFloatRect client = DesignToOrig(page->Client());
  mOffset = {offsetFor(client.width(), mSize.x), offsetFor(client.height(), mSize.y)};
}

void TVrxGridRect::SetCenter(bool Value) {
  if (Value != mCenter) ChangeCenter(Value, mCenter);
}

void TVrxGridRect::SetSize(TFloatPoint Value) {
  // Kept in range in stored units, whatever the design scale.
  const TFloatPoint value = clampSize(DesignToOrig(Value));
  if (value != mSize) ChangeSize(value, mSize);
}

// Shares the size limits, applied after conversion to stored units; NaN becomes kMinSize.
void TVrxGridRect::SetMagnet(float Value) {
  const float value = clampOr(DesignToOrig(Value), kMinSize, kMaxSize);
  if (value != mMagnet) ChangeMagnet(value, mMagnet);
}

// A plain fraction, not a length, so it is not converted between design and stored units.
void TVrxGridRect::SetTransparent(float Value) {
  const float value = clampOr(Value, kMinTransparent, kMaxTransparent);
  if (value != mTransparent) ChangeTransparent(value, mTransparent);
}

void TVrxGridRect::ChangeCenter(bool NewValue, bool) {
  Updated(kUpdateMove, [&] {
    // The offset depends on mCenter, so both change within the same update and the field must be
    // written first.
    mCenter = NewValue;
    updateOffset();
  });
}

void TVrxGridRect::ChangeSize(TFloatPoint NewValue, TFloatPoint) {
  Updated(kUpdateMove, [&] {
    mSize = NewValue;
    updateOffset();
  });
}

void TVrxGridRect::ChangeMagnet(float NewValue, float) {
  Updated(kUpdateMove, [&] { mMagnet = NewValue; });
}

void TVrxGridRect::ChangeTransparent(float NewValue, float) {
  Updated(kUpdateMove, [&] { mTransparent = NewValue; });
}

void TVrxGridRect::ChangeVisible(bool NewValue, bool OldValue) {
  TVrxGraphic::ChangeVisible(NewValue, OldValue);
  // The offset is a cached result of the page's Client; refreshing it here picks up a page that
  // was resized since the last computation.
  updateOffset();
}

void TVrxGridRect::ChangeEnable(bool NewValue, bool OldValue) {
  TVrxGraphic::ChangeEnable(NewValue, OldValue);
  updateOffset();
}

TFloatPoint TVrxGridRect::Align(TFloatPoint Point) const {
  if (!Enable()) return Point;
  const TFloatPoint size = Size();
  const TFloatPoint offset = OrigToDesign(mOffset);
  const float magnet = Magnet();
  auto snap = [magnet](float c, float s, float o) {
    const float g = nearestLine(c, s, o);
    return std::fabs(c - g) <= magnet ? g : c;
  };
  return {snap(Point.x, size.x, offset.x), snap(Point.y, size.y, offset.y)};
}

// Corner names the dragged handle: 1 to 3 run along the top, 4 and 6 are the left and right sides,
// 7 to 9 run along the bottom, and 5 moves the whole box. These are the corner points of
// TVrxGraphic3 plus one. Other values return the rectangle unchanged. Prop keeps the ratio of the
// sides, except for 5, where the size is kept anyway.
TFloatRect TVrxGridRect::Align(const TFloatRect& Rect, int Corner, bool Prop) const {
  if (!Enable()) return Rect;
  const TFloatPoint size = Size();
  const TFloatPoint offset = OrigToDesign(mOffset);
  const float magnet = Magnet();
  TFloatRect r = Rect;
  // The lines of the rectangle as passed in.
  const float gL = nearestLine(Rect.left, size.x, offset.x);
  const float gR = nearestLine(Rect.right, size.x, offset.x);
  const float gT = nearestLine(Rect.top, size.y, offset.y);
  const float gB = nearestLine(Rect.bottom, size.y, offset.y);
  const float w0 = Rect.width(), h0 = Rect.height();
  // Taken before any edge moves, so Prop restores the original shape; a zero side gives 1 instead
  // of a division by zero.
  const float ratioWH = h0 != 0 ? w0 / h0 : 1.0f;  // r
  const float ratioHW = w0 != 0 ? h0 / w0 : 1.0f;  // q

  // Edge e against its opposite o, to line g.
  auto snap = [magnet](float& e, float o, float g) {
    // The second test refuses a line too close to the opposite edge, which would collapse the
    // rectangle. An edge already on its line also counts as snapped, so the dependent edge is
    // still recomputed.
    if (std::fabs(e - g) <= magnet && std::fabs(g - o) > kMinEdgeDistance) {
      e = g;
      return true;
    }
    return false;
  };
  // Dependent edge d at a distance from its anchor a, on the side it was.
  auto follow = [](float& d, float a, float distance) { d = d > a ? a + distance : a - distance; };
  // The pair keeps its midpoint and takes the extent.
  auto recentre = [](float& low, float& high, float extent) {
    const float mid = (low + high) / 2;
    low = mid - extent / 2;
    high = mid + extent / 2;
  };
  auto height = [&] { return r.bottom - r.top; };
  auto width = [&] { return r.right - r.left; };

  switch (Corner) {
    case 1:
      // The vertical snap runs first and the horizontal one has the last word. With size 20,
      // offset 0, magnet 5 and Prop, take left 18, top 37, right 118, bottom 87. Top goes to 40,
      // so left follows to 118 - 2 * 47 = 24; left then snaps to 20 and top follows to 87 - 98 / 2
      // = 38, off its line but in ratio.
      if (snap(r.top, r.bottom, gT) && Prop) follow(r.left, r.right, ratioWH * height());
      if (snap(r.left, r.right, gL) && Prop) follow(r.top, r.bottom, ratioHW * width());
      break;
    case 2:
      // A side handle has no horizontal anchor, so the width changes evenly about the middle.
      if (snap(r.top, r.bottom, gT) && Prop) recentre(r.left, r.right, height() * ratioWH);
      break;
    case 3:
      if (snap(r.top, r.bottom, gT) && Prop) follow(r.right, r.left, ratioWH * height());
      if (snap(r.right, r.left, gR) && Prop) follow(r.top, r.bottom, ratioHW * width());
      break;
    case 4:
      if (snap(r.left, r.right, gL) && Prop) recentre(r.top, r.bottom, width() * ratioHW);
      break;
    case 5: {
      if (std::fabs(r.right - gR) <= magnet) {
        r.right = gR;
        r.left = gR - w0;
      }
      if (std::fabs(r.left - gL) <= magnet) {
        r.left = gL;
        r.right = gL + w0;
      }
      if (std::fabs(r.bottom - gB) <= magnet) {
        r.bottom = gB;
        r.top = gB - h0;
      }
      if (std::fabs(r.top - gT) <= magnet) {
        r.top = gT;
        r.bottom = gT + h0;
      }
      break;
    }
    case 6:
      if (snap(r.right, r.left, gR) && Prop) recentre(r.top, r.bottom, width() * ratioHW);
      break;
    case 7:
      if (snap(r.bottom, r.top, gB) && Prop) follow(r.left, r.right, ratioWH * height());
      if (snap(r.left, r.right, gL) && Prop) follow(r.bottom, r.top, ratioHW * width());
      break;
    case 8:
      if (snap(r.bottom, r.top, gB) && Prop) recentre(r.left, r.right, height() * ratioWH);
      break;
    case 9:
      if (snap(r.bottom, r.top, gB) && Prop) follow(r.right, r.left, ratioWH * height());
      if (snap(r.right, r.left, gR) && Prop) follow(r.bottom, r.top, ratioHW * width());
      break;
    default:
      break;
  }
  return r;
}

void TVrxGridRect::Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) {
  const TVrxGraphic2* page = ownerPage();
  if (!(Flag & pf_Corner) || !Visible() || !page || Buffer.empty()) return;
  TFloatRect position = page->Position();
  TFloatRect client = page->Client();
  // The buffer's origin is the page's outer corner, so Client is made relative to Position before
  // scaling.
  TVrxGraphic2::LocalPosition(position, client);
  client = ViewToScreen(client);
  TFloatPoint shift, scale;
  GetViewport(shift, scale);
  const float viewScale = std::min(scale.x, scale.y);
  const TFloatPoint size = Size();
  const TFloatPoint spacing{size.x * viewScale, size.y * viewScale};
  const TFloatPoint offset = mCenter ? TFloatPoint{OrigToDesign(mOffset.x) * viewScale, OrigToDesign(mOffset.y) * viewScale}
                                     : TFloatPoint{0, 0};
  // Transparency 0 gives alpha 255, and 0.6 gives 255 - 153 = 102.
  const auto alpha = static_cast<std::uint8_t>(255 - static_cast<int>(std::nearbyint(mTransparent * 255)));
  const TColor32 dark = raster::withAlpha(kStippleDark, alpha);
  const TColor32 light = raster::withAlpha(kStippleLight, alpha);
  raster::Stipple stipple({dark, dark, dark, light, light, light});

  // Lines i = 0 .. n at start + i * step; only those that can reach the
  // buffer are drawn (the others would be clipped anyway).
  auto drawLines = [&](float extent, float start, float step, int limit, auto&& line) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(step > 0.0f) || !std::isfinite(step) || !(extent >= 0.0f)) return;
    const double n = std::floor(double(extent) / step);
    const double first = std::max(0.0, std::floor((0.0 - start) / step) - 1);
    const double last = std::min(n, std::floor((double(limit) - start) / step) + 1);
    for (double i = first; i <= last; ++i) line(static_cast<float>(std::floor(start + i * step)));
  };
  const float top = std::floor(client.top), bottom = std::floor(client.bottom);
  const float left = std::floor(client.left), right = std::floor(client.right);
  drawLines(client.width(), client.left + offset.x, spacing.x, Buffer.width(),
            [&](float x) { raster::lineStipple(Buffer, x, top, x, bottom, stipple); });
  drawLines(client.height(), client.top + offset.y, spacing.y, Buffer.height(),
            [&](float y) { raster::lineStipple(Buffer, left, y, right, y, stipple); });
}

void TVrxGridRect::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxGridRect*>(From);
  SetCenter(source->mCenter);
  // Size and magnet are already in stored units, so they go straight to the Change methods; the
  // setters would convert them a second time.
  if (source->mSize != mSize) ChangeSize(source->mSize, mSize);
  // Must follow ChangeCenter and ChangeSize, which recompute the offset from this grid's own page
  // and would overwrite the copied one.
  mOffset = source->mOffset;
  if (source->mMagnet != mMagnet) ChangeMagnet(source->mMagnet, mMagnet);
  SetTransparent(source->mTransparent);
}

bool TVrxGridRect::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
  // Values from a document are kept in the setters' ranges: a size below 1
  // would divide by zero.
  mCenter = Note.GetProperty("Center", true);
  mSize = clampSize(Note.GetProperty("Size", kDefaultSize));
  // Taken as saved, not derived from the page; the next updateOffset replaces it.
  mOffset = Note.GetProperty("Offset", TFloatPoint{0, 0});
  mMagnet = clampOr(Note.GetProperty("Magnet", kDefaultMagnet), kMinSize, kMaxSize);
  mTransparent = clampOr(Note.GetProperty("Transparent", kDefaultTransparent), kMinTransparent, kMaxTransparent);
  return true;
}

bool TVrxGridRect::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  // The defaults here must match those in LoadNoteProp, or an absent entry would read back as a
  // different value.
  Note.SetProperty("Center", mCenter, true);
  Note.SetProperty("Size", mSize, kDefaultSize);
  Note.SetProperty("Offset", mOffset, TFloatPoint{0, 0});
  Note.SetProperty("Magnet", mMagnet, kDefaultMagnet);
  Note.SetProperty("Transparent", mTransparent, kDefaultTransparent);
  return true;
}

// TVrxGridAngle

void TVrxGridAngle::Construct() {
  TVrxGraphic::Construct();
  mStep = kDefaultStep;
  mNoise = kDefaultNoise;
}

// Takes any number, even zero or NaN; Align leaves angles alone when the step or noise is not
// positive and finite.
void TVrxGridAngle::SetStep(float Value) {
  if (Value != mStep) ChangeStep(Value, mStep);
}

void TVrxGridAngle::SetNoise(float Value) {
  if (Value != mNoise) ChangeNoise(Value, mNoise);
}

void TVrxGridAngle::ChangeStep(float NewValue, float) {
  Updated(kUpdateMove, [&] { mStep = NewValue; });
}

void TVrxGridAngle::ChangeNoise(float NewValue, float) {
  Updated(kUpdateMove, [&] { mNoise = NewValue; });
}

// Snaps to multiples of the step from 0 to 360, strictly within the noise. With step 15 and noise
// 3, 43 gives 45, 42 stays 42, and 358 gives 360. When the noise exceeds half a step the lower
// multiple wins: with step 10 and noise 8, 7 gives 0.
float TVrxGridAngle::Align(float Value) const {
  const double v = Value, step = mStep, noise = mNoise;
  if (!(step > 0) || !(noise > 0) || !std::isfinite(v) || !std::isfinite(step) || !std::isfinite(noise))
    return Value;
  // The first k with k * step - noise < v is the only candidate: a greater k
  // is further from v. It is found directly rather than by trying every k
  // (a tiny step from a document would mean millions of rounds); its
  // neighbour below is tried as well, against rounding of the quotient.
  const double last = std::floor(360.0 / step);
  const double k = std::max(0.0, std::floor((v - noise) / step) + 1);
  for (double candidate = std::max(0.0, k - 1); candidate <= std::min(k, last); ++candidate) {
    const double g = candidate * step;
    if (g - noise < v && v < g + noise) return static_cast<float>(g);
  }
  return Value;
}

void TVrxGridAngle::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxGridAngle*>(From);
  // Step and noise have no unit conversion, so the setters can take the source's fields as they
  // are.
  SetStep(source->mStep);
  SetNoise(source->mNoise);
}

bool TVrxGridAngle::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
  mStep = Note.GetProperty("Step", kDefaultStep);
  mNoise = Note.GetProperty("Noise", kDefaultNoise);
  return true;
}

bool TVrxGridAngle::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Step", mStep, kDefaultStep);
  Note.SetProperty("Noise", mNoise, kDefaultNoise);
  return true;
}

void registerGridClasses() {
  RegisterVrxClass<TVrxGridRect>();
  RegisterVrxClass<TVrxGridAngle>();
}

}  // namespace zt::vrx
