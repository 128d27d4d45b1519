// The 2D library's INI reader: any text reads without a crash, and what the
// table writes reads back to a table that writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vrx/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto ini = zt::vrx::createOwned<zt::vrx::TVrxIni>();
  ini->parse(text);
  const std::string first = ini->serialise();
  auto again = zt::vrx::createOwned<zt::vrx::TVrxIni>();
  again->parse(first);
  if (again->serialise() != first) std::abort();
  return 0;
}
