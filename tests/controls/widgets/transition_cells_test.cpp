// The transition cell pictures the build drew into the program folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/widgets/storyboard_skin.h"
#include "platform/imaging/image_reader.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"

namespace zt::controls {
namespace {

std::string cellPath(int scale, int group, int index) {
  return platform::programFolder() + "/Resources/Skin/" + (scale == 2 ? "2x/" : "") + "TimeLineEffects" +
         std::to_string(group) + "/" + std::to_string(index) + ".png";
}

// The share of pixels (in thousandths) whose colours differ by more than
// `levels` in some channel.
int differingPerMille(const raster::Bitmap32& a, const raster::Bitmap32& b, int levels) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const raster::Color32 p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(raster::redOf(p) - raster::redOf(q)),
                              std::abs(raster::greenOf(p) - raster::greenOf(q)),
                              std::abs(raster::blueOf(p) - raster::blueOf(q))});
      differing += d > levels;
    }
  }
  return differing * 1000 / (a.width() * a.height());
}

TEST(TransitionCells, EveryCellHasAPictureAtBothScales) {
  for (const int scale : {1, 2}) {
    for (int group = 1; group <= 3; ++group) {
      for (int index = 0; index < kTransitionCellCounts[group - 1]; ++index) {
        const imaging::DecodedImage file = imaging::decodeImage(cellPath(scale, group, index));
        ASSERT_TRUE(file.status.ok()) << cellPath(scale, group, index) << ": " << file.status.message;
        EXPECT_EQ(file.bitmap.width(), kTransitionCellWidth * scale);
        EXPECT_EQ(file.bitmap.height(), kTransitionCellHeight * scale);
      }
    }
    EXPECT_FALSE(imaging::decodeImage(cellPath(scale, 1, kTransitionCellCounts[0])).status.ok());
  }
}

TEST(TransitionCells, EveryCellShowsItsOwnFrame) {
  struct Cell {
    int group, index;
    raster::Bitmap32 picture;
  };
  std::vector<Cell> cells;
  for (int group = 1; group <= 3; ++group) {
    for (int index = 0; index < kTransitionCellCounts[group - 1]; ++index) {
      imaging::DecodedImage file = imaging::decodeImage(cellPath(1, group, index));
      ASSERT_TRUE(file.status.ok()) << cellPath(1, group, index);
      cells.push_back({group, index, std::move(file.bitmap)});
    }
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    for (std::size_t j = i + 1; j < cells.size(); ++j) {
      // Cells of different kinds show different frames; the masks of the
      // gradient cells may be alike in places, but no two are the same.
      const bool masks = cells[i].group == 2 && cells[j].group == 2;
      EXPECT_GE(differingPerMille(cells[i].picture, cells[j].picture, masks ? 8 : 24), masks ? 10 : 20)
          << "cell " << cells[i].group << "/" << cells[i].index << " and " << cells[j].group << "/" << cells[j].index;
    }
  }
}

}  // namespace
}  // namespace zt::controls
