#pragma once
// The unpacked pictures of the cells drawn last.
//
// A cell keeps its thumbnail packed; painting needs the pixels. The cache
// holds the pictures of at most its bound of cells, the ones asked for
// last, so the cells on screen are unpacked once and scrolling unpacks only
// the cells that come into view. A picture is known by its packed bytes: a
// cell given a new thumbnail is unpacked again, and the bytes of a picture
// in the cache stay alive while it is there.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

class TThumbnailCache {
 public:
  // Above the cells a timeline shows at once.
  static constexpr std::size_t kDefaultBound = 48;

  explicit TThumbnailCache(std::size_t Bound = kDefaultBound) : bound_(Bound < 1 ? 1 : Bound) {}

  // The picture of Packed, valid until the next call; 0 x 0 for none.
  const raster::Bitmap32& picture(const imaging::PackedPicture& Packed);

  std::size_t size() const { return entries_.size(); }
  std::size_t bound() const { return bound_; }
  // How many pictures were unpacked (the cache missed).
  std::size_t unpacked() const { return unpacked_; }
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    imaging::PackedPicture packed;
    raster::Bitmap32 picture;
    std::uint64_t used = 0;
  };

  std::size_t bound_;
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
  std::size_t unpacked_ = 0;
  raster::Bitmap32 none_;
};

}  // namespace zt::controls
