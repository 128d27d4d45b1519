#pragma once
// The editing handles of the slide editor: a frame around the layer under
// edit with eight resize handles and a rotation knob, drawn over the scene in
// window pixels. Every frame the layer's box is projected to the window; the
// mouse pointer is tested against the handles, a drag becomes new values of
// the layer's selected key frame (move, uniform or one-sided scale, rotation)
// and the wheel moves the layer in depth. The handles work only while the
// play head is on one of the layer's key frames: that key frame is edited.
//
// Threads: the UI thread calls resize, setLayer, the three mouse operations
// and hitTest; the editor's render thread calls render at the end of each
// frame, inside the show's lock. Every field that both touch is atomic.
//
// Mouse coordinates are window pixels with y down (rows from the top).
// OpenGL's window y counts from the bottom, so a row r is window y
// (mScreen.windowHeight - r - 1) and back.
//
// No value that is not finite is ever written into a key frame: a pointer at
// the layer's centre or a box without width or height gives undefined angles
// or scales, and such a value is simply not written.

#include <atomic>
#include <mutex>

#include "engine/base/screen_place.h"
#include "engine/gpu/aabb2.h"
#include "engine/scene/projection.h"

namespace zt::engine {

class TLayer;

// What lies under the pointer, and the kind of a running drag (mState).
enum THandleCode : int {
  kHandleNone = 0,
  kHandleMove = 1,  // inside the frame
  kHandleTopLeft = 2,
  kHandleTopRight = 3,
  kHandleBottomLeft = 4,
  kHandleBottomRight = 5,
  kHandleTop = 6,  // middles of the edges
  kHandleBottom = 7,
  kHandleLeft = 8,
  kHandleRight = 9,
  kHandleWheel = 10,   // a drag state only: the wheel was turned
  kHandleRotate = 11,  // the rotation knob above the frame
};

// The frame in whole window pixels (y down).
struct THandleBox {
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The handle under (x, y) for the frame turned by angleDegrees about its
// centre, with the rotation knob 0.1 · screenHeight above the frame. The
// pointer is turned back into the frame's unturned axes and truncated; every
// bound is exclusive. Each drawn 10-pixel handle square has a 16 × 16 hit area,
// the knob 24 × 24; a handle near the frame wins over "inside".
int HandleAt(const THandleBox& box, int angleDegrees, int screenHeight, int x, int y);

// New scales for a drag of a resize handle (codes 2..9), from the scales at
// the drag's start (BX, BY) and the drag turned into the layer's axes as a
// change of scale (sx, sy). Corners keep the ratio of the scales and follow
// sx; edges change one scale, and with saveProportion the other in step. A
// scale is given only when the rule that guards it holds and it is finite.
struct THandleScales {
  bool hasScaleX = false, hasScaleY = false;
  double ScaleX = 0, ScaleY = 0;
};
THandleScales ScaleByHandle(int code, double BX, double BY, double sx, double sy, bool saveProportion);

class TLayerSelected {
 public:
  TLayerSelected();
  TLayerSelected(const TLayerSelected&) = delete;
  TLayerSelected& operator=(const TLayerSelected&) = delete;

  // The layer under edit, null for none; not owned.
  void setLayer(TLayer* aSceneObjectPtr) { mSceneObjectPtr.store(aSceneObjectPtr); }
  TLayer* getLayer() const { return mSceneObjectPtr.load(); }

  // The viewport (origin and size) inside the window, and the window size.
  void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight);

  // The handle under (x, y) on the box of the last render; 0 when state is
  // false, in camera mode, or when the layer has no selected key frame.
  int hitTest(int x, int y, bool state);
  // Follows the pointer: the end of a running drag. Answers the handle under
  // the pointer (for the mouse cursor) and the frame's angle; 0 in camera
  // mode, without a layer or without a selected key frame.
  int handleMove(int x, int y, double& Angle);
  // A press starts a drag of the handle under the pointer; a press outside
  // every handle drops the layer. A release ends the drag. Answers the drag
  // state.
  int handleButtonLeft(int x, int y, bool state);
  // One wheel step (the sign of wheel) towards or away from the camera.
  void handleWheel(int x, int y, int wheel);

  // Render thread, after the slide was drawn: reads the viewport and
  // matrices, then applyView, then draws the overlay unless in camera mode.
  void render(const TAABB2& screenBox, const TAABB2& ramkaBox);

  // The frame's work without drawing: projects the layer's box with the given
  // view, applies pending wheel steps and the running drag to the selected
  // key frame. False when there is nothing to edit (no layer, no selected key
  // frame, or a layer at depth 0), so nothing is to be drawn either.
  bool applyView(const TViewState& aView);

  // atan(asinRad / acosRad), less pi when acosRad is negative (radians).
  // Not finite for (0, 0).
  static double getAngle(double asinRad, double acosRad);
  // Places a point of the layer's box like the layer without rotation:
  // moved by the translation, then scaled about (CenterX, CenterY).
  void ModifyCoordinate(double& x, double& y, double& Z, double CenterX, double CenterY,
                        double CenterZ) const;

  // The frame in window pixels (y down), unrotated.
  TAABB2 mAabb;
  std::atomic<int> mMinX{0}, mMinY{0}, mMaxX{0}, mMaxY{0};
  std::atomic<int> mBeginX{0}, mBeginY{0};
  std::atomic<int> mEndX{0}, mEndY{0};
  // Wheel steps not yet applied.
  std::atomic<int> mDz{0};
  // The layer's values, and the pointer's angle about its centre, when the
  // drag's first frame was drawn.
  double mBeginTranslateX = 0, mBeginTranslateY = 0, mBeginScaleX = 0, mBeginScaleY = 0;
  double mBeginAngle = 0, mBeginPosAngle = 0;
  TMatrix4d mViewMatrix{};
  TMatrix4d mProjMatrix{};
  TViewport mViewport{};
  // kViewAtCreation after creation, kViewResized after resize, kViewCurrent
  // once a render read the view of the new viewport.
  static constexpr int kViewCurrent = 0;
  static constexpr int kViewResized = 1;
  static constexpr int kViewAtCreation = 2;
  std::atomic<int> mWasResize{kViewAtCreation};
  // The running drag: a THandleCode, 0 for none.
  std::atomic<int> mState{kHandleNone};
  TScreenPlace mScreen;  // the viewport inside the window and the window size
  // 1 from a press until the drag's first frame stored the begin values.
  std::atomic<int> mFirstMove{0};
  // 1 from a release until the next frame applied the drag's last pointer
  // position and ended the drag: a release that comes before the render
  // thread drew the last move must not lose that move.
  std::atomic<int> mReleased{0};
  // The layer's AngleOXY in whole degrees, refreshed by every render.
  std::atomic<int> mRotateAngleOXY{0};
  // The slide is edited through its camera: no handles, no drags.
  std::atomic<bool> UseCamera{false};

 private:
  // The layer when it has a selected key frame, else null.
  TLayer* editableLayer() const;
  int hitAt(int x, int y) const;
  void drawOverlay() const;

  std::atomic<TLayer*> mSceneObjectPtr{nullptr};
  // The pointer's side (press, move, release) and the render thread's
  // reading of the drag take turns, so a frame sees one whole drag state.
  mutable std::mutex mDragMutex;
};

}  // namespace zt::engine
