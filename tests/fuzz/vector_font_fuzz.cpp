// Reads any bytes as a ".bvf" vector font: the reader must never crash nor
// read past the end; a font it accepts must write out and read back the same
// (names aside: they are written as the UTF-8 they were decoded to), and the
// 3D text must build its meshes from its plain style without fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/text3d/layer_text.h"
#include "engine/text3d/vector_fonts.h"

namespace {

void dropNames(zt::engine::TVectorFontFull& f) {
  for (auto* style : {&f.SimpleFont, &f.BoldFont, &f.ItalicFont, &f.BoldItalicFont}) style->Name.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto font = zt::engine::ReadVectorFontFile(std::span<const std::uint8_t>(data, size));
  if (!font) return 0;
  auto again = zt::engine::ReadVectorFontFile(zt::engine::WriteVectorFontFile(*font));
  if (!again) std::abort();
  dropNames(*font);
  dropNames(*again);
  if (!(*font == *again)) std::abort();

  zt::engine::TLayerText layer;
  layer.fFont = "\x01 fuzzed";
  layer.Font = &font->SimpleFont;
  layer.fText = "AO\rя";
  layer.fUnderline = true;
  layer.mKeyFrames.GetItems(0)->KeyFrameValue[zt::engine::KeyFrameValueBorder] = 2;
  layer.createGeometry(true);
  return 0;
}
