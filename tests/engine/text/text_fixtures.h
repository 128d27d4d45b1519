#pragma once
// Pieces shared by the tests of generated pictures: the bounding box of the
// visible pixels of a bitmap, picture files in the test's temporary folder,
// and a font-installed test that knows only the families it is given.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>

#include "engine/text/gr32_text.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "support/picture_files.h"

namespace zt::engine::testing {

struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom inclusive
  int count = 0;
  bool empty() const { return count == 0; }
  int width() const { return empty() ? 0 : right - left + 1; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
};

// Pixels whose alpha is above `threshold`.
inline InkBox inkBox(const raster::Bitmap32& b, int threshold = 127) {
  InkBox box;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      if (raster::alphaOf(b.pixel(x, y)) <= threshold) continue;
      ++box.count;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

using zt::testing::temporaryFolder;
inline std::string tempFolder() { return temporaryFolder(); }

// While it lives, only the given families count as installed.
class InstalledFamilies {
 public:
  InstalledFamilies(std::initializer_list<std::string> families) : families_(families) {
    SetFontInstalledTest([this](std::string_view f) { return families_.count(std::string(f)) != 0; });
  }
  ~InstalledFamilies() { SetFontInstalledTest(nullptr); }
  InstalledFamilies(const InstalledFamilies&) = delete;
  InstalledFamilies& operator=(const InstalledFamilies&) = delete;

 private:
  std::set<std::string> families_;
};

}  // namespace zt::engine::testing
