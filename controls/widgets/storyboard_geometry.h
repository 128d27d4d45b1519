#pragma once
// The storyboard's geometry as plain functions: every size of the cells and
// bands follows from the control's size, its margins, the thumbnail aspect,
// the height of the panel picture under a thumbnail and the width of the left
// arrow. All values are pixels; N(x) rounds half to even.

#include <cstdint>
#include <string>

#include "platform/raster/bitmap32.h"

namespace zt::controls {

// Width of the transition column as a fraction of the control's height, in
// single precision as the layout has always used it.
inline constexpr float kStoryBoardEffectSize = 0.245f;
// The least thumbnail width, however low the control.
inline constexpr int kMinThumbnailWidth = 8;

struct TStoryBoardMetrics {
  int height = 0, width = 0;                                     // H, W: the client
  int top = 4, leftRight = 4, outBorder = 4, bottom = 4;        // T, LR, OB, B
  int musicSize = 24, musicBorder = 4;                           // MS, MB
  bool musicBarVisible = true;
  int ratioX = 4, ratioY = 3;
  int panelHeight = 0;  // height of the FramePanL picture
  int arrowWidth = 0;   // width of the ArrowLeft1 picture (AW)
};

struct TStoryBoardGeometry {
  int H = 0, W = 0, T = 0, LR = 0, OB = 0, MS = 0, MB = 0;
  int BB = 0;  // bottom band: B + MS + MB with the music bar, else B
  int EW = 0;  // transition column width
  int CH = 0;  // cell area height (thumbnail and panel), never below 0
  int PH = 0;  // panel height
  int TH = 0;  // thumbnail height, never below 0
  int FW = 0;  // thumbnail width, at least kMinThumbnailWidth
  int C = 0;   // cell width
  int AW = 0;  // left arrow width

  int firstVisible(int scroll) const { return scroll / C; }
  // May be below firstVisible when nothing is visible (no frames).
  int lastVisible(int scroll, int frameCount) const { return std::min(frameCount - 1, (scroll + W) / C); }
  // Left edge of cell i's band.
  int Q(int i, int scroll) const { return AW + i * C - LR - scroll; }
  // Placeholder cells after the last frame.
  int emptyCells(int frameCount) const { return std::max(1, W / C - frameCount); }
  // The scroll range: always room for one cell after the last frame.
  int contentWidth(int frameCount) const {
    return std::max(W, C * (frameCount + std::max(1, emptyCells(frameCount) - 1)));
  }
};

TStoryBoardGeometry storyBoardGeometry(const TStoryBoardMetrics& m);

// The largest rectangle of the picture's aspect inside r; hMode 0 puts it at
// r's left, 1 at its right, anything else centres it; vMode likewise for top
// and bottom. A picture smaller than 1 x 1 gives r.
raster::IntRect FitRect(const raster::IntRect& r, int pictureWidth, int pictureHeight, int hMode, int vMode);

// A duration in milliseconds as the storyboard writes it: seconds rounded to
// 4 significant digits (decimal halves up), with 2 decimals when the value is
// not a whole tenth of a second, else 1; always "." (4000 -> "4.0",
// 2250 -> "2.25", 12345 -> "12.35", 123456 -> "123.50").
std::string durationText(std::int64_t milliseconds);

// x rounded to the nearest integer, halves to even.
int roundEven(double x);

}  // namespace zt::controls
