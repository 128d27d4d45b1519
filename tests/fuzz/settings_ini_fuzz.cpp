// The settings file reader: any bytes parse, and what is written back reads
// as the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/settings/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zt::platform::IniDocument first = zt::platform::IniDocument::parse(text);
  const std::string written = first.serialise();
  const zt::platform::IniDocument second = zt::platform::IniDocument::parse(written);
  if (second.serialise() != written) std::abort();
  if (second.sections().size() != first.sections().size()) std::abort();
  for (std::size_t i = 0; i < first.sections().size(); ++i) {
    const auto& a = first.sections()[i];
    const auto& b = second.sections()[i];
    if (a.key != b.key || a.values().size() != b.values().size()) std::abort();
    for (std::size_t j = 0; j < a.values().size(); ++j) {
      if (a.values()[j].name != b.values()[j].name || a.values()[j].value != b.values()[j].value) std::abort();
    }
  }
  return 0;
}
