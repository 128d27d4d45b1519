#pragma once
// What the tests of the built program tree share: the tree (the program
// folder beside the test programs), its files of a folder, pictures read
// from it, and measures of pictures: how far two pictures differ and how
// much one varies; the media a layer takes its pictures from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/layers/layer_kinds.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_image.h"
#include "engine/text/background_data.h"
#include "engine/text/text_data.h"
#include "foundation/picture_utils.h"
#include "platform/imaging/image_reader.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"

namespace zt::tools::testing {

namespace fs = std::filesystem;

inline fs::path tree() { return fs::path(platform::programFolder()); }

// The regular files (or the folders) of a folder of the tree, by name.
inline std::vector<fs::path> entriesOf(const fs::path& folder, bool folders = false) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (folders ? entry.is_directory(ec) : entry.is_regular_file(ec)) entries.push_back(entry.path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

inline std::vector<fs::path> filesEndingIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  for (const fs::path& file : entriesOf(folder)) {
    if (file.extension() == extension) files.push_back(file);
  }
  return files;
}

inline raster::Bitmap32 readPicture(const fs::path& path) {
  imaging::DecodedImage decoded = imaging::decodeImage(path.string());
  EXPECT_TRUE(decoded.status.ok()) << path << ": " << decoded.status.message;
  return decoded.bitmap;
}

inline int channel(raster::Color32 c, int shift) { return int((c >> shift) & 0xFFu); }

// A picture brought to the small size the differences are measured at.
inline raster::Bitmap32 smallCopy(const raster::Bitmap32& b) {
  raster::Bitmap32 small(b);
  ResizeBitmap32(&small, 64, 36, false);
  return small;
}

// The mean difference per channel (0..255) of two small copies, alpha
// included.
inline double smallDifference(const raster::Bitmap32& a, const raster::Bitmap32& b) {
  double sum = 0;
  for (int y = 0; y < 36; ++y) {
    for (int x = 0; x < 64; ++x) {
      for (const int shift : {0, 8, 16, 24})
        sum += std::abs(channel(a.pixel(x, y), shift) - channel(b.pixel(x, y), shift));
    }
  }
  return sum / (64.0 * 36 * 4);
}

inline double pictureDifference(const raster::Bitmap32& a, const raster::Bitmap32& b) {
  return smallDifference(smallCopy(a), smallCopy(b));
}

// The standard deviation of the brightness of the picture's pixels.
inline double brightnessSpread(const raster::Bitmap32& b) {
  double sum = 0, squares = 0;
  const double n = double(b.width()) * b.height();
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const raster::Color32 c = b.pixel(x, y);
      const double v = (channel(c, 16) + channel(c, 8) + channel(c, 0)) / 3.0;
      sum += v;
      squares += v * v;
    }
  }
  const double mean = sum / n;
  return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// Every two pictures of a list differ by more than `least`.
inline void expectAllDiffer(const std::vector<raster::Bitmap32>& pictures, const std::vector<std::string>& names,
                            double least) {
  std::vector<raster::Bitmap32> small;
  for (const raster::Bitmap32& picture : pictures) small.push_back(smallCopy(picture));
  for (std::size_t i = 0; i < small.size(); ++i) {
    for (std::size_t j = i + 1; j < small.size(); ++j) {
      EXPECT_GT(smallDifference(small[i], small[j]), least) << names[i] << " and " << names[j];
    }
  }
}

// Every file a layer takes its pictures from, as the loaded layer names it.
inline std::vector<std::string> mediaOf(engine::TLayer& layer) {
  std::vector<std::string> media;
  if (const auto* image = dynamic_cast<const engine::TLayerImage*>(&layer)) {
    for (const engine::TID& id : {image->mTextureId, image->mBackgroundId, image->mMaskId}) {
      const std::string path = engine::TEXTURES[0]->getPath(id);
      if (!path.empty() && path.front() != '*') media.push_back(path);
    }
  }
  if (const engine::TBackgroundData* data = engine::LayerBackgroundData(&layer)) {
    for (const std::string* file : {&data->TextureFile, &data->PhotoFile, &data->MaskFile}) {
      if (!file->empty()) media.push_back(*file);
    }
  }
  if (const engine::TTextData* text = engine::LayerTextData(&layer)) {
    if (!text->FillTextureName().empty()) media.push_back(text->FillTextureName());
  }
  return media;
}

// The medium exists, or is found as the painter finds a description's mask
// and texture: by its name in the tree's folder of them.
inline bool insideTheTree(const std::string& medium) {
  const std::string root = tree().string() + "/";
  if (medium.rfind(root, 0) == 0) return fs::is_regular_file(medium);
  const std::string name = fs::path(medium).filename().string();
  return medium.find('\\') != std::string::npos && (fs::is_regular_file(tree() / "Resources" / "Shapes" / name) ||
                                                    fs::is_regular_file(tree() / "Textures" / name));
}

}  // namespace zt::tools::testing
