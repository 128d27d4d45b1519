// The gradient-file reader: any text either is refused or loads a gradient
// whose every field is sound, which paints without failing and writes a file
// that loads back to the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vrx/gradient.h"

namespace {

bool registered = [] {
  zt::vrx::registerGradientClasses();
  return true;
}();

std::string saved(zt::vrx::TVrxGradientData& gradient) {
  zt::vrx::TVrxXml xml;
  if (!gradient.Save(xml, nullptr)) std::abort();
  return xml.text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zt::vrx::TVrxXml xml;
  if (!xml.loadText(text)) return 0;
  auto gradient = zt::vrx::createOwned<zt::vrx::TVrxGradientData>();
  if (!gradient->Load(xml, nullptr)) return 0;
  if (gradient->Style() > zt::vrx::gsButterfly || !std::isfinite(gradient->Shift()) ||
      !std::isfinite(gradient->Angle()))
    std::abort();
  zt::raster::Bitmap32 buffer(37, 23);
  gradient->Draw(buffer);

  const std::string first = saved(*gradient);
  zt::vrx::TVrxXml second;
  if (!second.loadText(first)) std::abort();
  auto back = zt::vrx::createOwned<zt::vrx::TVrxGradientData>();
  if (!back->Load(second, nullptr) || saved(*back) != first) std::abort();
  if (back->Colors() != gradient->Colors()) std::abort();
  return 0;
}
