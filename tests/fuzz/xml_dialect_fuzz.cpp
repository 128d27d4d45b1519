// Reads any text as a document, writes it out and reads that back: the
// reader must never crash, and a written document must read back as the same
// tree (its text form written again is identical). The one-pass reader must
// build the tree the token list gives, and hand over exactly the first
// children of its root.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/xml_dialect.h"

namespace {

// Same names, texts and children all the way down (without recursion: the
// trees may be very deep).
bool sameTree(const zt::TElementDocXML& a, const zt::TElementDocXML& b) {
  std::vector<std::pair<const zt::TElementDocXML*, const zt::TElementDocXML*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->Name() != y->Name() || x->Text() != y->Text() || x->Elements().size() != y->Elements().size())
      return false;
    for (std::size_t i = 0; i < x->Elements().size(); ++i)
      pending.emplace_back(x->Elements()[i].get(), y->Elements()[i].get());
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zt::TRevazeXML doc;
  std::vector<const zt::TElementDocXML*> handed;
  doc.LoadFromString(text, [&handed](zt::TElementDocXML& child) { handed.push_back(&child); });

  const zt::TTagList tags = zt::ParseTags(text);
  std::size_t first = 0;
  while (first < tags.size() && !tags[first].IsTag) ++first;
  zt::TRevazeXML viaTokens;
  zt::BuildElementTree(tags, first, viaTokens.Document());
  if (!sameTree(doc.Document(), viaTokens.Document())) std::abort();
  const zt::TElementDocXML* root = doc.Root();
  if (!handed.empty() && (root == nullptr || handed.size() > root->Elements().size())) std::abort();
  for (std::size_t i = 0; i < handed.size(); ++i)
    if (handed[i] != root->Elements()[i].get()) std::abort();

  const std::string once = doc.AsString();
  if (once.empty()) return 0;
  zt::TRevazeXML back;
  if (!back.LoadFromString(once)) std::abort();
  if (back.AsString() != once) std::abort();
  return 0;
}
