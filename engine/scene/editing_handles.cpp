/*
 * Lets the pointer move, scale, rotate and push in depth the selected layer, and draws the green
 * frame with its handles. The pointer methods only record a drag: a handle code in mState, its
 * begin and end points, a release mark. The values change once per frame in render(), where
 * applyView() projects the layer's box, stores it for the next hit test, and turns the recorded
 * drag into key frame values. So hit tests see the frame as it was last projected. Window points
 * count rows from the top, OpenGL from the bottom, and applyView() converts both ways.
 */
#include "engine/scene/editing_handles.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

#include "engine/scene/layer.h"
#include "engine/base/numeric.h"

namespace zt::engine {
namespace {

constexpr double kDegreesToRadians = std::numbers::pi / 180.0;
constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;

// The knob sits this fraction of the viewport height above the frame.
constexpr double kKnobLift = 0.1;
// One wheel step moves a layer this far in depth.
constexpr double kWheelStep = 0.1;
// A layer never comes nearer to the camera than this depth.
constexpr double kNearestDepth = -5.0;

// Both ends are excluded, so a box whose low and high are equal contains nothing, and a NaN is
// inside no range.
bool inside(double v, double low, double high) { return low < v && v < high; }

// Writes a value into the layer's selected key frame unless it is not finite.
void writeValue(TLayer& layer, TKeyFrameValues id, double value) {
  if (std::isfinite(value)) layer.SetKeyFrameValue(id, value);
}

// Needs a current OpenGL context with the scene's viewport and matrices still set, as applyView()
// projects the layer with exactly these.
TViewState readGlView() {
  TViewState view;
  glGetIntegerv(GL_VIEWPORT, view.viewport.data());
  glGetDoublev(GL_MODELVIEW_MATRIX, view.modelView.data());
  glGetDoublev(GL_PROJECTION_MATRIX, view.projection.data());
  return view;
}

}  // namespace

// Instead of rotating the handles, the pointer is turned back by the angle about the box's centre
// and compared with the upright box. For a box from 0 to 100 both ways and an angle of 90, the
// pointer at (50, 0) turns back to about (0, 50), which is the left handle.
int HandleAt(const THandleBox& box, int angleDegrees, int screenHeight, int x, int y) {
  const double cx = (box.minX + box.maxX) / 2.0;
  const double cy = (box.minY + box.maxY) / 2.0;
  const double alpha = -angleDegrees * kDegreesToRadians;
  const double ca = std::cos(alpha), sa = std::sin(alpha);
  const double o = std::trunc(cx + ca * (x - cx) - sa * (y - cy));
  const double r = std::trunc(cy + sa * (x - cx) + ca * (y - cy));
  // With a viewport 600 high the knob's centre is 60 above the frame. drawOverlay() computes the
  // same position, so the two must change together.
  const double k = box.minY - kKnobLift * screenHeight;

  // Later tests override earlier ones: a handle wins over the move area it overlaps, and on a
  // small box, where handle zones overlap each other, the edge handles win over the corners and
  // the knob over everything.
  int code = kHandleNone;
  if (inside(o, box.minX, box.maxX) && inside(r, box.minY, box.maxY)) code = kHandleMove;
  // The drawn squares are 10 wide, and each zone reaches 3 further on both sides: minX - 3 to minX
  // + 13 here, the centre plus or minus 8 for the edge handles.
  const bool nearLeft = inside(o, box.minX - 3, box.minX + 13);
  const bool nearRight = inside(o, box.maxX - 13, box.maxX + 3);
  const bool nearTop = inside(r, box.minY - 3, box.minY + 13);
  const bool nearBottom = inside(r, box.maxY - 13, box.maxY + 3);
  const bool middleX = inside(o, cx - 8, cx + 8);
  const bool middleY = inside(r, cy - 8, cy + 8);
  if (nearLeft && nearTop) code = kHandleTopLeft;
  if (nearRight && nearTop) code = kHandleTopRight;
  if (nearLeft && nearBottom) code = kHandleBottomLeft;
  if (nearRight && nearBottom) code = kHandleBottomRight;
  if (middleX && nearTop) code = kHandleTop;
  if (middleX && nearBottom) code = kHandleBottom;
  if (nearLeft && middleY) code = kHandleLeft;
  if (nearRight && middleY) code = kHandleRight;
  if (inside(o, cx - 12, cx + 12) && inside(r, k - 12, k + 12)) code = kHandleRotate;
  return code;
}

// Works from the scales at the start of the drag, BX and BY, not from the current ones, so calling
// it again with the same sx and sy gives the same answer. A result that would be zero or negative
// is left unset, which keeps the layer from collapsing or flipping over.
THandleScales ScaleByHandle(int code, double BX, double BY, double sx, double sy, bool saveProportion) {
  THandleScales s;
  // A ratio taken with a start scale of 0 comes out infinite or NaN. It is dropped here, so the
  // other axis can still change alone.
  const auto setX = [&s](double v) {
    if (std::isfinite(v)) {
      s.hasScaleX = true;
      s.ScaleX = v;
    }
  };
  const auto setY = [&s](double v) {
    if (std::isfinite(v)) {
      s.hasScaleY = true;
      s.ScaleY = v;
    }
  };
  switch (code) {
    case kHandleBottomRight:
    case kHandleTopRight:
      // The corner handles follow the sideways movement alone and carry the ratio over to X. With
      // BX 2, BY 1 and sx 0.5, Y becomes 1.5 and X becomes 3.
      if (BY + sx > 0) {
        setY(BY + sx);
        setX((BY + sx) * BX / BY);
      }
      break;
    case kHandleBottomLeft:
      if (BY - sx > 0) {
        setY(BY - sx);
        setX((BY - sx) * BX / BY);
      }
      break;
    case kHandleTopLeft:
      if (BY - sx > 0) {
        setY(BY - sx);
        if (BX - sx > 0) setX((BY - sx) * BX / BY);
      }
      break;
    case kHandleTop:
      // An edge handle changes its own axis, and the other one only when the proportion is kept.
      // With BX 2, BY 1 and sy -0.5, Y becomes 1.5 and X becomes 2 + 2 * 0.5 = 3.
      if (BY - sy > 0) {
        setY(BY - sy);
        if (saveProportion) setX(BX - (BX / BY) * sy);
      }
      break;
    case kHandleBottom:
      if (BY + sy > 0) {
        setY(BY + sy);
        if (saveProportion) setX(BX + (BX / BY) * sy);
      }
      break;
    case kHandleLeft:
      if (BX - sx > 0) {
        setX(BX - sx);
        if (saveProportion) setY(BY - (BY / BX) * sx);
      }
      break;
    case kHandleRight:
      if (BX + sx > 0) {
        setX(BX + sx);
        if (saveProportion) setY(BY + (BY / BX) * sx);
      }
      break;
    default:
      break;
  }
  return s;
}

TLayerSelected::TLayerSelected() { mAabb.clear(); }

void TLayerSelected::resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) {
  mWasResize.store(kViewResized);
  mScreen.store(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
}

// A layer without a current key frame counts as not editable, since that key frame is where
// applyView() writes its values.
TLayer* TLayerSelected::editableLayer() const {
  TLayer* layer = mSceneObjectPtr.load();
  if (layer == nullptr || layer->mKeyFrames.GetCurrent() == nullptr) return nullptr;
  return layer;
}

int TLayerSelected::hitAt(int x, int y) const {
  const THandleBox box{mMinX.load(), mMinY.load(), mMaxX.load(), mMaxY.load()};
  return HandleAt(box, mRotateAngleOXY.load(), mScreen.height.load(), x, y);
}

int TLayerSelected::hitTest(int x, int y, bool state) {
  if (!state || UseCamera.load()) return kHandleNone;
  TLayer* layer = mSceneObjectPtr.load();
  if (layer != nullptr && layer->mKeyFrames.GetCurrent() == nullptr) return kHandleNone;
  return hitAt(x, y);
}

// Returns the handle now under the pointer, which need not be the one being dragged. Angle is left
// untouched when the result comes from the early return.
int TLayerSelected::handleMove(int x, int y, double& Angle) {
  {
    std::lock_guard lock(mDragMutex);
    // Once the button is released the end point is frozen, so a later move cannot replace the
    // release position before a frame has applied it.
    if (mState.load() != kHandleNone && mReleased.load() == 0) {
      mEndX.store(x);
      mEndY.store(y);
    }
  }
  if (UseCamera.load() || editableLayer() == nullptr) return kHandleNone;
  Angle = mRotateAngleOXY.load();
  return hitAt(x, y);
}

int TLayerSelected::handleButtonLeft(int x, int y, bool state) {
  std::lock_guard lock(mDragMutex);
  if (!state) {
    // A drag ends where the pointer was let go; the next frame applies that
    // position, then ends the drag.
    const int running = mState.load();
    if (running != kHandleNone && running <= kHandleRotate && !UseCamera.load()) {
      mEndX.store(x);
      mEndY.store(y);
      mReleased.store(1);
    } else {
      mState.store(kHandleNone);
    }
    return kHandleNone;
  }
  // A press starts from a clean state, so a release still waiting for its frame cannot end the new
  // drag.
  mState.store(kHandleNone);
  mReleased.store(0);
  if (UseCamera.load()) return kHandleNone;
  TLayer* layer = mSceneObjectPtr.load();
  if (layer != nullptr && layer->mKeyFrames.GetCurrent() == nullptr) return kHandleNone;
  const int code = hitAt(x, y);
  if (code != kHandleNone) {
    // Begin and end start at the same point, so a press without movement shifts nothing.
    // mFirstMove tells the next applyView() to note the layer's starting values.
    mBeginX.store(x);
    mBeginY.store(y);
    mEndX.store(x);
    mEndY.store(y);
    mFirstMove.store(1);
  } else {
    // A press that hits no part of the frame deselects the layer.
    mSceneObjectPtr.store(nullptr);
  }
  mState.store(code);
  return code;
}

void TLayerSelected::handleWheel(int /*x*/, int /*y*/, int wheel) {
  mState.store(kHandleWheel);
  // Only the direction of a wheel event counts. Steps add up until a frame takes them: three up
  // and one down leave 2, a depth change of 0.2.
  mDz.fetch_add(wheel > 0 ? 1 : (wheel < 0 ? -1 : 0));
}

// The angle, in radians, of a direction given by its sine and cosine parts, which need no common
// length of 1. The arctangent alone cannot tell opposite directions apart, so a negative cosine
// part subtracts half a turn: (1, -1) gives -45 - 180 = -225 degrees, the same direction as 135.
// Two zeros give NaN.
double TLayerSelected::getAngle(double asinRad, double acosRad) {
  const double a = std::atan(asinRad / acosRad);
  return acosRad >= 0 ? a : a - std::numbers::pi;
}

// Moves first, then scales about the centre, so the centre passed in must already include the
// translation. For a box from 0 to 4 moved by 10 and scaled by 2, the centre is 12 and the corners
// land on 8 and 16. Without a layer the point stays as it was.
void TLayerSelected::ModifyCoordinate(double& x, double& y, double& Z, double CenterX, double CenterY,
                                      double /*CenterZ*/) const {
  const TLayer* layer = mSceneObjectPtr.load();
  if (layer == nullptr) return;
  x += layer->GetKeyFrameValue(KeyFrameValueTranslateX) + layer->fTranslateX;
  y += layer->GetKeyFrameValue(KeyFrameValueTranslateY);
  Z += layer->GetKeyFrameValue(KeyFrameValueTranslateZ);
  x = CenterX + layer->GetKeyFrameValue(KeyFrameValueScaleX) * (x - CenterX);
  y = CenterY + layer->GetKeyFrameValue(KeyFrameValueScaleY) * (y - CenterY);
}

bool TLayerSelected::applyView(const TViewState& aView) {
  TLayer* layer = editableLayer();
  if (layer == nullptr) return false;
  if (layer->z == 0) return false;

  // The view of this frame; a pending resize is done once the viewport
  // matches the one it announced.
  mViewport = aView.viewport;
  mViewMatrix = aView.modelView;
  mProjMatrix = aView.projection;
  const int wasResize = mWasResize.load();
  if (wasResize == kViewAtCreation || (mScreen.x.load() == mViewport[0] && mScreen.y.load() == mViewport[1] &&
                         mScreen.width.load() == mViewport[2] && mScreen.height.load() == mViewport[3])) {
    mWasResize.store(kViewCurrent);
  }

  const double angle = layer->GetKeyFrameValue(KeyFrameValueAngleOXY);
  mRotateAngleOXY.store(truncChecked(angle));

  const double translateX = layer->GetKeyFrameValue(KeyFrameValueTranslateX);
  const double translateY = layer->GetKeyFrameValue(KeyFrameValueTranslateY);
  const double translateZ = layer->GetKeyFrameValue(KeyFrameValueTranslateZ);
  const TAABB2& box = layer->aabb;
  // The box's centre after translation: the pivot for the scaling below and for the pointer's
  // angle when rotating.
  const double cx = translateX + (box.min.x + box.max.x) / 2.0 + layer->fTranslateX;
  const double cy = translateY + (box.min.y + box.max.y) / 2.0;

  // The frame: the box's corners placed like the layer without rotation and
  // projected to window rows.
  const int windowHeight = mScreen.windowHeight.load();
  mAabb.clear();
  double wz = 0;
  // All four corners are projected, because under a tilted view two opposite ones need not give
  // the outer limits.
  const double corners[4][2] = {
      {box.min.x, box.min.y}, {box.max.x, box.max.y}, {box.min.x, box.max.y}, {box.max.x, box.min.y}};
  for (const auto& corner : corners) {
    double x = corner[0], y = corner[1], z = layer->z;
    ModifyCoordinate(x, y, z, cx, cy, 0);
    TPoint3d w;
    if (!ProjectPoint({x, y, z}, mViewMatrix, mProjMatrix, mViewport, w)) continue;
    if (!std::isfinite(w.x) || !std::isfinite(w.y)) continue;
    // Turns OpenGL's row into one counted from the top: in a window 600 high, row 0 becomes 599.
    // The pointer's rows are turned back the same way before they are unprojected.
    mAabb.expandBy(static_cast<float>(w.x), static_cast<float>(windowHeight - w.y - 1));
    // The window depth is kept so that the pointer can be unprojected at the layer's depth rather
    // than on the near plane.
    wz = w.z;
  }
  mMinX.store(truncChecked(mAabb.min.x));
  mMinY.store(truncChecked(mAabb.min.y));
  mMaxX.store(truncChecked(mAabb.max.x));
  mMaxY.store(truncChecked(mAabb.max.y));

  // One whole drag state for this frame; a released drag ends with it.
  int state, beginX, beginY, endX, endY;
  bool firstMove;
  {
    // Taken under the lock so that a press or release in between cannot pair one drag's begin with
    // another's end. The state is copied before a release clears it, so this frame still applies
    // the final position.
    std::lock_guard lock(mDragMutex);
    state = mState.load();
    beginX = mBeginX.load();
    beginY = mBeginY.load();
    endX = mEndX.load();
    endY = mEndY.load();
    firstMove = state != kHandleNone && state <= kHandleRotate && mFirstMove.exchange(0) == 1;
    if (mReleased.exchange(0) == 1) mState.store(kHandleNone);
  }
  if (state == kHandleWheel) {
    const int dz = mDz.exchange(0);
    // The collected steps are applied together or not at all: at depth -4.8 one step nearer gives
    // -4.9 and is taken, while three would give -5.1 and are discarded.
    if (dz != 0 && layer->z + translateZ + kWheelStep * dz > kNearestDepth) {
      writeValue(*layer, KeyFrameValueTranslateZ, translateZ + kWheelStep * dz);
    }
    return true;
  }
  if (state == kHandleNone || state > kHandleRotate) return true;

  TPoint3d p0, p1;
  // Noted once per drag. Later frames add the whole movement to these values, so an unchanged
  // pointer does not add to the change frame after frame.
  if (firstMove) {
    mBeginTranslateX = translateX + layer->fTranslateX;
    mBeginTranslateY = translateY;
    mBeginScaleX = layer->GetKeyFrameValue(KeyFrameValueScaleX);
    mBeginScaleY = layer->GetKeyFrameValue(KeyFrameValueScaleY);
    mBeginAngle = angle;
  }
  if (!UnProjectPoint({double(beginX), double(windowHeight - beginY - 1), wz}, mViewMatrix, mProjMatrix, mViewport,
                      p0) ||
      !UnProjectPoint({double(endX), double(windowHeight - endY - 1), wz}, mViewMatrix, mProjMatrix, mViewport,
                      p1)) {
    return true;
  }

  if (state == kHandleMove) {
    // The start value includes fTranslateX and the current one is subtracted again, so the layer
    // stays with the pointer even if fTranslateX changes during the drag.
    writeValue(*layer, KeyFrameValueTranslateX, (p1.x - p0.x) + mBeginTranslateX - layer->fTranslateX);
    writeValue(*layer, KeyFrameValueTranslateY, (p1.y - p0.y) + mBeginTranslateY);
    return true;
  }

  const double aw = double(box.max.x) - box.min.x;
  const double ah = double(box.max.y) - box.min.y;
  const auto pointerAngle = [&] {
    return -kRadiansToDegrees * getAngle(2 * (p1.x - cx) / aw, 2 * (p1.y - cy) / ah);
  };
  if (firstMove) mBeginPosAngle = pointerAngle();
  const double p = pointerAngle();
  // The movement is turned back into the layer's own axes, then divided by half the box's size,
  // since scaling works from the centre. Unrotated, with a box 4 wide, moving 1 to the right gives
  // sx 0.5: a scale of 1 becomes 1.5 and the edge moves from 2 to 3.
  const double beta = -mRotateAngleOXY.load() * kDegreesToRadians;
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  const double sx = 2 * (std::cos(beta) * dx - std::sin(beta) * dy) / aw;
  const double sy = 2 * (std::sin(beta) * dx + std::cos(beta) * dy) / ah;

  if (state == kHandleRotate) {
    // Only the change of the pointer's angle counts, so grabbing the knob off its centre makes no
    // jump: from 10 to 25 degrees turns a layer at 30 to 45.
    writeValue(*layer, KeyFrameValueAngleOXY, p - mBeginPosAngle + mBeginAngle);
    return true;
  }
  const THandleScales s = ScaleByHandle(state, mBeginScaleX, mBeginScaleY, sx, sy, layer->mSaveProportion);
  if (s.hasScaleY) writeValue(*layer, KeyFrameValueScaleY, s.ScaleY);
  if (s.hasScaleX) writeValue(*layer, KeyFrameValueScaleX, s.ScaleX);
  return true;
}

void TLayerSelected::render(const TAABB2& /*screenBox*/, const TAABB2& /*ramkaBox*/) {
  TLayer* layer = editableLayer();
  if (layer == nullptr || layer->z == 0) return;
  // The view must be read before drawOverlay() replaces the viewport and matrices. With the camera
  // in use the box is still updated, but nothing is drawn.
  if (!applyView(readGlView())) return;
  if (!UseCamera.load()) drawOverlay();
}

void TLayerSelected::drawOverlay() const {
  const int windowWidth = mScreen.windowWidth.load();
  const int windowHeight = mScreen.windowHeight.load();
  // A zero width or height would give glOrtho an empty range, which OpenGL rejects.
  if (windowWidth <= 0 || windowHeight <= 0) return;

  GLint oldViewport[4];
  glGetIntegerv(GL_VIEWPORT, oldViewport);
  glViewport(0, 0, windowWidth, windowHeight);
  const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  if (depthTest) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  }

  const double x0 = mAabb.min.x, y0 = mAabb.min.y, x1 = mAabb.max.x, y1 = mAabb.max.y;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Bottom and top are swapped so that one unit is one window pixel with rows counted downwards,
  // as in mAabb.
  glOrtho(0, windowWidth, windowHeight, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // OpenGL applies the last of these to a vertex first: the centre goes to the origin, is rotated
  // there and moved back. HandleAt() undoes this same rotation.
  glTranslated(cx, cy, 0);
  glRotated(mRotateAngleOXY.load(), 0, 0, 1);
  glTranslated(-cx, -cy, 0);
  glDisable(GL_TEXTURE_2D);

  const auto square = [](double left, double top) {
    glBegin(GL_LINE_LOOP);
    glVertex2d(left, top + 10);
    glVertex2d(left + 10, top + 10);
    glVertex2d(left + 10, top);
    glVertex2d(left, top);
    glEnd();
  };
  glColor3d(0, 1, 0);
  glBegin(GL_LINE_LOOP);
  glVertex2d(x0, y1);
  glVertex2d(x1, y1);
  glVertex2d(x1, y0);
  glVertex2d(x0, y0);
  glEnd();
  square(x0, y0);
  square(x1 - 10, y0);
  square(x0, y1 - 10);
  square(x1 - 10, y1 - 10);
  square(cx - 5, y0);
  square(cx - 5, y1 - 10);
  square(x0, cy - 5);
  square(x1 - 10, cy - 5);
  const double k = y0 - kKnobLift * mScreen.height.load();
  glBegin(GL_LINES);
  glVertex2d(cx, y0);
  glVertex2d(cx, k);
  glEnd();

  constexpr double kKnobRadius = 7.5;
  constexpr int kKnobSteps = 30;
  const auto knobPoint = [&](int i) {
    const double a = 2 * std::numbers::pi * i / kKnobSteps;
    glVertex2d(cx + kKnobRadius * std::sin(a), k - kKnobRadius * std::cos(a));
  };
  glColor3d(1, 1, 0);
  glBegin(GL_TRIANGLE_FAN);
  glVertex2d(cx, k);
  // The last step repeats the first point, which closes the disc.
  for (int i = 0; i <= kKnobSteps; ++i) knobPoint(i);
  glEnd();
  glColor3d(0, 1, 0);
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i <= kKnobSteps; ++i) knobPoint(i);
  glEnd();

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  if (depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }
  // The next frame's view is read from OpenGL, so the scene's viewport has to be back in place by
  // then.
  glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
}

}  // namespace zt::engine
