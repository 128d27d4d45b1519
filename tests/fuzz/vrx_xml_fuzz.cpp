// The 2D library's XML reader: any text either is refused or loads into a
// list of objects, and what that list writes loads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vrx/object_levels.h"

namespace {

bool registered = [] {
  zt::vrx::RegisterVrxClass<zt::vrx::TVrxObject5>();
  zt::vrx::RegisterVrxClass<zt::vrx::TVrxObject6>();
  zt::vrx::RegisterVrxClass<zt::vrx::TVrxObjectList2>();
  return true;
}();

std::string saved(zt::vrx::TVrxObjectList2& list) {
  zt::vrx::TVrxXml xml;
  if (!list.Save(xml, nullptr)) std::abort();
  return xml.text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zt::vrx::TVrxXml xml;
  if (!xml.loadText(text)) return 0;
  const std::string again = xml.text();
  zt::vrx::TVrxXml reread;
  if (!reread.loadText(again) || reread.text() != again) std::abort();

  auto list = zt::vrx::createOwned<zt::vrx::TVrxObjectList2>();
  if (!list->Load(xml, nullptr)) return 0;
  const std::string first = saved(*list);
  zt::vrx::TVrxXml second;
  if (!second.loadText(first)) std::abort();
  auto back = zt::vrx::createOwned<zt::vrx::TVrxObjectList2>();
  if (!back->Load(second, nullptr) || saved(*back) != first) std::abort();
  return 0;
}
