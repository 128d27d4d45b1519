// Reads any text as a document, writes it out and reads that back: the
// reader must never crash, and a written document must read back as the same
// tree (its text form written again is identical).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/xml_dialect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zt::TRevazeXML doc;
  doc.LoadFromString(text);
  const std::string once = doc.AsString();
  if (once.empty()) return 0;
  zt::TRevazeXML back;
  if (!back.LoadFromString(once)) std::abort();
  if (back.AsString() != once) std::abort();
  return 0;
}
