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

inline std::string tempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr ? tmp : "/tmp";
}

// A picture file of one colour, or of a left and a right half.
inline std::string pngFile(const std::string& name, int w, int h, raster::Color32 left, raster::Color32 right) {
  raster::Bitmap32 b(w, h, left);
  for (int y = 0; y < h; ++y) {
    for (int x = w / 2; x < w; ++x) b.pixel(x, y) = right;
  }
  const std::string path = tempFolder() + "/" + name;
  if (!imaging::saveImage(b, path).ok()) return {};
  return path;
}
inline std::string pngFile(const std::string& name, int w, int h, raster::Color32 c) {
  return pngFile(name, w, h, c, c);
}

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
