// The factory slide styles of the built program tree: at least eight, each
// a folder of exactly its picture and its document named after the style
// (a Russian name); every style reads back with that name and takes its
// media from the tree alone, the document naming no folder of the build;
// together they use every kind of fill; and no two pictures look alike.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content_fixtures.h"
#include "engine/document/style_document.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "tools/content/preview_renderer.h"

namespace zt::tools::testing {
namespace {

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool cyrillic(const std::string& name) {
  // The two-byte UTF-8 forms of U+0400 .. U+04FF lead with 0xD0 .. 0xD3.
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xD0 && b <= 0xD3) return true;
  }
  return false;
}

TEST(FactoryStyles, ReadBackWithTheirNamesAndTheirMediaFromTheTree) {
  PreviewRenderer renderer;  // the engine's state the templates load into
  const std::vector<fs::path> folders = entriesOf(tree() / "Templates" / "Styles", true);
  ASSERT_GE(folders.size(), 8u);
  const std::string root = tree().string();
  std::vector<std::string> names;
  std::vector<raster::Bitmap32> previews;
  std::set<int> backgrounds, faces, textFills, shapes;
  for (const fs::path& folder : folders) {
    const std::string name = folder.filename().string();
    SCOPED_TRACE(name);
    std::set<std::string> entries;
    for (const fs::path& entry : entriesOf(folder)) entries.insert(entry.filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"Preview.jpg", "Style.stlzv"}));
    EXPECT_TRUE(cyrillic(name));
    const fs::path document = folder / "Style.stlzv";
    EXPECT_EQ(bytesOf(document).find(root), std::string::npos) << "the document names the build's folder";

    engine::TSlideStyle style;
    style.LoadSlideStylecXML(document.string());
    EXPECT_EQ(style.StyleName, name);
    std::vector<engine::TLayer*> parts = {&style.StyleBackGround(), &style.Style3DTitle(), &style.Style3DSubtitle(),
                                          &style.Style3DText(),     &style.StyleTitle(),   &style.StyleSubtitle(),
                                          &style.StyleText(),       &style.StyleShape()};
    for (engine::TLayer* part : parts) {
      for (const std::string& medium : mediaOf(*part)) {
        EXPECT_EQ(medium.rfind(root + "/", 0), 0u) << medium;
        EXPECT_TRUE(fs::is_regular_file(medium)) << medium;
      }
    }
    // The style's own looks, not the templates' defaults.
    const engine::TSlideStyle defaults;
    EXPECT_NE(style.StyleTitle().TextData.FontName() + std::to_string(style.StyleTitle().TextData.FillSolid()),
              defaults.StyleTitle().TextData.FontName() + std::to_string(defaults.StyleTitle().TextData.FillSolid()));
    EXPECT_FALSE(style.StyleSubtitle().TextData.FontName().empty());
    backgrounds.insert(style.StyleBackGround().BackgroundData.BackgroundType);
    faces.insert(style.Style3DTitle().BackgroundData.BackgroundType);
    textFills.insert(style.StyleTitle().TextData.FillMode());
    shapes.insert(style.StyleShape().BackgroundData.BackgroundType);

    names.push_back(name);
    previews.push_back(readPicture(folder / "Preview.jpg"));
    EXPECT_EQ(previews.back().width(), kPreviewWidth);
    EXPECT_EQ(previews.back().height(), kPreviewHeight);
    EXPECT_GT(brightnessSpread(previews.back()), 8) << "a flat picture";
  }
  // Backgrounds of gradients, textures and photos; faces and titles of
  // every fill.
  EXPECT_EQ(backgrounds, (std::set<int>{engine::btGradient, engine::btTexture, engine::btPhoto}));
  EXPECT_EQ(faces, (std::set<int>{engine::btColor, engine::btGradient, engine::btTexture, engine::btPhoto}));
  EXPECT_EQ(textFills, (std::set<int>{engine::tfmSolid, engine::tfmGradient, engine::tfmTexture}));
  EXPECT_EQ(shapes, (std::set<int>{engine::btColor, engine::btGradient, engine::btTexture}));
  expectAllDiffer(previews, names, 6);
}

}  // namespace
}  // namespace zt::tools::testing
