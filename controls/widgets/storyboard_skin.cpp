/*
 * Draws the storyboard timeline's pictures in code and hands them to a timeline. The painters in
 * the unnamed namespace turn sizes, colours and inside tests into bitmaps, and makeStoryBoardSkin
 * calls them to fill a vector indexed by TStoryBoardPicture. The other two public functions both
 * start from that vector: one pairs the pictures with their property names, the other installs
 * them in a timeline along with the arrow and scroll bar pictures. Nothing is kept between calls,
 * so each call draws the whole set afresh. Lengths are written for scale 1 and multiplied up,
 * apart from the one-pixel centre columns.
 */
#include "controls/widgets/storyboard_skin.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/widgets/picture_controls_skin.h"
#include "platform/raster/blend.h"
#include "controls/widgets/skin_drawing.h"
#include "controls/widgets/skin_picture.h"
#include "controls/widgets/timeline_core.h"

namespace zt::controls {

namespace {

using raster::Bitmap32;
using raster::Color32;
using raster::color32;
using SP = TStoryBoardPicture;

// The board and its cells: dark greys, the selection blue of the other
// controls, a light blue glow under the pointer, an amber star that is on.
constexpr Color32 kBoard = color32(24, 25, 28);
constexpr Color32 kBoardLine = color32(30, 31, 35);
constexpr Color32 kCell = color32(52, 54, 60);
constexpr Color32 kCellRim = color32(72, 75, 83);
constexpr Color32 kSelect = color32(61, 111, 180);
constexpr Color32 kSelectRim = color32(112, 160, 226);
// The blue of kSelectRim with an alpha of 110, so what lies under the glow still shows through.
constexpr Color32 kGlow = color32(112, 160, 226, 110);
constexpr Color32 kPanel = color32(38, 40, 45);
constexpr Color32 kButton = color32(128, 132, 140);
constexpr Color32 kButtonMove = color32(214, 218, 226);
constexpr Color32 kButtonDown = color32(61, 111, 180);
constexpr Color32 kOn = color32(240, 184, 64);
constexpr Color32 kOnMove = color32(255, 214, 120);
constexpr Color32 kOnDown = color32(196, 140, 30);
constexpr Color32 kTrack = color32(44, 112, 118);
constexpr Color32 kTrackMove = color32(62, 146, 152);
constexpr Color32 kTrackDown = color32(176, 222, 226);
constexpr Color32 kTrackSplit = color32(20, 52, 56);
constexpr Color32 kCut = color32(214, 72, 60);
constexpr Color32 kHint = color32(150, 154, 162);

constexpr double kPi = 3.14159265358979323846;

// A tall strip for the three-slice cell frames: the ends are fitted to the
// composite's height, so they stay about `cap` wide.
void frameSlices(int scale, int cap, Color32 fill, Color32 rim, Bitmap32& l, Bitmap32& c, Bitmap32& r) {
  const int h = 120 * scale;
  // Two caps and one spare column: with a cap of 6 the box is 13 wide, and the column between the
  // rounded ends is the centre slice.
  skin::slices(skin::roundedBox(2 * cap + 1, h, 5.0 * scale, fill, rim, scale), cap, l, c, r);
}

// The panel under a picture: left, centre and right of a strip with rounded
// bottom corners.
void panelSlices(int scale, int h, int lw, int rw, Bitmap32& l, Bitmap32& c, Bitmap32& r) {
  // The one extra column becomes the centre. With lw 40 and rw 48 the strip is 89 wide and is cut
  // at 0..40, 40..41 and 41..89, ends excluded.
  const int w = lw + rw + 1;
  const double rad = 3.0 * scale;
  Bitmap32 strip = skin::shape(w, h, kPanel, [&](double x, double y) {
    // Everything above the last rad rows is inside, which keeps the top corners square against the
    // picture.
    if (y < h - rad) return true;
    // Clamping x gives the nearer corner's centre. Between the corners cx equals x, so only the
    // height counts and the bottom edge stays straight.
    const double cx = std::clamp(x, rad, w - rad), cy = h - rad;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
  });
  // The rim goes on before the strip is cut, so all three slices carry it and it runs unbroken
  // along the top.
  for (int x = 0; x < w; ++x) strip.pixel(x, 0) = kCellRim;
  l = skin::columns(strip, 0, lw);
  c = skin::columns(strip, lw, lw + 1);
  r = skin::columns(strip, w - rw, w);
}

// A five-pointed star in a square picture.
Bitmap32 star(int scale, Color32 colour) {
  const int size = 16 * scale;
  // The centre sits half a pixel low because the star reaches 7 pixels up but only about 5.7 down.
  // At scale 1 it spans from y 1.5 to about 14.2.
  const double cx = size / 2.0, cy = size / 2.0 + 0.5 * scale, outer = 7.0 * scale, inner = 2.9 * scale;
  std::vector<std::pair<double, double>> pts;
  for (int k = 0; k < 10; ++k) {
    // Starts at the top, as y grows downwards, and turns 36 degrees a step. Even steps are the
    // tips and odd ones the notches between them.
    const double a = -kPi / 2 + k * kPi / 5, rad = k % 2 ? inner : outer;
    pts.emplace_back(cx + rad * std::cos(a), cy + rad * std::sin(a));
  }
  return skin::shape(size, size, colour, [&](double x, double y) {
    bool in = false;  // even-odd over the star's outline
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      // An edge counts when exactly one of its ends lies below y, so a corner shared by two edges
      // is not counted twice. Level edges fail the first test, which also keeps the division from
      // meeting a zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}

// A note: a round head, a stem and a flag.
Bitmap32 note(int size, Color32 colour) {
  // The shape is laid out on a grid of 16 units, so a note of another size, such as 14, keeps its
  // proportions.
  const double s = size / 16.0;
  return skin::shape(size, size, colour, [&](double x, double y) {
    const double hx = x - 6 * s, hy = y - 12 * s;
    // The head is an ellipse around (6, 12) reaching to x 9.2. The stem starts at 8.2, so the two
    // overlap without a gap.
    if ((hx * hx) / (3.2 * s * 3.2 * s) + (hy * hy) / (2.4 * s * 2.4 * s) <= 1) return true;
    if (x >= 8.2 * s && x <= 9.6 * s && y >= 2 * s && y <= 12 * s) return true;
    // The flag lies between an upper edge that falls and a lower edge that rises towards the
    // right. In grid units it is about 4.7 high at the stem, and the edges meet near x 12.2, so
    // the limit of 13 never cuts the tip.
    return x >= 9.6 * s && x <= 13 * s && y >= 2 * s && y <= 2 * s + (13 * s - x) * 0.9 + 1.6 * s &&
           y >= 2 * s + (x - 9.6 * s) * 0.9;
  });
}

// A plus in a circle, the add button of the music bar.
Bitmap32 addButton(int scale, Color32 ring, Color32 cross) {
  const int size = kSkinTrackHeight * scale;
  const double c = size / 2.0, rad = size / 2.0 - 0.5 * scale, arm = 4.5 * scale, half = 1.0 * scale;
  // The ring colour fills the whole disc, not just an outline. The cross is laid over it
  // afterwards and must stay second to be seen.
  Bitmap32 b = skin::shape(size, size, ring, [&](double x, double y) {
    return (x - c) * (x - c) + (y - c) * (y - c) <= rad * rad;
  });
  skin::over(b, skin::shape(size, size, cross, [&](double x, double y) {
    return (std::abs(x - c) <= arm && std::abs(y - c) <= half) || (std::abs(y - c) <= arm && std::abs(x - c) <= half);
  }));
  return b;
}

// A track piece: rounded on the left, on the right, or square.
Bitmap32 trackPiece(int scale, int w, Color32 colour, bool roundLeft, bool roundRight) {
  const int h = kSkinTrackHeight * scale;
  const double rad = 4.0 * scale;
  return skin::shape(w, h, colour, [&](double x, double y) {
    // On a square side cx stays equal to x, so only the vertical distance is left. That is at most
    // rad, and the side is filled to its corners.
    double cx = x;
    if (roundLeft) cx = std::max(cx, rad);
    if (roundRight) cx = std::min(cx, w - rad);
    // Only pixels beyond a corner centre in both directions can fall outside. A rounded piece 6
    // wide at scale 1 therefore keeps 2 full columns next to its neighbour.
    const double cy = std::clamp(y, rad, h - rad);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
  });
}

// The split at a track's end: the track's colour with a dark seam at the right.
Bitmap32 trackSplit(int scale, Color32 colour) {
  Bitmap32 b = trackPiece(scale, 3 * scale, colour, false, false);
  for (int y = 0; y < b.height(); ++y) {
    // The seam takes the last third of the piece, column 2 of 0 to 2 at scale 1.
    for (int x = 2 * scale; x < 3 * scale; ++x) b.pixel(x, y) = kTrackSplit;
  }
  return b;
}

// The board: a dark tile with faint horizontal lines.
Bitmap32 board(int scale) {
  const int size = 64 * scale;
  Bitmap32 b(size, size, kBoard);
  // The spacing divides the tile size exactly, 16 lines to a tile, so the pattern runs on evenly
  // when tiles are repeated. A line is one pixel thick at any scale.
  for (int y = 0; y < size; y += 4 * scale) {
    for (int x = 0; x < size; ++x) b.pixel(x, y) = kBoardLine;
  }
  return b;
}

// The hint in the first empty cell: a picture frame with a plus.
Bitmap32 hint(int scale) {
  const int w = 36 * scale, h = 28 * scale;
  const double t = 1.5 * scale;
  Bitmap32 b = skin::shape(w, h, kHint, [&](double x, double y) {
    const bool frame = x < t || y < t || x > w - t || y > h - t;
    const double cx = w / 2.0, cy = h / 2.0;
    // Two crossed bars, each 14 by 3 pixels at scale 1, which end well inside the 36 by 28 frame.
    const bool plus = (std::abs(x - cx) <= 7 * scale && std::abs(y - cy) <= t) ||
                      (std::abs(y - cy) <= 7 * scale && std::abs(x - cx) <= t);
    return frame || plus;
  });
  return b;
}

// The cut mark where the music goes on past the show: a red zigzag edge.
Bitmap32 cutMark(int scale) {
  const int w = 8 * scale, h = kSkinTrackHeight * scale;
  return skin::shape(w, h, kCut, [&](double x, double y) {
    const double tooth = 4.0 * scale, phase = std::fmod(y, tooth) / tooth;
    // The edge moves from 3 to 6 pixels and back within each tooth of 4 rows. At scale 1, y = 1
    // gives phase 0.25 and an edge at 4.5, and y = 2 gives the peak at 6. The last 2 of the 8
    // columns stay outside the shape.
    const double edge = 3.0 * scale + 3.0 * scale * (phase < 0.5 ? phase * 2 : 2 - phase * 2);
    return x <= edge;
  });
}

}  // namespace

// Each slot starts as an empty bitmap and is written through its enum value, so the order of the
// statements does not matter. A new value of TStoryBoardPicture needs a line here, or its picture
// stays empty.
std::vector<Bitmap32> makeStoryBoardSkin(int scale) {
  // A scale of 0 or less would give pictures without a size, so it is raised to 1.
  scale = std::max(scale, 1);
  std::vector<Bitmap32> p(kStoryBoardPictureCount);
  const auto at = [&](SP which) -> Bitmap32& { return p[static_cast<std::size_t>(which)]; };
  at(SP::Background) = board(scale);
  at(SP::HintBitmap) = hint(scale);
  frameSlices(scale, 6 * scale, kCell, kCellRim, at(SP::FrameL), at(SP::FrameC), at(SP::FrameR));
  frameSlices(scale, 6 * scale, kSelect, kSelectRim, at(SP::FrameSelL), at(SP::FrameSelC), at(SP::FrameSelR));
  // Fill and rim share one colour, so the glow shows no outline, and its ends are wider than those
  // of the cell frames, 8 against 6.
  frameSlices(scale, 8 * scale, kGlow, kGlow, at(SP::FrameMoveL), at(SP::FrameMoveC), at(SP::FrameMoveR));
  panelSlices(scale, kSkinFramePanelHeight * scale, 40 * scale, 48 * scale, at(SP::FramePanL), at(SP::FramePanC),
              at(SP::FramePanR));
  const int eh = kSkinEffectCellHeight * scale, cap = 5 * scale;
  skin::slices(skin::roundedBox(2 * cap + 1, eh, 5.0 * scale, kCell, kCellRim, scale), cap, at(SP::EffectL),
               at(SP::EffectC), at(SP::EffectR));
  skin::slices(skin::roundedBox(2 * cap + 1, eh, 5.0 * scale, kSelect, kSelectRim, scale), cap, at(SP::EffectSelL),
               at(SP::EffectSelC), at(SP::EffectSelR));
  const int gcap = 7 * scale;
  // The glow is 8 pixels taller than the transition cell at scale 1, 60 against 52, so it can show
  // beyond the cell's edge. Its rim width is 0.
  skin::slices(skin::roundedBox(2 * gcap + 1, eh + 8 * scale, 7.0 * scale, kGlow, kGlow, 0), gcap,
               at(SP::EffectMoveL), at(SP::EffectMoveC), at(SP::EffectMoveR));
  panelSlices(scale, kSkinEffectPanelHeight * scale, 4 * scale, 4 * scale, at(SP::EffectPanL), at(SP::EffectPanC),
              at(SP::EffectPanR));
  at(SP::StarNormal) = star(scale, kButton);
  at(SP::StarNormalMove) = star(scale, kButtonMove);
  at(SP::StarNormalDown) = star(scale, kButtonDown);
  at(SP::StarOn) = star(scale, kOn);
  at(SP::StarOnMove) = star(scale, kOnMove);
  at(SP::StarOnDown) = star(scale, kOnDown);
  at(SP::TextNormal) = note(16 * scale, kButton);
  at(SP::TextNormalMove) = note(16 * scale, kButtonMove);
  at(SP::TextNormalDown) = note(16 * scale, kButtonDown);
  at(SP::TextOn) = note(16 * scale, kOn);
  at(SP::TextOnMove) = note(16 * scale, kOnMove);
  at(SP::TextOnDown) = note(16 * scale, kOnDown);
  at(SP::IconOnEffects) = note(14 * scale, kOn);
  // One row for each look of a track: its four pieces take the same colour, so they join without a
  // visible step.
  const struct {
    SP left, centre, right, split;
    Color32 colour;
  } looks[] = {{SP::TrackLeft, SP::TrackCenter, SP::TrackRight, SP::TrackSplit, kTrack},
               {SP::TrackLeftDown, SP::TrackCenterDown, SP::TrackRightDown, SP::TrackSplitDown, kTrackDown},
               {SP::TrackLeftMove, SP::TrackCenterMove, SP::TrackRightMove, SP::TrackSplitMove, kTrackMove}};
  for (const auto& look : looks) {
    at(look.left) = trackPiece(scale, 6 * scale, look.colour, true, false);
    // One column is enough, since a middle piece looks the same along its whole length.
    at(look.centre) = trackPiece(scale, 1, look.colour, false, false);
    at(look.right) = trackPiece(scale, 6 * scale, look.colour, false, true);
    at(look.split) = trackSplit(scale, look.colour);
  }
  at(SP::TrackEnd1) = cutMark(scale);
  // Drawn exactly like TrackRight, so a track ending here has the usual rounded end.
  at(SP::TrackEnd2) = trackPiece(scale, 6 * scale, kTrack, false, true);
  at(SP::TrackAdd) = addButton(scale, kTrack, kTrackDown);
  at(SP::TrackAddMove) = addButton(scale, kTrackMove, raster::clWhite32);
  // Pressed, the button swaps the two colours of its normal look.
  at(SP::TrackAddDown) = addButton(scale, kTrackDown, kTrack);
  at(SP::TracksIcon) = note(14 * scale, kHint);
  return p;
}

// Names and pictures are matched by index alone, so kStoryBoardPictureNames has to follow the
// order of TStoryBoardPicture. The pictures are moved out, as the vector is not used again.
std::vector<std::pair<std::string, Bitmap32>> storyBoardSkinFiles(int scale) {
  std::vector<Bitmap32> pictures = makeStoryBoardSkin(scale);
  std::vector<std::pair<std::string, Bitmap32>> files;
  for (int i = 0; i < kStoryBoardPictureCount; ++i) {
    files.emplace_back(std::string(kStoryBoardPictureNames[static_cast<std::size_t>(i)]),
                       std::move(pictures[static_cast<std::size_t>(i)]));
  }
  return files;
}

// Installs the storyboard pictures, then the arrows, then the scroll bar, and calls Resize once at
// the end, when the whole set is in place.
void applyStoryBoardSkin(TTimeLineCore& timeline, int scale) {
  const std::vector<Bitmap32> pictures = makeStoryBoardSkin(scale);
  for (int i = 0; i < kStoryBoardPictureCount; ++i) {
    timeline.SetStoryBoardPicture(static_cast<SP>(i), pictures[static_cast<std::size_t>(i)]);
  }
  const TArrowSkin a = makeArrowSkin(scale);
  timeline.SetArrowPicture(TTimeLineCore::ArrowLeft1, a.ArrowLeft1);
  timeline.SetArrowPicture(TTimeLineCore::ArrowLeft2, a.ArrowLeft2);
  timeline.SetArrowPicture(TTimeLineCore::ArrowLeft3, a.ArrowLeft3);
  timeline.SetArrowPicture(TTimeLineCore::ArrowRight1, a.ArrowRight1);
  timeline.SetArrowPicture(TTimeLineCore::ArrowRight2, a.ArrowRight2);
  timeline.SetArrowPicture(TTimeLineCore::ArrowRight3, a.ArrowRight3);
  const TScrollBarSkin s = makeScrollBarSkin(scale);
  // The position in this table is cast to TScrollBarPicture, so the order must match that enum:
  // ThumbL stands at index 3 and is set as value 3. The loop's 15 is the length of the table, and
  // the two must change together.
  const Bitmap32* bar[] = {&s.BackgroundL, &s.BackgroundC, &s.BackgroundR, &s.ThumbL, &s.ThumbC,
                           &s.ThumbR,      &s.ThumbCenter, &s.ThumbMoveL,  &s.ThumbMoveC, &s.ThumbMoveR,
                           &s.ThumbMoveCenter, &s.ThumbDownL, &s.ThumbDownC, &s.ThumbDownR, &s.ThumbDownCenter};
  for (int i = 0; i < 15; ++i) timeline.scrollBar().setPicture(static_cast<TScrollBarPicture>(i), *bar[i]);
  timeline.Resize();
}

}  // namespace zt::controls
