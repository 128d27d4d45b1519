// The 2D library's clipboard reader: any bytes either are refused or load
// into a list holding only objects of the pasted class, and what that list
// copies reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/graphic_geometry.h"
#include "vrx/view_clipboard.h"

namespace {

bool registerClasses() {
  zt::vrx::registerGraphicClasses();
  zt::vrx::registerGraphicGeometryClasses();
  zt::vrx::RegisterVrxClass<zt::vrx::TVrxObjectList2>();
  zt::vrx::RegisterVrxClass<zt::vrx::TVrxObject5>();
  return true;
}

std::string copied(const zt::vrx::TVrxClipboardList& list) {
  std::vector<zt::vrx::TVrxObject*> objects;
  for (int i = 0; i < list.Count(); ++i) objects.push_back(list.Item(i));
  std::string bytes;
  if (!objects.empty() && !zt::vrx::VrxClipboardSave(objects, bytes)) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = registerClasses();
  (void)registered;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zt::vrx::VrxClassInfo& pasted = zt::vrx::TVrxGraphic2::StaticClass();
  auto list = zt::vrx::createOwned<zt::vrx::TVrxClipboardList>();
  list->SetItemClass(pasted);
  if (!zt::vrx::VrxClipboardLoad(bytes, *list)) {
    if (list->Count() != 0) std::abort();
    return 0;
  }
  for (int i = 0; i < list->Count(); ++i)
    if (!list->Item(i) || !list->Item(i)->InheritsFrom(pasted)) std::abort();
  const std::string first = copied(*list);
  if (first.empty()) return 0;
  auto back = zt::vrx::createOwned<zt::vrx::TVrxClipboardList>();
  back->SetItemClass(pasted);
  if (!zt::vrx::VrxClipboardLoad(first, *back) || back->Count() != list->Count() || copied(*back) != first)
    std::abort();
  return 0;
}
