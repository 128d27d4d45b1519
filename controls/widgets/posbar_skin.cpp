/*
 * Draws the position bar's pictures in code and hands them to a TPosbarCore together with its
 * colours and band thickness. The thumb and the two handles are shapes given as inside tests,
 * which the skin helpers sample into antialiased bitmaps, so one set of formulas serves each
 * scale. One function builds the set of three, and both the named list and the player's setup take
 * their pictures from it.
 */
#include "controls/widgets/posbar_skin.h"

#include <algorithm>
#include <cmath>

#include "controls/widgets/skin_drawing.h"
#include "platform/raster/color.h"

namespace zt::controls {

namespace {

constexpr raster::Color32 kThumbRim = raster::color32(40, 44, 52);
constexpr raster::Color32 kThumbFace = raster::color32(222, 226, 232);
constexpr raster::Color32 kHandle = raster::color32(236, 170, 60);
constexpr raster::Color32 kBand = raster::color32(128, 128, 128);
constexpr raster::Color32 kBandBorder = raster::color32(192, 192, 192);
constexpr raster::Color32 kProgress = raster::color32(236, 170, 60);

raster::Bitmap32 thumb(int scale) {
  const int d = 12 * scale;
  const double c = d / 2.0;
  raster::Bitmap32 b = skin::shape(d, d, kThumbRim, [c](double x, double y) {
    return (x - c) * (x - c) + (y - c) * (y - c) <= c * c;
  });
  // The rim is 1.5 pixels times the scale: at scale 1 the radius is 6 and the face's 4.5, at scale
  // 2 they are 12 and 9.
  const double inner = c - 1.5 * scale;
  skin::over(b, skin::shape(d, d, kThumbFace, [c, inner](double x, double y) {
               return (x - c) * (x - c) + (y - c) * (y - c) <= inner * inner;
             }));
  return b;
}

// A flag: a bar along its mark edge and a triangle pointing away from it.
raster::Bitmap32 handle(int scale, bool markOnRight) {
  const int w = 7 * scale, h = 10 * scale;
  return skin::shape(w, h, kHandle, [=](double x, double y) {
    // Measuring from the mark edge lets one formula draw both handles as mirror images.
    const double fromMark = markOnRight ? w - x : x;
    if (fromMark <= 2.0 * scale) return true;  // the stem along the mark
    // The triangle is widest at the top and shrinks to nothing at 0.6 of the height. At scale 1 it
    // reaches 7 pixels from the mark at y = 0, 3.5 at y = 3 and 0 at y = 6; below that only the
    // stem is left.
    return y <= h * 0.6 && fromMark <= w * (1 - y / (h * 0.6));
  });
}

}  // namespace

TPosbarSkin makePosbarSkin(int scale) {
  scale = std::max(scale, 1);
  return {thumb(scale), handle(scale, true), handle(scale, false)};
}

std::vector<std::pair<std::string, raster::Bitmap32>> posbarSkinFiles(int scale) {
  TPosbarSkin s = makePosbarSkin(scale);
  return {{"PosBarThumb", std::move(s.ThumbImage)},
          {"PosBarCutLeft", std::move(s.CutLeftImage)},
          {"PosBarCutRight", std::move(s.CutRightImage)}};
}

void applyPlayerPosbarSkin(TPosbarCore& bar, int scale) {
  // Limited here as well as in makePosbarSkin, because the band thickness below uses the scale
  // directly.
  scale = std::max(scale, 1);
  const TPosbarSkin s = makePosbarSkin(scale);
  bar.SetBackColor(kBand);
  bar.SetBorderColor(kBandBorder);
  bar.SetForeColor(kProgress);
  bar.SetSize(3 * scale);
  bar.setPicture(TPosbarPicture::ThumbImage, s.ThumbImage);
  bar.setPicture(TPosbarPicture::CutLeftImage, s.CutLeftImage);
  bar.setPicture(TPosbarPicture::CutRightImage, s.CutRightImage);
}

}  // namespace zt::controls
