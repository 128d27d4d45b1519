/*
 * Looks for a packed picture among the kept entries and, on a miss, unpacks it into a new slot or
 * over the entry used longest ago.
 */
#include "controls/widgets/thumbnail_cache.h"

#include <algorithm>

namespace zt::controls {

const raster::Bitmap32& TThumbnailCache::picture(const imaging::PackedPicture& Packed) {
  if (Packed.empty()) return none_;
  // Counts hits and misses alike, so the smallest stamp marks the entry unused longest.
  ++clock_;
  for (Entry& e : entries_) {
    if (e.packed.sameAs(Packed)) {
      e.used = clock_;
      return e.picture;
    }
  }
  Entry* slot = nullptr;
  if (entries_.size() < bound_) {
    slot = &entries_.emplace_back();
  } else {
    slot = &*std::min_element(entries_.begin(), entries_.end(),
                              [](const Entry& a, const Entry& b) { return a.used < b.used; });
  }
  slot->packed = Packed;
  slot->picture = Packed.unpack();
  slot->used = clock_;
  ++unpacked_;
  return slot->picture;
}

}  // namespace zt::controls
