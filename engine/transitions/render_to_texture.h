#pragma once
// The capture of a slide into a texture: the slide is drawn into the back
// buffer inside a viewport at the origin, the drawn rectangle is copied into
// an RGB texture of the power-of-two size of the preview's viewport, and the
// letter-boxed viewport is restored. Colour and depth are cleared before the
// drawing and again after the copy, so a frame captures first and draws what
// it shows afterwards. A captured picture lies in the texture's lower-left
// corner; the meshes address it with the extents width / width2 and
// height / height2.
//
// Threads: the render thread of slot 0 only, with its context current.

#include <cstdint>

namespace zt::engine {

class TTexture;

// The smallest power of two not below a side (1 for 0 and less, at most
// 2^30).
int CaptureSide(int side);
// Whether a capture texture of width x height must be made anew for the
// power-of-two size width2 x height2.
bool CaptureNeedsAllocation(std::uint32_t width, std::uint32_t height, int width2, int height2);

// The letter-boxed viewport of the preview and the capture's size.
struct TCaptureTarget {
  int x = 0, y = 0, width = 1, height = 1;  // the preview's viewport in window pixels
  int width2 = 1, height2 = 1;              // powers of two not below width and height
};

// Re-allocates the texture at width2 x height2 when its size differs
// (keeping the texture bound on the active unit as it was).
void PrepareCaptureTexture(TTexture& texture, const TCaptureTarget& target);
// Viewport (0, 0, width, height) and the target cleared.
void BeginRenderToTexture(int width, int height);
// Copies the lower-left width x height pixels of the read buffer into the
// texture's level 0, restores the letter-boxed viewport and clears again.
void EndRenderToTexture(TTexture& texture, const TCaptureTarget& target, int width, int height);

}  // namespace zt::engine
