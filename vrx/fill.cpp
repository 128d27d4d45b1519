/*
 * Paints a solid colour, gradient, texture or picture by rendering it first into a cache bitmap
 * the size of the target, then stretching that into a rectangle or using it as the pattern of a
 * polygon. Each such call opens a CacheScope, whose BeginCache renders through Draw and whose
 * EndCache drops the bitmap, so mCache must be tested before use. The polygon variant can first
 * replace the shape by its outline. Property changes go through the Change methods, which record
 * the old and new value for the history, while undo, redo and much of loading write the members
 * directly.
 */
#include "vrx/fill.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "foundation/bitmap_settings.h"
#include "foundation/geometry_helpers.h"
#include "platform/raster/draw.h"
#include "platform/raster/outline.h"
#include "platform/raster/polygon_filler.h"
#include "platform/raster/resamplers.h"
#include "vrx/gradient.h"
#include "vrx/image.h"

namespace zt::vrx {

namespace {

bool undoOrRedo(TVrxHistoryAction Action) { return Action == fha_Undo || Action == fha_Redo; }

// A stored transparency that is not a number counts as opaque.
float clampTransparent(float Value) {
  // Tested apart because ordered comparisons with NaN are false, and VrxFillOpacity's conversion
  // to int has no defined result for it.
  if (std::isnan(Value)) return 0.0f;
  return ClampFloat(0.0f, Value, 1.0f);
}

// Checks the wide integer before it is cast, so a bad number from a note or the history never
// becomes an enumerator. The caller passes the highest valid enumerator as last; one added after
// it means changing those calls.
template <class Enum>
bool enumInRange(std::int64_t value, Enum last) {
  return value >= 0 && value <= std::int64_t(last);
}

raster::JoinStyle outlineJoin(TVrxFillJoinStyle Join) {
  switch (Join) {
    case fjs_Bevelled:
      return raster::JoinStyle::Bevel;
    case fjs_Mitered:
      return raster::JoinStyle::Miter;
    case fjs_Rounded:
    // A value outside the enumeration draws as rounded; outlineEnd likewise falls back to closed.
    default:
      return raster::JoinStyle::Round;
  }
}

raster::EndStyle outlineEnd(TVrxFillEndStyle End) {
  switch (End) {
    case fes_Butt:
      return raster::EndStyle::Butt;
    case fes_Squared:
      return raster::EndStyle::Square;
    case fes_Rounded:
      return raster::EndStyle::Round;
    case fes_Closed:
    default:
      return raster::EndStyle::Closed;
  }
}

// Opens the fill's cache at Buffer's size for a scope.
class CacheScope {
 public:
  CacheScope(TVrxFill& fill, raster::Bitmap32& buffer) : fill_(fill) {
    fill_.BeginCache(&buffer, buffer.boundsRect());
  }
  ~CacheScope() {
    // An exception leaving a destructor would end the program, so it stops here.
    try {
      fill_.EndCache();
    } catch (...) {
    }
  }
  CacheScope(const CacheScope&) = delete;
  CacheScope& operator=(const CacheScope&) = delete;

 private:
  TVrxFill& fill_;
};

}  // namespace

// Lays Color over the clipped pixels with weight w, its alpha less Opacity, so a more opaque fill
// takes less of the tint. Alpha 255 and Opacity 191 give w = 64; an Opacity at or above the alpha
// changes nothing.
void BlendColorFill(raster::Bitmap32& Bitmap, TColor32 Color, int Opacity) {
  const int w = ClampInt(0, int(Color >> 24) - Opacity, 255);
  if (w == 0 || Bitmap.empty()) return;
  const raster::IntRect clip = raster::intersect(Bitmap.clipRect(), Bitmap.boundsRect());
  const std::uint32_t cr = (Color >> 16) & 0xFFu, cg = (Color >> 8) & 0xFFu, cb = Color & 0xFFu;
  const std::uint32_t keep = std::uint32_t(255 - w), take = std::uint32_t(w);
  // The weights add up to 255 but are divided by 256, so a sum stays at 254 or less and cannot
  // spill into the next channel. With w = 64, a pixel channel of 200 and a colour channel of 100
  // give 191 * 200 / 256 + 64 * 100 / 256 = 149 + 25 = 174.
  const std::uint32_t addR = take * cr / 256, addG = take * cg / 256, addB = take * cb / 256;
  for (int y = clip.top; y < clip.bottom; ++y) {
    TColor32* row = Bitmap.scanLine(y);
    for (int x = clip.left; x < clip.right; ++x) {
      // Full weight is only reached with a Color alpha of 255, so the stored pixel is opaque.
      // Lower weights keep the pixel's own alpha.
      if (w == 255) {
        row[x] = Color;
        continue;
      }
      const TColor32 p = row[x];
      const std::uint32_t r = keep * ((p >> 16) & 0xFFu) / 256 + addR;
      const std::uint32_t g = keep * ((p >> 8) & 0xFFu) / 256 + addG;
      const std::uint32_t b = keep * (p & 0xFFu) / 256 + addB;
      row[x] = (p & 0xFF000000u) | r << 16 | g << 8 | b;
    }
  }
}

// Turns 0 into 255 and 1 into 0; 0.25 gives 63.75, rounded to 64, and so 191.
int VrxFillOpacity(float Transparent) {
  return 255 - int(std::nearbyint(clampTransparent(Transparent) * 255.0f));
}

// TVrxFill

void TVrxFill::Construct() {
  TVrxGraphic::Construct();
  mMode = fm_Solid;
  mSolid = kDefaultSolid;
  mBackColor = 0;
  mTransparent = 0.0f;
  mGradient = create<TVrxGradient>(this);
  mTexture = create<TVrxTexture>(this);
  mPicture = create<TVrxPicture>(this);
}

void TVrxFill::Destruct() {
  mCache.reset();
  // Each member is cleared before its object is destroyed, so code reached during the destruction
  // finds null and not a dying child.
  if (mPicture) std::exchange(mPicture, nullptr)->destroy();
  if (mTexture) std::exchange(mTexture, nullptr)->destroy();
  if (mGradient) std::exchange(mGradient, nullptr)->destroy();
  TVrxGraphic::Destruct();
}

void TVrxFill::SetTransparent(float Value) {
  const float value = clampTransparent(Value);
  if (value != mTransparent) ChangeTransparent(value, mTransparent);
}

void TVrxFill::ChangeMode(TVrxFillMode NewValue, TVrxFillMode OldValue) {
  // The lambda records both values and then stores the new one, all inside Updated, which is given
  // the rebuild level. The other Change methods follow the same pattern.
  Updated(kUpdateRebuild, [&] {
    RecordValue("Mode", std::int64_t{NewValue}, std::int64_t{OldValue});
    mMode = NewValue;
  });
}

void TVrxFill::ChangeSolid(TColor32 NewValue, TColor32 OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Solid", std::int64_t{NewValue}, std::int64_t{OldValue});
    mSolid = NewValue;
  });
}

void TVrxFill::ChangeTransparent(float NewValue, float OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Transparent", double{NewValue}, double{OldValue});
    mTransparent = NewValue;
  });
}

void TVrxFill::BeginCache(raster::Bitmap32* Surface, const TRect& Rect) {
  TVrxGraphic::BeginCache(Surface, Rect);
  // Only a count of 1 after the base call renders the bitmap; a nested call keeps the one already
  // there.
  if (mCacheRef != 1 || !Surface) return;
  try {
    mCache = std::make_unique<raster::Bitmap32>(std::max(0, Rect.width()), std::max(0, Rect.height()));
    // The cache takes on the surface's resampler and draw mode, since stretch and fillWithCache
    // later work from the cache's settings.
    CopyResampler(*mCache, *Surface);
    CopyDrawMode(*mCache, *Surface);
    Draw(*mCache);
  } catch (...) {
    // Without a bitmap the drawing methods paint nothing, so a failed rendering leaves the target
    // alone.
    mCache.reset();
  }
}

void TVrxFill::EndCache() {
  // Tested before the base call, while the count still includes this level, so only the outermost
  // EndCache frees the bitmap.
  if (mCacheRef == 1) mCache.reset();
  TVrxGraphic::EndCache();
}

// Copies the cache's pixels to Surface and then sets their alpha to 0. Does nothing outside a
// BeginCache and EndCache pair, when there is no cache.
void TVrxFill::PrepareSurface(raster::Bitmap32& Surface, const TRect&) noexcept {
  if (!mCache || mCache->empty()) return;
  try {
    // Nearest sampling and opaque mode make the draw a plain copy, with no blending against the
    // cleared surface.
    EnsureResampler(*mCache, raster::ResamplerKind::Nearest);
    SetDrawMode(*mCache, raster::DrawMode::Opaque);
    Surface.clear(0);
    raster::draw(Surface, 0, 0, *mCache);
    raster::resetAlpha(Surface, 0);
  } catch (...) {
  }
  // Puts back the settings BeginCache took from the surface. A separate try lets this run even
  // when the copy above failed.
  try {
    CopyResampler(*mCache, Surface);
    CopyDrawMode(*mCache, Surface);
  } catch (...) {
  }
}

void TVrxFill::Draw(raster::Bitmap32& Buffer) noexcept {
  if (!Enable()) return;
  try {
    const bool tinted = (mBackColor >> 24) != 0;
    if (mMode == fm_Solid) {
      Buffer.clear(mSolid);
    } else {
      // The base colour goes down first and stays visible wherever the gradient, texture or
      // picture does not cover it.
      Buffer.clear(tinted ? mBackColor : mSolid);
      if (mMode == fm_Gradient && mGradient) mGradient->Draw(Buffer);
      if (mMode == fm_Texture && mTexture) mTexture->Draw(Buffer);
      if (mMode == fm_Picture && mPicture) mPicture->Draw(Buffer);
    }
    // An untinted fill keeps its pixels and carries its transparency as the bitmap's master alpha,
    // applied when the cache is drawn. A tinted one mixes the back colour into the pixels instead
    // and leaves the master alpha as it was.
    const int opacity = VrxFillOpacity(mTransparent);
    if (!tinted)
      Buffer.setMasterAlpha(std::uint8_t(opacity));
    else
      BlendColorFill(Buffer, mBackColor, opacity);
  } catch (...) {
  }
}

void TVrxFill::Draw(raster::Bitmap32& Buffer, const TFloatRect& Rect) noexcept {
  // A disabled fill renders an empty cache, which must not wipe the target.
  if (!Enable()) return;
  try {
    CacheScope scope(*this, Buffer);
    if (!mCache) return;
    const TRect target{int(std::nearbyint(Rect.left)), int(std::nearbyint(Rect.top)), int(std::nearbyint(Rect.right)),
                       int(std::nearbyint(Rect.bottom))};
    // The cache has Buffer's size, not Rect's, so the whole fill is scaled: with a 200 by 100
    // buffer and a 50 by 50 Rect, all 200 by 100 pixels are squeezed into the square.
    raster::stretch(Buffer, target, *mCache);
  } catch (...) {
  }
}

// Must run inside a CacheScope, as the pattern only points at mCache. Master alpha, combine mode
// and opaque copying come from the cache; fill rule and antialiasing come from the polygon.
void TVrxFill::fillWithCache(raster::Bitmap32& Buffer, const TPolygon32& Polygon) const {
  if (!mCache || mCache->empty()) return;
  raster::PatternFill pattern;
  pattern.pattern = mCache.get();
  pattern.masterAlpha = mCache->masterAlpha();
  pattern.copy = mCache->drawMode() == raster::DrawMode::Opaque;
  raster::FillOptions options;
  options.rule = Polygon.fillRule();
  options.antialiased = Polygon.Antialiased();
  options.combine = mCache->combineMode();
  raster::fillPolygon(Buffer, Polygon.Points(), pattern, options);
}

void TVrxFill::DrawPolygon(raster::Bitmap32& Buffer, TPolygon32& Polygon) noexcept {
  if (!Enable()) return;
  try {
    CacheScope scope(*this, Buffer);
    fillWithCache(Buffer, Polygon);
  } catch (...) {
  }
}

void TVrxFill::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic::AssignProperties(From, Target);
  if (!From || !From->InheritsFrom(StaticClass())) return;
  const auto* source = static_cast<const TVrxFill*>(From);
  if (CopiesLevel(StaticClass(), From, Target)) {
    SetMode(source->mMode);
    SetSolid(source->mSolid);
    SetTransparent(source->mTransparent);
  }
  // The children are assigned even when CopiesLevel turns this class's own properties down; Target
  // is handed on so that they can decide for themselves.
  if (mGradient && source->mGradient) mGradient->Assign(source->mGradient, Target);
  if (mTexture && source->mTexture) mTexture->Assign(source->mTexture, Target);
  if (mPicture && source->mPicture) mPicture->Assign(source->mPicture, Target);
}

void TVrxFill::AfterChange() {
  // The owner counts a change of its fill as its own.
  if (UpdateLevel() > 0)
    if (auto* owner = dynamic_cast<TVrxObject2*>(Owner())) owner->SetUpdateLevel(kUpdateRebuild);
  TVrxGraphic::AfterChange();
}

void TVrxFill::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  // Members are written directly, not through the setters, so replaying a step does not record a
  // new one. A mode out of range is ignored and the present one stays.
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Mode", Action, value)) {
      const std::int64_t mode = VrxValueToInt(value);
      if (enumInRange(mode, fm_Picture)) mMode = static_cast<TVrxFillMode>(mode);
    }
    // Colours are recorded as unsigned values widened to 64 bits, so 0xFFFFFFFF comes back as
    // 4294967295 and the cast restores it exactly.
    if (Note.GetValue(this, "Solid", Action, value)) mSolid = TColor32(VrxValueToInt(value));
    if (Note.GetValue(this, "Transparent", Action, value))
      mTransparent = clampTransparent(float(VrxValueToDouble(value)));
  }
  TVrxGraphic::ApplyHistory(Action, Note);
}

bool TVrxFill::loadChildren(TVrxXmlNote Note, TVrxPacked* Pack) {
  // A child the element does not hold keeps its defaults; one it holds must
  // read.
  for (TVrxObject4* child : {static_cast<TVrxObject4*>(mGradient), static_cast<TVrxObject4*>(mTexture),
                             static_cast<TVrxObject4*>(mPicture)})
    if (child && Note.FindNote(child->ClassName()) && !child->LoadNoteChild(Note, Pack)) return false;
  return true;
}

bool TVrxFill::saveChildren(TVrxXmlNote Note, TVrxPacked* Pack) {
  for (TVrxObject4* child : {static_cast<TVrxObject4*>(mGradient), static_cast<TVrxObject4*>(mTexture),
                             static_cast<TVrxObject4*>(mPicture)})
    if (child && !child->SaveNoteChild(Note, Pack)) return false;
  return true;
}

// Fails on an unknown mode or on a child that is present but does not load. Members read before
// the failure keep their new values, so a false result does not mean an unchanged fill.
bool TVrxFill::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
  const int mode = Note.GetProperty("Mode", int{fm_Solid});
  if (!enumInRange(mode, fm_Picture)) return false;
  mMode = static_cast<TVrxFillMode>(mode);
  mSolid = Note.GetProperty("Solid", kDefaultSolid);
  // The back colour is not part of the note, so loading turns tinting off.
  mBackColor = 0;
  if (!loadChildren(Note, Pack)) return false;
  mTransparent = clampTransparent(Note.GetProperty("Transparent", 0.0f));
  return true;
}

bool TVrxFill::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  // The last argument is the default LoadNoteProp assumes for a missing property; the two must
  // stay equal.
  Note.SetProperty("Mode", int{mMode}, int{fm_Solid});
  Note.SetProperty("Solid", mSolid, kDefaultSolid);
  if (!saveChildren(Note, Pack)) return false;
  Note.SetProperty("Transparent", mTransparent, 0.0f);
  return true;
}

// TVrxFillPolygon

void TVrxFillPolygon::Construct() {
  TVrxFill::Construct();
  mGrowEnable = false;
  mGrowWidth = 1.0f;
  mJoinStyle = fjs_Rounded;
  mEndStyle = fes_Closed;
}

void TVrxFillPolygon::SetGrowWidth(float Value) {
  // The limits are in design units, so clamping comes before the conversion. NaN becomes the
  // minimum width.
  const float design = std::isnan(Value) ? kMinGrowWidth : ClampFloat(kMinGrowWidth, Value, kMaxGrowWidth);
  const float value = DesignToOrig(design);
  if (value != mGrowWidth) ChangeGrowWidth(value, mGrowWidth);
}

void TVrxFillPolygon::ChangeGrowEnable(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("GrowEnable", NewValue, OldValue);
    mGrowEnable = NewValue;
  });
}

void TVrxFillPolygon::ChangeGrowWidth(float NewValue, float OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("GrowWidth", double{NewValue}, double{OldValue});
    mGrowWidth = NewValue;
  });
}

void TVrxFillPolygon::ChangeJoinStyle(TVrxFillJoinStyle NewValue, TVrxFillJoinStyle OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("JoinStyle", std::int64_t{NewValue}, std::int64_t{OldValue});
    mJoinStyle = NewValue;
  });
}

void TVrxFillPolygon::ChangeEndStyle(TVrxFillEndStyle NewValue, TVrxFillEndStyle OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("EndStyle", std::int64_t{NewValue}, std::int64_t{OldValue});
    mEndStyle = NewValue;
  });
}

void TVrxFillPolygon::GrowPolygon(TPolygon32& Polygon, float Width, TVrxFillJoinStyle Join,
                                  TVrxFillEndStyle End) {
  // Set before CopySettings so that the outline inherits it. Under the alternate rule the inner
  // edge of a closed contour cuts a hole in the outer one, leaving a band and not a solid shape.
  Polygon.SetFillMode(pfAlternate);
  TPolygon32 grown;
  grown.CopySettings(Polygon);
  try {
    raster::StrokeStyle style;
    style.width = Width;
    style.join = outlineJoin(Join);
    style.end = outlineEnd(End);
    for (const TArrayOfFixedPoint& contour : Polygon.Points()) {
      raster::FloatContour points;
      points.reserve(contour.size());
      for (const TFixedPoint& p : contour) points.push_back(raster::toFloat(p));
      // Open ends give one contour round the whole line; closed ones the
      // outer and then the inner edge.
      for (const raster::FloatContour& edge : raster::outlinePolyline(points, style)) {
        TArrayOfFixedPoint fixed;
        fixed.reserve(edge.size());
        for (const raster::FloatPoint& p : edge) fixed.push_back(raster::toFixed(p));
        grown.Points().push_back(std::move(fixed));
      }
    }
  } catch (...) {
  }
  // The caller's polygon itself becomes the outline, so passing it in again would outline the
  // outline. After an exception it holds just the contours finished by then.
  Polygon.Points() = std::move(grown.Points());
  Polygon.CopySettings(grown);
}

void TVrxFillPolygon::DrawPolygon(raster::Bitmap32& Buffer, TPolygon32& Polygon) noexcept {
  if (!Enable()) return;
  try {
    CacheScope scope(*this, Buffer);
    // Growing comes after the cache is opened but before the fill, and changes the Polygon passed
    // in.
    if (mGrowEnable) GrowPolygon(Polygon, mGrowWidth, mJoinStyle, mEndStyle);
    fillWithCache(Buffer, Polygon);
  } catch (...) {
  }
}

void TVrxFillPolygon::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxFill::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxFillPolygon*>(From);
  SetGrowEnable(source->mGrowEnable);
  // The source's width is already converted, and SetGrowWidth would convert it a second time, so
  // the stored value goes straight to ChangeGrowWidth.
  if (source->mGrowWidth != mGrowWidth) ChangeGrowWidth(source->mGrowWidth, mGrowWidth);
  SetJoinStyle(source->mJoinStyle);
  SetEndStyle(source->mEndStyle);
}

void TVrxFillPolygon::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "GrowEnable", Action, value)) mGrowEnable = VrxValueToBool(value);
    // ChangeGrowWidth recorded the stored width, so no conversion is due here either.
    if (Note.GetValue(this, "GrowWidth", Action, value)) mGrowWidth = float(VrxValueToDouble(value));
    if (Note.GetValue(this, "JoinStyle", Action, value)) {
      const std::int64_t join = VrxValueToInt(value);
      if (enumInRange(join, fjs_Mitered)) mJoinStyle = static_cast<TVrxFillJoinStyle>(join);
    }
    if (Note.GetValue(this, "EndStyle", Action, value)) {
      const std::int64_t end = VrxValueToInt(value);
      if (enumInRange(end, fes_Closed)) mEndStyle = static_cast<TVrxFillEndStyle>(end);
    }
  }
  TVrxFill::ApplyHistory(Action, Note);
}

bool TVrxFillPolygon::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFill::LoadNoteProp(Note, Pack)) return false;
  // These fallbacks differ from the rounded join and closed ends that Construct sets; they pair
  // with the defaults in SaveNoteProp. Both numbers are checked before the first setter runs, so a
  // bad one leaves the four grow settings untouched.
  const int join = Note.GetProperty("JoinStyle", int{fjs_Bevelled});
  const int end = Note.GetProperty("EndStyle", int{fes_Squared});
  if (!enumInRange(join, fjs_Mitered) || !enumInRange(end, fes_Closed)) return false;
  SetGrowEnable(Note.GetProperty("GrowEnable", false));
  SetGrowWidth(Note.GetProperty("GrowWidth", 1.0f));
  SetJoinStyle(static_cast<TVrxFillJoinStyle>(join));
  SetEndStyle(static_cast<TVrxFillEndStyle>(end));
  return true;
}

bool TVrxFillPolygon::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxFill::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("GrowEnable", mGrowEnable, false);
  // Written through the getter because LoadNoteProp reads it back through SetGrowWidth, which
  // expects design units.
  Note.SetProperty("GrowWidth", GrowWidth(), 1.0f);
  Note.SetProperty("JoinStyle", int{mJoinStyle}, int{fjs_Bevelled});
  Note.SetProperty("EndStyle", int{mEndStyle}, int{fes_Squared});
  return true;
}

void registerFillClasses() {
  RegisterVrxClass<TVrxFill>();
  RegisterVrxClass<TVrxFillPolygon>();
}

}  // namespace zt::vrx
