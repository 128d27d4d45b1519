#pragma once
// Drawn photographs: landscapes and a street at night, for the sample photo
// of the effects ("Resources/Effects.jpg") and for the photos the previews
// of the collages show in their photo places. Each scene is drawn at any
// size from its own numbers, the same every time.

#include "platform/raster/bitmap32.h"

namespace zt::tools {

enum class Scene { Mountains, SeaSunset, Meadow, CityNight, Forest, Beach };
inline constexpr int kSceneCount = 6;
// The sample photos of the previews: 4:3 like the photo places, large
// enough for a photo place of an 800 x 450 frame.
inline constexpr int kSampleWidth = 800;
inline constexpr int kSampleHeight = 600;

raster::Bitmap32 drawScene(Scene scene, int width, int height);

}  // namespace zt::tools
