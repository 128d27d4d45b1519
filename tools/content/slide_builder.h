#pragma once
// Makes the engine's slide of a slide description through the layer
// helpers the slide editor uses: the background, then each layer on top of
// the ones before, placed and animated by its key frames. The texture
// managers must exist (the pictures are registered with them); the slide
// is not in any show.

#include <memory>
#include <string>
#include <vector>

#include "slide_description.h"

namespace zt::engine {
class TSlide;
}

namespace zt::tools {

struct SlideBuildOptions {
  // The program folder, native; the media of the descriptions are its tails.
  std::string programFolder;
  // Photos shown in the photo places instead of the grey placeholder, in
  // turn (native paths); none: the placeholder itself.
  std::vector<std::string> samplePhotos;
  // The sample the slide's first photo place shows.
  std::size_t firstSample = 0;
  // The media inside the pictures' descriptions (backgrounds' and shapes'
  // fills and masks, texts' textures) are given in their stored form, a
  // tail of the program folder: the template writer keeps descriptions as
  // they are, so a slide made for writing names no folder of this machine.
  // Such a slide is only measured, never painted.
  bool storedMedia = false;
};

// The placeholder of the photo places.
inline constexpr const char* kPlaceholderPhoto = "\\Resources\\gray_image_lumaret_pro.jpg";

// The native path of a stored medium of the program folder.
std::string nativeMediumPath(const std::string& programFolder, const std::string& storedPath);

// Throws DescriptionError at the layer's line when a layer cannot be made.
std::unique_ptr<engine::TSlide> buildSlide(const SlideSpec& spec, const SlideBuildOptions& options,
                                           const std::string& file);

// The width and height of the 16:9 screen in world units at the layers'
// depth.
void screenBoxSize(double& width, double& height);

}  // namespace zt::tools
