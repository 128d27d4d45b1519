#include "platform/imaging/image_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/imaging/image_reader.h"
#include "test_pictures.h"

namespace zt::imaging {
namespace {

using testing::Bytes;
using testing::colorNear;

raster::Bitmap32 picture() {
  raster::Bitmap32 b = testing::quadrants(32, 16);
  b.pixel(20, 12) = 0x40FF00FF;
  return b;
}

TEST(ImageWriter, WritesTheFormatItsExtensionNames) {
  const raster::Bitmap32 src = picture();
  struct Case {
    const char* ext;
    ImageFormat format;
    bool lossless;
  };
  for (const Case& c : {Case{".jpg", ImageFormat::Jpeg, false}, Case{".JPEG", ImageFormat::Jpeg, false},
                        Case{".mask", ImageFormat::Jpeg, false}, Case{".png", ImageFormat::Png, true},
                        Case{".bmp", ImageFormat::Bmp, true}, Case{".tif", ImageFormat::Tiff, true},
                        Case{".tiff", ImageFormat::Tiff, true}, Case{".jp2", ImageFormat::Jp2, true},
                        Case{".j2k", ImageFormat::J2k, true}}) {
    SCOPED_TRACE(c.ext);
    EXPECT_TRUE(canWriteExtension(c.ext));
    const std::string path = testing::writeTemp(std::string("out") + c.ext, {});
    const Status s = saveImage(src, path, {.dpi = 72});
    ASSERT_TRUE(s.ok()) << s.message;
    const DecodedImage d = decodeImage(path);
    ASSERT_TRUE(d.status.ok()) << d.status.message;
    EXPECT_EQ(d.info.format, c.format);
    EXPECT_EQ(d.bitmap.width(), 32);
    EXPECT_EQ(d.bitmap.height(), 16);
    EXPECT_TRUE(colorNear(d.bitmap.pixel(2, 2), testing::kRed, c.lossless ? 0 : 24));
    EXPECT_TRUE(colorNear(d.bitmap.pixel(29, 2), testing::kGreen, c.lossless ? 0 : 24));
    if (c.lossless) {
      EXPECT_EQ(d.bitmap.pixel(20, 12), 0x40FF00FFu) << "alpha kept";
    }
  }
}

TEST(ImageWriter, AFailedSaveLeavesTheOldFile) {
  const std::string path = testing::writeTemp("keep.gif", Bytes{'o', 'l', 'd'});
  for (const char* ext : {".gif", ".pcx", ".psd", ".wmf", ""}) EXPECT_FALSE(canWriteExtension(ext)) << ext;
  const Status s = saveImage(picture(), path);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.kind, ErrorKind::Unsupported);
  EXPECT_EQ(testing::readAll(path), (Bytes{'o', 'l', 'd'}));
  EXPECT_FALSE(saveImage(raster::Bitmap32(), testing::writeTemp("empty.png", {})).ok());
}

TEST(ImageWriter, ReplacesAFileWithoutLeavingTemporaries) {
  const std::string path = testing::writeTemp("photo.png", Bytes{'o', 'l', 'd'});
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  ASSERT_TRUE(saveImage(picture(), path).ok());
  EXPECT_TRUE(decodeImage(path).status.ok());
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
  const std::string nowhere = std::filesystem::path(path).parent_path() / "no" / "such" / "x.png";
  const Status s = saveImage(picture(), nowhere);
  EXPECT_EQ(s.kind, ErrorKind::WriteFailed);
  EXPECT_FALSE(s.message.empty());
}

}  // namespace
}  // namespace zt::imaging
