// The per-frame transition decision, the blur's capture and the capture
// texture's size, without a GL context.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/easing.h"
#include "engine/transitions/render_to_texture.h"
#include "engine/transitions/transition_frame.h"

namespace zt::engine {
namespace {

using Pass = TTransitionPass;

// A 5 s slide with a 2 s transition, linear, a next slide and a usable mask 2
// of three, at raw progress p on slot 0.
TTransitionInput inputAt(int kind, double p) {
  TTransitionInput in;
  in.timeLength = 5;
  in.animationLength = 2;
  // The transition fills the slide's last 2 s, so it starts at 5 - 2 = 3; p 0.25 is time 3.5.
  in.time = 3 + 2 * p;
  in.kind = kind;
  in.hasNext = true;
  in.gradientNum = 2;
  in.maskCount = 3;
  in.maskUsable = true;
  return in;
}

TEST(TransitionFrame, EveryKindAtAQuarterAndThreeQuarters) {
  // At raw progress 0.25 and 0.75: the kind drawn, whether it goes via the
  // background, its pass and its mesh slot.
  struct Row {
    int kind, drawn;
    bool background;
    Pass pass;
    int slot;
  };
  // The mask's slot follows its index, so mask 2 is expected two after the first gradient slot.
  constexpr int G = kGradientMeshSlot + 2;
  // A background variant shares the drawn kind, pass and slot of its plain kind and differs only
  // in the background flag. The cut, the blur and the kinds from 50 on have no such variant.
  const Row rows[] = {
      {0, 0, false, Pass::Cut, -1},           {1, 1, false, Pass::Dissolve, -1},
      {2, 1, true, Pass::Dissolve, -1},       {3, 3, false, Pass::Mask, G},
      {4, 3, true, Pass::Mask, G},            {5, 5, false, Pass::MeshOverNext, 9},
      {6, 5, true, Pass::MeshOverNext, 9},    {7, 7, false, Pass::MeshOverNext, 10},
      {8, 7, true, Pass::MeshOverNext, 10},   {9, 9, false, Pass::MeshOverNext, 11},
      {10, 9, true, Pass::MeshOverNext, 11},  {11, 11, false, Pass::Blur, 14},
      {12, 12, false, Pass::MeshOverNext, 7}, {13, 12, true, Pass::MeshOverNext, 7},
      {14, 14, false, Pass::MeshOverCurrent, 8}, {15, 14, true, Pass::MeshOverCurrent, 8},
      {16, 16, false, Pass::MeshOverNext, 0}, {17, 16, true, Pass::MeshOverNext, 0},
      {18, 18, false, Pass::MeshOverNext, 1}, {19, 18, true, Pass::MeshOverNext, 1},
      {20, 20, false, Pass::MeshOverNext, 2}, {21, 20, true, Pass::MeshOverNext, 2},
      {22, 22, false, Pass::MeshOverNext, 3}, {23, 22, true, Pass::MeshOverNext, 3},
      {24, 24, false, Pass::MeshOverNext, 4}, {25, 24, true, Pass::MeshOverNext, 4},
      {26, 26, false, Pass::MeshOverNext, 5}, {27, 26, true, Pass::MeshOverNext, 5},
      {28, 28, false, Pass::MeshOverNext, 6}, {29, 28, true, Pass::MeshOverNext, 6},
      {30, 30, false, Pass::MeshOverCurrent, 12}, {31, 30, true, Pass::MeshOverCurrent, 12},
      {32, 32, false, Pass::MeshOverCurrent, 13}, {33, 32, true, Pass::MeshOverCurrent, 13},
      {34, 34, false, Pass::Squeeze, -1},     {35, 34, true, Pass::Squeeze, -1},
      {36, 36, false, Pass::Squeeze, -1},     {37, 36, true, Pass::Squeeze, -1},
      {38, 38, false, Pass::Squeeze, -1},     {39, 38, true, Pass::Squeeze, -1},
      {40, 40, false, Pass::Squeeze, -1},     {41, 40, true, Pass::Squeeze, -1},
      {42, 42, false, Pass::Push, -1},        {43, 42, true, Pass::Push, -1},
      {44, 44, false, Pass::Push, -1},        {45, 44, true, Pass::Push, -1},
      {46, 46, false, Pass::Push, -1},        {47, 46, true, Pass::Push, -1},
      {48, 48, false, Pass::Push, -1},        {49, 48, true, Pass::Push, -1},
      {50, 50, false, Pass::Drum, -1},        {51, 51, false, Pass::Drum, -1},
      {52, 52, false, Pass::Drum, -1},        {53, 53, false, Pass::Drum, -1},
      {54, 54, false, Pass::Turn, -1},        {55, 55, false, Pass::Turn, -1},
      {56, 56, false, Pass::Turn, -1},        {57, 57, false, Pass::Turn, -1},
      {58, 58, false, Pass::Move, -1},        {59, 59, false, Pass::Move, -1},
      {60, 60, false, Pass::Move, -1},        {61, 61, false, Pass::Move, -1},
  };
  // One row per kind: a kind added to the enumeration without a row here fails the test at once.
  ASSERT_EQ(std::size(rows), kSlideAnimationCount);
  for (const Row& row : rows) {
    // One point in each half, since background variants show a different slide in each.
    for (const double p : {0.25, 0.75}) {
      const std::string where = "kind " + std::to_string(row.kind) + " at " + std::to_string(p);
      const TTransitionFrame f = DecideTransitionFrame(inputAt(row.kind, p));
      EXPECT_EQ(IsBackgroundVariant(row.kind), row.background) << where;
      ASSERT_TRUE(f.on) << where;
      EXPECT_DOUBLE_EQ(f.rawProgress, p) << where;
      EXPECT_EQ(f.kind, row.drawn) << where;
      EXPECT_EQ(f.background, row.background) << where;
      EXPECT_EQ(f.pass, row.pass) << where;
      EXPECT_EQ(f.meshSlot, row.slot) << where;
      // The cut keeps showing the current slide alone, even at 0.75.
      if (row.pass == Pass::Cut) {
        EXPECT_TRUE(f.first) << where;
        EXPECT_FALSE(f.second) << where;
      } else if (row.background) {
        // The first half leaves towards the background, the second comes in.
        EXPECT_DOUBLE_EQ(f.progress, 0.5) << where;
        // Each half runs from 0 to 1 on its own: 0.25 gives 2 * 0.25 = 0.5 and 0.75 gives 2 * 0.75
        // - 1 = 0.5. The progress is thus the same at both points, and only the slide drawn tells
        // the halves apart.
        EXPECT_EQ(f.first, p < 0.5) << where;
        EXPECT_EQ(f.second, p > 0.5) << where;
      } else {
        // The input carries no easing, so the progress equals the raw one.
        EXPECT_DOUBLE_EQ(f.progress, p) << where;
        EXPECT_TRUE(f.first && f.second) << where;
      }
    }
  }
}

TEST(TransitionFrame, TimingAndEasing) {
  TTransitionInput in = inputAt(saAlpha, 0);
  in.time = 3.0;  // strictly after the start only
  EXPECT_FALSE(DecideTransitionFrame(in).on);
  in.time = 3.5;
  TTransitionFrame f = DecideTransitionFrame(in);
  EXPECT_TRUE(f.on);
  EXPECT_DOUBLE_EQ(f.rawProgress, 0.25);
  EXPECT_DOUBLE_EQ(f.progress, 0.25);

  TVrxEasing easing;
  // A linear easing must give the same result as no easing at all.
  easing.mMode = TVrxEasingMode::em_Linear;
  in.easing = &easing;
  EXPECT_DOUBLE_EQ(DecideTransitionFrame(in).progress, 0.25);
  // The input holds a pointer to the easing, so changing the mode here reaches the next decision
  // without setting it again.
  easing.mMode = TVrxEasingMode::em_SineInOut;
  EXPECT_NEAR(DecideTransitionFrame(in).progress, easing.CallValue(0.25, 0, 1, 0, 1), 1e-12);
  // Sine in-out starts slowly and so lags behind the linear value; this shows the curve really is
  // applied.
  EXPECT_LT(DecideTransitionFrame(in).progress, 0.25);

  // Without a length the start falls on the slide's end and the progress would be 0 / 0, so the
  // transition must stay off.
  in.animationLength = 0;  // never shows
  in.time = 5;
  EXPECT_FALSE(DecideTransitionFrame(in).on);
}

TEST(TransitionFrame, BackgroundHalves) {
  // Exactly P 0.5 begins the second half: the current slide is gone.
  TTransitionFrame f = DecideTransitionFrame(inputAt(saLineBackground, 0.5));
  // 2 * 0.5 - 1 = 0: the second half starts from its beginning, not from the first half's end.
  EXPECT_DOUBLE_EQ(f.progress, 0);
  EXPECT_FALSE(f.first);
  EXPECT_TRUE(f.second);
  f = DecideTransitionFrame(inputAt(saAlphaBackground, 1));
  // The very end stays at 1 and doesn't wrap round to 0.
  EXPECT_DOUBLE_EQ(f.progress, 1);
  // The last slide: the second half has neither slide, only the background.
  TTransitionInput last = inputAt(saSdvigLeftBackground, 0.75);
  // Without a next slide nothing can come in, yet the background still has to be drawn.
  last.hasNext = false;
  f = DecideTransitionFrame(last);
  EXPECT_TRUE(f.background);
  EXPECT_FALSE(f.first);
  EXPECT_FALSE(f.second);
}

TEST(TransitionFrame, CutsWhereNothingElseCanBeDrawn) {
  struct Case {
    const char* what;
    TTransitionInput in;
  };
  TTransitionInput editor = inputAt(saLine, 0.5);
  editor.gpuNum = 1;
  // saNum is the first value past the valid kinds.
  TTransitionInput beyond = inputAt(saNum, 0.5);
  TTransitionInput noMask = inputAt(saGradientMask, 0.5);
  noMask.gradientNum = -1;
  TTransitionInput outside = inputAt(saGradientMaskBackground, 0.5);
  // With three masks the valid indices are 0 to 2, so 3 is the first one outside.
  outside.gradientNum = 3;
  TTransitionInput loading = inputAt(saGradientMask, 0.5);
  loading.maskUsable = false;
  TTransitionInput cut = inputAt(saEmpty, 0.5);
  for (const Case& c : {Case{"the editor's slot", editor}, Case{"a kind beyond the last", beyond},
                        Case{"no mask", noMask}, Case{"a mask index beyond the table", outside},
                        Case{"a mask still loading", loading}, Case{"the cut", cut}}) {
    const TTransitionFrame f = DecideTransitionFrame(c.in);
    // The transition still counts as running; it merely shows the current slide unchanged.
    EXPECT_TRUE(f.on) << c.what;
    EXPECT_EQ(f.pass, Pass::Cut) << c.what;
    EXPECT_EQ(f.meshSlot, kNoMeshSlot) << c.what;
    // The fallback drops the background too. The case with mask index 3 is a background variant at
    // 0.5, which would otherwise be in its second half with the current slide gone.
    EXPECT_FALSE(f.background) << c.what;
    EXPECT_TRUE(f.first) << c.what;
    EXPECT_FALSE(f.second) << c.what;
  }
  // The slot lookup called directly: the editor's slot gets no mesh, and mask 0 takes the first
  // gradient slot itself.
  EXPECT_EQ(TransitionMeshSlot(saCircle, 1, 0, 0), kNoMeshSlot);
  EXPECT_EQ(TransitionMeshSlot(saGradientMask, 0, 0, 1), kGradientMeshSlot);
}

TEST(TransitionFrame, BlurCapture) {
  EXPECT_DOUBLE_EQ(BlurScale(0), 1);
  // The scale falls from 1 to 0.05 at the middle and rises back to 1.
  EXPECT_NEAR(BlurScale(0.5), 0.05, 1e-12);
  EXPECT_DOUBLE_EQ(BlurScale(1), 1);
  const TBlurCapture c = BlurCapture(0.2, 1280, 720, 2048, 1024);
  // At 0.2 the scale is 1 - 0.95 * 0.4 = 0.62, and 1280 * 0.62 = 793.6 is cut down to 793 whole
  // pixels.
  EXPECT_EQ(c.width, 793);
  EXPECT_EQ(c.height, 446);
  // The texture extent comes from the size before rounding: 793.6 / 2048 = 0.3875, whereas 793 /
  // 2048 would be about 0.3872.
  EXPECT_NEAR(c.tw, 0.3875, 1e-12);
  EXPECT_NEAR(c.th, 0.4359375, 1e-12);
  // Never an empty capture.
  const TBlurCapture tiny = BlurCapture(0.5, 10, 10, 16, 16);
  // 10 * 0.05 = 0.5 would be cut to 0, so the size is raised to 1.
  EXPECT_EQ(tiny.width, 1);
  EXPECT_EQ(tiny.height, 1);
}

TEST(RenderToTexture, PowerOfTwoSizes) {
  // Each side is rounded up to a power of two; an exact power such as 1024 stays, and 0 becomes 1.
  EXPECT_EQ(CaptureSide(800), 1024);
  EXPECT_EQ(CaptureSide(600), 1024);
  EXPECT_EQ(CaptureSide(1100), 2048);
  EXPECT_EQ(CaptureSide(700), 1024);
  EXPECT_EQ(CaptureSide(1024), 1024);
  EXPECT_EQ(CaptureSide(0), 1);
  // 800 x 600 to 1100 x 700 makes the texture anew; a resize that keeps the
  // powers keeps it.
  EXPECT_TRUE(CaptureNeedsAllocation(1024, 1024, CaptureSide(1100), CaptureSide(700)));
  // 900 and 1000 both round up to 1024, the size the texture already has.
  EXPECT_FALSE(CaptureNeedsAllocation(1024, 1024, CaptureSide(900), CaptureSide(1000)));
  // A size of 0 x 0 stands for no texture yet, so even the smallest capture needs one.
  EXPECT_TRUE(CaptureNeedsAllocation(0, 0, 1, 1));
}

}  // namespace
}  // namespace zt::engine
