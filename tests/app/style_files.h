#pragma once
// Styles of the user's own for the x11 tests: a style folder (its document
// and its picture) in the program's data folder, and how many styles the
// program's own folder lists before them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/document/style_document.h"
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

// The styles the program lists before the user's: those of its own folder.
inline int factoryStyles() {
  namespace fs = std::filesystem;
  int count = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(platform::programFolder() + "/Templates/Styles", ec)) {
    if (fs::is_regular_file(entry.path() / "Style.stlzv") && fs::is_regular_file(entry.path() / "Preview.jpg")) ++count;
  }
  return count;
}

}  // namespace zt::testing
