/*
 * Owns a slide's layers, keeps them in painter's order and draws them with OpenGL. A frame first
 * refreshes geometry and screen data, resolves a waiting editor pick, updates the layers for the
 * given time, and then draws background, cameras and the remaining layers in that order. The
 * selection is held twice, as a layer pointer in mSelected and as an index in mSelectedItem, so
 * code that removes or reorders layers has to look after both. Mouse input only stores a position
 * and a flag; the pick itself runs later inside render, where the OpenGL matrices can be read.
 */
#include "engine/scene/slide.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gpu/gl_extensions.h"
#include "engine/scene/layer.h"
#include "engine/base/numeric.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {
namespace {

constexpr int kEditorGpu = 1;
constexpr double kDegreesToRadians = std::numbers::pi / 180.0;

// The one depth measure shared by sorting and picking. The scene camera looks towards positive z,
// so a greater value is farther away.
double depthOf(const TLayer& layer) { return layer.GetKeyFrameValue(KeyFrameValueTranslateZ) + layer.z; }

// Without the extension entry point the current texture unit simply stays selected.
void activeTexture(GLenum unit) {
  const gl::GlEntryPoints* gl = GLExtensions();
  if (gl != nullptr && gl->glActiveTextureARB != nullptr) gl->glActiveTextureARB(unit);
}

// (x, y) turned about (cx, cy) by angle radians.
void rotateAbout(double cx, double cy, double angle, double& x, double& y) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Both offsets are taken before x is overwritten, because the new y needs the old x.
  const double dx = x - cx, dy = y - cy;
  x = cx + c * dx - s * dy;
  y = cy + s * dx + c * dy;
}

}  // namespace

TSlide::TSlide() {
  mTimeEasing.mMode = TVrxEasingMode::em_Linear;
  mAabb.clear();
}

// mItems is declared after mSelected and so is destroyed before it, at a time when mSelected would
// still hold its pointer.
TSlide::~TSlide() {
  // The handles must not outlive the layer they point to.
  mSelected.setLayer(nullptr);
}

void TSlide::Copy(const TSlide& el, bool CopySettings, bool CopyLayers) {
  // Copying layers starts with Clear, which on the same slide would free the very layers to be
  // copied.
  if (&el == this) return;
  if (CopySettings) {
    mTimeLength = el.mTimeLength;
    mBeginTime = el.mBeginTime;
    mAnimationLength = el.mAnimationLength;
    mAnimation = el.mAnimation;
    mGradientNum = el.mGradientNum;
    mTimeEasing.Copy(el.mTimeEasing);
    PreviewBitmap = el.PreviewBitmap;
    mAnimationParam = el.mAnimationParam;
    AudioParams.Assign(&el.AudioParams);
    Styled = el.Styled;
    StyleName = el.StyleName;
  }
  if (CopyLayers) {
    for (TLayer* layer : copyLayersOf(el)) {
      // The size is passed on before the geometry is built, and it is el's, since this slide may
      // not have been resized yet.
      layer->resize(el.mScreen.x.load(), el.mScreen.y.load(), el.mScreen.width.load(), el.mScreen.height.load(),
                    el.mScreen.windowWidth.load(), el.mScreen.windowHeight.load());
      layer->createGeometry(true);
    }
  }
}

std::vector<TLayer*> TSlide::copyLayersOf(const TSlide& el) {
  Clear();
  std::vector<TLayer*> copies;
  for (const auto& source : el.mItems) {
    std::unique_ptr<TLayer> layer = source->Allocate();
    if (!layer) continue;
    // The list owns the layer after Add. Sorting moves only the owning pointers, not the layers,
    // so raw and the returned pointers stay valid until the layers are deleted.
    TLayer* raw = layer.get();
    Add(std::move(layer));
    raw->Copy(*source);
    copies.push_back(raw);
  }
  return copies;
}

// Easing, transition parameters, sound, style and preview keep the values this slide already has.
void TSlide::CopyBatches(const TSlide& el) {
  if (&el == this) return;
  mTimeLength = el.mTimeLength;
  mBeginTime = el.mBeginTime;
  mAnimationLength = el.mAnimationLength;
  mAnimation = el.mAnimation;
  mGradientNum = el.mGradientNum;
  copyLayersOf(el);
}

// Expects the scene's view and projection to be current on entry, since picking captures them and
// drawing builds on them. The matrix pushes made here are matched by pops before the handles are
// drawn, so the handles see the caller's matrices, not the frame's or a camera's.
void TSlide::render(bool aUseClipPlanes, int aGpuNum, double aTime, double aBeginTime, double aEndTime,
                    const TAABB2& screenBox, const TAABB2& ramkaBox) {
  for (auto& layer : mItems) layer->remakeDroppedGeometry();
  for (auto& layer : mItems) layer->updateScreen(screenBox);

  if (aGpuNum == kEditorGpu && mUpdateSelected.load() == 1) {
    // The view is read back only for a pending pick after a resize; later picks reuse the captured
    // values. It has to happen before the pushes below, or the frame or camera transform would be
    // captured along with the view.
    if (mWasResize.load() != 0) {
      glGetDoublev(GL_MODELVIEW_MATRIX, mViewMatrix.data());
      glGetDoublev(GL_PROJECTION_MATRIX, mProjMatrix.data());
      glGetIntegerv(GL_VIEWPORT, mViewport.data());
      mWasResize.store(0);
    }
    pickAtPress();
  }
  mUpdateSelected.store(0);

  activeTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  activeTexture(GL_TEXTURE0);

  for (auto& layer : mItems) layer->update(aTime, aBeginTime, aEndTime);
  for (auto& layer : mItems) layer->updateGeometry(aGpuNum, screenBox);

  const bool loaded = wasLoad(aTime, aGpuNum);
  // Reading the error also clears it, so the check after drawing reports what happened during
  // drawing. That later check overwrites this value only when it finds an error.
  error = glGetError();

  if (loaded || aGpuNum == kEditorGpu) {
    // OpenGL transforms clip planes by the matrix current at this call. Setting them before the
    // frame transform keeps them at the size of the world box instead of shrinking them with the
    // slide.
    if (aUseClipPlanes) beginClipPlanes(aGpuNum, screenBox);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0);

    const bool placeInFrame = aGpuNum != kEditorGpu;
    if (placeInFrame) {
      // The whole slide shrinks into the inner rectangle of the show's frame.
      const double sw = double(screenBox.max.x) - screenBox.min.x;
      const double sh = double(screenBox.max.y) - screenBox.min.y;
      glPushMatrix();
      // ramkaBox is in fractions of the screen box. With a box 20 wide centred on the origin and a
      // frame from 0.1 to 0.7, the shift is -2 and the scale 0.6, so -10..10 becomes -8..4. A
      // frame of 0..1 changes nothing. The scale is issued last and therefore acts on the layers
      // first.
      glTranslated(-(0.5 - (double(ramkaBox.min.x) + ramkaBox.max.x) / 2) * sw,
                   -(0.5 - (double(ramkaBox.min.y) + ramkaBox.max.y) / 2) * sh, 0);
      glScaled(double(ramkaBox.max.x) - ramkaBox.min.x, double(ramkaBox.max.y) - ramkaBox.min.y, 1);
    }

    // Backgrounds are drawn before any camera is applied, so cameras do not move them.
    for (auto& layer : mItems) {
      if (layer->name == kLayerRoleBackground) layer->render(aGpuNum);
    }
    const bool applyCameras = aGpuNum == 0 || UseCamera.load();
    int cameraPushes = 0;
    if (applyCameras) {
      for (auto& layer : mItems) {
        if (layer->name != kLayerRoleCamera) continue;
        // The matrix is not popped between cameras, so several of them add up and stay in force
        // for the layers below. The counter makes the later pops match exactly.
        glPushMatrix();
        ++cameraPushes;
        layer->render(aGpuNum);
      }
    }
    for (auto& layer : mItems) {
      if (layer->name == kLayerRoleRamka || layer->name == kLayerRoleBackground || layer->name == kLayerRoleCamera) continue;
      layer->renderShadow(aGpuNum);
      layer->render(aGpuNum);
    }
    for (int i = 0; i < cameraPushes; ++i) glPopMatrix();
    if (placeInFrame) glPopMatrix();
    if (aUseClipPlanes) endClipPlanes(aGpuNum);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) error = e;
  }

  if (aGpuNum == kEditorGpu) {
    // The handles are drawn even while pictures are still loading, and get the camera mode first
    // so that they draw for the current one.
    mSelected.UseCamera.store(UseCamera.load());
    mSelected.render(screenBox, ramkaBox);
  }
}

// Projects each candidate's box into the window and tests the stored press point against it. The
// last setLayer call in the loop belongs to the nearest hit. When nothing is hit, the previous
// selection stays.
void TSlide::pickAtPress() {
  if (UseCamera.load()) return;
  // While the handles hold a layer and their state is beyond kHandleMove, the press is not used
  // for picking and the selection stays.
  if (mSelected.getLayer() != nullptr && mSelected.mState.load() > kHandleMove) return;

  const int windowHeight = mScreen.windowHeight.load();
  const double pressX = mBeginX.load(), pressY = mBeginY.load();
  // Also the limit for picking: a layer deeper than 1000 cannot be hit.
  double bestDepth = 1000;
  TLayer* picked = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TLayer& layer = *mItems[std::size_t(i)];
    if (layer.name == kLayerRoleBackground || layer.name == kLayerRoleRamka || layer.name == kLayerRoleCamera) continue;
    const double translateX = layer.GetKeyFrameValue(KeyFrameValueTranslateX);
    const double translateY = layer.GetKeyFrameValue(KeyFrameValueTranslateY);
    const double scaleX = layer.GetKeyFrameValue(KeyFrameValueScaleX);
    const double scaleY = layer.GetKeyFrameValue(KeyFrameValueScaleY);
    const double depth = depthOf(layer);
    const double cx = (double(layer.aabb.min.x) + layer.aabb.max.x) * 0.5 + translateX + layer.fTranslateX;
    const double cy = (double(layer.aabb.min.y) + layer.aabb.max.y) * 0.5 + translateY;

    TPoint3d window[2];
    bool projected = true;
    const TVector2 corners[2] = {layer.aabb.min, layer.aabb.max};
    for (int k = 0; k < 2 && projected; ++k) {
      double x = translateX + corners[k].x + layer.fTranslateX;
      double y = translateY + corners[k].y;
      // Scales about the layer's own centre, not the origin. A box from -1 to 1 moved by 2 has its
      // centre at 2; with scale 2 its corners go from 1 and 3 to 0 and 4.
      x = cx + scaleX * (x - cx);
      y = cy + scaleY * (y - cy);
      projected = ProjectPoint({x, y, depth}, mViewMatrix, mProjMatrix, mViewport, window[k]) &&
                  std::isfinite(window[k].x) && std::isfinite(window[k].y);
    }
    if (!projected) continue;
    // Projection counts y up from the bottom, while the press counts rows from the top. In a
    // window 600 high, y = 0 becomes row 599. The flip can exchange the corners, hence the swaps
    // below.
    mAabb.min = {float(window[0].x), float(windowHeight - window[0].y - 1)};
    mAabb.max = {float(window[1].x), float(windowHeight - window[1].y - 1)};
    if (mAabb.min.x > mAabb.max.x) std::swap(mAabb.min.x, mAabb.max.x);
    if (mAabb.min.y > mAabb.max.y) std::swap(mAabb.min.y, mAabb.max.y);

    double px = pressX, py = pressY;
    // The box stays upright and the press is turned back by the layer's angle instead. For 90
    // degrees, a press 3 below the centre is tested as one 3 to the right of it.
    rotateAbout((double(mAabb.min.x) + mAabb.max.x) / 2, (double(mAabb.min.y) + mAabb.max.y) / 2,
                -layer.GetKeyFrameValue(KeyFrameValueAngleOXY) * kDegreesToRadians, px, py);
    const double rx = std::nearbyint(px), ry = std::nearbyint(py);
    if (mAabb.contains(rx, ry) && depth <= bestDepth) {
      picked = &layer;
      bestDepth = depth;
      mSelected.setLayer(picked);
      mSelectedItem.store(i);
    }
  }
  // Only the handles let go of the layer; mSelectedItem keeps its index, so it remains the current
  // layer.
  if (picked != nullptr && picked->mKeyFrames.GetCurrent() == nullptr) mSelected.setLayer(nullptr);
}

void TSlide::AddRef(int aGpuNum) {
  for (auto& layer : mItems) layer->AddRef(aGpuNum);
}

void TSlide::Release(int aGpuNum) {
  for (auto& layer : mItems) layer->Release(aGpuNum);
}

void TSlide::dropUndrawnGeometry() {
  for (auto& layer : mItems) layer->dropUndrawnGeometry();
}

bool TSlide::wasLoad(double aTime, int aGpuNum) {
  // Every layer is asked, also after one whose pictures are missing: each
  // ask tells the slot's texture manager of a picture the slide waits for,
  // so that its loader decodes them side by side rather than one a frame.
  bool loaded = true;
  // The call stands to the left of && so that an earlier false cannot skip it.
  for (auto& layer : mItems) loaded = layer->wasLoad(aTime, aGpuNum) && loaded;
  return loaded;
}

void TSlide::updateGeometry(int aGpuNum, const TAABB2& screenBox) {
  for (auto& layer : mItems) layer->updateGeometry(aGpuNum, screenBox);
}

void TSlide::resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) {
  mScreen.store(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
  mWasResize.store(1);
  mSelected.resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
  for (auto& layer : mItems) layer->resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
}

void TSlide::SetGlobalAlpha(double aAlpha) {
  for (auto& layer : mItems) layer->setGlobalAlpha(aAlpha);
  mAlpha = aAlpha;
}

TLayer* TSlide::GetItems(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return mItems[std::size_t(Index)].get();
}

void TSlide::SetItems(int Index, std::unique_ptr<TLayer> aValue) {
  if (Index < 0 || Index >= Count() || !aValue) return;
  // The handles move to the new layer before the assignment below frees the old one. The new layer
  // takes the same place in the list; no sort is done here.
  if (mSelected.getLayer() == mItems[std::size_t(Index)].get()) mSelected.setLayer(aValue.get());
  mItems[std::size_t(Index)] = std::move(aValue);
}

int TSlide::indexOf(const TLayer* layer) const {
  if (layer == nullptr) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (mItems[std::size_t(i)].get() == layer) return i;
  }
  return -1;
}

int TSlide::Add(std::unique_ptr<TLayer> aValue) {
  if (!aValue) return -1;
  const TLayer* added = aValue.get();
  mItems.push_back(std::move(aValue));
  Sort();
  mWasChange.store(1);
  // The sort may put the layer anywhere: one of level 1 added to levels 0 and 2 gets index 1. The
  // pointer taken before the move finds it again.
  return indexOf(added);
}

// The list may be out of painter's order afterwards until Sort runs. Existing indices stay valid,
// as the layer goes to the end.
int TSlide::AddWithoutSort(std::unique_ptr<TLayer> aValue) {
  if (!aValue) return -1;
  mItems.push_back(std::move(aValue));
  mWasChange.store(1);
  return Count() - 1;
}

void TSlide::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  const TLayer* doomed = mItems[std::size_t(Index)].get();
  // The handles are released before the erase frees the layer. The index is then corrected: with 3
  // selected, deleting 1 leaves 2 selected, and deleting 3 leaves none.
  if (mSelected.getLayer() == doomed) mSelected.setLayer(nullptr);
  const int selected = mSelectedItem.load();
  mItems.erase(mItems.begin() + Index);
  if (selected == Index) {
    mSelectedItem.store(-1);
  } else if (selected > Index) {
    mSelectedItem.store(selected - 1);
  }
  mWasChange.store(1);
}

void TSlide::Clear() {
  mSelected.setLayer(nullptr);
  mSelectedItem.store(-1);
  if (!mItems.empty()) mWasChange.store(1);
  mItems.clear();
}

void TSlide::Sort() {
  // A stable sort keeps layers of equal level and depth in their previous order, so overlapping
  // ones do not change places from one sort to the next. Within a level, depth 0 comes before
  // depth -5 and is painted under it.
  std::stable_sort(mItems.begin(), mItems.end(), [](const auto& a, const auto& b) {
    if (a->renderLevel != b->renderLevel) return a->renderLevel < b->renderLevel;
    return depthOf(*a) > depthOf(*b);
  });
  mWasChange.store(1);
  reselectAfterReorder();
}

void TSlide::reselectAfterReorder() {
  // The handles' pointer survives a reorder while the index does not, so the index is looked up
  // from the pointer.
  const int index = indexOf(mSelected.getLayer());
  if (index >= 0) mSelectedItem.store(index);
}

void TSlide::setSelected(int aNum) {
  if (aNum < 0 || aNum >= Count()) aNum = -1;
  mSelected.setLayer(GetItems(aNum));
  mSelectedItem.store(aNum);
}

TLayer* TSlide::GetCurrentLayer() const { return GetItems(mSelectedItem.load()); }

bool TSlide::isSelectedLayer() const {
  const int selected = mSelectedItem.load();
  return selected >= 0 && selected < Count();
}

void TSlide::DeleteSelected() {
  const int selected = mSelectedItem.load();
  if (selected < 0 || selected >= Count()) return;
  // Detached first, as the erase frees the layer. The pending flag set at the end asks for a new
  // pick at the last press position.
  mSelected.setLayer(nullptr);
  mItems.erase(mItems.begin() + selected);
  setSelected(-1);
  mWasChange.store(1);
  mUpdateSelected.store(1);
}

void TSlide::DeleteSelectedKeyFrame(int /*aNum*/) {}

// Reads and clears in one atomic step, so a change flagged by another thread in between is not
// lost. The flag starts at 1, so the first call reports a change even on a new slide.
bool TSlide::wasAddOrDelete() { return mWasChange.exchange(0) == 1; }

std::string_view TSlide::GetAnimationString() const { return SlideAnimationName(mAnimation); }

void TSlide::SetAnimation(std::string_view aName) {
  if (const auto kind = SlideAnimationFromName(aName)) mAnimation = *kind;
}

int TSlide::FoundCameraLayer() const {
  for (int i = 0; i < Count(); ++i) {
    if (mItems[std::size_t(i)]->isCamera()) return i;
  }
  return -1;
}

// Works from the layers' current rectangles, given as fractions of the viewport, so unlike
// pickAtPress it needs neither a captured view nor a pending press. It does not change the
// selection, and camera layers can be hit.
TLayer* TSlide::GetLayerAtPos(const TAABB2& screenBox, int x, int y) const {
  const double sw = mScreen.width.load(), sh = mScreen.height.load();
  TLayer* best = nullptr;
  for (const auto& item : mItems) {
    TLayer& layer = *item;
    if (layer.name == kLayerRoleBackground || layer.name == kLayerRoleRamka) continue;
    const TFloatRect f = layer.GetCurrentPosition(screenBox);
    const double left = f.Left * sw, top = f.Top * sh, right = f.Right * sw, bottom = f.Bottom * sh;
    double px = x, py = y;
    rotateAbout((left + right) / 2, (top + bottom) / 2,
                -layer.GetKeyFrameValue(KeyFrameValueAngleOXY) * kDegreesToRadians, px, py);
    // Left and top edges belong to the rectangle, right and bottom do not: in one from 0 to 100,
    // 99 hits and 100 misses.
    const bool hit = left <= px && px < right && top <= py && py < bottom;
    if (hit && (best == nullptr || layer.renderLevel > best->renderLevel)) best = &layer;
  }
  return best;
}

bool TSlide::useClipPlanes() const { return IsMovingSlideAnimation(mAnimation); }

void TSlide::beginClipPlanes(int aGpuNum, const TAABB2& screenBox) {
  if (aGpuNum == kEditorGpu) return;
  // OpenGL keeps points where ax + by + cz + d is not negative. For a box from -4 to 4 the first
  // two planes keep y from -4 to 4 and the other two do the same for x.
  mClipPlanes0 = {0, 1, 0, screenBox.max.y};
  mClipPlanes1 = {0, -1, 0, -screenBox.min.y};
  mClipPlanes2 = {1, 0, 0, screenBox.max.x};
  mClipPlanes3 = {-1, 0, 0, -screenBox.min.x};
  glClipPlane(GL_CLIP_PLANE0, mClipPlanes0.data());
  glClipPlane(GL_CLIP_PLANE1, mClipPlanes1.data());
  glClipPlane(GL_CLIP_PLANE2, mClipPlanes2.data());
  glClipPlane(GL_CLIP_PLANE3, mClipPlanes3.data());
  glEnable(GL_CLIP_PLANE0);
  glEnable(GL_CLIP_PLANE1);
  glEnable(GL_CLIP_PLANE2);
  glEnable(GL_CLIP_PLANE3);
}

void TSlide::endClipPlanes(int aGpuNum) {
  // Must skip the same slot as beginClipPlanes, so that the two stay a pair.
  if (aGpuNum == kEditorGpu) return;
  glDisable(GL_CLIP_PLANE0);
  glDisable(GL_CLIP_PLANE1);
  glDisable(GL_CLIP_PLANE2);
  glDisable(GL_CLIP_PLANE3);
}

void TSlide::handleWheel(int x, int y, int wheel) {
  mSelected.handleWheel(x, y, wheel);
  // A depth changed by the handles would leave the list out of painter's order, so it is sorted
  // again while a layer is held.
  if (mSelected.getLayer() != nullptr) Sort();
}

int TSlide::handleMove(int x, int y, double& Angle) {
  // In camera mode the move does not reach the handles and Angle is left as it was.
  if (UseCamera.load()) return kHandleNone;
  return mSelected.handleMove(x, y, Angle);
}

int TSlide::handleButtonLeft(int x, int y, bool state) {
  const int r = mSelected.handleButtonLeft(x, y, state);
  if (r != kHandleRotate && state) {
    // The position is stored before the flag, so a render thread that sees the flag also sees the
    // press it belongs to.
    mBeginX.store(x);
    mBeginY.store(y);
    mUpdateSelected.store(1);
  }
  return r;
}

}  // namespace zt::engine
