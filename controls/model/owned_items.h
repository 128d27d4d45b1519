#pragma once
// Lookups shared by the model's lists, which own their items in a vector of
// unique pointers.

#include <algorithm>
#include <memory>
#include <vector>

namespace zt::controls::detail {

// Null when index is outside the list.
template <class T>
T* itemAt(const std::vector<std::unique_ptr<T>>& items, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
  return items[static_cast<std::size_t>(index)].get();
}

// -1 when item (or null) is not in the list.
template <class T>
int indexOfItem(const std::vector<std::unique_ptr<T>>& items, const T* item) {
  if (!item) return -1;
  const auto it = std::find_if(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; });
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace zt::controls::detail
