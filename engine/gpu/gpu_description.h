#pragma once
// The GPU description a render thread builds once its context is current and
// keeps for the application's error report.

#include <string>

namespace zt::engine {

struct TGpuFacts {
  std::string version;
  std::string vendor;
  std::string renderer;
  std::string extensions;
  long long maxTextureSize = 0;
  long long maxElementsIndices = 0;
  long long maxElementsVertices = 0;
  long long maxViewportWidth = 0;  // the first of GL_MAX_VIEWPORT_DIMS
  int screenWidth = 0;
  int screenHeight = 0;
};

// "OpenGL version = ", "Vendor = ", "Renderer = ", "Max Texture Size = ",
// "Max Elements Indices = ", "Max Elements Vertices = ", "Max Viewport Dims =
// ", "Screen Size = W x H", each item followed by "\n\r", and last
// "Extentions =" with the extension string right after it. Numbers are plain
// integers.
std::string GpuDescription(const TGpuFacts& facts);

// The facts of the context current on the calling thread (GL strings that
// the driver does not answer read empty).
TGpuFacts ReadGpuFacts(int screenWidth, int screenHeight);

}  // namespace zt::engine
