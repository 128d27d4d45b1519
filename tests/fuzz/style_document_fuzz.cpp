// Reads any bytes as a slide style document: its name, the text, 3D text,
// shape and background templates and their key frames. Nothing may crash,
// hang, leak or write a file, and the input file stays as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/document/style_document.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& input = zt::fuzz::writeInputFile("style", data, size);
  zt::engine::TSlideStyle style;
  style.LoadSlideStylecXML(input);
  // Every template keeps the key frame a style's values come from.
  if (style.StyleTitle().mKeyFrames.Count() < 1 || style.StyleShape().mKeyFrames.Count() < 1) std::abort();
  return 0;
}
