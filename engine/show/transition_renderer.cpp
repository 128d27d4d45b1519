// The show's side of the transitions: which slides and meshes a transition
// frame draws, the gradient-mask table, and the captures.

#include <GL/gl.h>

#include "engine/base/gpu_slots.h"
#include "engine/gpu/texture.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/show/transition_meshes.h"
#include "engine/transitions/render_to_texture.h"
#include "engine/transitions/transition_frame.h"
#include "engine/transitions/transition_renderer.h"

namespace zt::engine {

namespace {

// Draws a frame of the show while one slide gives way to the next. The animation method collects
// the state of the current and next slides, lets DecideTransitionFrame choose the pass and either
// draws the current slide alone or passes a scene object to DrawTransitionFrame, through which
// slides, meshes and masks are reached. Meshes and masks live in tables of the container, and a
// mask's index also picks its gradient mesh. Captures must be bracketed by beforeRenderToTexture
// and afterRenderToTexture.
TTextureContainerGroup* managerOf(int aGpuNum) {
  return IsGpuSlot(aGpuNum) ? TEXTURES[std::size_t(aGpuNum)].get() : nullptr;
}

// A mask entry starts with sizes of 0, and prepareMesh divides by width2 and height2, so an entry
// without sizes must be turned down first.
bool isSized(const TGradientMask& m) { return m.width > 0 && m.height > 0 && m.width2 > 0 && m.height2 > 0; }

}  // namespace

// The slides and meshes of one transition frame.
class TShowTransitionScene final : public TTransitionScene {
 public:
  // The scene keeps references to the show, the first slide and the capture target, so it must not
  // outlive the call that created them.
  TShowTransitionScene(TSlideContainer& show, TShowGraphics& graphics, int gpu, double time, TSlide& first,
                       TSlide* second, const TCaptureTarget& capture)
      : show_(show), graphics_(graphics), gpu_(gpu), time_(time), first_(first), second_(second),
        capture_(capture) {}

  void drawFirst() override {
    graphics_.drawSlide(first_, show_.useClipPlanes(show_.mCurrentRenderNum.load()), gpu_, time_, 0,
                        first_.mTimeLength, show_.mBox, show_.mRamkaBox);
  }
  void drawSecond() override {
    // There is no second slide after the last one, so this and setGlobalAlpha accept a null
    // pointer and do nothing.
    if (second_ != nullptr) show_.renderNext(gpu_, time_, *second_);
  }
  void setGlobalAlpha(bool second, double alpha) override {
    TSlide* slide = second ? second_ : &first_;
    if (slide != nullptr) slide->SetGlobalAlpha(alpha);
  }

  void prepareMesh(int slot) override {
    auto& meshes = show_.mAnimations;
    const std::size_t wanted = kGradientMeshSlot + show_.mMasks.size();
    // Gradient meshes are added on demand, up to one per mask. With three masks, slot
    // kGradientMeshSlot + 2 belongs to mMasks[2]. A slot beyond that stays without a mesh, and the
    // null check below ends the call.
    while (std::size_t(slot) >= meshes.size() && meshes.size() < wanted) {
      meshes.push_back(std::make_unique<TGeometryAnimationGradient>());
    }
    TGeometryAnimation* m = mesh(slot);
    if (m == nullptr || m->wasCreated()) return;
    if (slot >= kGradientMeshSlot) {
      const TGradientMask& mask = show_.mMasks[std::size_t(slot - kGradientMeshSlot)];
      // The last two values are the share of the mask texture that holds the image: 96 pixels in a
      // texture of 128 give 0.75.
      m->createGeometry(show_.mBox, tw(), th(), double(mask.width) / mask.width2, double(mask.height) / mask.height2);
    } else {
      m->createGeometry(show_.mBox, tw(), th(), 1, 1);
    }
  }

  void takeMeshParameters(int slot) override {
    TGeometryAnimation* m = mesh(slot);
    // A mesh is rebuilt just when the slide's parameters differ from those it was built with.
    // Rebuilding on each call would also discard progress state such as the mosaic's order.
    if (m == nullptr || m->mParam == first_.mAnimationParam) return;
    // The parameters must be stored first, because createGeometry reads them from the mesh.
    m->mParam = first_.mAnimationParam;
    m->createGeometry(show_.mBox, tw(), th(), 0, 0);
  }

  void drawMesh(int slot, double P, double tw, double th) override {
    TGeometryAnimation* m = mesh(slot);
    if (m == nullptr) return;
    // The update places the mesh for progress P and has to come before drawing, since some meshes
    // have no positions until their first update.
    m->updateGeometry(gpu_, P, show_.mBox, tw, th);
    m->render(gpu_);
  }

  void bindMask() override {
    const int g = first_.mGradientNum;
    TTextureContainerGroup* manager = managerOf(gpu_);
    // An index outside the table or a GPU without a manager binds nothing and leaves the current
    // texture in place.
    if (manager != nullptr && g >= 0 && g < int(show_.mMasks.size())) manager->bind(show_.mMasks[std::size_t(g)].id());
  }

 private:
  TGeometryAnimation* mesh(int slot) const {
    auto& meshes = show_.mAnimations;
    return slot >= 0 && std::size_t(slot) < meshes.size() ? meshes[std::size_t(slot)].get() : nullptr;
  }
  double tw() const { return double(capture_.width) / capture_.width2; }
  double th() const { return double(capture_.height) / capture_.height2; }

  TSlideContainer& show_;
  TShowGraphics& graphics_;
  int gpu_;
  double time_;
  TSlide& first_;
  TSlide* second_;
  const TCaptureTarget& capture_;
};

TCaptureTarget TSlideContainer::captureTarget() const {
  TCaptureTarget target;
  target.x = mViewport[0];
  target.y = mViewport[1];
  // A viewport side of 0 or less becomes 1, so the target is not empty even when the viewport is.
  target.width = std::max(mViewport[2], 1);
  target.height = std::max(mViewport[3], 1);
  target.width2 = CaptureSide(target.width);
  target.height2 = CaptureSide(target.height);
  return target;
}

TTransitionGraphics& TSlideContainer::transitionGraphics() {
  // Created on first use and then kept. mFirstRenderTexture is dereferenced here, so it must be
  // set before a transition, background or capture is drawn.
  if (!transitionGraphics_) transitionGraphics_ = MakeOpenGLTransitionGraphics(*mFirstRenderTexture);
  return *transitionGraphics_;
}

bool TSlideContainer::isMaskUsable(int num, int aGpuNum) const {
  const TSlide* slide = Get(num);
  if (slide == nullptr) return false;
  const int g = slide->mGradientNum;
  // The index is checked before the table is read. After that the mask needs a valid ID and known
  // sizes, and must be loaded on the GPU that draws, since another GPU having it does not help.
  if (g < 0 || g >= int(mMasks.size())) return false;
  const TGradientMask& mask = mMasks[std::size_t(g)];
  if (!IsValidID(mask.id()) || !isSized(mask)) return false;
  const TTextureContainerGroup* manager = managerOf(aGpuNum);
  return manager != nullptr && manager->wasLoad(mask.id());
}

void TSlideContainer::animation(int aGpuNum, double aTime, double /*aTimeGlobal*/) {
  // The atomic number is read once, so the current slide, the next slide and the mask check all
  // refer to the same position even if it changes meanwhile.
  const int drawn = mCurrentRenderNum.load();
  TSlide* current = Get(drawn);
  if (current == nullptr) return;
  TSlide* next = Get(drawn + 1);

  TTransitionInput in;
  in.time = aTime;
  in.timeLength = current->mTimeLength;
  in.animationLength = current->mAnimationLength;
  in.kind = int(current->mAnimation);
  in.easing = &current->mTimeEasing;
  in.hasNext = next != nullptr;
  in.gpuNum = aGpuNum;
  in.gradientNum = current->mGradientNum;
  in.maskCount = int(mMasks.size());
  in.maskUsable = isMaskUsable(drawn, aGpuNum);
  const TTransitionFrame frame = DecideTransitionFrame(in);

  const TCaptureTarget capture = captureTarget();
  TShowTransitionScene scene(*this, *graphics_, aGpuNum, aTime, *current, next, capture);
  // Without a running transition, or for a plain cut, the current slide is drawn directly and no
  // transition graphics are needed.
  if (!frame.on || frame.pass == TTransitionPass::Cut) {
    scene.drawFirst();
    return;
  }
  TTransitionView view;
  view.capture = capture;
  view.box = mBox;
  view.backgroundColour = mSlideAnimationBackgroundColor;
  view.moving = {.left = mMinX,
                 .right = mMaxX,
                 .top = mMinY,
                 .bottom = mMaxY,
                 .centreX = mCenterX,
                 .centreY = mCenterY,
                 .centreZ = mCenterZ,
                 .drumAngle = m3DBarabanAngle,
                 .drumRadius = m3DBarabanRadius,
                 .drumRadiusY = m3DBarabanRadiusY,
                 .drumRadiusZ = m3DBarabanRadiusZ,
                 .moveRadius = m3DMoveRadius,
                 .moveRadiusY = m3DMoveRadiusY};
  DrawTransitionFrame(frame, view, scene, transitionGraphics());
}

void TSlideContainer::renderNext(int aGpuNum, double aTime, TSlide& aNext) {
  const TSlide* current = Get(mCurrentRenderNum.load());
  // Converts time within the current slide to time within the next one. If the current slide
  // begins at 10 and the next at 12, aTime 4 gives 2. With aTime 1 the result would be -1, so the
  // next slide is held at its start.
  double t = (current != nullptr ? current->mBeginTime : 0) + aTime - aNext.mBeginTime;
  if (t < 0) t = 0;
  graphics_->drawSlide(aNext, useClipPlanes(mCurrentRenderNum.load() + 1), aGpuNum, t, 0, aNext.mTimeLength, mBox,
                       mRamkaBox);
}

void TSlideContainer::renderBackground() { transitionGraphics().drawBackground(mBox, mSlideAnimationBackgroundColor); }

void TSlideContainer::beforeRenderToTexture(int aWidth, int aHeight) {
  TTransitionGraphics& graphics = transitionGraphics();
  // The target is prepared before the capture begins. The size is remembered because
  // afterRenderToTexture has to end the capture with the same one.
  graphics.prepareCapture(captureTarget());
  graphics.beginCapture(aWidth, aHeight);
  mJustRenderToTexture = 1;
  justCaptured_ = {aWidth, aHeight};
}

void TSlideContainer::afterRenderToTexture() {
  transitionGraphics().endCapture(captureTarget(), justCaptured_[0], justCaptured_[1]);
  mJustRenderToTexture = 0;
}

void TSlideContainer::renderToTexture(TSlide* num, int aGpuNum, double aTime) {
  const TCaptureTarget target = captureTarget();
  beforeRenderToTexture(target.width, target.height);
  // A null slide captures the background, so the texture is filled in both cases.
  if (num != nullptr) {
    renderNext(aGpuNum, aTime, *num);
  } else {
    renderBackground();
  }
  afterRenderToTexture();
}

int TSlideContainer::loadGradientMask(int current, const std::string& aStr) {
  // Held for the whole call, as the slide, the mask table and the index stored in the slide are
  // used together.
  TShowLock lock(*this);
  TSlide* slide = Get(current);
  if (slide == nullptr) return -1;
  TGradientMask entry;  // sizes 0 until a registration reports them
  std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
  if (TTextureContainerGroup* manager = managerOf(0)) {
    const TID id = manager->loadTexture(aStr, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false,
                                        0, GL_ALPHA, w, h, w2, h2);
    // The ID comes from the manager in slot 0, while the sizes come from the editor's registration
    // below. Without the first manager the entry keeps its default ID.
    entry.ID = id.ID;
    entry.group = id.group;
  }
  if (TTextureContainerGroup* manager = managerOf(kEditorGpu)) {
    // Cleared so that sizes reported by the first registration cannot pass for those of this one.
    w = h = w2 = h2 = 0;
    manager->loadTexture(aStr, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, GL_ALPHA, w,
                         h, w2, h2);
    entry.width = w;
    entry.height = h;
    entry.width2 = w2;
    entry.height2 = h2;
  }
  int index = -1;
  for (std::size_t i = 0; i < mMasks.size(); ++i) {
    // The same texture is entered once: a match reuses the old entry with its old sizes, and the
    // new one is dropped.
    if (mMasks[i].ID == entry.ID && mMasks[i].group == entry.group) {
      index = int(i);
      break;
    }
  }
  if (index < 0) {
    mMasks.push_back(entry);
    index = int(mMasks.size()) - 1;
  }
  // The slide stores a position in the table, so entries must not be moved or removed while slides
  // refer to them. New masks are added at the end for that to hold.
  slide->mGradientNum = index;
  mWasResize.store(1);
  return index;
}

}  // namespace zt::engine
