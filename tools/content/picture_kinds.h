#pragma once
// The drawing kinds of the drawn pictures, by the folder they serve:
// backgrounds of the slides (1920 x 1080), seamless textures (their right
// edge joins their left and their bottom their top) and the grey figures of
// the masks and the shapes (white where the picture shows).

#include <functional>
#include <span>

#include "picture_description.h"
#include "platform/raster/bitmap32.h"

namespace zt::tools {

struct DrawingKind {
  PictureKind kind;
  std::function<raster::Bitmap32(const PictureSpec& spec, int width, int height)> draw;
};

std::span<const DrawingKind> backgroundKinds();
std::span<const DrawingKind> textureKinds();
// A figure white on black; a mask's softness blurs its edge.
std::span<const DrawingKind> figureKinds();

// The kinds' names and colour counts, for the reader.
std::vector<PictureKind> kindsOf(std::span<const DrawingKind> kinds);

}  // namespace zt::tools
