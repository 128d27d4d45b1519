#include <gtest/gtest.h>

#include "controls/widgets/image_panel_core.h"
#include "flat_skin.h"

namespace zt::controls {
namespace {

using namespace testing;

TEST(ImagePanelPainting, EachLookPlacesTheThreePictures) {
  TImagePanelSkin skin;
  assignSkinPicture(skin.BackgroundL, flat(10, 8, kRed));
  assignSkinPicture(skin.BackgroundC, flat(20, 6, kGreen));
  assignSkinPicture(skin.BackgroundR, flat(12, 8, kBlue));
  struct Probe {
    int x, y;
    raster::Color32 colour;
  };
  struct Case {
    TImagePanelLook look;
    std::vector<Probe> probes;
  };
  constexpr raster::Color32 none = raster::clTransparent32;
  const Case cases[] = {
      // Natural ends, vertically centred in 20 rows; the centre stretched.
      {{false, false}, {{0, 6, kRed}, {0, 5, none}, {9, 13, kRed}, {10, 10, kGreen}, {10, 6, none},
                        {87, 12, kGreen}, {88, 6, kBlue}, {99, 13, kBlue}, {99, 14, none}}},
      // Everything over the whole height.
      {{true, false}, {{0, 0, kRed}, {9, 19, kRed}, {50, 0, kGreen}, {50, 19, kGreen}, {88, 0, kBlue}, {99, 19, kBlue}}},
      // The centre at natural size in the middle (40 .. 59), the ends
      // stretched to it, all from the top; wins over Stretch.
      {{true, true}, {{0, 0, kRed}, {39, 7, kRed}, {39, 8, none}, {40, 0, kGreen}, {59, 5, kGreen}, {59, 6, none},
                      {60, 0, kBlue}, {99, 7, kBlue}, {99, 8, none}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.look.Stretch << c.look.NotStretchCenter);
    raster::Bitmap32 buffer(100, 20);
    paintImagePanel(buffer, 100, 20, skin, c.look);
    for (const Probe& p : c.probes) EXPECT_EQ(buffer.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace zt::controls
