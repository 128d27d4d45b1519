#pragma once
// Styles of the user's own for the x11 tests: a style folder (its document
// and its picture) in the program's data folder, the data folder's styles
// as the first start leaves them, and the place of a user's style in the
// picker.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/style_document.h"
#include "foundation/case_fold.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"

namespace zt::testing {

// A style named `name` with a background of one colour (0x00BBGGRR) and a
// serif title, in `folder`.
inline ::testing::AssertionResult writeStyle(const std::string& folder, const std::string& name,
                                             engine::TColor background) {
  std::filesystem::create_directories(folder);
  engine::TSlideStyle style;
  style.StyleName = name;
  style.StyleBackGround().BackgroundData.BackgroundType = engine::btColor;
  style.StyleBackGround().BackgroundData.SingleColor = background;
  style.StyleTitle().TextData.SetFontName("DejaVu Serif");
  if (!style.SaveSlideStyleXML(folder + "/Style.stlzv")) return ::testing::AssertionFailure() << "no style written";
  const raster::Color32 shown =
      raster::color32(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
  const raster::Bitmap32 picture(80, 45, shown);
  if (!imaging::saveImage(picture, folder + "/Preview.jpg").ok()) return ::testing::AssertionFailure() << "no picture";
  return ::testing::AssertionSuccess();
}

// The data folder's styles as after the first start: the copies of the
// program's own. (A data folder the program finds already made gets none.)
inline ::testing::AssertionResult copyFactoryStyles(const std::string& dataFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dataFolder + "Templates", ec);
  fs::copy(platform::programFolder() + "/Templates/Styles", dataFolder + "Templates/Styles", fs::copy_options::recursive, ec);
  if (ec) return ::testing::AssertionFailure() << "the factory styles were not copied: " << ec.message();
  return ::testing::AssertionSuccess();
}

// The styles the picker lists once the user's style `name` is added to the
// program's own, in its order: by folder name, letter case ignored.
inline std::vector<std::string> pickerStyles(const std::string& name) {
  namespace fs = std::filesystem;
  std::vector<std::string> names{name};
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(platform::programFolder() + "/Templates/Styles", ec)) {
    if (fs::is_regular_file(entry.path() / "Style.stlzv") && fs::is_regular_file(entry.path() / "Preview.jpg"))
      names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
  return names;
}

// The place of the user's style `name` among the program's own in the
// picker.
inline int userStyleIndex(const std::string& name) {
  const std::vector<std::string> names = pickerStyles(name);
  return int(std::find(names.begin(), names.end(), name) - names.begin());
}

}  // namespace zt::testing
