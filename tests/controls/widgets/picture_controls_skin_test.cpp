/*
 * Checks the generated pictures of the scroll bar and the arrows by their properties: heights that
 * fit together, transparency where shapes are rounded, brightness and hue that tell the states
 * apart. The third test hands the slices to a scroll bar core, paints it into a bitmap and looks
 * up single pixels. The last one decodes PNG files from the program folder and compares them with
 * freshly made pictures, so the files must have been written there before it runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/widgets/image_scroll_bar_core.h"
#include "controls/widgets/picture_controls_skin.h"
#include "platform/imaging/image_reader.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"
#include "platform/ui/manual_timers.h"

namespace zt::controls {
namespace {

using raster::Bitmap32;

// The sum runs from 0 to 765 and leaves alpha out, so transparency has to be tested separately.
int brightness(raster::Color32 c) { return raster::redOf(c) + raster::greenOf(c) + raster::blueOf(c); }

// For BackgroundC, one pixel wide, the integer division gives column 0, which is still inside the
// picture.
raster::Color32 middle(const Bitmap32& b) { return b.pixel(b.width() / 2, b.height() / 2); }

TEST(PictureControlsSkin, SlicesFitTheBarAtBothScales) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const TScrollBarSkin s = makeScrollBarSkin(scale);
    const int h = kSkinScrollBarHeight * scale;
    for (const Bitmap32* b : {&s.BackgroundL, &s.BackgroundC, &s.BackgroundR}) EXPECT_EQ(b->height(), h);
    EXPECT_EQ(s.BackgroundC.width(), 1);
    // The rows are the looks at rest, under the pointer and while dragged; the columns are left
    // end, centre, right end and grip. The ends must match the centre in height, or the joined
    // thumb would show steps.
    const Bitmap32* looks[][4] = {{&s.ThumbL, &s.ThumbC, &s.ThumbR, &s.ThumbCenter},
                                  {&s.ThumbMoveL, &s.ThumbMoveC, &s.ThumbMoveR, &s.ThumbMoveCenter},
                                  {&s.ThumbDownL, &s.ThumbDownC, &s.ThumbDownR, &s.ThumbDownCenter}};
    for (const auto& look : looks) {
      EXPECT_EQ(look[0]->height(), look[1]->height());
      EXPECT_EQ(look[2]->height(), look[1]->height());
      EXPECT_LT(look[1]->height(), h);
      EXPECT_LE(look[3]->height(), look[1]->height());
      EXPECT_EQ(look[0]->width(), look[2]->width());
    }
    // The track's rounded ends: transparent corners, an opaque middle.
    EXPECT_LT(raster::alphaOf(s.BackgroundL.pixel(0, 0)), 64);
    EXPECT_EQ(raster::alphaOf(middle(s.BackgroundC)), 255);
    // Hover is lighter than rest; dragged is the blue of the selection.
    EXPECT_GT(brightness(middle(s.ThumbMoveC)), brightness(middle(s.ThumbC)));
    EXPECT_GT(raster::blueOf(middle(s.ThumbDownC)), raster::redOf(middle(s.ThumbDownC)) + 60);
  }
}

TEST(PictureControlsSkin, ArrowsPointTheirWayAndMirrorEachOther) {
  const TArrowSkin a = makeArrowSkin(2);
  const int size = kSkinArrowSize * 2;
  ASSERT_EQ(a.ArrowLeft1.width(), size);
  // Sums, over the left half only, how much more alpha the left arrow has than the right one. A
  // tip covers less than a base, so the sum must come out negative.
  int leftHeavy = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Mirrored columns are held against each other: column 0 of one arrow against column size -
      // 1 of the other.
      EXPECT_EQ(a.ArrowLeft2.pixel(x, y), a.ArrowRight2.pixel(size - 1 - x, y));
      // Where the left arrow's tip is, the right arrow has its base.
      if (x < size / 2) leftHeavy += raster::alphaOf(a.ArrowLeft1.pixel(x, y)) - raster::alphaOf(a.ArrowRight1.pixel(x, y));
    }
  }
  EXPECT_LT(leftHeavy, 0);  // the left arrow's broad base lies right of the centre
  EXPECT_EQ(raster::alphaOf(a.ArrowLeft1.pixel(0, 0)), 0);
  EXPECT_GT(raster::alphaOf(a.ArrowLeft1.pixel(size / 2, size / 2)), 200);
  EXPECT_GT(brightness(a.ArrowLeft2.pixel(size / 2, size / 2)), brightness(a.ArrowLeft1.pixel(size / 2, size / 2)));
}

TEST(PictureControlsSkin, TheBarPaintedWithItShowsTrackAndThumb) {
  ui::ManualTimers timers;
  TImageScrollBarCore bar(timers, [] { return Point{-1, -1}; }, nullptr);
  const TScrollBarSkin skin = makeScrollBarSkin(1);
  const std::pair<TScrollBarPicture, const Bitmap32*> pictures[] = {
      {TScrollBarPicture::BackgroundL, &skin.BackgroundL}, {TScrollBarPicture::BackgroundC, &skin.BackgroundC},
      {TScrollBarPicture::BackgroundR, &skin.BackgroundR}, {TScrollBarPicture::ThumbL, &skin.ThumbL},
      {TScrollBarPicture::ThumbC, &skin.ThumbC},           {TScrollBarPicture::ThumbR, &skin.ThumbR},
      {TScrollBarPicture::ThumbCenter, &skin.ThumbCenter}};
  for (const auto& [which, picture] : pictures) bar.setPicture(which, *picture);
  bar.setSize(300, kSkinScrollBarHeight);
  bar.SetMax(200);
  // A page of 20 in a range of 200 makes the thumb a tenth of the 300 pixels, so x 9 lies on it
  // and x 150 on bare track.
  bar.SetPageSize(20);
  bar.SetPosition(0);  // thumb 0 .. 30
  Bitmap32 buffer(300, kSkinScrollBarHeight);
  bar.paint(buffer);
  EXPECT_EQ(buffer.pixel(150, 8), middle(skin.BackgroundC));
  EXPECT_EQ(buffer.pixel(9, 3), middle(skin.ThumbC));
}

TEST(PictureControlsSkin, TheBuildWroteTheSamePicturesIntoTheProgramFolder) {
  const std::string root = platform::programFolder() + "/Resources/Skin/";
  for (const int scale : {1, 2}) {
    for (const auto& [name, picture] : pictureControlsSkinFiles(scale)) {
      const std::string path = root + (scale == 2 ? "2x/" : "") + name + ".png";
      SCOPED_TRACE(path);
      const imaging::DecodedImage file = imaging::decodeImage(path);
      // A failed ASSERT leaves the test at once, so a missing file or a different size cannot lead
      // to pixel reads outside the decoded bitmap.
      ASSERT_TRUE(file.status.ok()) << file.status.message;
      ASSERT_EQ(file.bitmap.width(), picture.width());
      ASSERT_EQ(file.bitmap.height(), picture.height());
      EXPECT_TRUE(file.hasAlpha);
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          const raster::Color32 a = file.bitmap.pixel(x, y), b = picture.pixel(x, y);
          // Fully transparent pixels may keep any colour.
          if (raster::alphaOf(b) == 0) {
            EXPECT_EQ(raster::alphaOf(a), 0);
          }
          else EXPECT_EQ(a, b) << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zt::controls
