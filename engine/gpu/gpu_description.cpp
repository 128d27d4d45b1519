/*
 * Collects the strings and limits of the current OpenGL context into a TGpuFacts and, as a
 * separate step, turns such a record into text. Only the reading step calls GL and needs a current
 * context; the formatting works from the record alone, so it can run later and on another thread.
 */
#include "engine/gpu/gpu_description.h"

#include <GL/gl.h>

#include <array>

namespace zt::engine {

namespace {

std::string glText(GLenum name) {
  // glGetString answers null on an error, and building a std::string from null is undefined, so
  // null is turned into an empty string here.
  const GLubyte* text = glGetString(name);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

long long glNumber(GLenum name) {
  // Room for the two values of GL_MAX_VIEWPORT_DIMS.
  std::array<GLint, 2> values{};
  // A query that GL rejects writes nothing; the zero-initialised array then makes the result 0.
  glGetIntegerv(name, values.data());
  return values[0];
}

}  // namespace

std::string GpuDescription(const TGpuFacts& facts) {
  const std::string end = "\n\r";
  std::string text;
  text += "OpenGL version = " + facts.version + end;
  text += "Vendor = " + facts.vendor + end;
  text += "Renderer = " + facts.renderer + end;
  text += "Max Texture Size = " + std::to_string(facts.maxTextureSize) + end;
  text += "Max Elements Indices = " + std::to_string(facts.maxElementsIndices) + end;
  text += "Max Elements Vertices = " + std::to_string(facts.maxElementsVertices) + end;
  text += "Max Viewport Dims = " + std::to_string(facts.maxViewportWidth) + end;
  text += "Screen Size = " + std::to_string(facts.screenWidth) + " x " + std::to_string(facts.screenHeight) + end;
  text += "Extentions =" + facts.extensions;
  return text;
}

TGpuFacts ReadGpuFacts(int screenWidth, int screenHeight) {
  TGpuFacts facts;
  facts.version = glText(GL_VERSION);
  facts.vendor = glText(GL_VENDOR);
  facts.renderer = glText(GL_RENDERER);
  facts.extensions = glText(GL_EXTENSIONS);
  facts.maxTextureSize = glNumber(GL_MAX_TEXTURE_SIZE);
  facts.maxElementsIndices = glNumber(GL_MAX_ELEMENTS_INDICES);
  facts.maxElementsVertices = glNumber(GL_MAX_ELEMENTS_VERTICES);
  facts.maxViewportWidth = glNumber(GL_MAX_VIEWPORT_DIMS);
  facts.screenWidth = screenWidth;
  facts.screenHeight = screenHeight;
  return facts;
}

}  // namespace zt::engine
