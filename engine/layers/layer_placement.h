#pragma once
// Placing a layer's key frame on the screen from a rectangle, and fitting
// photos to the screen. A placement waits in the key frame (NewPosition with
// IsFoundNewPosition) until the layer next updates its screen rectangle,
// which turns it into translation and scale.
//
// Screen rectangles are in pixels of the process's show's viewport
// (mScreen.width x mScreen.height). While the show is missing or its
// viewport has no area, no placement is made: the layer keeps its place.

#include "engine/layers/show_settings.h"
#include "engine/scene/layer.h"
#include "foundation/fit_rects.h"

namespace zt::engine {

class TSlideContainer;

// R := Rect with Left and Right divided by the show's viewport width and Top
// and Bottom by its height; false (R untouched) when a side is 0.
bool ScreenRectToNormalized(const TSlideContainer& Show, const zt::TFloatRect& Rect, TFloatRect& R);

// Key frame Index's NewPosition := Rect (pixels) normalised, and its
// IsFoundNewPosition := true; nothing for null, an Index outside the list or
// no known viewport.
void SetKeyFrameScreenRect(TLayer* Layer, const zt::TFloatRect& Rect, int Index);
// The same with a rectangle already in fractions 0..1 of the screen.
void SetKeyFrameNewPosition(TLayer* Layer, const TFloatRect& Rect, int Index);

// The largest rectangle of the picture's aspect inside the screen (Fit) or
// the smallest that covers it (Fill), centred, grown by about four picture
// pixels on each side and by (Scale - 1) / 2 of its size at each side,
// placed on the layer's selected key frame (the first when none is
// selected). Nothing for null or a picture size with a zero side.
void FitLayerToScreen(TLayer* Layer, double Scale);
void FillLayerToScreen(TLayer* Layer, double Scale);
// By the mode; fmpStretchOnlyHorz fills a picture at least as wide as high
// and fits any other; an unknown mode does nothing.
void PlaceLayerByFitMode(TLayer* Layer, TFitPhotosMode FitMode, double Scale);

// The rectangle FitLayerToScreen / FillLayerToScreen place for a picture of
// width x height on a screen of screenWidth x screenHeight.
zt::TFloatRect FittedScreenRect(std::uint32_t width, std::uint32_t height, int screenWidth, int screenHeight,
                                double Scale, bool fill);

}  // namespace zt::engine
