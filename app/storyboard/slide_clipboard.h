#pragma once
// The program's own slide clipboard (not the desktop's): complete copies of
// slides, each holding a picture of its own, a copy of its timeline cell's
// thumbnail at the time of copying. The entries share nothing with the show:
// editing or deleting the copied slides leaves them as they were. The
// project controller owns the one clipboard; a new or opened project empties
// it. UI thread only.

#include <memory>
#include <vector>

namespace zt::imaging {
class PackedPicture;
}
namespace zt::engine {
class TSlide;
}

namespace zt::app {

class TSlideClipboard {
 public:
  TSlideClipboard();
  ~TSlideClipboard();
  TSlideClipboard(const TSlideClipboard&) = delete;
  TSlideClipboard& operator=(const TSlideClipboard&) = delete;

  // Frees every entry with its picture.
  void Clear();
  // Appends a copy of Slide (settings and layers) whose picture is a copy
  // of Thumbnail (sharing its bytes, which never change).
  void Add(const engine::TSlide& Slide, const imaging::PackedPicture& Thumbnail);

  bool Empty() const { return slides_.empty(); }
  int Count() const { return static_cast<int>(slides_.size()); }
  // Entry Index (0 <= Index < Count).
  const engine::TSlide& Get(int Index) const { return *slides_.at(static_cast<std::size_t>(Index)); }

 private:
  std::vector<std::unique_ptr<engine::TSlide>> slides_;
};

// A copy of Slide (settings and layers) that shares nothing with it, whose
// picture is a copy of Thumbnail.
std::unique_ptr<engine::TSlide> CopyWithThumbnail(const engine::TSlide& Slide,
                                                  const imaging::PackedPicture& Thumbnail);

}  // namespace zt::app
