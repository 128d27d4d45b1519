/*
 * Checks that a picture packed into PNG bytes comes back with the same pixels and drawing
 * settings, and that packed pictures share those bytes when copied. The picture comes from
 * photoLike, which is repeatable, so a test can encode it a second time and compare the results
 * byte for byte. Pictures are packed either from a bitmap or from stored bytes, and both ways of
 * having no picture must end in an empty result.
 */
#include "platform/imaging/packed_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/imaging/image_writer.h"
#include "platform/raster/resamplers.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::samePixels;

// A thumbnail-sized picture like a photo's: smooth colours with a little
// grain, a few translucent pixels and fully transparent ones whose colour
// must survive too (straight alpha).
raster::Bitmap32 photoLike(int w, int h) {
  // The grain is a generator with a fixed seed, so equal sizes give equal pixels. Its top three
  // bits add 0 to 7 to the blue channel.
  raster::Bitmap32 b(w, h);
  std::uint32_t grain = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The seed is fixed, so equal sizes give equal pixels. The top three bits, used below, add 0
      // to 7 to the blue channel.
      grain = grain * 1103515245u + 12345u;
      const std::uint32_t r = std::uint32_t(x * 255 / w), g = std::uint32_t(y * 255 / h);
      const std::uint32_t bl = (std::uint32_t(x + y) + (grain >> 29)) & 0xFF;
      std::uint32_t a = 0xFF;
      if (x < 3) a = 0;
      // Comes after the x < 3 test and wins over it: pixel (0, 1) gets alpha 0x40, while (0, 0)
      // stays at 0.
      if (y == 1) a = 0x40;
      b.pixel(x, y) = a << 24 | r << 16 | g << 8 | bl;
    }
  return b;
}

TEST(PackedPicture, UnpacksTheVeryPixelsAndSettingsItWasPackedFrom) {
  raster::Bitmap32 picture = photoLike(142, 80);
  picture.setDrawMode(raster::DrawMode::Blend);
  picture.setCombineMode(raster::CombineMode::Merge);
  picture.setMasterAlpha(200);
  picture.setOuterColor(0x12345678u);
  picture.setResampler(std::make_unique<raster::DraftResampler>());
  const PackedPicture packed(picture);
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(packed.width(), 142);
  EXPECT_EQ(packed.height(), 80);
  const raster::Bitmap32 back = packed.unpack();
  // Compares raw pixels, so colour under alpha 0 counts too; the settings are not part of it and
  // are checked one by one below.
  EXPECT_TRUE(samePixels(back, picture));
  EXPECT_EQ(back.drawMode(), raster::DrawMode::Blend);
  EXPECT_EQ(back.combineMode(), raster::CombineMode::Merge);
  EXPECT_EQ(back.masterAlpha(), 200);
  EXPECT_EQ(back.outerColor(), 0x12345678u);
  EXPECT_EQ(back.resampler().kind(), raster::ResamplerKind::Draft);
  EXPECT_EQ(back.clipRect(), picture.clipRect());
  // A fraction of the pixels' 44 KiB.
  EXPECT_LT(packed.packedSize(), std::size_t(142 * 80 * 4) / 2);
}

TEST(PackedPicture, HoldsTheBytesOfAPngWithAlphaAndCopiesShareThem) {
  const raster::Bitmap32 picture = photoLike(40, 30);
  const PackedPicture packed(picture);
  SaveOptions alpha;
  alpha.pngAlpha = true;
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(encodeImage(picture, ".png", alpha, png).ok());
  // Stops the test here on null, because the next check dereferences the pointer.
  ASSERT_NE(packed.png(), nullptr);
  EXPECT_EQ(*packed.png(), png);
  const PackedPicture copy = packed;  // NOLINT(performance-unnecessary-copy-initialization)
  // Compares pointers, not contents: the copy must hold the very same byte vector.
  EXPECT_EQ(copy.png(), packed.png());
  EXPECT_TRUE(copy.sameAs(packed));
  const PackedPicture drafted = packed.withResampler(raster::ResamplerKind::Draft);
  EXPECT_EQ(drafted.png(), packed.png());
  EXPECT_FALSE(drafted.sameAs(packed)) << "unpacked with another resampler";
  EXPECT_EQ(drafted.unpack().resampler().kind(), raster::ResamplerKind::Draft);
  // The same picture packed twice gives equal PNG data but separate storage, and sameAs must tell
  // the two apart.
  EXPECT_FALSE(PackedPicture(picture).sameAs(packed)) << "packed again: other bytes";
}

TEST(PackedPicture, StoredBytesAreKeptAsTheyAreAndBlend) {
  const raster::Bitmap32 picture = photoLike(16, 9);
  std::vector<std::uint8_t> rgb;  // another writer's bytes: no alpha channel
  ASSERT_TRUE(encodeImage(picture, ".png", SaveOptions{}, rgb).ok());
  const PackedPicture stored = PackedPicture::fromBytes(rgb);
  ASSERT_FALSE(stored.empty());
  ASSERT_NE(stored.png(), nullptr);
  EXPECT_EQ(*stored.png(), rgb);
  EXPECT_EQ(stored.width(), 16);
  EXPECT_EQ(stored.height(), 9);
  const raster::Bitmap32 back = stored.unpack();
  EXPECT_EQ(back.drawMode(), raster::DrawMode::Blend);
  // Without an alpha channel in the file, pixels come back opaque, hence the OR.
  EXPECT_EQ(back.pixel(10, 5), picture.pixel(10, 5) | 0xFF000000u);
}

TEST(PackedPicture, NoPictureGivesNothing) {
  // The last row starts like a PNG signature but breaks off after seven bytes, so looking at the
  // first four would not be enough to reject it.
  const struct {
    const char* what;
    PackedPicture packed;
  } cases[] = {
      {"default", PackedPicture()},
      {"empty bitmap", PackedPicture(raster::Bitmap32())},
      {"no bytes", PackedPicture::fromBytes({})},
      {"bytes of no picture", PackedPicture::fromBytes({0x89, 'P', 'N', 'G', 1, 2, 3})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.packed.empty());
    EXPECT_EQ(c.packed.packedSize(), 0u);
    EXPECT_TRUE(c.packed.unpack().empty());
  }
}

}  // namespace
}  // namespace zt::imaging
