/*
 * Checks the storyboard's drawn pictures in two forms, as bitmaps made in memory and as PNG files
 * in the program's resource folder. The first test makes the whole set at scales 1 and 2, compares
 * heights with the unscaled constants times the scale, and samples a few colours. The second
 * compares only the size of each decoded file with the picture made at scale 1, so the files must
 * be in place before it runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/widgets/storyboard_skin.h"
#include "platform/imaging/image_reader.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"

namespace zt::controls {
namespace {

using raster::Bitmap32;
using SP = TStoryBoardPicture;

raster::Color32 middle(const Bitmap32& b) { return b.pixel(b.width() / 2, b.height() / 2); }

TEST(StoryBoardSkin, EveryPictureIsDrawnAtBothScales) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const std::vector<Bitmap32> p = makeStoryBoardSkin(scale);
    // Fatal on purpose: the checks below index the vector by picture number, and a shorter one
    // would be read past its end.
    ASSERT_EQ(p.size(), std::size_t(kStoryBoardPictureCount));
    for (int i = 0; i < kStoryBoardPictureCount; ++i) EXPECT_FALSE(p[std::size_t(i)].empty()) << kStoryBoardPictureNames[i];
    const auto at = [&](SP which) -> const Bitmap32& { return p[std::size_t(which)]; };
    EXPECT_EQ(at(SP::FramePanL).height(), kSkinFramePanelHeight * scale);
    EXPECT_EQ(at(SP::FramePanR).height(), kSkinFramePanelHeight * scale);
    EXPECT_EQ(at(SP::EffectC).height(), kSkinEffectCellHeight * scale);
    EXPECT_EQ(at(SP::EffectPanL).height(), kSkinEffectPanelHeight * scale);
    for (SP piece : {SP::TrackLeft, SP::TrackCenter, SP::TrackSplit, SP::TrackCenterDown, SP::TrackEnd1, SP::TrackAdd}) {
      EXPECT_EQ(at(piece).height(), kSkinTrackHeight * scale);
    }
    // The slice a cell frame is fitted from is tall and thin, so its ends stay narrow.
    EXPECT_LT(at(SP::FrameL).width() * 10, at(SP::FrameL).height());
    // Selected frames are the selection blue; a star that is on is amber.
    const raster::Color32 sel = middle(at(SP::FrameSelC)), star = middle(at(SP::StarOn));
    // Margins instead of exact colours, so shades may change while the hue stays recognisable.
    EXPECT_GT(raster::blueOf(sel), raster::redOf(sel) + 60);
    EXPECT_GT(raster::redOf(star), raster::blueOf(star) + 100);
    EXPECT_EQ(raster::alphaOf(middle(at(SP::TrackCenter))), 255);
  }
}

TEST(StoryBoardSkin, TheBuildWroteThePictures) {
  const std::string root = platform::programFolder() + "/Resources/Skin/";
  for (const auto& [name, picture] : storyBoardSkinFiles(1)) {
    const imaging::DecodedImage file = imaging::decodeImage(root + name + ".png");
    ASSERT_TRUE(file.status.ok()) << name << ": " << file.status.message;
    EXPECT_EQ(file.bitmap.width(), picture.width()) << name;
    EXPECT_EQ(file.bitmap.height(), picture.height()) << name;
  }
}

}  // namespace
}  // namespace zt::controls
