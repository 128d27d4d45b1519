// The 2D library's clipboard reader: any bytes either are refused or load
// into a list holding only objects of the pasted class (pages under the page
// format, layers under the layer format), and what that list copies reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/layer.h"
#include "vrx/page.h"
#include "vrx/startup.h"
#include "vrx/view_clipboard.h"

namespace {

std::string copied(const zt::vrx::TVrxClipboardList& list) {
  std::vector<zt::vrx::TVrxObject*> objects;
  for (int i = 0; i < list.Count(); ++i) objects.push_back(list.Item(i));
  std::string bytes;
  if (!objects.empty() && !zt::vrx::VrxClipboardSave(objects, bytes)) std::abort();
  return bytes;
}

void readAs(std::string_view bytes, const zt::vrx::VrxClassInfo& pasted) {
  auto list = zt::vrx::createOwned<zt::vrx::TVrxClipboardList>();
  list->SetItemClass(pasted);
  if (!zt::vrx::VrxClipboardLoad(bytes, *list)) {
    if (list->Count() != 0) std::abort();
    return;
  }
  for (int i = 0; i < list->Count(); ++i)
    if (!list->Item(i) || !list->Item(i)->InheritsFrom(pasted)) std::abort();
  const std::string first = copied(*list);
  if (first.empty()) return;
  auto back = zt::vrx::createOwned<zt::vrx::TVrxClipboardList>();
  back->SetItemClass(pasted);
  if (!zt::vrx::VrxClipboardLoad(first, *back) || back->Count() != list->Count() || copied(*back) != first)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = zt::vrx::startup();
  (void)started;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readAs(bytes, zt::vrx::TVrxPage::StaticClass());
  readAs(bytes, zt::vrx::TVrxLayer::StaticClass());
  return 0;
}
