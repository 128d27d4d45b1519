#include "engine/transitions/transition_renderer.h"


namespace zt::engine {

namespace {

class FrameDrawer {
 public:
  FrameDrawer(const TTransitionFrame& f, const TTransitionView& view, TTransitionScene& scene,
              TTransitionGraphics& graphics)
      : f_(f), view_(view), scene_(scene), graphics_(graphics) {}

  void draw() {
    if (f_.pass == TTransitionPass::Cut) {
      scene_.drawFirst();
      return;
    }
    if (f_.meshSlot != kNoMeshSlot) {
      scene_.prepareMesh(f_.meshSlot);
      graphics_.prepareCapture(view_.capture);
    }
    if (f_.background) background();
    switch (f_.pass) {
      case TTransitionPass::Dissolve:
        dissolve();
        break;
      case TTransitionPass::MeshOverNext:
        meshPass(true);
        break;
      case TTransitionPass::MeshOverCurrent:
        meshPass(false);
        break;
      case TTransitionPass::Blur:
        blurPass();
        break;
      case TTransitionPass::Mask:
        maskPass();
        break;
      default:
        movingPass();
        break;
    }
  }

 private:
  void background() { graphics_.drawBackground(view_.box, view_.backgroundColour); }
  void firstOrBackground() {
    if (f_.first) {
      scene_.drawFirst();
    } else {
      background();
    }
  }
  void secondOrBackground() {
    if (f_.second) {
      scene_.drawSecond();
    } else {
      background();
    }
  }
  double tw() const { return double(view_.capture.width) / view_.capture.width2; }
  double th() const { return double(view_.capture.height) / view_.capture.height2; }

  void captureWhole(bool next) {
    graphics_.beginCapture(view_.capture.width, view_.capture.height);
    if (next) {
      secondOrBackground();
    } else {
      firstOrBackground();
    }
    graphics_.endCapture(view_.capture, view_.capture.width, view_.capture.height);
  }

  void dissolve() {
    const double P = f_.progress;
    if (f_.first) {
      scene_.setGlobalAlpha(false, 1 - P);
      scene_.drawFirst();
      scene_.setGlobalAlpha(false, 1);
    }
    if (f_.second) {
      scene_.setGlobalAlpha(true, P);
      scene_.drawSecond();
      scene_.setGlobalAlpha(true, 1);
    }
  }

  // overNext: the next slide is captured and laid over the current one;
  // otherwise the current one over the next.
  void meshPass(bool overNext) {
    captureWhole(overNext);
    if (f_.first) scene_.takeMeshParameters(f_.meshSlot);
    if (overNext) {
      firstOrBackground();
    } else {
      secondOrBackground();
    }
    graphics_.bindCapture();
    graphics_.depthOff();
    scene_.drawMesh(f_.meshSlot, f_.progress, tw(), th());
    graphics_.depthOn();
  }

  void blurPass() {
    const double P = f_.progress;
    const TCaptureTarget& c = view_.capture;
    const TBlurCapture blur = BlurCapture(P, c.width, c.height, c.width2, c.height2);
    graphics_.beginCapture(blur.width, blur.height);
    if (P < 0.5) {
      if (f_.first) scene_.drawFirst();
    } else {
      if (f_.second) scene_.drawSecond();
    }
    graphics_.endCapture(c, blur.width, blur.height);
    graphics_.bindCapture();
    scene_.drawMesh(f_.meshSlot, P, blur.tw, blur.th);
  }

  void maskPass() {
    captureWhole(true);
    firstOrBackground();
    graphics_.beginMaskUnits();
    scene_.bindMask();
    graphics_.maskCombiner(f_.progress);
    graphics_.depthOff();
    scene_.drawMesh(f_.meshSlot, f_.progress, tw(), th());
    graphics_.depthOn();
    graphics_.endMaskUnits();
  }

  void movingPass() {
    const TMovingDraws draws = MovingSlideDraws(f_.kind, f_.progress, view_.moving, f_.first, f_.second);
    for (std::size_t i = 0; i < draws.count; ++i) {
      graphics_.pushTransform(draws.draws[i].transform);
      if (draws.draws[i].second) {
        scene_.drawSecond();
      } else {
        scene_.drawFirst();
      }
      graphics_.popTransform();
    }
  }

  const TTransitionFrame& f_;
  const TTransitionView& view_;
  TTransitionScene& scene_;
  TTransitionGraphics& graphics_;
};

}  // namespace

void DrawTransitionFrame(const TTransitionFrame& f, const TTransitionView& view, TTransitionScene& scene,
                         TTransitionGraphics& graphics) {
  FrameDrawer(f, view, scene, graphics).draw();
}

}  // namespace zt::engine
