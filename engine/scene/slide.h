#pragma once
// One slide of the show: an ordered list of layers (a small 3D scene) with
// the slide's duration, its begin time in the show, the transition into the
// next slide with its easing, its sound, its style and its preview picture.
// It draws itself for one GPU slot at a slide-local time and keeps its layers
// in painter's order: ascending render level, and within a level from far to
// near. In the slide editor (GPU slot 1) it also picks the layer under a
// mouse press and draws the editing handles.
//
// Threads: the UI thread changes a slide only inside the show's lock, and the
// render threads draw it inside the same lock. resize, setSelected, the mouse
// operations and the flags below are also used by the UI outside the lock,
// so they are atomic.
//
// Layers are told apart by their role name: "background" layers are drawn
// first, "camera" layers move the scene drawn after them (on slot 0 and in
// camera mode), "ramka" layers (the show's decorative frame) are updated but
// never drawn here; everything else is drawn with its shadow in list order.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/screen_place.h"
#include "engine/gpu/aabb2.h"
#include "engine/animation/easing.h"
#include "engine/scene/editing_handles.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide_animation.h"
#include "engine/scene/slide_sound.h"

namespace zt::imaging {
class PackedPicture;
}

namespace zt::engine {

class TLayer;

// The version of the slide format that new slides have.
inline constexpr int kSlideEngineVersion = 3;
inline constexpr double kDefaultSlideLength = 5.0;
inline constexpr double kDefaultTransitionLength = 2.0;

class TSlide {
 public:
  TSlide();
  ~TSlide();
  TSlide(const TSlide&) = delete;
  TSlide& operator=(const TSlide&) = delete;

  // Copies from el: with CopySettings the timing, the transition with its
  // easing mode, mask and parameters, the preview picture (shared, not
  // duplicated), the sound, and the style; with CopyLayers the layers are
  // replaced by copies of el's, each resized to el's viewport and with its
  // geometry built.
  void Copy(const TSlide& el, bool CopySettings, bool CopyLayers);
  // The timing, the transition kind and mask, and copies of el's layers; no
  // resize, no geometry.
  void CopyBatches(const TSlide& el);

  // Draws the slide on GPU slot aGpuNum at the slide-local time aTime of the
  // span aBeginTime..aEndTime. Slot 0 draws nothing until every layer's
  // pictures are resident; slot 1 (the editor) draws anyway, resolves a
  // pending pick first and draws the handles last. With aUseClipPlanes
  // (slots other than 1) drawing is held inside the world box.
  void render(bool aUseClipPlanes, int aGpuNum, double aTime, double aBeginTime, double aEndTime,
              const TAABB2& screenBox, const TAABB2& ramkaBox);

  void AddRef(int aGpuNum);
  void Release(int aGpuNum);
  // Every layer no holder takes frees what it placed in the geometry
  // containers (TLayer::dropUndrawnGeometry); drawing places it again.
  void dropUndrawnGeometry();
  // Every layer's pictures are resident; true without layers. Asks every
  // layer, so that each missing picture is requested.
  bool wasLoad(double aTime, int aGpuNum);
  void updateGeometry(int aGpuNum, const TAABB2& screenBox);
  // The viewport (origin and size) inside the window and the window size;
  // passed on to the handles and every layer.
  void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight);
  void SetGlobalAlpha(double aAlpha);

  // The layer list. Out-of-range indices read null and change nothing.
  int Count() const { return static_cast<int>(mItems.size()); }
  TLayer* GetItems(int Index) const;
  void SetItems(int Index, std::unique_ptr<TLayer> aValue);
  // Appends, sorts and returns the layer's index after sorting; -1 for null.
  int Add(std::unique_ptr<TLayer> aValue);
  // Appends without sorting and returns the index; -1 for null.
  int AddWithoutSort(std::unique_ptr<TLayer> aValue);
  // Deletes (frees) the layer at Index. The selection follows its layer.
  void Delete(int Index);
  // Frees every layer and deselects.
  void Clear();
  // Painter's order: ascending render level; within a level the farther
  // layer (greater TranslateZ + z) first. The selection follows its layer.
  void Sort();

  int getSelected() const { return mSelectedItem.load(); }
  // Selects the layer at aNum; outside the list deselects (-1).
  void setSelected(int aNum);
  TLayer* GetCurrentLayer() const;
  bool isSelectedLayer() const;
  // Deletes the selected layer; nothing without a selection.
  void DeleteSelected();
  // Key frames are deleted by the layers themselves: nothing to do here.
  void DeleteSelectedKeyFrame(int aNum);
  // Whether a layer was added, deleted or re-sorted since the last call.
  bool wasAddOrDelete();

  std::string_view GetAnimationString() const;
  // Selects the transition whose display name equals aName exactly; no
  // change when none does.
  void SetAnimation(std::string_view aName);
  // Index of the first camera layer, -1 when none.
  int FoundCameraLayer() const;
  // The layer under (x, y) in viewport pixels by the layers' rectangles on
  // the screen, background and frame excluded: of all hits the one of the
  // greatest render level, the first in the list among equal levels.
  TLayer* GetLayerAtPos(const TAABB2& screenBox, int x, int y) const;
  // The transition moves whole slides and needs clip planes.
  bool useClipPlanes() const;
  void beginClipPlanes(int aGpuNum, const TAABB2& screenBox);
  void endClipPlanes(int aGpuNum);

  void handleWheel(int x, int y, int wheel);
  int handleMove(int x, int y, double& Angle);
  // A press (other than on the rotation knob) asks the next editor frame to
  // pick the layer under it.
  int handleButtonLeft(int x, int y, bool state);

  // Editor picking on the captured view: the nearest layer whose projected
  // box holds the press point wins, of equally near ones the later in the
  // list. A picked layer without a selected key frame is not given to the
  // handles. render calls it when a press waits on slot 1.
  void pickAtPress();

  int EngineVersion = kSlideEngineVersion;
  TSlideAudio AudioParams;
  bool Styled = false;
  std::string StyleName;
  double mTimeLength = kDefaultSlideLength;  // seconds
  double mBeginTime = 0;                     // seconds into the show; set by the show
  double mAnimationLength = kDefaultTransitionLength;
  TSlideAnimation mAnimation = saEmpty;
  std::span<const std::string_view, kSlideAnimationCount> mAnimationStr{kSlideAnimationNames};
  std::array<double, 4> mAnimationParam{};
  int mGradientNum = -1;
  // The last OpenGL error seen while drawing (diagnostics only).
  std::uint32_t error = 0;
  TLayerSelected mSelected;
  bool mIsEffectApply = false;
  TVrxEasing mTimeEasing;
  // A press in the editor waits to be resolved into a pick.
  std::atomic<int> mUpdateSelected{0};
  // Scratch: the projected box of the layer being tested while picking.
  TAABB2 mAabb;
  std::atomic<int> mBeginX{0}, mBeginY{0};
  TMatrix4d mViewMatrix{};
  TMatrix4d mProjMatrix{};
  TViewport mViewport{};
  // 1 after resize until the editor captured the view again.
  std::atomic<int> mWasResize{0};
  TScreenPlace mScreen;  // the viewport inside the window and the window size
  std::atomic<int> mWasChange{1};
  std::atomic<int> mSelectedItem{-1};
  double mAlpha = 1.0;
  std::array<double, 4> mClipPlanes0{}, mClipPlanes1{}, mClipPlanes2{}, mClipPlanes3{};
  bool Modified = false;
  // The preview picture, packed: the bytes a save writes as they are, and
  // the bytes the project file held when it was read. Copies of a slide
  // share it; it lives as long as anyone holds it. Unpack it for its pixels.
  std::shared_ptr<imaging::PackedPicture> PreviewBitmap;
  // The editor works through the slide's camera layer.
  std::atomic<bool> UseCamera{false};

 private:
  // Replaces the layers by copies of el's (each of its kind, settings copied,
  // no meshes yet) and returns the copies in order.
  std::vector<TLayer*> copyLayersOf(const TSlide& el);
  int indexOf(const TLayer* layer) const;
  void reselectAfterReorder();

  std::vector<std::unique_ptr<TLayer>> mItems;
};

}  // namespace zt::engine
