/*
 * Turns a picture size and a fit mode into a pending position on a layer's key frame. The path
 * runs from the mode to fit or fill, to a pixel rectangle, to fractions of the viewport, and ends
 * in NewPosition with its flag set. The viewport size comes from the process's show, and without a
 * usable one the key frame is left alone.
 */
#include "engine/layers/layer_placement.h"

#include <algorithm>

#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::engine {

bool ScreenRectToNormalized(const TSlideContainer& Show, const zt::TFloatRect& Rect, TFloatRect& R) {
  // Each side is read once, so the test for zero and the divisions use the same values even if the
  // viewport is resized meanwhile.
  const float width = float(Show.mScreen.width.load()), height = float(Show.mScreen.height.load());
  if (width == 0 || height == 0) return false;
  R.Left = Rect.left / width;
  R.Right = Rect.right / width;
  R.Top = Rect.top / height;
  R.Bottom = Rect.bottom / height;
  return true;
}

void SetKeyFrameNewPosition(TLayer* Layer, const TFloatRect& Rect, int Index) {
  if (Layer == nullptr) return;
  TKeyFrame* frame = Layer->mKeyFrames.GetItems(Index);
  if (frame == nullptr) return;
  frame->NewPosition = Rect;
  // The flag is what marks NewPosition as waiting to be applied, so it is set once the rectangle
  // is in place.
  frame->IsFoundNewPosition = true;
}

void SetKeyFrameScreenRect(TLayer* Layer, const zt::TFloatRect& Rect, int Index) {
  const TSlideContainer* show = SlideShow.load();
  TFloatRect normalized;
  if (Layer == nullptr || show == nullptr || !ScreenRectToNormalized(*show, Rect, normalized)) return;
  SetKeyFrameNewPosition(Layer, normalized, Index);
}

zt::TFloatRect FittedScreenRect(std::uint32_t width, std::uint32_t height, int screenWidth, int screenHeight,
                                double Scale, bool fill) {
  const zt::TFloatRect screen{0, 0, float(screenWidth), float(screenHeight)};
  // Sizes above the int range are capped before the cast, which could otherwise give a negative
  // width or height.
  const int W = int(std::min<std::uint32_t>(width, 0x7FFFFFFF));
  const int H = int(std::min<std::uint32_t>(height, 0x7FFFFFFF));
  zt::TFloatRect R = fill ? CalcFillRectF(screen, W, H) : CalcFitRectF(screen, W, H);
  const double w = double(R.right) - R.left, h = double(R.bottom) - R.top;
  // The integer halves of the picture's size; a picture one pixel wide or
  // high counts as two.
  const double halfW = std::max<std::uint32_t>(1, width / 2), halfH = std::max<std::uint32_t>(1, height / 2);
  // The first term is four picture pixels in screen units, the second the share of Scale. A 400 x
  // 300 picture fitted to 800 x 600 has halfW 200, so dx is 800 * 2 / 200 = 8 at Scale 1, and the
  // rectangle runs from -8 to 808. At Scale 1.5 another 800 * 0.5 / 2 = 200 is added on each side.
  const double dx = w * 2 / halfW + w * (Scale - 1) / 2;
  const double dy = h * 2 / halfH + h * (Scale - 1) / 2;
  R.left = float(R.left - dx);
  R.right = float(R.right + dx);
  R.top = float(R.top - dy);
  R.bottom = float(R.bottom + dy);
  return R;
}

namespace {

void placeOnScreen(TLayer* Layer, double Scale, bool fill) {
  // A layer whose picture size is not known yet has no aspect to fit, so its key frame stays as it
  // is.
  if (Layer == nullptr || Layer->mWidth == 0 || Layer->mHeight == 0) return;
  const TSlideContainer* show = SlideShow.load();
  if (show == nullptr) return;
  const zt::TFloatRect R = FittedScreenRect(Layer->mWidth, Layer->mHeight, show->mScreen.width.load(),
                                            show->mScreen.height.load(), Scale, fill);
  // GetCurrent first brings a selection past the end back to the last key
  // frame.
  const int index = Layer->mKeyFrames.GetCurrent() != nullptr ? Layer->mKeyFrames.getSelection() : 0;
  SetKeyFrameScreenRect(Layer, R, index);
}

}  // namespace

void FitLayerToScreen(TLayer* Layer, double Scale) { placeOnScreen(Layer, Scale, false); }

void FillLayerToScreen(TLayer* Layer, double Scale) { placeOnScreen(Layer, Scale, true); }

void PlaceLayerByFitMode(TLayer* Layer, TFitPhotosMode FitMode, double Scale) {
  if (Layer == nullptr) return;
  switch (FitMode) {
    case fpmFit:
      FitLayerToScreen(Layer, Scale);
      break;
    case fmpStretch:
      FillLayerToScreen(Layer, Scale);
      break;
    case fmpStretchOnlyHorz:
      // Square pictures count as wide: 800 x 800 fills the screen, while 600 x 800 is fitted.
      if (Layer->mWidth >= Layer->mHeight) {
        FillLayerToScreen(Layer, Scale);
      } else {
        FitLayerToScreen(Layer, Scale);
      }
      break;
    default:
      break;
  }
}

}  // namespace zt::engine
