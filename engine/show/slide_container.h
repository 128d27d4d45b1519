#pragma once
// The show: the ordered slides, the one lock that the UI thread and both
// render threads share, the show's aspect and reference canvas, the slide
// timing (begin times, total length, slide at a time), the render entry point
// each render thread calls once per frame, and the edits the slide editor
// applies to the selected slide.
//
// Timing. Slide 0 begins at 0; slide i begins where slide i - 1 ends minus
// the length of the transition out of slide i - 1, so consecutive slides
// overlap by that transition. A slide counts as current until the transition
// out of it has ended.
//
// Texture references. While slides are drawn the show keeps exactly one
// reference per GPU slot on the slide it draws and one on the slide after it,
// so that their pictures are requested before they are needed and the
// pictures of passed slides can leave the GPU. The show remembers which
// slides hold its references; structural edits hand them back before a slide
// is freed and re-take them for the slide being drawn, so an edit can never
// make a later move release references the show did not take. Every move of
// the references also lets the layers of the slides that no slot holds free
// their geometry (TSlide::dropUndrawnGeometry): the slides about to be drawn
// place theirs again as they are taken, ahead of the frames that show them.
//
// Threads and locks. The lock is re-entrant: a render thread holds it for a
// whole frame, the UI thread for every structural change (through the
// locking operations below, or with beginLock ... endLock or a TShowLock
// around several of them). Lock order: the show, then a texture manager, then
// the path registry. While a thread holds the lock the texture managers know
// it (show_lock_state.h). The selection, the aspect, the viewport fields and
// the flags are atomic because they are set and read outside the lock; the
// loader thread reads GetAspect without the lock.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/screen_place.h"
#include "engine/gpu/aabb2.h"
#include "engine/base/annotated_mutex.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide_animation.h"
#include "engine/gpu/texture_id.h"
#include "engine/gpu/vectors.h"

namespace zt::engine {

class TGeometryAnimation;
class TLayer;
class TSlide;
class TTexture;
class TTransitionGraphics;
struct TCaptureTarget;

// A loaded gradient mask: its handle in the texture managers and the sizes of
// the picture and of its power-of-two texture.
struct TGradientMask {
  std::uint32_t ID = kNoTextureID;
  std::uint32_t group = kNoTextureID;
  std::uint32_t width = 0, height = 0, width2 = 0, height2 = 0;
  TID id() const { return TID{ID, group}; }
};

// The reference canvas of a show in pixels.
struct TCanvasSize {
  int x = 0;
  int y = 0;
  friend bool operator==(const TCanvasSize&, const TCanvasSize&) = default;
};

// The transition meshes the show makes with itself; gradient masks add more.
inline constexpr std::size_t kShowGeometryAnimationCount = 17;

// Aspect kinds: 0 = 4:3, 1 = 5:4, 2 = 16:9 (the default), 3 = 16:10,
// 4 = 5:3, 5 = 3:2; any other kind answers as kind 0.
inline constexpr int kDefaultAspectType = 2;
// Width to height of an aspect kind.
double AspectOfType(int aType);
// The reference canvas of an aspect kind: 1600 pixels wide (3:2 is
// 1600 x 1068).
TCanvasSize CanvasSizeOfType(int aType);

// What a frame of the show asks of the graphics library. The show's own
// drawing goes through it so that the show's logic runs without a GL
// context; OpenGLShowGraphics is the real one.
class TShowGraphics {
 public:
  virtual ~TShowGraphics() = default;
  // Reads and clears the last error (glGetError).
  virtual std::uint32_t takeError() = 0;
  // Blending on with source alpha / one minus source alpha.
  virtual void enableBlending() = 0;
  // The current model-view and projection matrices and the viewport.
  virtual TViewState readViewState() = 0;
  // Draws one slide directly (TSlide::render with the same arguments).
  virtual void drawSlide(TSlide& slide, bool aUseClipPlanes, int aGpuNum, double aTime, double aBeginTime,
                         double aEndTime, const TAABB2& screenBox, const TAABB2& ramkaBox) = 0;
};

// The OpenGL implementation (one shared, stateless instance).
TShowGraphics& OpenGLShowGraphics();

// Graphics that draw nothing and see no error and no view: for a show that
// is only filled, read and written (documents without a display, tests,
// benchmarks).
class TSilentShowGraphics final : public TShowGraphics {
 public:
  std::uint32_t takeError() override { return 0; }
  void enableBlending() override {}
  TViewState readViewState() override { return {}; }
  void drawSlide(TSlide&, bool, int, double, double, double, const TAABB2&, const TAABB2&) override {}
};

class TSlideContainer {
 public:
  // GPU slot of the slide editor; every other slot is a preview.
  static constexpr int kEditorGpu = 1;
  // GPU slot of the main preview.
  static constexpr int kPreviewGpu = 0;

  // One empty slide, the aspect 16:9, the selection on slide 0 and no slide
  // drawn yet. A null graphics means OpenGL.
  explicit TSlideContainer(TShowGraphics* graphics = nullptr);
  ~TSlideContainer();
  TSlideContainer(const TSlideContainer&) = delete;
  TSlideContainer& operator=(const TSlideContainer&) = delete;

  // Render thread, as it ends (context current): frees the GL texture of the
  // capture texture when it holds one.
  void Release();

  // --- the lock -------------------------------------------------------------

  // The lock stays held past these calls, which the analysis of a single
  // function cannot follow.
  void beginLock() ZT_NO_THREAD_SAFETY_ANALYSIS;
  void endLock() ZT_NO_THREAD_SAFETY_ANALYSIS;
  // The same, so that std::lock_guard and std::unique_lock work.
  void lock() { beginLock(); }
  void unlock() { endLock(); }
  // Takes the lock only when no thread holds it, this one included (a
  // thread that holds it may be inside a change, serving events); never
  // waits. True when taken: endLock releases it.
  bool TryEnter() ZT_NO_THREAD_SAFETY_ANALYSIS;
  // How often a thread other than a render loop's let go of the lock:
  // whatever a frame shows may have changed since a frame drawn at a smaller
  // count. A paused preview draws again only when this moved (or its clock
  // or viewport did).
  std::uint64_t ChangeRound() const { return changeRound_.load(std::memory_order_acquire); }

  // --- the slide list -------------------------------------------------------

  int Count() const { return static_cast<int>(mItems.size()); }
  // The slide at Index (no lock); null outside the list.
  TSlide* Get(int Index) const;
  TSlide* GetItems(int Index) const { return Get(Index); }
  // The slide's index in the list (no lock), -1 when it is none of its slides.
  int IndexOf(const TSlide* slide) const;
  // Under the lock, puts aValue at Index and frees the slide that was there.
  // Nothing (aValue is freed) for an index outside the list or a null slide.
  void SetItems(int Index, std::unique_ptr<TSlide> aValue);
  // Under the lock, appends a slide (the show owns it); its index, -1 for
  // null.
  int Add(std::unique_ptr<TSlide> aValue);
  int AddSlide(std::unique_ptr<TSlide> aValue) { return Add(std::move(aValue)); }
  // Under the lock, inserts a slide at Index (0..Count); false (aValue is
  // freed) otherwise. The slide being drawn stays the one drawn.
  bool InsertSlide(int Index, std::unique_ptr<TSlide> aValue);
  // Nothing outside the list. Under the lock: the slide hands back the show's
  // texture references; the only slide loses its layers and stays, any other
  // is freed. The selection and the slide being drawn stay within the list.
  void DeleteSlide(int aValue);
  // Under the lock: the selection goes to 0 and every slide is freed (the
  // show may end empty; it then renders nothing). The next render takes its
  // references as the first one does.
  void Clear();

  // --- selection and timing -------------------------------------------------

  // Selects aValue when it lies in 0..Count-1.
  void SetSelectedSlide(int aValue);
  // The selected slide's index, 0 when the selection lies outside the list.
  int GetSelectedSlide() const;
  // The selected slide, null when the selection lies outside the list.
  TSlide* getCurrentSlide() const;
  // The slide the render threads drew last (-1 before the first frame).
  int getCurrentRenderSlide() const { return mCurrentRenderNum.load(); }
  // Under the lock: every slide's begin time and the show's length.
  void updateSlideTime();
  // The show's length in milliseconds, rounded.
  int GetTimeInMs() const;
  // The slide current at Time: 0 with one slide; otherwise the first slide
  // whose transition out ends after Time, else the last; the slide drawn
  // last for an empty show.
  int GetSlideAtTime(double Time) const;
  double GetAspect() const { return AspectOfType(mAspect.load()); }
  int GetAspectType() const { return mAspect.load(); }
  void SetAspect(int aspect) { mAspect.store(aspect); }
  TCanvasSize GetCanvasSize() const { return CanvasSizeOfType(mAspect.load()); }

  // --- edits of the selected slide (nothing without a selected slide) -------

  // Under the lock, the transition by display name.
  void setAnimation(std::string_view aStr);
  // Under the lock, the slide's length / its transition's length in seconds.
  void setTimeLength(double aTime);
  void setAnimationLength(double aTime);
  void SortCurrentSlide();
  // Under the lock, adds the layer (the slide owns it); its index, -1 (the
  // layer freed) without a selected slide.
  int AddLayer(std::unique_ptr<TLayer> aValue);
  // Under the lock: the slide's first "background" layer takes a copy of
  // aValue, rebuilds its geometry, and aValue is freed; without such a layer
  // aValue is added and its geometry built.
  void ChangeBackgroundLayers(std::unique_ptr<TLayer> aValue);
  void DeleteSelectedLayer();
  void DeleteSelectedKeyFrameLayer(int aNum);
  // No lock.
  int getSelectedLayer() const;
  bool wasAddOrDeleteLayer();
  // Under the lock, when aNum < the slide's layer count: selects that layer
  // (negative deselects); larger values are ignored.
  void setSelectedLayer(int aNum);
  void handleWheel(int x, int y, int wheel);
  // No lock (they only touch atomic fields); 0 without a selected slide.
  int handleMove(int x, int y, double& Angle);
  int handleButtonLeft(int x, int y, bool state);

  // The viewport (origin and size) inside the window and the window size;
  // stored, then passed to every slide (under the lock).
  void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight);
  // Under the lock: the slot-0 texture manager's path list becomes the
  // lower-cased picture paths of the photo layers ("image" picture layers),
  // in slide and layer order, each once, empty paths left out.
  void UpdatePathList();

  // --- rendering (render threads only) --------------------------------------

  // One frame for GPU slot aGpuNum at show time aTime (seconds), with the
  // frame's camera already set: finds the world box, picks the slide (by
  // time while the slot's clock runs, the selected slide while it stands at
  // 0, the slide drawn last in the editor), moves the texture references and
  // draws. True when every needed picture was resident; an empty show draws
  // nothing and answers true. aEdit is not used.
  bool render(int aGpuNum, double aTime, int aEdit = 0);
  // Slide num's pictures (and its gradient mask) are resident on gpuNum;
  // true outside the list.
  bool wasLoad(double aTime, int num, int gpuNum);
  // wasLoad of the slide drawn last and, with more than one slide, of the one
  // after it (the first after the last).
  bool wasLoadTextures(int aGpuNum, double aTime);

  // One frame of the playing show with the slide drawn last at its local
  // time aTime (aTimeGlobal the show time): that slide alone, or during the
  // last mAnimationLength seconds of it the transition into the next slide
  // (into the background after the last one) at the eased progress. Slots
  // other than 0 draw the slide alone.
  void animation(int aGpuNum, double aTime, double aTimeGlobal);
  // Draws aNext at its own local time for the current slide's local time
  // aTime (0 before it begins).
  void renderNext(int aGpuNum, double aTime, TSlide& aNext);
  // The quad of mSlideAnimationBackgroundColor over the world box.
  void renderBackground();
  // Captures into mFirstRenderTexture: viewport (0, 0, w, h) and a clear;
  // the copy of the drawn w x h and the letter-boxed viewport again (with
  // another clear); and a whole capture of num at the viewport's size (the
  // background colour for null). The capture texture is made at its
  // power-of-two size first.
  void beforeRenderToTexture(int aWidth, int aHeight);
  void afterRenderToTexture();
  void renderToTexture(TSlide* num, int aGpuNum, double aTime);
  // UI thread, under the lock: makes the picture aStr the gradient mask of
  // slide current (the table holds each picture once) and returns its index
  // in mMasks; -1 (nothing changed) for a slide outside the list. A picture
  // that cannot be registered on both slots keeps sizes of 0, and its
  // transition draws as a cut.
  int loadGradientMask(int current, const std::string& aStr);
  // The mask of slide num can be drawn on the slot now: registered, sized
  // and resident.
  bool isMaskUsable(int num, int aGpuNum) const;
  // Whether slide aNum is drawn with clip planes: its own transition or the
  // one into it moves whole slides; false for a negative index.
  bool useClipPlanes(int aNum) const;

  // Slides that hold the show's render references on a slot (for the tests'
  // and the diagnostics' eyes); null entries hold none.
  std::array<const TSlide*, 2> renderReferences(int aGpuNum) const;
  // The application's hold on a slot's pictures, for a change of the slides:
  // every slide that holds references for the show on that slot (the
  // selected slide and the one after it, the slide being drawn and the one
  // after it) hands them back, so that the pictures its layers have before
  // the change lose exactly the references they took. Under the lock.
  void releaseHeldTextures(int aGpuNum);
  // After the change: slide aIndex and the one after it (where they exist)
  // take references for the application, and the slide being drawn and the
  // one after it take theirs again, each from the pictures its layers have
  // now; the references held before are handed back first. Under the lock.
  void holdTextures(int aGpuNum, int aIndex);
  // Slides that hold the application's references on a slot (for the
  // tests' eyes); null entries hold none.
  std::array<const TSlide*, 2> heldTextures(int aGpuNum) const;

  // --- fields ---------------------------------------------------------------

  TAABB2 mBox;  // the world box: what the letter-boxed viewport shows of the plane z = -5
  std::atomic<int> mAspect{kDefaultAspectType};
  std::uint32_t error = 0;  // last graphics error (diagnostics)
  std::atomic<int> mCurrentNum{0};
  std::atomic<int> mCurrentRenderNum{-1};
  std::unique_ptr<TSlide> mBackroundSlide;  // an empty slide nothing draws
  TMatrix4d mViewMatrix{};
  TMatrix4d mProjMatrix{};
  TViewport mViewport{};
  std::atomic<int> mWasResize{0};
  int mScreenWidth2 = 1, mScreenHeight2 = 1;  // powers of two not below the viewport size
  double mMinX = 0, mMinY = 0, minZ = 0, mMaxX = 0, mMaxY = 0, mMaxZ = 0;
  double mCenterX = 0, mCenterY = 0, mCenterZ = 0;
  TAABB2 mRamkaBox;  // the frame's inner rectangle in fractions of the screen
  TAABB2 mNewBox;    // the world box of the current frame before it is compared
  TVector3 mSlideAnimationBackgroundColor{0, 0, 0};
  double m3DBarabanAngle = 35, m3DBarabanRadius = 15, m3DBarabanRadiusY = 0, m3DBarabanRadiusZ = 2;
  double m3DMoveRadius = 10, m3DMoveRadiusY = 0;
  // The transition meshes: the 17 made with the show (Line, Line2, Line3,
  // Line4, DoubleLine, DoubleLine2, FourLine, the growing and the shrinking
  // Circle, MozaikBox, MozaikRomb, MozaikAngle, JaluzeVert, JaluzeHor, Blur,
  // Page, Rulon), then one per gradient mask.
  std::vector<std::unique_ptr<TGeometryAnimation>> mAnimations;
  std::atomic<bool> mAntialiasing{false};
  std::unique_ptr<TTexture> mFirstRenderTexture;  // holds a captured slide during transitions
  std::atomic<double> mAllTime{0};                // the show's length in seconds
  TScreenPlace mScreen;  // the viewport inside the window and the window size
  std::vector<TGradientMask> mMasks;
  int mJustRenderToTexture = 0;
  std::atomic<bool> mRepeat{false};  // the preview does not stop at the end of the show
  std::atomic<bool> mKeys{false};    // the preview pauses at the end of each slide
  double mBeginAnimationLength = 0;
  TSlideAnimation mBeginAnimation = saAlpha;
  double mLayerBorderClientBeginX = 0, mLayerBorderClientEndX = 1;
  double mLayerBorderClientBeginY = 0, mLayerBorderClientEndY = 1;
  std::uint32_t mLayerBorderAlias = 0;
  TID mLayerBorderImage, mLayerBorderMask;
  std::uint32_t mLayerBorderWidth = 0, mLayerBorderHeight = 0, mLayerBorderWidth2 = 0, mLayerBorderHeight2 = 0;
  std::uint32_t mLayerBorderMaskWidth = 0, mLayerBorderMaskHeight = 0, mLayerBorderMaskWidth2 = 0,
                mLayerBorderMaskHeight2 = 0;
  std::atomic<int> mTimeExactly{0};  // every render thread draws exactly at its clock's time

 private:
  using RenderReferences = std::array<TSlide*, 2>;

  // Takes references on slide n and the one after it (when they exist) on
  // the slot, then hands back the references the slot held before.
  void moveRenderReferences(int aGpuNum, int n);
  // The same for one pair of holders.
  void moveReferences(RenderReferences& held, int aGpuNum, int n);
  // Hands back every reference slide holds for the show.
  void forgetSlide(const TSlide* slide);
  // After a structural edit: the slide being drawn stays within the list and
  // every slot that holds references holds them on it and the one after it.
  void retakeRenderReferences();
  // The world box and what depends on it, from the frame's view.
  void updateWorldBox();
  // The world box changed: the transition meshes are rebuilt at their next
  // use.
  void onWorldBoxChanged();
  // Draws slide num directly at the local time of slide timing.
  void drawDirect(int aGpuNum, int num, const TSlide& timing, double aTime);
  // The capture's viewport and power-of-two size of the current frame.
  TCaptureTarget captureTarget() const;
  TTransitionGraphics& transitionGraphics();

  TShowGraphics* graphics_;
  std::unique_ptr<TTransitionGraphics> transitionGraphics_;  // made at the first transition frame
  std::array<int, 2> justCaptured_{1, 1};  // the size beforeRenderToTexture drew at
  TRecursiveMutex mCS;
  std::atomic<std::uint64_t> changeRound_{0};
  std::vector<std::unique_ptr<TSlide>> mItems;
  std::array<RenderReferences, kGpuSlotCount> renderRefs_{};
  // The application's references (holdTextures), kept by slide as the
  // render references are: a slide hands back only what it took, whatever
  // happened to the list in between.
  std::array<RenderReferences, kGpuSlotCount> heldRefs_{};
};

// Marks the calling thread as a render loop's for the rest of its life:
// what it does under the show's lock (its frames) changes nothing a frame
// shows, so its releases of the lock are not counted by ChangeRound.
void MarkRenderLoopThread();

// Holds the show's lock for its lifetime.
class TShowLock {
 public:
  explicit TShowLock(TSlideContainer& show) : show_(show) { show_.beginLock(); }
  ~TShowLock() { show_.endLock(); }
  TShowLock(const TShowLock&) = delete;
  TShowLock& operator=(const TShowLock&) = delete;

 private:
  TSlideContainer& show_;
};

// The show of the process. The table owns nothing: whoever creates the show
// stores it here and clears the entry before freeing it, after the render
// threads ended.
extern std::atomic<TSlideContainer*> SlideShow;

}  // namespace zt::engine
