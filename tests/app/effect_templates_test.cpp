// The effect templates of a program folder written by the test, a slide's
// photos, and a slide rebuilt from an effect around one photo, with texture
// managers that only register pictures.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/content/effect_templates.h"
#include "engine/layers/orv_layers.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;
using engine::TLayerImage;
using engine::TSlide;

// Exercises effect folders and photo slides at the level of plain functions, without a window.
// Listing and name lookup need just folders and marker files, so those checks never parse a
// template. The slide checks load small generated pictures into layers, which is why the texture
// managers are created before each test and freed after it. ExtractImagesPath is tested by itself
// and then serves the copying test as its way to read which photos a rebuilt slide holds.
constexpr int kLargestTexture = 4096;

class EffectTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::CreateTextureManagers();
    for (const auto& textures : engine::TEXTURES) textures->Init(false, kLargestTexture);
    program_ = zt::testing::temporaryFolder() + "/program";
  }
  void TearDown() override { engine::FreeTextureManagers(); }

  // An effect folder with the files named.
  void effect(const std::string& category, const std::string& name, bool withTemplate = true,
              bool withPreview = true) const {
    // Existing parents are accepted, so several effects can share one category folder, and
    // program_ itself comes into being with the first effect.
    const fs::path folder = fs::path(program_) / "Templates/Effects" / category / name;
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is on disk before
    // anything lists the folder.
    if (withTemplate) std::ofstream(folder / kEffectTemplateFile) << "x";
    if (withPreview) std::ofstream(folder / kEffectPreviewFile) << "x";
  }
  std::string photo(const std::string& name, raster::Color32 colour = 0xFF406080u) const {
    return zt::testing::pictureFile(name, 16, 12, colour);
  }
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void; a failed load is
  // reported and the layer is still returned.
  static std::unique_ptr<TLayerImage> photoLayer(const std::string& file) {
    auto layer = std::make_unique<TLayerImage>();
    EXPECT_TRUE(layer->loadImage(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE));
    return layer;
  }

  std::string program_;
};

TEST_F(EffectTemplatesTest, CategoriesListCompleteEffectsByNameAndAllTakesTheLowerCategory) {
  effect("001. Category1", "Zoom");
  effect("001. Category1", "Appear");
  effect("001. Category1", "No preview", true, false);
  effect("002. Category2", "Zoom");
  effect("002. Category2", "Spin");
  effect("003. Category3", "No template", false, true);

  // Keeps the listing's own order, so the comparisons below check sorting as well as membership.
  auto captions = [&](int category) {
    std::vector<std::string> out;
    for (const TEffectEntry& e : ListEffects(program_, category)) out.push_back(e.caption);
    return out;
  };
  // Zoom was written first, so this order comes from sorting; the folder lacking a preview is left
  // out.
  EXPECT_EQ(captions(1), (std::vector<std::string>{"Appear", "Zoom"}));
  EXPECT_EQ(captions(2), (std::vector<std::string>{"Spin", "Zoom"}));
  EXPECT_TRUE(captions(3).empty());
  // Category 0 joins the categories in turn, each sorted by itself: Appear and Zoom, then Spin and
  // Zoom. The repeated caption stays.
  EXPECT_EQ(captions(0), (std::vector<std::string>{"Appear", "Zoom", "Spin", "Zoom"}));
  EXPECT_TRUE(captions(4).empty());

  // Tag 0 searches the categories, so Zoom resolves to the first and Spin to the second, while
  // Gone, found nowhere, gives a bare relative path. A definite tag does not need the effect to
  // exist: Any gets a path in category 3. An unknown category or an empty caption gives an empty
  // name.
  const std::string root = program_ + "/Templates/Effects/";
  const struct {
    int tag;
    const char* caption;
    std::string file;
  } cases[] = {
      {0, "Zoom", root + "001. Category1/Zoom/Template.tmplm"},
      {0, "Spin", root + "002. Category2/Spin/Template.tmplm"},
      {0, "Gone", "Gone/Template.tmplm"},
      {2, "Zoom", root + "002. Category2/Zoom/Template.tmplm"},
      {3, "Any", root + "003. Category3/Any/Template.tmplm"},
      {4, "Zoom", ""},
      {1, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(EffectFileName(program_, c.tag, c.caption), c.file) << c.tag << c.caption;
}

TEST_F(EffectTemplatesTest, APhotoIsCountedOnceWithItsRealPathAndOnlyWhenItExists) {
  const std::string upper = photo("Holiday Beach.jpg");
  const std::string other = photo("b.jpg");
  const std::string gone = photo("gone.jpg");
  TSlide slide;
  slide.Add(std::make_unique<engine::TLayerBackground>());
  slide.Add(photoLayer(upper));
  slide.Add(photoLayer(gone));
  slide.Add(photoLayer(other));
  slide.Add(photoLayer(upper));
  // A text layer carrying the image role's name: the name alone must not make it a photo.
  auto text = std::make_unique<engine::TOrvLayerText>();
  text->name = engine::kLayerRoleImage;
  slide.Add(std::move(text));
  // Removed only after its layer has loaded, so the slide still holds a path that leads nowhere.
  fs::remove(gone);

  // The old entry shows that the list is replaced, not appended to.
  std::vector<std::string> paths{"stale"};
  ExtractImagesPath(&slide, &paths);
  EXPECT_EQ(paths, (std::vector<std::string>{upper, other}));
  ExtractImagesPath(nullptr, &paths);
  EXPECT_TRUE(paths.empty());
  ExtractImagesPath(&slide, nullptr);
}

TEST_F(EffectTemplatesTest, CopyingAnEffectKeepsTheSlidesTimesAndPutsThePhotoInEveryPlaceholder) {
  const std::string sample = photo("sample.jpg", 0xFF808080u);
  const std::string mine = photo("Mine.jpg", 0xFFC02020u);
  TSlide effectSlide;
  effectSlide.Add(std::make_unique<engine::TLayerBackground>());
  effectSlide.Add(photoLayer(sample));
  effectSlide.Add(photoLayer(sample));
  // Length and transition differ from the target's, so the checks can tell whose values survived.
  effectSlide.mTimeLength = 9;
  effectSlide.mAnimation = engine::saCircle;

  TSlide target;
  target.Add(photoLayer(mine));
  target.mTimeLength = 4.5;
  target.mAnimationLength = 1.25;
  target.mAnimation = engine::saLine2;
  target.AudioParams.LoadFromString("a.mp3***1***2***3***4***50***b.mp3***5***6***7***8***60***2***300***");
  // Taken before the copy, so the comparison does not depend on saving giving back the literal
  // text.
  const std::string sound = target.AudioParams.SaveToString();

  CopyEffectSlide(&target, &effectSlide, zt::testing::temporaryFolder() + "/missing.jpg");
  CopyEffectSlide(&target, nullptr, mine);
  EXPECT_FALSE(target.mIsEffectApply) << "nothing for a missing photo or effect";
  ASSERT_EQ(target.Count(), 1);

  CopyEffectSlide(&target, &effectSlide, mine);
  EXPECT_TRUE(target.mIsEffectApply);
  // The effect's background and two placeholders; the target's own single layer is gone.
  ASSERT_EQ(target.Count(), 3);
  EXPECT_EQ(target.mTimeLength, 4.5);
  EXPECT_EQ(target.mAnimationLength, 1.25);
  EXPECT_EQ(target.mAnimation, engine::saLine2);
  EXPECT_EQ(target.AudioParams.SaveToString(), sound);
  std::vector<std::string> paths;
  ExtractImagesPath(&target, &paths);
  // Both placeholders hold the same file, which is listed once, and the sample picture is gone.
  EXPECT_EQ(paths, std::vector<std::string>{mine});
  EXPECT_EQ(std::string(target.GetItems(0)->name), std::string(effectSlide.GetItems(0)->name));
}

}  // namespace
}  // namespace zt::app
