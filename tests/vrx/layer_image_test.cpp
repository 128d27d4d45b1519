/*
 * Places a generated picture on picture layers and reads back single pixels, undo steps and saved
 * XML. The picture goes to a file first and reaches a layer through its Image() and SetFileName;
 * the layer then renders it into Bitmap(), where the probes look. Flips are properties of the
 * layer, so they apply to that rendering and are recorded, saved and copied with the layer. Scenes
 * are rebuilt inside each test, so only the picture file is shared.
 */
#include "vrx/layer_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "layer_fixtures.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/draw.h"

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;
using test::LayerScene;

constexpr TColor32 kRed = 0xFFFF0000u;
constexpr TColor32 kBlue = 0xFF0000FFu;
constexpr TColor32 kGreen = 0xFF00FF00u;

// A 40 x 20 picture: red on the left, blue on the right, green in the
// bottom quarter.
std::string writePicture() {
  // An unset TMPDIR and an empty one both fall back to /tmp; an empty value would otherwise give a
  // path relative to the working directory.
  const char* tmp = std::getenv("TMPDIR");
  const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "vrx_layer_image";
  fs::create_directories(dir);
  raster::Bitmap32 b(40, 20, kRed);
  raster::fillRect(b, {20, 0, 40, 20}, kBlue);
  // Painted last, so the green rows 15 to 19 cover the lower end of both halves.
  raster::fillRect(b, {0, 15, 40, 20}, kGreen);
  const std::string path = (dir / "halves.png").string();
  EXPECT_TRUE(imaging::saveImage(b, path).ok());
  return path;
}

TEST(VrxLayerImage, ANewPictureLayerKeepsItsProportions) {
  LayerScene scene;
  auto* layer = create<TVrxLayerImage>(scene.page);
  EXPECT_TRUE(layer->Prop());
  EXPECT_FALSE(layer->FlipX());
  EXPECT_FALSE(layer->FlipY());
  EXPECT_EQ(layer->Image()->Bitmap().combineMode(), layer->Bitmap().combineMode());
  EXPECT_TRUE(layer->Image()->AutoProp());
  // Switching Prop on hands the proportions to the layer.
  layer->SetProp(false);
  // Both settings start switched on; only the explicit SetProp(true) below turns AutoProp off.
  EXPECT_TRUE(layer->Image()->AutoProp());
  layer->SetProp(true);
  EXPECT_FALSE(layer->Image()->AutoProp());
}

TEST(VrxLayerImage, ThePictureFillsTheClientAndFlips) {
  const std::string path = writePicture();
  struct Case {
    bool flipX, flipY;
    TColor32 topLeft, bottomRight;
  };
  // The 40 x 20 picture is drawn at twice its size, so the probe (2, 2) shows source pixel (1, 1),
  // which is red, and (77, 37) shows (38, 18), which is green. A horizontal flip brings the
  // source's right end under (2, 2), hence blue.
  const Case cases[] = {
      {false, false, kRed, kGreen},
      {true, false, kBlue, kGreen},
      {false, true, kGreen, kBlue},
      {true, true, kGreen, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flipX << c.flipY);
    LayerScene scene;
    auto* layer = scene.add<TVrxLayerPicture>({0, 0, 80, 80});
    layer->Image()->SetFileName(path);
    layer->SetLocation({0, 0, 80, 80});
    layer->SetFlipX(c.flipX);
    layer->SetFlipY(c.flipY);
    // The picture's own AutoProp fits the layer to 2 : 1 about its centre.
    EXPECT_EQ(layer->Location(), (TFloatRect{0, 20, 80, 60}));
    ASSERT_EQ(layer->Bitmap().width(), 80);
    ASSERT_EQ(layer->Bitmap().height(), 40);
    EXPECT_EQ(layer->Bitmap().pixel(2, 2), c.topLeft);
    EXPECT_EQ(layer->Bitmap().pixel(77, 37), c.bottomRight);
  }
}

TEST(VrxLayerImage, TwoFlipsAreTwoUndoSteps) {
  const std::string path = writePicture();
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerImage>({0, 0, 80, 40});
  layer->Image()->SetFileName(path);
  layer->SetLocation({0, 0, 80, 40});
  // Recording starts after the setup, so the two undo steps below belong to the flips.
  scene.history.SetEnable(true);
  const int notes = scene.history.Count();
  layer->SetFlipX(true);
  layer->SetFlipX(false);
  // The second flip restores the starting value, yet the two are not merged or dropped.
  EXPECT_EQ(scene.history.Count(), notes + 2);
  EXPECT_EQ(layer->Bitmap().pixel(2, 2), kRed);
  scene.history.Undo();
  EXPECT_TRUE(layer->FlipX());
  EXPECT_EQ(layer->Bitmap().pixel(2, 2), kBlue);
  scene.history.Undo();
  EXPECT_FALSE(layer->FlipX());
  EXPECT_EQ(layer->Bitmap().pixel(2, 2), kRed);
}

TEST(VrxLayerImage, KindsDifferOnlyByTheirElementName) {
  const std::string path = writePicture();
  LayerScene scene;
  auto* logo = scene.add<TVrxLayerLogo>({0, 0, 80, 40});
  logo->Image()->SetFileName(path);
  logo->SetFlipY(true);
  TVrxXml xml;
  ASSERT_TRUE(logo->Save(xml, nullptr));
  EXPECT_EQ(xml.root().name(), "TVrxLayerLogo");
  EXPECT_EQ(xml.root().attribute("FlipY"), std::optional<std::string>("-1"));
  // A flip that is off is left out of the XML, while one that is on is written as -1.
  EXPECT_FALSE(xml.root().attribute("FlipX").has_value());
  EXPECT_FALSE(xml.root().child("TVrxImage").isNull());

  auto* clipart = create<TVrxLayerClipart>(scene.page);
  EXPECT_FALSE(clipart->Load(xml, nullptr));  // another class's element
  auto* copy = create<TVrxLayerLogo>(scene.page);
  ASSERT_TRUE(copy->Load(xml, nullptr));
  EXPECT_TRUE(copy->FlipY());
  EXPECT_EQ(copy->Image()->FileName(), logo->Image()->FileName());

  // A copy into another kind takes the picture and the flips.
  clipart->Assign(logo);
  EXPECT_TRUE(clipart->FlipY());
  EXPECT_EQ(clipart->Image()->FileName(), logo->Image()->FileName());
}

}  // namespace
}  // namespace zt::vrx
