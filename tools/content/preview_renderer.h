#pragma once
// Frames of slides drawn by the engine's own render thread on Mesa's
// surfaceless EGL, for the previews of the ready-made content and for the
// tests that check them. While a renderer lives it owns the engine's
// process-wide state (both slots' geometry containers, texture managers and
// clocks, the loader thread and the process's show), so one exists at a time.
//
// A batch of slides goes into the show one after the other, each with no
// transition out of it; each frame is grabbed at its slide's preview time
// (kPreviewTimeFraction of the slide's length) and has every picture of the
// slide resident.

#include <memory>
#include <string>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::engine {
class TSlide;
}

namespace zt::tools {

// Where in a slide its preview frame is taken: the layout of the ready-made
// slides is complete by then and an effect is half-way through its motion.
inline constexpr double kPreviewTimeFraction = 0.5;
// The frame of a preview: the 16:9 show fitted into 800 x 800.
inline constexpr int kPreviewWidth = 800;
inline constexpr int kPreviewHeight = 450;
// The preview a template document keeps: the frame fitted into 200 x 80.
inline constexpr int kEmbeddedPreviewWidth = 200;
inline constexpr int kEmbeddedPreviewHeight = 80;

class PreviewRenderer {
 public:
  PreviewRenderer();
  ~PreviewRenderer();
  PreviewRenderer(const PreviewRenderer&) = delete;
  PreviewRenderer& operator=(const PreviewRenderer&) = delete;

  // Whether a surfaceless EGL context of desktop OpenGL can be made here;
  // otherwise a text that names the reason and the Mesa packages to install.
  static std::string checkSurfacelessEgl();

  // Draws each slide at its preview time into frames of width x height with
  // opaque alpha, in the slides' order; the slides are freed afterwards.
  // False, with a reason, when the render thread could not start or a frame
  // did not come. The run hands every picture back to the texture
  // managers: slides for a later run are made after this one.
  bool render(std::vector<std::unique_ptr<engine::TSlide>> slides, std::vector<raster::Bitmap32>& frames,
              std::string& error, int width = kPreviewWidth, int height = kPreviewHeight);

  struct World;

 private:
  std::unique_ptr<World> world_;
};

// A copy of the frame fitted into width x height, its aspect kept, opaque.
raster::Bitmap32 fittedCopy(const raster::Bitmap32& frame, int width, int height);

}  // namespace zt::tools
