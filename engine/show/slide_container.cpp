/*
 * Owns the show's slides and, for each frame a render thread asks for, chooses one of them and
 * draws it through a replaceable graphics interface. Structural edits take the re-entrant lock,
 * change the list, then bring the drawn index and the per-slot texture references back in line
 * with it. A frame runs in a fixed order under the same lock: camera state, world box, choice of
 * slide, move of the references, loading check, drawing. The choice depends on begin times that
 * updateSlideTime computes; the edits here do not call it, so a caller runs it after changing
 * lengths or the list.
 */
#include "engine/show/slide_container.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/base/gpu_slots.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_image.h"
#include "engine/base/numeric.h"
#include "engine/base/show_lock_state.h"
#include "engine/scene/slide.h"
#include "foundation/case_fold.h"
#include "engine/gpu/texture.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/show/transition_meshes.h"
#include "engine/transitions/render_to_texture.h"
#include "engine/transitions/transition_renderer.h"

namespace zt::engine {

std::atomic<TSlideContainer*> SlideShow{nullptr};

namespace {

// The calling thread is a render loop's (MarkRenderLoopThread).
thread_local bool renderLoopThread = false;

// Holds no state, so one instance can serve several render threads: a call acts on whichever GL
// context is current on the calling thread.
class GlShowGraphics final : public TShowGraphics {
 public:
  // glGetError hands out and clears one recorded flag per call, so a second error of another kind
  // can still be waiting afterwards.
  std::uint32_t takeError() override { return glGetError(); }
  void enableBlending() override {
    glEnable(GL_BLEND);
    // Expects colours that are not premultiplied by alpha: a source pixel with alpha 0.25
    // contributes a quarter of its colour and leaves three quarters of what was there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // Reads the fixed-function matrix state, so the caller must have loaded its camera into GL
  // before the frame starts. GL writes four integers and twice sixteen doubles, which the arrays
  // must have room for.
  TViewState readViewState() override {
    TViewState view;
    glGetIntegerv(GL_VIEWPORT, view.viewport.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection.data());
    return view;
  }
  void drawSlide(TSlide& slide, bool aUseClipPlanes, int aGpuNum, double aTime, double aBeginTime,
                 double aEndTime, const TAABB2& screenBox, const TAABB2& ramkaBox) override {
    slide.render(aUseClipPlanes, aGpuNum, aTime, aBeginTime, aEndTime, screenBox, ramkaBox);
  }
};

// Null both for a number outside the slot table and for a slot whose entry is empty, so one null
// test at the caller covers the two cases.
TTextureContainerGroup* textureManager(int aGpuNum) {
  return IsGpuSlot(aGpuNum) ? TEXTURES[std::size_t(aGpuNum)].get() : nullptr;
}


}  // namespace

double AspectOfType(int aType) {
  switch (aType) {
    case 1:
      return 1.25;
    case 2:
      return 16.0 / 9.0;
    case 3:
      return 1.6;
    case 4:
      return 5.0 / 3.0;
    case 5:
      return 1.5;
    default:
      return 4.0 / 3.0;
  }
}

// Each height is 1600 divided by AspectOfType of the same kind, except for kind 5: 1600 / 1.5 is
// about 1066.67, while the canvas is 1068 high. Code that needs the canvas height must therefore
// ask here and not derive it from the aspect.
TCanvasSize CanvasSizeOfType(int aType) {
  switch (aType) {
    case 1:
      return {1600, 1280};
    case 2:
      return {1600, 900};
    case 3:
      return {1600, 1000};
    case 4:
      return {1600, 960};
    case 5:
      return {1600, 1068};
    default:
      return {1600, 1200};
  }
}

// The static is built on the first call, which C++ makes thread-safe, and lives until the program
// exits, so a show may keep a plain pointer to it.
TShowGraphics& OpenGLShowGraphics() {
  static GlShowGraphics graphics;
  return graphics;
}

// ---------------------------------------------------------------------------
// Construction

TSlideContainer::TSlideContainer(TShowGraphics* graphics)
    : graphics_(graphics != nullptr ? graphics : &OpenGLShowGraphics()) {
  mBackroundSlide = std::make_unique<TSlide>();
  // The list starts with one slide so that the initial selection, index 0, names a real slide.
  mItems.push_back(std::make_unique<TSlide>());
  mFirstRenderTexture = std::make_unique<TTexture>();
  mBox.clear();
  mNewBox.clear();
  mRamkaBox.clear();
  mAnimations.reserve(kShowGeometryAnimationCount);
  // The push order fixes each mesh's index in mAnimations, so inserting or reordering a line here
  // shifts the indices of the meshes behind it. kShowGeometryAnimationCount has to change along
  // with the number of pushes.
  mAnimations.push_back(std::make_unique<TGeometryAnimationLine>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationLine2>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationLine3>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationLine4>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationDoubleLine>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationDoubleLine2>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationFourLine>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationCircle>());
  auto shrinking = std::make_unique<TGeometryAnimationCircle>();
  // This flag is the only difference between the two circle meshes; the one pushed before keeps
  // its default direction.
  shrinking->mDirection = false;
  mAnimations.push_back(std::move(shrinking));
  mAnimations.push_back(std::make_unique<TGeometryAnimationMozaikBox>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationMozaikRomb>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationMozaikAngle>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationJaluzeVert>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationJaluzeHor>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationBlur>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationPage>());
  mAnimations.push_back(std::make_unique<TGeometryAnimationRulon>());
}

TSlideContainer::~TSlideContainer() = default;  // after TTransitionGraphics is known

void TSlideContainer::Release() {
  if (mFirstRenderTexture && mFirstRenderTexture->isValid()) mFirstRenderTexture->deallocate();
}

// The note is made after the mutex is taken, and endLock withdraws it before letting the mutex go,
// so a thread is never marked as holder while it does not hold the lock.
void TSlideContainer::beginLock() {
  mCS.lock();
  NoteShowLockTaken();
}

bool TSlideContainer::TryEnter() {
  // Must come before try_lock: the mutex is re-entrant, so try_lock would succeed for a thread
  // that already holds it.
  if (ShowLockHeldByThisThread()) return false;
  if (!mCS.try_lock()) return false;
  NoteShowLockTaken();
  return true;
}

void TSlideContainer::endLock() {
  // Counted before the unlock, so whoever takes the lock next already sees the new value. Nested
  // locks count once per level: DeleteSlide called inside an outer TShowLock adds two. Readers
  // should therefore test whether the count moved, not by how much.
  if (!renderLoopThread) changeRound_.fetch_add(1, std::memory_order_acq_rel);
  NoteShowLockReleased();
  mCS.unlock();
}

void MarkRenderLoopThread() { renderLoopThread = true; }

// ---------------------------------------------------------------------------
// The slide list

int TSlideContainer::IndexOf(const TSlide* slide) const {
  for (int i = 0; i < Count(); ++i) {
    if (mItems[static_cast<std::size_t>(i)].get() == slide) return i;
  }
  return -1;
}

// The pointer is borrowed. SetItems, DeleteSlide and Clear can free the slide behind it, so hold
// the lock for as long as it is used whenever another thread may edit the list.
TSlide* TSlideContainer::Get(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return mItems[std::size_t(Index)].get();
}

void TSlideContainer::SetItems(int Index, std::unique_ptr<TSlide> aValue) {
  if (!aValue) return;
  TShowLock lock(*this);
  if (Index < 0 || Index >= Count()) return;
  // Has to run before the assignment frees the old slide, because the reference tables keep plain
  // pointers. With slide 0 drawn and holders {s0, s1}, replacing s0 leaves {null, s1};
  // retakeRenderReferences then turns that into {new, s1}.
  forgetSlide(mItems[std::size_t(Index)].get());
  mItems[std::size_t(Index)] = std::move(aValue);
  retakeRenderReferences();
}

int TSlideContainer::Add(std::unique_ptr<TSlide> aValue) {
  if (!aValue) return -1;
  TShowLock lock(*this);
  mItems.push_back(std::move(aValue));
  // The appended slide may be the one right after the drawn slide: with slide 2 of 3 drawn, the
  // new index 3 becomes its follower and needs a reference.
  retakeRenderReferences();
  return Count() - 1;
}

bool TSlideContainer::InsertSlide(int Index, std::unique_ptr<TSlide> aValue) {
  if (!aValue) return false;
  TShowLock lock(*this);
  if (Index < 0 || Index > Count()) return false;
  mItems.insert(mItems.begin() + Index, std::move(aValue));
  const int drawn = mCurrentRenderNum.load();
  // An insertion at or before the drawn slide pushes it up one place: drawn 2 and Index 2 give 3.
  // The value -1, nothing drawn yet, stays. The selection is an index and is not shifted, so
  // selection 2 then names the inserted slide.
  if (drawn >= 0 && Index <= drawn) mCurrentRenderNum.store(drawn + 1);
  retakeRenderReferences();
  return true;
}

void TSlideContainer::DeleteSlide(int aValue) {
  TShowLock lock(*this);
  if (aValue < 0 || aValue >= Count()) return;
  TSlide* slide = mItems[std::size_t(aValue)].get();
  forgetSlide(slide);
  // The last remaining slide is emptied instead of erased, so a deletion never leaves the list
  // empty; Clear can.
  if (Count() == 1) {
    slide->Clear();
  } else {
    mItems.erase(mItems.begin() + aValue);
    const int drawn = mCurrentRenderNum.load();
    // With three slides and slide 2 drawn, deleting slide 0 makes the drawn index 1, still the
    // same slide. Deleting the drawn slide itself keeps the index, so its follower takes its
    // place; if it was the last one, the index steps back to the new end.
    if (drawn > aValue) {
      mCurrentRenderNum.store(drawn - 1);
    } else if (drawn >= Count()) {
      mCurrentRenderNum.store(Count() - 1);
    }
  }
  retakeRenderReferences();
  if (mCurrentNum.load() >= Count()) mCurrentNum.store(Count() - 1);
}

void TSlideContainer::Clear() {
  TShowLock lock(*this);
  mCurrentNum.store(0);
  // Slides must hand back their references while they still exist. Holders point only at slides of
  // this list, so after the loop both tables are empty and nothing dangles once the slides are
  // freed.
  for (const auto& slide : mItems) forgetSlide(slide.get());
  mItems.clear();
  mCurrentRenderNum.store(-1);
}

// ---------------------------------------------------------------------------
// Texture references

void TSlideContainer::moveRenderReferences(int aGpuNum, int n) {
  if (!IsGpuSlot(aGpuNum)) return;
  moveReferences(renderRefs_[std::size_t(aGpuNum)], aGpuNum, n);
}

// The new references are taken before the old ones are released, so a slide in both pairs never
// drops to zero in between and its pictures are not given up and requested again. Moving from
// slide 3 to 4 changes {3, 4} into {4, 5}: slide 4 is briefly held twice, slide 3 is let go and
// slide 5 is added. The caller holds the lock.
void TSlideContainer::moveReferences(RenderReferences& held, int aGpuNum, int n) {
  const RenderReferences old = held;
  held = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) {
    // A start of -1 would not mean "no slide", since k = 1 would then reach slide 0. Callers that
    // only want to release pass Count(), which puts both places past the end.
    if (TSlide* slide = Get(n + k)) {
      slide->AddRef(aGpuNum);
      held[std::size_t(k)] = slide;
    }
  }
  for (TSlide* slide : old) {
    if (slide != nullptr) slide->Release(aGpuNum);
  }
  // The geometry of the slides no slot is about to draw is placed again
  // when one takes them.
  for (const auto& slide : mItems) slide->dropUndrawnGeometry();
}

// Clears the application's holders as well as the render holders. retakeRenderReferences restores
// only the render ones; the application's entry stays null until the next holdTextures.
void TSlideContainer::forgetSlide(const TSlide* slide) {
  if (slide == nullptr) return;
  for (int gpu = 0; gpu < kGpuSlotCount; ++gpu) {
    for (auto* pairs : {&renderRefs_, &heldRefs_}) {
      for (TSlide*& holder : (*pairs)[std::size_t(gpu)]) {
        if (holder != slide) continue;
        // Gives back one reference per matching holder: a slide held in both tables on slot 0 is
        // released twice there, because it was taken twice.
        holder->Release(gpu);
        holder = nullptr;
      }
    }
  }
}

// The lock taken here ends with the call. A caller that changes slides between this and
// holdTextures must hold the lock around the whole sequence; otherwise a frame in between finds
// the slot's render holders empty and takes references from half-changed slides.
void TSlideContainer::releaseHeldTextures(int aGpuNum) {
  if (!IsGpuSlot(aGpuNum)) return;
  TShowLock lock(*this);
  for (auto* pairs : {&heldRefs_, &renderRefs_}) {
    for (TSlide*& holder : (*pairs)[std::size_t(aGpuNum)]) {
      if (holder != nullptr) holder->Release(aGpuNum);
      holder = nullptr;
    }
  }
}

void TSlideContainer::holdTextures(int aGpuNum, int aIndex) {
  if (!IsGpuSlot(aGpuNum)) return;
  TShowLock lock(*this);
  // An index outside the list only hands the old references back.
  moveReferences(heldRefs_[std::size_t(aGpuNum)], aGpuNum, aIndex >= 0 ? aIndex : Count());
  // releaseHeldTextures also emptied the render pair, so it is taken again here. Before the first
  // frame the drawn index is -1 and render takes the pair itself.
  const int drawn = mCurrentRenderNum.load();
  if (drawn >= 0 && drawn < Count()) moveRenderReferences(aGpuNum, drawn);
}

// Takes no lock, like renderReferences below, so the caller needs it while render threads or edits
// may be moving the holders.
std::array<const TSlide*, 2> TSlideContainer::heldTextures(int aGpuNum) const {
  if (!IsGpuSlot(aGpuNum)) return {nullptr, nullptr};
  const RenderReferences& held = heldRefs_[std::size_t(aGpuNum)];
  return {held[0], held[1]};
}

void TSlideContainer::retakeRenderReferences() {
  const int count = Count();
  int drawn = mCurrentRenderNum.load();
  if (drawn >= count) {
    drawn = count - 1;
    mCurrentRenderNum.store(drawn);
  }
  for (int gpu = 0; gpu < kGpuSlotCount; ++gpu) {
    const RenderReferences& held = renderRefs_[std::size_t(gpu)];
    // A slot with no holders is either not rendering or has just lost its only slide's references
    // through forgetSlide. Skipping it avoids holding pictures on an idle slot; render takes the
    // pair again when it finds the first holder null.
    if (held[0] == nullptr && held[1] == nullptr) continue;
    // A show without a drawn slide holds nothing: moving to -1 only hands
    // the old references back.
    moveRenderReferences(gpu, drawn >= 0 ? drawn : count);
  }
}

std::array<const TSlide*, 2> TSlideContainer::renderReferences(int aGpuNum) const {
  if (!IsGpuSlot(aGpuNum)) return {nullptr, nullptr};
  const RenderReferences& held = renderRefs_[std::size_t(aGpuNum)];
  return {held[0], held[1]};
}

// ---------------------------------------------------------------------------
// Selection and timing

void TSlideContainer::SetSelectedSlide(int aValue) {
  if (aValue < 0 || aValue >= Count()) return;
  mCurrentNum.store(aValue);
}

// Falls back to 0 even for an empty show, so check Count before indexing with the result.
// getCurrentSlide does not fall back: an out-of-range selection gives null there, and the edits
// then do nothing.
int TSlideContainer::GetSelectedSlide() const {
  const int selected = mCurrentNum.load();
  return selected >= 0 && selected < Count() ? selected : 0;
}

TSlide* TSlideContainer::getCurrentSlide() const { return Get(mCurrentNum.load()); }

void TSlideContainer::updateSlideTime() {
  TShowLock lock(*this);
  double all = 0;
  if (!mItems.empty()) {
    mItems[0]->mBeginTime = 0;
    all = mItems[0]->mTimeLength;
    for (std::size_t i = 1; i < mItems.size(); ++i) {
      // Lengths 5, 4 and 6 with transitions of 1 and 2 seconds out of the first two slides give
      // begin times 0, 4 and 6 and a total of 12. The transition length of the last slide does not
      // enter the sum.
      mItems[i]->mBeginTime = all - mItems[i - 1]->mAnimationLength;
      all = mItems[i]->mBeginTime + mItems[i]->mTimeLength;
    }
  }
  // Stored once at the end, so readers without the lock never see a partial sum.
  mAllTime.store(all);
}

int TSlideContainer::GetTimeInMs() const { return roundHalfEven(mAllTime.load() * 1000.0); }

int TSlideContainer::GetSlideAtTime(double Time) const {
  const int count = Count();
  if (count == 0) return mCurrentRenderNum.load();
  if (count == 1) return 0;
  for (int i = 1; i < count; ++i) {
    const TSlide& previous = *mItems[std::size_t(i - 1)];
    // A slide's begin time plus the previous slide's transition length is the moment that
    // transition ends. With slide 1 beginning at 4 after a transition of 1 second, time 4.5 still
    // gives slide 0 and time 5 gives slide 1.
    if (Time < previous.mAnimationLength + mItems[std::size_t(i)]->mBeginTime) return i - 1;
  }
  return count - 1;
}

// ---------------------------------------------------------------------------
// Edits of the selected slide

void TSlideContainer::setAnimation(std::string_view aStr) {
  TShowLock lock(*this);
  if (TSlide* slide = getCurrentSlide()) slide->SetAnimation(aStr);
}

void TSlideContainer::setTimeLength(double aTime) {
  TShowLock lock(*this);
  if (TSlide* slide = getCurrentSlide()) slide->mTimeLength = aTime;
}

// The transition belongs to the slide it leads out of, so one second more here moves the following
// slides one second earlier at the next updateSlideTime, not this one.
void TSlideContainer::setAnimationLength(double aTime) {
  TShowLock lock(*this);
  if (TSlide* slide = getCurrentSlide()) slide->mAnimationLength = aTime;
}

void TSlideContainer::SortCurrentSlide() {
  TShowLock lock(*this);
  if (TSlide* slide = getCurrentSlide()) slide->Sort();
}

int TSlideContainer::AddLayer(std::unique_ptr<TLayer> aValue) {
  TShowLock lock(*this);
  TSlide* slide = getCurrentSlide();
  if (slide == nullptr) return -1;
  return slide->Add(std::move(aValue));
}

void TSlideContainer::ChangeBackgroundLayers(std::unique_ptr<TLayer> aValue) {
  if (!aValue) return;
  TShowLock lock(*this);
  TSlide* slide = getCurrentSlide();
  if (slide == nullptr) return;
  for (int i = 0; i < slide->Count(); ++i) {
    TLayer* layer = slide->GetItems(i);
    if (layer->name != kLayerRoleBackground) continue;
    // The existing layer object is refilled instead of replaced, so it keeps its index among the
    // slide's layers.
    layer->Copy(*aValue);
    layer->createGeometry(true);
    return;  // aValue is freed here
  }
  // Fetched before the move, which leaves aValue null; the geometry is built once the slide owns
  // the layer.
  TLayer* added = aValue.get();
  slide->Add(std::move(aValue));
  added->createGeometry(true);
}

void TSlideContainer::DeleteSelectedLayer() {
  TShowLock lock(*this);
  if (TSlide* slide = getCurrentSlide()) slide->DeleteSelected();
}

void TSlideContainer::DeleteSelectedKeyFrameLayer(int aNum) {
  TShowLock lock(*this);
  if (TSlide* slide = getCurrentSlide()) slide->DeleteSelectedKeyFrame(aNum);
}

int TSlideContainer::getSelectedLayer() const {
  const TSlide* slide = getCurrentSlide();
  return slide != nullptr ? slide->getSelected() : -1;
}

bool TSlideContainer::wasAddOrDeleteLayer() {
  TSlide* slide = getCurrentSlide();
  return slide != nullptr && slide->wasAddOrDelete();
}

void TSlideContainer::setSelectedLayer(int aNum) {
  TShowLock lock(*this);
  TSlide* slide = getCurrentSlide();
  if (slide != nullptr && aNum < slide->Count()) slide->setSelected(aNum);
}

void TSlideContainer::handleWheel(int x, int y, int wheel) {
  TShowLock lock(*this);
  if (TSlide* slide = getCurrentSlide()) slide->handleWheel(x, y, wheel);
}

int TSlideContainer::handleMove(int x, int y, double& Angle) {
  TSlide* slide = getCurrentSlide();
  return slide != nullptr ? slide->handleMove(x, y, Angle) : 0;
}

int TSlideContainer::handleButtonLeft(int x, int y, bool state) {
  TSlide* slide = getCurrentSlide();
  return slide != nullptr ? slide->handleButtonLeft(x, y, state) : 0;
}

void TSlideContainer::resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) {
  mWasResize.store(1);
  mScreen.store(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
  // The stores above touch only atomics and do not wait for a frame in progress; the slides may be
  // changed only once the lock is free.
  TShowLock lock(*this);
  for (const auto& slide : mItems) slide->resize(aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight);
}

void TSlideContainer::UpdatePathList() {
  TShowLock lock(*this);
  TTextureContainerGroup* manager = textureManager(0);
  if (manager == nullptr) return;
  manager->PathList.Clear();
  for (const auto& slide : mItems) {
    for (int i = 0; i < slide->Count(); ++i) {
      const auto* layer = dynamic_cast<const TLayerImage*>(slide->GetItems(i));
      // Both tests are needed: the cast rejects layers of other types, the name rejects picture
      // layers that have another role.
      if (layer == nullptr || layer->name != kLayerRoleImage) continue;
      // Lower-casing lets two spellings that differ only in case count as the same path.
      const std::string path = LowerCase(manager->getPath(layer->mTextureId));
      if (!path.empty()) manager->PathList.Add(path);
    }
  }
}

// ---------------------------------------------------------------------------
// Rendering

bool TSlideContainer::wasLoad(double aTime, int num, int gpuNum) {
  TSlide* slide = Get(num);
  if (slide == nullptr) return true;
  if (!slide->wasLoad(aTime, gpuNum)) return false;
  // The mask is asked for only once the slide's own pictures are resident. A slide with no mask,
  // or one whose mask has no valid handle, answers true, so true means nothing is left to wait
  // for, not that the mask can be drawn; isMaskUsable answers that.
  const int mask = slide->mGradientNum;
  if (mask < 0 || mask >= int(mMasks.size())) return true;
  const TID id = mMasks[std::size_t(mask)].id();
  if (!IsValidID(id)) return true;
  TTextureContainerGroup* manager = textureManager(gpuNum);
  // Slot argument 1: the mask loads although no layer holds a reference.
  return manager == nullptr || manager->load(id, kEditorGpu);
}

bool TSlideContainer::wasLoadTextures(int aGpuNum, double aTime) {
  const int drawn = mCurrentRenderNum.load();
  // The next slide is not asked for its pictures until the drawn slide has its own, so what is on
  // screen comes first.
  if (!wasLoad(aTime, drawn, aGpuNum)) return false;
  const int count = Count();
  if (count > 1 && drawn >= 0) return wasLoad(aTime, (drawn + 1) % count, aGpuNum);
  return true;
}

bool TSlideContainer::useClipPlanes(int aNum) const {
  if (aNum < 0) return false;
  const TSlide* slide = Get(aNum);
  if (slide != nullptr && slide->useClipPlanes()) return true;
  if (aNum == 0) return false;
  const TSlide* previous = Get(aNum - 1);
  return previous != nullptr && previous->useClipPlanes();
}

// The slide that supplies the timing need not be the one drawn: the editor passes the selected
// slide. With a begin time of 10 and a length of 5, show time 12 draws at local time 2 in the
// range 0 to 5.
void TSlideContainer::drawDirect(int aGpuNum, int num, const TSlide& timing, double aTime) {
  TSlide* slide = Get(num);
  if (slide == nullptr) return;
  graphics_->drawSlide(*slide, useClipPlanes(num), aGpuNum, aTime - timing.mBeginTime, 0, timing.mTimeLength,
                       mBox, mRamkaBox);
}

void TSlideContainer::updateWorldBox() {
  const TPoint3d plane{0, 0, kSceneLayerDepth};
  TPoint3d window;
  // Projecting one point of the layer plane yields the window depth of that plane; unprojecting
  // two viewport corners at this depth gives the box. That relies on a camera facing the plane
  // squarely, where the depth is the same across it. If any of the three steps fails, the previous
  // box stays whole, because fields are written only after all have succeeded.
  if (!ProjectPoint(plane, mViewMatrix, mProjMatrix, mViewport, window)) return;
  const double x = mScreen.x.load(), y = mScreen.y.load();
  const double width = mScreen.width.load(), height = mScreen.height.load();
  TPoint3d minCorner, maxCorner;
  // The min corner uses y + height and the max corner y, so which of mMinY and mMaxY is larger
  // depends on the camera.
  if (!UnProjectPoint({x, y + height, window.z}, mViewMatrix, mProjMatrix, mViewport, minCorner)) return;
  if (!UnProjectPoint({x + width, y, window.z}, mViewMatrix, mProjMatrix, mViewport, maxCorner)) return;
  mMinX = minCorner.x;
  mMinY = minCorner.y;
  minZ = minCorner.z;
  mMaxX = maxCorner.x;
  mMaxY = maxCorner.y;
  mMaxZ = maxCorner.z;
  mCenterX = (mMinX + mMaxX) / 2;
  mCenterY = (mMinY + mMaxY) / 2;
  mCenterZ = (minZ + mMaxZ) / 2;
  mNewBox.min = {float(mMinX), float(mMinY)};
  mNewBox.max = {float(mMaxX), float(mMaxY)};
  // An exact comparison is enough: an unchanged camera and viewport give the same floats again,
  // and the meshes are then not marked for rebuilding on each frame.
  if (mNewBox.min.x != mBox.min.x || mNewBox.min.y != mBox.min.y || mNewBox.max.x != mBox.max.x ||
      mNewBox.max.y != mBox.max.y) {
    mBox.Copy(mNewBox);
    mScreenWidth2 = CaptureSide(mScreen.width.load());
    mScreenHeight2 = CaptureSide(mScreen.height.load());
    onWorldBoxChanged();
  }
}

void TSlideContainer::onWorldBoxChanged() {
  for (const auto& mesh : mAnimations) mesh->setNotCreated();
}

bool TSlideContainer::render(int aGpuNum, double aTime, int /*aEdit*/) {
  TShowLock lock(*this);
  // Without this, an error recorded before the frame would end up in error below as if this frame
  // had caused it.
  graphics_->takeError();
  graphics_->enableBlending();
  bool loaded = true;
  const int count = Count();

  // The first frame (or the first after the show was refilled, or the first
  // on a slot that holds no references yet) takes the references of slide 0
  // and the one after it.
  int drawn = mCurrentRenderNum.load();
  if (count > 0 && (drawn < 0 || drawn >= count)) {
    drawn = 0;
    mCurrentRenderNum.store(0);
    moveRenderReferences(aGpuNum, 0);
  } else if (count > 0 && IsGpuSlot(aGpuNum) && renderRefs_[std::size_t(aGpuNum)][0] == nullptr) {
    moveRenderReferences(aGpuNum, drawn);
  }

  mRamkaBox.min = {float(mLayerBorderClientBeginX), float(mLayerBorderClientBeginY)};
  mRamkaBox.max = {float(mLayerBorderClientEndX), float(mLayerBorderClientEndY)};

  // The viewport and both matrices must be stored before updateWorldBox uses them, and the draws
  // below need the mBox it produces.
  const TViewState view = graphics_->readViewState();
  mViewport = view.viewport;
  mViewMatrix = view.modelView;
  mProjMatrix = view.projection;
  mWasResize.store(0);
  updateWorldBox();

  const int screenWidth = mScreen.width.load(), screenHeight = mScreen.height.load();
  // Scales the vertical radii to the viewport's shape: at 1600 by 900 a radius of 15 becomes
  // 8.4375. A width of 0 keeps the previous values instead of dividing by zero.
  if (screenWidth != 0) {
    m3DBarabanRadiusY = screenHeight * m3DBarabanRadius / screenWidth;
    m3DMoveRadiusY = screenHeight * m3DMoveRadius / screenWidth;
  }

  if (count > 0) {
    TMyTimer* clock = IsGpuSlot(aGpuNum) ? GpuTimers[std::size_t(aGpuNum)].load() : nullptr;
    // A slot without a clock reads as 0 and so takes the last branch, which shows the selected
    // slide.
    const double c = clock != nullptr ? clock->Get() : 0.0;
    // Tested before the clock, so the editor's slot ignores its clock value. It moves neither the
    // drawn index nor the references, and shows the slide last drawn while taking the timing from
    // the selected one.
    if (aGpuNum == kEditorGpu) {
      loaded = wasLoad(aTime, drawn, aGpuNum);
      drawDirect(aGpuNum, drawn, *mItems[std::size_t(GetSelectedSlide())], aTime);
    } else if (c != 0) {
      int next = 0;
      if (count > 1) {
        for (int i = 0; i < count; ++i) {
          const TSlide& slide = *mItems[std::size_t(i)];
          // Takes the first slide that has not ended. With slides ending at 5, 8 and 12, time 4.5
          // picks slide 0 although slide 1 began at 4, since animation draws the overlap as the
          // transition out of slide 0. If none qualifies, next stays 0.
          if (slide.mBeginTime + slide.mTimeLength > aTime) {
            next = i;
            break;
          }
        }
      }
      // The index must be stored before wasLoadTextures, which reads it, and the references are
      // moved first so that the new slide is held when its pictures are asked for.
      if (next != drawn) {
        moveRenderReferences(aGpuNum, next);
        mCurrentRenderNum.store(next);
        drawn = next;
      }
      loaded = wasLoadTextures(aGpuNum, aTime);
      animation(aGpuNum, aTime - mItems[std::size_t(drawn)]->mBeginTime, aTime);
    } else {
      const int selected = GetSelectedSlide();
      if (selected != drawn) {
        moveRenderReferences(aGpuNum, selected);
        mCurrentRenderNum.store(selected);
        drawn = selected;
      }
      // While the clock stands at 0 no transition follows, so only the selected slide is waited
      // for, not its follower.
      loaded = wasLoad(aTime, drawn, aGpuNum);
      drawDirect(aGpuNum, drawn, *mItems[std::size_t(drawn)], aTime);
    }
  }

  error = graphics_->takeError();
  // The slide was drawn even if pictures were missing; false tells the caller that this frame may
  // be incomplete.
  return loaded;
}

}  // namespace zt::engine
