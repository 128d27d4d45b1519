/*
 * Draws the scroll bar's and arrows' pictures in code, so sizes and colours are worked out from a
 * whole scale. Track and thumb start as a rounded box that is cut into a left, a centre and a
 * right slice; the grip and the arrows are set pixel by pixel. The public functions put these
 * pieces together, and the last one lists them under their names.
 */
#include "controls/widgets/picture_controls_skin.h"

#include <algorithm>
#include <cmath>

#include "controls/widgets/skin_drawing.h"
#include "platform/raster/color.h"

namespace zt::controls {

namespace {

using raster::Bitmap32;
using raster::Color32;
using raster::color32;

// The skin's colours: a dark track, a grey thumb that lightens under the
// pointer and turns to the selection blue while dragged.
constexpr Color32 kTrack = color32(30, 31, 34);
constexpr Color32 kTrackEdge = color32(58, 60, 66);
constexpr Color32 kThumb = color32(82, 86, 94);
constexpr Color32 kThumbMove = color32(108, 113, 124);
// thumbLook also compares with this colour to tell the dragged look, so it must differ from the
// other two thumb colours.
constexpr Color32 kThumbDown = color32(61, 111, 180);
constexpr Color32 kGrip = color32(150, 154, 162);
constexpr Color32 kArrow = color32(160, 164, 172);
constexpr Color32 kArrowMove = color32(232, 234, 238);
constexpr Color32 kArrowDown = color32(61, 111, 180);

using skin::roundedBox;
using skin::slices;
using skin::coverageByte;

// Three short vertical ridges in the middle of the thumb.
Bitmap32 grip(int scale, Color32 colour) {
  // Three ridges of one unit with two units between them: 1 + 2 + 1 + 2 + 1 = 7 wide.
  Bitmap32 b(7 * scale, 6 * scale);
  for (int ridge = 0; ridge < 3; ++ridge) {
    for (int y = 0; y < b.height(); ++y) {
      // At scale 2 the ridges start at x 0, 6 and 12 and are 2 px wide, which ends at the bitmap's
      // width of 14.
      for (int x = 0; x < scale; ++x) b.pixel(ridge * 3 * scale + x, y) = colour;
    }
  }
  return b;
}

void thumbLook(int scale, Color32 fill, Bitmap32& l, Bitmap32& c, Bitmap32& r, Bitmap32& centre) {
  const int h = 12 * scale, cap = 5 * scale;
  // One column stays between the caps for the centre slice, which the bar stretches: 5 + 1 + 5 =
  // 11 px at scale 1. Fill and edge share one colour, with an edge width of 0.
  slices(roundedBox(2 * cap + 1, h, 5.0 * scale, fill, fill, 0), cap, l, c, r);
  // On the dragged thumb's blue the grip takes the lighter colour.
  centre = grip(scale, fill == kThumbDown ? kArrowMove : kGrip);
}

// A triangle pointing left or right, centred in a square picture.
Bitmap32 arrow(int scale, bool left, Color32 colour) {
  const int size = kSkinArrowSize * scale;
  Bitmap32 b(size, size);
  const double s = scale;
  // Tip and base of the triangle, pointing right; mirrored for left.
  const double tipX = 11 * s, baseX = 5.5 * s, top = 3.5 * s, bottom = 12.5 * s, mid = 8 * s;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      // Smooths the slanted edges: 4 x 4 points in each pixel are tested, and the share that falls
      // inside the triangle becomes its alpha.
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Points sit in the middle of their quarter, at 0.125, 0.375, 0.625 and 0.875 of the
          // pixel.
          double px = x + (sx + 0.5) / 4;
          const double py = y + (sy + 0.5) / 4;
          // Mirrors the point rather than the shape, so both arrows are exact mirror images.
          if (left) px = size - px;
          if (px < baseX || px > tipX) continue;
          // Half the triangle's height at this x, from 4.5 at the base down to 0 at the tip. At
          // scale 1, px 8.25 gives 4.5 * 2.75 / 5.5 = 2.25, so points from y 5.75 to 10.25 are
          // inside.
          const double half = (bottom - top) / 2 * (tipX - px) / (tipX - baseX);
          if (std::abs(py - mid) <= half) ++hits;
        }
      }
      // Half the points inside, 8 of 16, gives a coverage of 0.5; pixels without a hit are not
      // written.
      if (hits) b.pixel(x, y) = raster::withAlpha(colour, coverageByte(hits / 16.0));
    }
  }
  return b;
}

}  // namespace

TScrollBarSkin makeScrollBarSkin(int scale) {
  // Zero or a negative scale would give empty or negative sizes, so it counts as 1.
  scale = std::max(scale, 1);
  TScrollBarSkin s;
  const int h = kSkinScrollBarHeight * scale, cap = 6 * scale;
  // The track's caps are 6 units wide to match the corner radius; at scale 1 the box is 13 x 16.
  slices(roundedBox(2 * cap + 1, h, 6.0 * scale, kTrack, kTrackEdge, scale), cap, s.BackgroundL, s.BackgroundC,
         s.BackgroundR);
  thumbLook(scale, kThumb, s.ThumbL, s.ThumbC, s.ThumbR, s.ThumbCenter);
  thumbLook(scale, kThumbMove, s.ThumbMoveL, s.ThumbMoveC, s.ThumbMoveR, s.ThumbMoveCenter);
  thumbLook(scale, kThumbDown, s.ThumbDownL, s.ThumbDownC, s.ThumbDownR, s.ThumbDownCenter);
  return s;
}

TArrowSkin makeArrowSkin(int scale) {
  scale = std::max(scale, 1);
  // The values fill TArrowSkin by position, so their order must match its fields: left then right,
  // each normal, hover, pressed.
  return TArrowSkin{arrow(scale, true, kArrow),  arrow(scale, true, kArrowMove),  arrow(scale, true, kArrowDown),
                    arrow(scale, false, kArrow), arrow(scale, false, kArrowMove), arrow(scale, false, kArrowDown)};
}

std::vector<std::pair<std::string, raster::Bitmap32>> pictureControlsSkinFiles(int scale) {
  // A scale below 1 needs no check here, as both makers raise it to 1.
  TScrollBarSkin s = makeScrollBarSkin(scale);
  TArrowSkin a = makeArrowSkin(scale);
  return {
      {"ScrollBackgroundL", s.BackgroundL},  {"ScrollBackgroundC", s.BackgroundC},
      {"ScrollBackgroundR", s.BackgroundR},  {"ScrollThumbL", s.ThumbL},
      {"ScrollThumbC", s.ThumbC},            {"ScrollThumbR", s.ThumbR},
      {"ScrollThumbCenter", s.ThumbCenter},  {"ScrollThumbMoveL", s.ThumbMoveL},
      {"ScrollThumbMoveC", s.ThumbMoveC},    {"ScrollThumbMoveR", s.ThumbMoveR},
      {"ScrollThumbMoveCenter", s.ThumbMoveCenter}, {"ScrollThumbDownL", s.ThumbDownL},
      {"ScrollThumbDownC", s.ThumbDownC},    {"ScrollThumbDownR", s.ThumbDownR},
      {"ScrollThumbDownCenter", s.ThumbDownCenter},
      {"ArrowLeft1", a.ArrowLeft1},          {"ArrowLeft2", a.ArrowLeft2},
      {"ArrowLeft3", a.ArrowLeft3},          {"ArrowRight1", a.ArrowRight1},
      {"ArrowRight2", a.ArrowRight2},        {"ArrowRight3", a.ArrowRight3},
  };
}

}  // namespace zt::controls
