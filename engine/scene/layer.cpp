/*
 * Turns screen placements into key-frame values and back, and tracks for each GPU slot which
 * values its meshes already reflect. The layer's box links the steps: init empties it together
 * with the meshes, CalcAABB measures it from the rebuilt border and picture vertices, and the
 * placement code divides by its sides. Scales can therefore be derived only once the box has been
 * measured. Change detection rests on OldValue, which init sets for both slots and which each slot
 * then advances on its own.
 */
#include "engine/scene/layer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/base/gpu_slots.h"

namespace zt::engine {

namespace {

// a / b, or 0 when b is not positive (an empty or degenerate side).
double ratioOrZero(double a, double b) { return b > 0 ? a / b : 0.0; }

// The first operand is widened before the subtraction, so the difference is formed in double. An
// inverted box gives a negative result, which the callers' tests for greater than 0 treat like an
// empty side.
double width(const TAABB2& box) { return double(box.max.x) - box.min.x; }
double height(const TAABB2& box) { return double(box.max.y) - box.min.y; }

// A negative id converts to a huge unsigned number, so this one comparison rejects both ends of
// the range.
bool validValue(TKeyFrameValues aId) { return std::size_t(aId) < kKeyFrameValueCount; }

// Writes v into a key-frame value only when it is finite.
void storeFinite(double& target, double v) {
  if (std::isfinite(v)) target = v;
}

// The inverse of the conversion in updateScreen, so the two must change together. With a screen 16
// wide, a box 2 wide, translateX 4 and scaleX 2, the centre is 4 / 16 + 0.5 = 0.75 and the width 4
// / 16 = 0.25, giving Left 0.625 and Right 0.875. A screen side of 0 gives an empty extent at 0.5.
TFloatRect rectOnScreen(const TAABB2& screenBox, const TAABB2& box, double translateX, double translateY,
                        double scaleX, double scaleY) {
  const double sw = width(screenBox), sh = height(screenBox);
  const double cx = ratioOrZero(translateX, sw) + 0.5;
  const double cy = ratioOrZero(translateY, sh) + 0.5;
  const double rw = ratioOrZero(width(box) * scaleX, sw);
  const double rh = ratioOrZero(height(box) * scaleY, sh);
  TFloatRect r;
  r.Left = float(cx - rw / 2);
  r.Top = float(cy - rh / 2);
  r.Right = float(cx + rw / 2);
  r.Bottom = float(cy + rh / 2);
  return r;
}

// The maximum is widened first, and the minimum then mirrors the widened value. From -1..3 the
// maximum stays 3 and the minimum becomes -3; from -5..2 the maximum becomes 5 and the minimum
// stays -5.
void makeSymmetric(TAABB2& box) {
  box.max.x = std::max(box.max.x, -box.min.x);
  box.min.x = std::min(box.min.x, -box.max.x);
  box.max.y = std::max(box.max.y, -box.min.y);
  box.min.y = std::min(box.min.y, -box.max.y);
}

}  // namespace

TLayer::TLayer(TLayerKind aKind) : kind_(aKind) {}

TLayer::~TLayer() = default;

// kind_ is left alone, so the target keeps the kind its constructor gave it.
void TLayer::Copy(const TLayer& el) {
  if (&el == this) return;
  aabb.Copy(el.aabb);
  z = el.z;
  renderLevel = el.renderLevel;
  name = el.name;
  mKeyFrames.Copy(el.mKeyFrames);
  mGlobalAlpha = el.mGlobalAlpha;
  mSaveProportion = el.mSaveProportion;
  mCheckMask = el.mCheckMask;
  blur = el.blur;
  alias = el.alias;
  radius1 = el.radius1;
  radius2 = el.radius2;
  radius3 = el.radius3;
  numPoints = el.numPoints;
  mWidth = el.mWidth;
  mHeight = el.mHeight;
  mWidth2 = el.mWidth2;
  mHeight2 = el.mHeight2;
  mBackgroundWidth = el.mBackgroundWidth;
  mBackgroundHeight = el.mBackgroundHeight;
  mBackgroundWidth2 = el.mBackgroundWidth2;
  mBackgroundHeight2 = el.mBackgroundHeight2;
  mMaskWidth = el.mMaskWidth;
  mMaskHeight = el.mMaskHeight;
  mMaskWidth2 = el.mMaskWidth2;
  mMaskHeight2 = el.mMaskHeight2;
  mOpaqueIndices = el.mOpaqueIndices;
  mOpaqueShadowIndices = el.mOpaqueShadowIndices;
  w = el.w;
  h = el.h;
  wm = el.wm;
  hm = el.hm;
  wb = el.wb;
  hb = el.hb;
  pw = el.pw;
  ph = el.ph;
  StyleType = el.StyleType;
}

void TLayer::renderGeometry(int /*aGpuNum*/) {
  const std::size_t n = geom.vertices.size();
  glBegin(GL_TRIANGLE_STRIP);
  for (const std::int32_t index : geom.indices) {
    // A bad index is skipped before it can read past the vertices; the strip goes on with the next
    // valid one.
    if (index < 0 || std::size_t(index) >= n) continue;
    const TCustomVertex& v = geom.vertices[std::size_t(index)];
    glColor4f(v.color.x, v.color.y, v.color.z, v.color.w);
    glNormal3f(v.normal.x, v.normal.y, v.normal.z);
    glTexCoord2f(v.texCoord.x, v.texCoord.y);
    // glVertex emits the vertex with the colour, normal and texture coordinate current at that
    // moment, so it has to come last.
    glVertex3f(v.position.x, v.position.y, v.position.z);
  }
  glEnd();
}

void TLayer::updateGeometry(int /*aGpuNum*/, const TAABB2& /*screenBox*/) {}
void TLayer::createGeometry(bool /*aFirstLoad*/) {}
void TLayer::AddRef(int /*aGpuNum*/) {}
void TLayer::Release(int /*aGpuNum*/) {}
void TLayer::dropUndrawnGeometry() {}
void TLayer::remakeDroppedGeometry() {}
bool TLayer::wasLoad(double /*aTime*/, int /*aGpuNum*/) { return false; }
void TLayer::resize(int, int, int, int, int, int) {}
void TLayer::deleteKeyFrame(int /*aNum*/) {}

// Only the batch records are assigned; the vertices and indices in the TGeometry members stay as
// they are.
void TLayer::CopyBatches(const TLayer& el) {
  mBorderBatch = el.mBorderBatch;
  mBackgroundBatch = el.mBackgroundBatch;
  mGeometryBatch = el.mGeometryBatch;
  mShadowBatch = el.mShadowBatch;
  mDirkaBatch = el.mDirkaBatch;
  mDirkaShadowBatch = el.mDirkaShadowBatch;
  mBackgroundShadowBatch = el.mBackgroundShadowBatch;
}

void TLayer::init(bool aFirstLoad) {
  for (TGeometry* mesh :
       {&geom, &geomAlias, &mGeomBackground, &mGeomBackgroundAlias, &mGeomDirka, &mGeomBorder,
        &mGeomBorderAlias, &mGeomZ, &mGeomZAlias, &mGeomShadow, &mGeomDirkaShadow, &mGeomBackgroundShadow}) {
    mesh->clear();
  }
  aabb.clear();
  // The mask's outermost pixels are left out of its used part.
  w = mWidth2 != 0 ? double(mWidth) / mWidth2 : 0.0;
  h = mHeight2 != 0 ? double(mHeight) / mHeight2 : 0.0;
  // The size is converted to double before 2 is taken off, because an unsigned 1 - 2 would wrap
  // around. The clamp turns the resulting negative share of such a tiny mask into 0.
  wm = mMaskWidth2 != 0 ? std::max(0.0, (double(mMaskWidth) - 2) / mMaskWidth2) : 0.0;
  hm = mMaskHeight2 != 0 ? std::max(0.0, (double(mMaskHeight) - 2) / mMaskHeight2) : 0.0;
  wb = mBackgroundWidth2 != 0 ? double(mBackgroundWidth) / mBackgroundWidth2 : 0.0;
  hb = mBackgroundHeight2 != 0 ? double(mBackgroundHeight) / mBackgroundHeight2 : 0.0;
  // A 300 × 400 picture has a diagonal of 500, so pw is 0.6 and ph 0.8: the aspect ratio survives
  // and the pixel size drops out.
  const double diagonal = std::hypot(double(mWidth), double(mHeight));
  pw = diagonal > 0 ? mWidth / diagonal : 0.0;
  ph = diagonal > 0 ? mHeight / diagonal : 0.0;
  if (aFirstLoad) {
    // The values must be eased before they are taken as the baseline below; otherwise
    // IsKeyFrameValueNew would compare against values from before this update.
    update(0, 0, 0);
    for (TAnimationValue& v : mKeyFrames.KeyFrameValue) {
      if (std::isfinite(v.value)) v.OldValue = {v.value, v.value};
    }
  }
}

// Needs the border and picture meshes already built, since init leaves both empty. Plate, mask
// window and shadow vertices do not widen the box, so they have no influence on scales derived
// from it.
void TLayer::CalcAABB() {
  aabb.clear();
  for (const TGeometry* mesh : {&mGeomBorder, &geom}) {
    for (const TCustomVertex& v : mesh->vertices) aabb.expandBy(v.position);
  }
  makeSymmetric(aabb);
}

void TLayer::update(double aTime, double aBeginTime, double aEndTime) {
  mKeyFrames.update(aTime, aBeginTime, aEndTime);
}

double TLayer::GetKeyFrameValue(TKeyFrameValues aId) const { return mKeyFrames.GetKeyFrameValue(aId); }

void TLayer::SetKeyFrameValue(TKeyFrameValues aId, double aValue) {
  if (!std::isfinite(aValue)) return;
  // 190 becomes -170 and -200 becomes 160, while exactly 180 and -180 stay. Only one turn is taken
  // off, so 600 becomes 240.
  if (aId == KeyFrameValueAngleOXY) {
    if (aValue > 180) aValue -= 360;
    if (aValue < -180) aValue += 360;
  }
  mKeyFrames.SetKeyFrameValue(aId, aValue);
}

bool TLayer::IsKeyFrameValueNew(TKeyFrameValues aId, int aGpuNum) const {
  if (!IsGpuSlot(aGpuNum) || !validValue(aId)) return false;
  const TAnimationValue& v = mKeyFrames.KeyFrameValue[std::size_t(aId)];
  // The comparison is exact, without tolerance, so the smallest change counts as new. It stays new
  // for this slot until UpdateOldValue is called with the same slot; the other slot's answer is
  // unaffected.
  return v.value != v.OldValue[std::size_t(aGpuNum)];
}

void TLayer::UpdateOldValue(TKeyFrameValues aId, int aGpuNum) {
  if (!IsGpuSlot(aGpuNum) || !validValue(aId)) return;
  TAnimationValue& v = mKeyFrames.KeyFrameValue[std::size_t(aId)];
  v.OldValue[std::size_t(aGpuNum)] = v.value;
}

double TLayer::GetKeyFrameOldValue(TKeyFrameValues aId, int aGpuNum) const {
  if (!IsGpuSlot(aGpuNum) || !validValue(aId)) return 0.0;
  return mKeyFrames.KeyFrameValue[std::size_t(aId)].OldValue[std::size_t(aGpuNum)];
}

void TLayer::SetKeyFrameOldValue(TKeyFrameValues aId, int aGpuNum, double aValue) {
  if (!IsGpuSlot(aGpuNum) || !validValue(aId)) return;
  storeFinite(mKeyFrames.KeyFrameValue[std::size_t(aId)].OldValue[std::size_t(aGpuNum)], aValue);
}

void TLayer::updateScreen(const TAABB2& screenBox) {
  const double sw = width(screenBox), sh = height(screenBox);
  const double aw = width(aabb), ah = height(aabb);
  for (int i = 0; i < mKeyFrames.Count(); ++i) {
    TKeyFrame* k = mKeyFrames.GetItems(i);
    if (k == nullptr || !k->IsFoundNewPosition) continue;
    // Cleared before the values are written, so a placement is applied once even if a scale is
    // skipped below because the box has no extent.
    k->IsFoundNewPosition = false;
    const double L = k->NewPosition.Left, T = k->NewPosition.Top;
    const double R = k->NewPosition.Right, B = k->NewPosition.Bottom;
    TKeyFrameValueArray& v = k->KeyFrameValue;
    // World 0 is the middle of the screen, hence the centre of the rectangle less 0.5. On a screen
    // 16 wide, 0.625..0.875 has its centre at 0.75 and gives 16 × 0.25 = 4.
    storeFinite(v[KeyFrameValueTranslateX], sw * (L + (R - L) / 2 - 0.5));
    storeFinite(v[KeyFrameValueTranslateY], sh * (T + (B - T) / 2 - 0.5));
    // A layer without extent (no picture, no glyphs) keeps its scales.
    if (aw > 0) storeFinite(v[KeyFrameValueScaleX], sw * (R - L) / aw);
    if (ah > 0) storeFinite(v[KeyFrameValueScaleY], sh * (B - T) / ah);
  }
}

TFloatRect TLayer::GetCurrentPosition(const TAABB2& screenBox) {
  // The selected key frame's stored values take precedence over the eased ones, so during an
  // animation the answer can differ from where the layer is currently drawn.
  if (const TKeyFrame* k = mKeyFrames.GetCurrent()) {
    const TKeyFrameValueArray& v = k->KeyFrameValue;
    return rectOnScreen(screenBox, aabb, v[KeyFrameValueTranslateX], v[KeyFrameValueTranslateY],
                        v[KeyFrameValueScaleX], v[KeyFrameValueScaleY]);
  }
  return rectOnScreen(screenBox, aabb, GetKeyFrameValue(KeyFrameValueTranslateX),
                      GetKeyFrameValue(KeyFrameValueTranslateY), GetKeyFrameValue(KeyFrameValueScaleX),
                      GetKeyFrameValue(KeyFrameValueScaleY));
}

TFloatRect TLayer::GetPosition(int KeyFrameIndex, const TAABB2& screenBox) {
  const TKeyFrame* k = mKeyFrames.GetItems(KeyFrameIndex);
  if (k == nullptr) return TFloatRect{};
  const TKeyFrameValueArray& v = k->KeyFrameValue;
  return rectOnScreen(screenBox, aabb, v[KeyFrameValueTranslateX], v[KeyFrameValueTranslateY],
                      v[KeyFrameValueScaleX], v[KeyFrameValueScaleY]);
}

// A switch that is off resets its axis to the neutral value, scale 1 or offset 0. With the scale
// switch on but no box extent on that axis, the previous scale is kept.
void TLayer::updateScrean(const TAABB2& screenBox) {
  const double sw = width(screenBox), sh = height(screenBox);
  const double aw = width(aabb), ah = height(aabb);
  TKeyFrames& k = mKeyFrames;
  if (!k.LayerScaleXMode) {
    k.LayerScale.x = 1;
  } else if (aw > 0) {
    // On a screen 16 wide, a wanted share of 0.5 and a box 4 wide give 16 × 0.5 / 4 = 2.
    const double s = sw * k.LayerScaleScreen.x / aw;
    if (std::isfinite(s)) k.LayerScale.x = float(s);
  }
  if (!k.LayerScaleYMode) {
    k.LayerScale.y = 1;
  } else if (ah > 0) {
    const double s = sh * k.LayerScaleScreen.y / ah;
    if (std::isfinite(s)) k.LayerScale.y = float(s);
  }
  k.LayerTranslate.x = k.LayerTranslateXMode ? float(sw * (k.LayerTranslateScreen.x - 0.5)) : 0.0f;
  k.LayerTranslate.y = k.LayerTranslateYMode ? float(sh * (k.LayerTranslateScreen.y - 0.5)) : 0.0f;
}

}  // namespace zt::engine
