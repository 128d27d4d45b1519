/*
 * Keeps an ordered, owning list of drawing blocks, whose order sets the stacking in Paint and
 * which block wins a lookup.
 */
#include "controls/widgets/custom_block.h"

#include <algorithm>

namespace zt::controls {

TCustomBlock* TBlockItems::GetBlock(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<std::size_t>(Index)].get();
}

int TBlockItems::AddBlock(std::unique_ptr<TCustomBlock>&& Block) {
  if (!Block) return -1;
  FList.push_back(std::move(Block));
  return Count() - 1;
}

bool TBlockItems::DelBlock(int Index) {
  if (Index < 0 || Index >= Count()) return false;
  // Erasing destroys the block, so pointers to it dangle, and later blocks move down one index.
  FList.erase(FList.begin() + Index);
  return true;
}

TCustomBlock* TBlockItems::FindBlock(std::string_view ClassName) const {
  for (const auto& b : FList) {
    if (b->ClassName() == ClassName) return b.get();
  }
  return nullptr;
}

TCustomBlock* TBlockItems::FindBlock(int X, int Y) const {
  for (const auto& b : FList) {
    if (b->HitTest(X, Y)) return b.get();
  }
  return nullptr;
}

int TBlockItems::GetMaxWidth() const {
  int w = 0;
  for (const auto& b : FList) w = std::max(w, b->GetWidth());
  return w;
}

void TBlockItems::Paint(raster::Bitmap32& Buffer) const {
  if (Buffer.empty()) return;
  int top = 0;
  for (const auto& b : FList) {
    b->Paint(top, Buffer);
    // With heights 30 and 20 the blocks start at 0 and 30, and a third would start at 50.
    top += b->GetHeigth();
  }
}

}  // namespace zt::controls
