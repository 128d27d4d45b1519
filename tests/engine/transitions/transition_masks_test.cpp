// The 44 grey-level masks the build draws into the program folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/imaging/image_reader.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"

namespace zt {
namespace {

// The files are numbered from 0, so the last is 43.jpg.
constexpr int kMasks = 44;

TEST(TransitionMasks, FortyFourDistinctGreyMasksFromBlackToWhite) {
  std::vector<std::vector<int>> greys;
  for (int i = 0; i < kMasks; ++i) {
    const std::string path = platform::programFolder() + "/Resources/Transitions/" + std::to_string(i) + ".jpg";
    const imaging::DecodedImage image = imaging::decodeImage(path);
    ASSERT_TRUE(image.status.ok()) << path << ": " << image.status.message;
    ASSERT_EQ(image.bitmap.width(), 400) << path;
    ASSERT_EQ(image.bitmap.height(), 300) << path;
    // A coarse sample of the grey levels.
    std::vector<int> sample;
    int darkest = 255, brightest = 0, colourful = 0;
    // Steps of 10 from 5 give 30 rows of 40 columns, 1200 samples per mask.
    for (int y = 5; y < 300; y += 10) {
      for (int x = 5; x < 400; x += 10) {
        const raster::Color32 c = image.bitmap.pixel(x, y);
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        // JPEG is lossy and may leave the channels slightly apart, so a spread of up to 6 still
        // passes as grey.
        if (std::max({r, g, b}) - std::min({r, g, b}) > 6) ++colourful;
        // With the channels this close, green alone can stand for the grey level.
        sample.push_back(g);
        darkest = std::min(darkest, g);
        brightest = std::max(brightest, g);
      }
    }
    EXPECT_EQ(colourful, 0) << path << " is not grey";
    EXPECT_LT(darkest, 40) << path;
    EXPECT_GT(brightest, 215) << path;
    greys.push_back(std::move(sample));
  }
  // Every two masks differ clearly somewhere.
  for (int a = 0; a < kMasks; ++a) {
    for (int b = a + 1; b < kMasks; ++b) {
      long total = 0;
      // The fixed 400 x 300 size asserted above gives all samples equal length and matching
      // positions, so they can be compared index by index.
      for (std::size_t i = 0; i < greys[std::size_t(a)].size(); ++i) {
        total += std::abs(greys[std::size_t(a)][i] - greys[std::size_t(b)][i]);
      }
      // The mean over the whole sample counts, not a single spot: 1200 samples need a total
      // difference above 12000.
      EXPECT_GT(double(total) / double(greys[std::size_t(a)].size()), 10.0) << a << ".jpg and " << b << ".jpg";
    }
  }
}

}  // namespace
}  // namespace zt
