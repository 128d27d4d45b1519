#pragma once
// The drawing order of a slide's layers (their renderLevel; the slide draws
// ascending levels) as the application changes it, and the look-up of a
// slide's background. Frame layers and layers whose level is 0 or less (the
// background and the camera) never take part in the order. The order
// routines take the process's show's lock (when there is a show).

namespace zt::engine {

class TLayer;
class TOrvLayerBackground;
class TSlide;

// Exchanges the layer's level with that of its nearest neighbour below
// (MoveLayerDown) or above (MoveLayerUp): of the slide's other taking part
// layers with a level between 0 and the layer's, the highest (lowest above
// the layer's); of equal ones the first in the slide's order. Then the slide
// is re-sorted. Nothing for null arguments.
void MoveLayerDown(TLayer* Layer, TSlide* Slide);
void MoveLayerUp(TLayer* Layer, TSlide* Slide);
// Puts the layer one level above the highest other taking part layer and
// re-sorts; nothing when no other layer has a level above 0.
void BringLayerToFront(TLayer* Layer, TSlide* Slide);

// The slide's first TOrvLayerBackground; null when none (or for null).
TOrvLayerBackground* FindBackgroundLayer(const TSlide* Slide);

}  // namespace zt::engine
