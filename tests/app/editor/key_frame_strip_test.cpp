// The key-frame strip's geometry and mouse rules without Qt: tick steps and
// time labels, the marks and their hit rectangles, and dragging marks in
// time without changing the key frames' order.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/editor/core/key_frame_mark.h"
#include "app/editor/core/key_frame_strip.h"
#include "engine/animation/key_frames.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app::editor {
namespace {

using engine::TKeyFrame;
using engine::TKeyFrames;

TEST(KeyFrameStripTest, TickStepsBySlideLength) {
  struct Case {
    std::int64_t span;
    int step;
  };
  const Case cases[] = {{0, 100},       {999, 100},     {1000, 500},    {3999, 500},   {4000, 1000},
                        {7999, 1000},   {8000, 2000},   {16999, 2000},  {17000, 3000}, {24999, 3000},
                        {25000, 4000},  {32999, 4000},  {33000, 5000},  {40999, 5000}, {41000, 6000},
                        {48999, 6000},  {49000, 7000},  {54999, 7000},  {55000, 6875}, {80000, 10000}};
  for (const Case& c : cases) EXPECT_EQ(KeyFrameTickStep(c.span), c.step) << c.span;
}

TEST(KeyFrameStripTest, TimeTexts) {
  EXPECT_EQ(KeyFrameTimeText(0), "0:00.000");
  EXPECT_EQ(KeyFrameTimeText(65250), "1:05.250");
  EXPECT_EQ(KeyFrameTimeText(((1 * 60 + 2) * 60 + 3) * 1000 + 4), "1:02:03.004");
  EXPECT_EQ(KeyFrameTimeText(3599999), "59:59.999");
  EXPECT_EQ(KeyFrameTimeText(3600000), "1:00:00.000");
  EXPECT_EQ(KeyFrameTimeText(-5), "0:00.000");
}

TEST(KeyFrameStripTest, BarAndLabelPlaces) {
  EXPECT_EQ(KeyFrameBarRect(416, 60), (StripRect{8, 18, 408, 34}));
  EXPECT_EQ(KeyFrameBarRect(100, 15), (StripRect{8, -4, 92, 12}));
  EXPECT_EQ(KeyFrameLabelLeft(200, 40, 416), 180);
  EXPECT_EQ(KeyFrameLabelLeft(8, 40, 416), 0);
  EXPECT_EQ(KeyFrameLabelLeft(407, 40, 416), 376);
  EXPECT_EQ(KeyFrameLabelLeft(10, 500, 416), 0);
}

// A strip 416 x 60: its bar runs from x 8 to 408 (400 pixels).
class StripTest : public ::testing::Test {
 protected:
  StripTest() : core_(kKeyFrameMarkWidth, kKeyFrameMarkHeight) {
    core_.setSize(416, 60);
    core_.StartTime = 5000;
    core_.EndTime = 15000;
    core_.OnChangeKeyFrame = [this] { ++changes_; };
  }

  void setTimes(const std::vector<double>& times) {
    keyFrames_ = TKeyFrames();
    for (std::size_t i = 1; i < times.size(); ++i) {
      auto k = std::make_unique<TKeyFrame>();
      k->time = times[i];
      keyFrames_.Add(std::move(k));
    }
    core_.KeyFrames = &keyFrames_;
    core_.SlideShow = &show_;
  }

  std::vector<double> times() const {
    std::vector<double> t;
    for (int i = 0; i < keyFrames_.Count(); ++i) t.push_back(keyFrames_.GetItems(i)->time);
    return t;
  }

  engine::TSlideContainer show_;
  TKeyFrames keyFrames_;
  TKeyFrameBrowserCore core_;
  int changes_ = 0;
};

TEST_F(StripTest, TenSecondsGetTicksEveryTwoWithHalfTicks) {
  const KeyFrameStripLayout layout = core_.layout();
  std::vector<int> longX, shortX;
  std::vector<std::string> labels;
  for (const StripTick& t : layout.ticks) {
    (t.isLong ? longX : shortX).push_back(t.x);
    if (t.isLong) labels.push_back(t.label);
  }
  EXPECT_EQ(longX, (std::vector<int>{8, 88, 168, 248, 328, 407}));  // the last just inside the bar
  EXPECT_EQ(labels, (std::vector<std::string>{"0:00.000", "0:02.000", "0:04.000", "0:06.000", "0:08.000",
                                              "0:10.000"}));
  EXPECT_EQ(shortX[0], 48);
  EXPECT_EQ(shortX[4], 368);
  EXPECT_TRUE(layout.marks.empty());  // no key frames
}

TEST_F(StripTest, HalfASecondGetsTicksEveryTenth) {
  core_.EndTime = core_.StartTime + 500;
  const KeyFrameStripLayout layout = core_.layout();
  std::vector<std::string> labels;
  for (const StripTick& t : layout.ticks) {
    if (t.isLong) labels.push_back(t.label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"0:00.000", "0:00.100", "0:00.200", "0:00.300", "0:00.400",
                                              "0:00.500"}));
}

TEST_F(StripTest, TransitionBands) {
  core_.OffsetLeftTime = 2000;
  core_.OffsetRightTime = 500;
  const KeyFrameStripLayout layout = core_.layout();
  EXPECT_EQ(layout.leftBand, 80);
  EXPECT_EQ(layout.rightBand, 20);
}

TEST_F(StripTest, ASlideWithoutLengthDrawsOneTickAndNoBands) {
  for (const int end : {5000, 4000}) {
    core_.EndTime = end;
    core_.OffsetLeftTime = 1000;
    const KeyFrameStripLayout layout = core_.layout();
    ASSERT_EQ(layout.ticks.size(), 1u);
    EXPECT_EQ(layout.ticks[0].label, "0:00.000");
    EXPECT_EQ(layout.leftBand, 0);
  }
  // A strip too narrow for a bar neither divides by it nor moves a mark.
  setTimes({0, 0.5});
  core_.setSize(10, 60);
  core_.ActiveKeyFrame = 1;
  core_.MouseDown(5, 40, true);
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 0.5);
  EXPECT_EQ(core_.MousePosition, 0.0f);
}

TEST_F(StripTest, MarksAndHitTests) {
  setTimes({0, 0.5, 1});
  const KeyFrameStripLayout layout = core_.layout();
  ASSERT_EQ(layout.marks.size(), 3u);
  EXPECT_EQ(layout.marks[0].picture, (StripRect{0, 33, 17, 57}));
  EXPECT_EQ(layout.marks[1].picture, (StripRect{200, 33, 217, 57}));
  EXPECT_EQ(layout.marks[2].picture, (StripRect{400, 33, 417, 57}));
  EXPECT_EQ(layout.marks[1].number, (StripRect{200, 38, 217, 56}));
  EXPECT_EQ(layout.marks[2].text, "3");
  EXPECT_EQ(core_.KeyFrameAtPoint(205, 40), 1);
  EXPECT_EQ(core_.KeyFrameAtPoint(205, 20), -1);  // on the bar, above the marks
  EXPECT_EQ(core_.KeyFrameAtPoint(100, 40), -1);
  // Overlapping marks: the later one is on top.
  setTimes({0, 0.5, 0.51});
  EXPECT_EQ(core_.KeyFrameAtPoint(206, 40), 2);
  EXPECT_EQ(core_.KeyFrameAtPoint(201, 40), 1);
  // Without the marks shown nothing can be hit.
  core_.ShowKeyFrames = false;
  EXPECT_TRUE(core_.layout().marks.empty());
  EXPECT_EQ(core_.KeyFrameAtPoint(206, 40), -1);
}

TEST_F(StripTest, DraggingAMarkStopsShortOfItsNeighbours) {
  setTimes({0, 0.5, 1});
  core_.MouseDown(210, 40, false);
  EXPECT_EQ(core_.ActiveKeyFrame, 1);
  EXPECT_TRUE(core_.mouseDown());
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 0.5);  // the press itself moves nothing
  core_.MouseMove(310, 40);
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 0.75);
  EXPECT_FLOAT_EQ(core_.MousePosition, 0.755f);
  core_.MouseMove(1000, 40);
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 399.0 / 400);  // one pixel short of the last centre
  EXPECT_EQ(core_.MousePosition, 1.0f);
  core_.MouseUp(-100, 40);
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 1.0 / 400);  // one pixel after the first centre
  EXPECT_EQ(core_.MousePosition, 0.0f);
  EXPECT_FALSE(core_.mouseDown());
  EXPECT_EQ(changes_, 4);
  EXPECT_EQ(core_.ActiveKeyFrame, 1);  // kept until the next press
  // Without the button the pointer only asks for the hand over a mark.
  EXPECT_TRUE(core_.MouseMove(4, 40));
  EXPECT_FALSE(core_.MouseMove(100, 40));
  EXPECT_EQ(changes_, 4);
}

TEST_F(StripTest, TheFirstMarkOnlyMovesTheTime) {
  setTimes({0, 0.5});
  core_.MouseDown(3, 40, false);
  EXPECT_EQ(core_.ActiveKeyFrame, 0);
  core_.MouseMove(300, 40);
  EXPECT_EQ(times(), (std::vector<double>{0, 0.5}));
  EXPECT_FLOAT_EQ(core_.MousePosition, 0.73f);
  EXPECT_EQ(changes_, 2);
}

TEST_F(StripTest, APressOffTheMarksSelectsNoneAndTheSecondPressKeepsIt) {
  setTimes({0, 0.5});
  core_.MouseDown(300, 40, false);
  EXPECT_EQ(core_.ActiveKeyFrame, -1);
  core_.MouseUp(300, 40);
  EXPECT_EQ(times(), (std::vector<double>{0, 0.5}));
  // The second press of a double click on a mark keeps "none".
  core_.MouseDown(205, 40, true);
  EXPECT_EQ(core_.ActiveKeyFrame, -1);
  core_.MouseUp(205, 40);
  core_.MouseDown(205, 40, false);
  EXPECT_EQ(core_.ActiveKeyFrame, 1);
}

TEST_F(StripTest, MarksUnderTwoPixelsApartKeepTheirOrder) {
  // Centres at 208, 208 and 209: the middle mark must be at least 209 after
  // the one before it and at most 208 before the one after it.
  setTimes({0, 0.5004, 0.5010, 0.5016, 1});
  for (const int to : {200, -500, 1000, 209}) {
    core_.MouseDown(200, 40, false);
    ASSERT_EQ(core_.ActiveKeyFrame, 2);
    // The pixel limits alone would give 0.5, before the previous key frame.
    EXPECT_DOUBLE_EQ(keyFrames_.GetItems(2)->time, 0.5004);
    core_.MouseMove(to, 40);
    core_.MouseUp(to, 40);
    const std::vector<double> t = times();
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end())) << "dragged to " << to;
    EXPECT_GE(t[2], 0.5004);
    EXPECT_LE(t[2], 0.5016);
  }
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 0.5004);
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(3)->time, 0.5016);
}

TEST_F(StripTest, WithoutAShowNoKeyFrameChanges) {
  setTimes({0, 0.5, 1});
  core_.SlideShow = nullptr;
  core_.MouseDown(210, 40, false);
  core_.MouseMove(310, 40);
  EXPECT_DOUBLE_EQ(keyFrames_.GetItems(1)->time, 0.5);
  EXPECT_EQ(changes_, 2);
}

TEST(KeyFrameMarkTest, ThePictureHasItsPinnedSize) {
  const raster::Bitmap32 mark = drawKeyFrameMark(1);
  EXPECT_EQ(mark.width(), kKeyFrameMarkWidth);
  EXPECT_EQ(mark.height(), kKeyFrameMarkHeight);
  const raster::Bitmap32 large = drawKeyFrameMark(2);
  EXPECT_EQ(large.width(), 2 * kKeyFrameMarkWidth);
  // Opaque in the plate's middle, clear at the top corners beside the tip.
  EXPECT_EQ(mark.pixel(kKeyFrameMarkWidth / 2, 14) >> 24, 0xFFu);
  EXPECT_EQ(mark.pixel(0, 0) >> 24, 0u);
}

}  // namespace
}  // namespace zt::app::editor
