#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "storyboard_flat_skin.h"
#include "timeline_fixture.h"

namespace zt::controls {
namespace {

using namespace testing;
using raster::Color32;
using raster::IntRect;

IntRect centreOf(const IntRect& r) { return {r.left + r.width() / 2, r.top + r.height() / 2, 0, 0}; }
Color32 at(const raster::Bitmap32& b, int x, int y) { return b.pixel(x, y); }
Color32 middle(const raster::Bitmap32& b, const IntRect& r) {
  const IntRect c = centreOf(r);
  return b.pixel(c.left, c.top);
}

struct PaintedStoryBoard : TimelineFixture {
  PaintedStoryBoard(int frames, int width = 800) {
    setFlatStoryBoardSkin(timeline);
    timeline.setSize(width, 150);
    addFrames(frames);
  }
  const raster::Bitmap32& paint() {
    text.drawn.clear();
    timeline.Paint();
    return timeline.GetBuffer();
  }
};

TEST(StoryBoardPaint, CellsLieWhereTheGeometryPutsThem) {
  PaintedStoryBoard s(3);
  const TStoryBoardGeometry g = s.block().geometry();
  ASSERT_EQ(g.C, 168);
  s.paint();
  ASSERT_EQ(s.timeline.CurrentFrames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TFrameImageInfo& cell = s.timeline.CurrentFrames[static_cast<std::size_t>(i)];
    const int X = g.Q(i, 0) + g.LR;
    EXPECT_EQ(cell.Index, i);
    EXPECT_EQ(cell.FrameRect, (IntRect{X, 4, X + 123, 4 + 92}));
    EXPECT_EQ(cell.FrameIndexRect, (IntRect{X, 96, X + 8, 118}));  // up to the star, at 20 - 12
    EXPECT_EQ(cell.FrameStarButtonRect, (IntRect{X + 8, 101, X + 20, 113}));
    EXPECT_EQ(cell.FrameTextButtonRect, (IntRect{X + 21, 101, X + 33, 113}));
    // The duration box starts right of the text button, or 8 px before the thumbnail's right edge.
    EXPECT_EQ(cell.FrameTimeRect, (IntRect{X + 115, 96, X + 123, 118}));
    // The 65 x 50 fit of the 37 x 114 column, moved up by half the panel.
    EXPECT_EQ(cell.EffectRect, (IntRect{X + 127, 47 - 8, X + 127 + 37, 47 + 28 - 8}));
    EXPECT_EQ(cell.EffectTimeRect.top, cell.EffectRect.bottom);
    EXPECT_EQ(cell.EffectTimeRect.height(), 16);
  }
}

TEST(StoryBoardPaint, SelectionLooksNumbersAndTransitionBoxes) {
  PaintedStoryBoard s(3);
  const TBitmap32List effects{flat(10, 10, kMagenta)};
  s.timeline.EffectBitmaps1 = &effects;
  s.timeline.FrameList().GetFrame(1)->EffectGroup = 1;
  s.timeline.FrameList().GetFrame(1)->EffectIndex = 0;
  s.timeline.FrameList().GetFrame(2)->EffectGroup = 1;
  s.timeline.FrameList().GetFrame(2)->EffectIndex = 1;  // past the end of its list
  s.timeline.FrameList().GetFrame(0)->SetBitmap32(flat(40, 30, kYellow));
  s.timeline.FrameList().GetFrame(1)->SetSelect(true);
  const raster::Bitmap32& b = s.paint();
  const auto& cells = s.timeline.CurrentFrames;
  const int OB = 4;
  // The frame picture's border around each thumbnail.
  const auto border = [&](int i) { return at(b, cells[i].FrameRect.left + 20, cells[i].FrameRect.top - OB / 2); };
  EXPECT_EQ(border(0), kFrameColor);
  EXPECT_EQ(border(1), kFrameSelColor);
  EXPECT_EQ(middle(b, cells[0].FrameRect), kYellow);  // the thumbnail
  // The slide number in amber, bold; the durations in white.
  EXPECT_EQ(middle(b, cells[1].FrameIndexRect), kSlideNumberColor);
  bool numberBold = false, durationWhite = false;
  for (const FixedTextPainter::Drawn& d : s.text.drawn) {
    if (d.text == "2") numberBold = d.bold && d.color == kSlideNumberColor;
    if (d.text == "4.0") durationWhite = d.color == raster::clWhite32 && !d.bold;
  }
  EXPECT_TRUE(numberBold);
  EXPECT_TRUE(durationWhite);
  // Transition pictures: none -> grey, in its list -> the picture, past its end -> grey; dark outlines.
  EXPECT_EQ(middle(b, cells[0].EffectRect), kNoEffectPictureColor);
  EXPECT_EQ(middle(b, cells[1].EffectRect), kMagenta);
  EXPECT_EQ(middle(b, cells[2].EffectRect), kNoEffectPictureColor);
  EXPECT_EQ(at(b, cells[0].EffectRect.left, cells[0].EffectRect.top + 3), kCellOutlineColor);
  EXPECT_EQ(at(b, cells[0].FrameRect.left, cells[0].FrameRect.top + 3), kCellOutlineColor);
  // The transition cell's background, normal for all three.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(at(b, cells[i].EffectRect.left + 10, cells[i].EffectRect.top - 2), kEffectColor);
}

TEST(StoryBoardPaint, TransitionSelectionAndMultiSelection) {
  PaintedStoryBoard s(3);
  s.timeline.FrameList().GetFrame(2)->SetSelectEffect(true);
  const raster::Bitmap32* b = &s.paint();
  auto cells = s.timeline.CurrentFrames;
  const auto slide = [&](int i) { return at(*b, cells[i].FrameRect.left + 20, cells[i].FrameRect.top - 2); };
  const auto effect = [&](int i) { return at(*b, cells[i].EffectRect.left + 10, cells[i].EffectRect.top - 2); };
  EXPECT_EQ(slide(2), kFrameColor);  // the slide cell of a transition-selected frame looks unselected
  EXPECT_EQ(effect(2), kEffectSelColor);
  s.timeline.FrameList().GetFrame(0)->SetSelect(true);
  b = &s.paint();
  cells = s.timeline.CurrentFrames;
  // In a multi-selection every selected frame shows its transition selected too.
  EXPECT_EQ(slide(0), kFrameSelColor);
  EXPECT_EQ(effect(0), kEffectSelColor);
  EXPECT_EQ(effect(1), kEffectColor);
  EXPECT_EQ(slide(1), kFrameColor);
}

TEST(StoryBoardPaint, PlaceholdersFollowTheLastFrame) {
  PaintedStoryBoard s(0);
  s.timeline.SetStoryBoardPicture(TStoryBoardPicture::HintBitmap, flat(20, 20, kMagenta));
  s.timeline.Resize();
  const TStoryBoardGeometry g = s.block().geometry();
  const raster::Bitmap32& b = s.paint();
  EXPECT_TRUE(s.timeline.CurrentFrames.empty());
  // E + 1 = 5 placeholders from the left: the first at 140, the others at 40.
  const int X0 = g.Q(0, 0) + g.LR;
  EXPECT_EQ(s.timeline.FAddFrameRect, (IntRect{X0, 4, X0 + g.FW, 4 + g.CH}));
  EXPECT_EQ(at(b, X0 + g.FW / 2, 4 + g.CH / 2), kMagenta);
  EXPECT_EQ(raster::alphaOf(at(b, X0 + 5, 30)), 140);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(raster::alphaOf(at(b, g.Q(k, 0) + g.LR + 5, 30)), 40) << k;
  // The faded pictures are at full opacity again.
  EXPECT_EQ(s.block().frameNormal().masterAlpha(), 255);
  EXPECT_EQ(s.block().effectNormal().masterAlpha(), 255);
}

TEST(StoryBoardPaint, TenFramesScrolledToTheEndShowThePlaceholdersAfterThem) {
  PaintedStoryBoard s(10, 4 * 168 + 20);
  const TStoryBoardGeometry g = s.block().geometry();
  EXPECT_EQ(s.block().GetWidth(), g.C * 11);
  s.timeline.ScrollToFrame(9);  // the last frame scrolls to the end
  EXPECT_EQ(s.bar.GetPosition(), s.bar.GetMax() - s.bar.GetPageSize());
  const raster::Bitmap32& b = s.paint();
  ASSERT_FALSE(s.timeline.CurrentFrames.empty());
  EXPECT_EQ(s.timeline.CurrentFrames.back().Index, 9);
  const int scroll = s.bar.GetPosition();
  EXPECT_EQ(raster::alphaOf(at(b, g.Q(10, scroll) + g.LR + 5, 30)), 140);
  // A frame left of the view becomes the first visible cell.
  s.timeline.ScrollToFrame(2);
  EXPECT_EQ(s.bar.GetPosition(), 2 * g.C);
  s.paint();
  EXPECT_EQ(s.timeline.CurrentFrames.front().Index, 2);
}

TEST(StoryBoardPaint, HoverGlowsUnderThePointerOnly) {
  PaintedStoryBoard s(3);
  s.timeline.SetArrowPicture(TTimeLineCore::ArrowLeft1, flat(16, 16, kWhite));
  s.timeline.Resize();
  s.paint();
  const IntRect f1 = s.timeline.CurrentFrames[1].FrameRect;
  s.mouse = {f1.left + 10, f1.top + 10};
  const raster::Bitmap32& b = s.paint();
  EXPECT_EQ(at(b, f1.left - 6, f1.top + 20), kFrameMoveColor);  // the glow outside the frame picture
  const IntRect f0 = s.timeline.CurrentFrames[0].FrameRect;
  EXPECT_EQ(raster::alphaOf(at(b, f0.left - 6, f0.top + 20)), 0);
}

// Two hundred cells, each with a thumbnail of its own colour, scrolled
// through cell by cell: every painted cell shows its own picture, while the
// unpacked pictures kept never pass the cache's bound, and a cell given a
// new picture shows the new one.
TEST(StoryBoardPaint, ScrolledCellsShowTheirOwnThumbnailsWithinTheCacheBound) {
  PaintedStoryBoard s(200);
  const auto colour = [](int i) { return raster::color32(i % 256, (i * 7) % 256, 255 - i % 256); };
  for (int i = 0; i < 200; ++i) s.timeline.FrameList().GetFrame(i)->SetBitmap32(flat(40, 30, colour(i)));
  const TStoryBoardGeometry g = s.block().geometry();
  const TThumbnailCache& cache = s.block().cellPictures();
  std::vector<bool> seen(200, false);
  std::size_t most = 0;
  for (int step = 0; step < 200 && s.timeline.scrollPosition() < 200 * g.C; ++step) {
    s.timeline.setScrollPosition(step * g.C);
    const raster::Bitmap32& b = s.paint();
    ASSERT_FALSE(s.timeline.CurrentFrames.empty());
    for (const TFrameImageInfo& cell : s.timeline.CurrentFrames) {
      const IntRect c = centreOf(cell.FrameRect);
      if (c.left < 0 || c.left >= b.width()) continue;
      ASSERT_EQ(at(b, c.left, c.top), colour(cell.Index)) << "cell " << cell.Index << " at step " << step;
      seen[std::size_t(cell.Index)] = true;
    }
    most = std::max(most, cache.size());
    ASSERT_LE(cache.size(), cache.bound());
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 200) << "every cell came into view";
  EXPECT_GT(most, 0u);
  EXPECT_GT(cache.unpacked(), cache.bound()) << "cells that left the cache were unpacked again";

  // The cell on screen gets a new picture: it shows it at the next paint.
  const TFrameImageInfo shown = s.timeline.CurrentFrames.front();
  s.timeline.FrameList().GetFrame(shown.Index)->SetBitmap32(flat(40, 30, kYellow));
  const raster::Bitmap32& b = s.paint();
  EXPECT_EQ(middle(b, s.timeline.CurrentFrames.front().FrameRect), kYellow);
}

}  // namespace
}  // namespace zt::controls
