// The order of the steps of each pass, on a recording scene and graphics.

#include <gtest/gtest.h>

#include <string>

#include "engine/transitions/transition_renderer.h"

namespace zt::engine {
namespace {

class Recorder final : public TTransitionScene, public TTransitionGraphics {
 public:
  std::string log;

  void drawFirst() override { log += "first "; }
  void drawSecond() override { log += "second "; }
  void setGlobalAlpha(bool second, double alpha) override {
    log += std::string(second ? "alpha2=" : "alpha1=") + std::to_string(alpha).substr(0, 4) + " ";
  }
  void prepareMesh(int slot) override { log += "prepare" + std::to_string(slot) + " "; }
  void takeMeshParameters(int) override { log += "params "; }
  void drawMesh(int slot, double P, double tw, double th) override {
    log += "mesh" + std::to_string(slot) + "@" + std::to_string(P).substr(0, 4) + "(" + std::to_string(tw).substr(0, 5) +
           "," + std::to_string(th).substr(0, 5) + ") ";
  }
  void bindMask() override { log += "mask "; }

  void prepareCapture(const TCaptureTarget&) override { log += "texture "; }
  void beginCapture(int w, int h) override { log += "capture" + std::to_string(w) + "x" + std::to_string(h) + "{ "; }
  void endCapture(const TCaptureTarget&, int, int) override { log += "} "; }
  void drawBackground(const TAABB2&, const TVector3&) override { log += "background "; }
  void bindCapture() override { log += "bind "; }
  void beginMaskUnits() override { log += "units "; }
  void maskCombiner(double P) override { log += std::string(P < 0.5 ? "subtract " : "add "); }
  void endMaskUnits() override { log += "/units "; }
  void depthOff() override { log += "depth- "; }
  void depthOn() override { log += "depth+ "; }
  void pushTransform(const TMatrix4d&) override { log += "push "; }
  void popTransform() override { log += "pop "; }
};

std::string stepsOf(int kind, double p, bool hasNext = true) {
  TTransitionInput in;
  in.timeLength = 5;
  in.animationLength = 2;
  in.time = 3 + 2 * p;
  in.kind = kind;
  in.hasNext = hasNext;
  in.gradientNum = 0;
  in.maskCount = 1;
  in.maskUsable = true;
  TTransitionView view;
  view.capture = {0, 0, 640, 360, 1024, 512};
  Recorder r;
  DrawTransitionFrame(DecideTransitionFrame(in), view, r, r);
  return r.log;
}

TEST(TransitionRenderer, StepsOfEachPass) {
  const struct {
    int kind;
    double p;
    bool hasNext;
    const char* steps;
  } cases[] = {
      {saEmpty, 0.5, true, "first "},
      {saAlpha, 0.5, true, "alpha1=0.50 first alpha1=1.00 alpha2=0.50 second alpha2=1.00 "},
      {saAlphaBackground, 0.25, true, "background alpha1=0.50 first alpha1=1.00 "},
      // The next slide is captured first, then the current one is drawn and
      // the capture laid over it.
      {saLine, 0.5, true,
       "prepare0 texture capture640x360{ second } params first bind depth- mesh0@0.50(0.625,0.703) depth+ "},
      // The last slide captures the background colour.
      {saLine, 0.5, false,
       "prepare0 texture capture640x360{ background } params first bind depth- mesh0@0.50(0.625,0.703) depth+ "},
      // The second half of a background variant: the next slide comes over
      // the background; no current slide to take parameters from.
      {saCircleBackground, 0.75, true,
       "prepare7 texture background capture640x360{ second } background bind depth- mesh7@0.50(0.625,0.703) "
       "depth+ "},
      // The current slide is captured and laid over the next.
      {saJaluseVert, 0.5, true,
       "prepare12 texture capture640x360{ first } params second bind depth- mesh12@0.50(0.625,0.703) depth+ "},
      {saBlur, 0.2, true, "prepare14 texture capture396x223{ first } bind mesh14@0.20(0.387,0.435) "},
      {saBlur, 0.7, true, "prepare14 texture capture275x154{ second } bind mesh14@0.70(0.268,0.302) "},
      {saGradientMask, 0.25, true,
       "prepare17 texture capture640x360{ second } first units mask subtract depth- mesh17@0.25(0.625,0.703) "
       "depth+ /units "},
      {saGradientMask, 0.75, true,
       "prepare17 texture capture640x360{ second } first units mask add depth- mesh17@0.75(0.625,0.703) depth+ "
       "/units "},
      {saSdvigLeft, 0.25, true, "push first pop push second pop "},
      {sa3DMoveLeft, 0.25, true, "push second pop push first pop "},
      {sa3DOborotLeft, 0.75, true, "push second pop "},
      {saVitesnenieLeft, 0.5, false, "push first pop "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stepsOf(c.kind, c.p, c.hasNext), c.steps) << "kind " << c.kind << " at " << c.p;
  }
}

}  // namespace
}  // namespace zt::engine
