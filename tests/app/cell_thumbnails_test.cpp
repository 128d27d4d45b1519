// The cells keep their thumbnails packed: what they draw and what a save
// writes stay the pictures the cells were made with.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "controls/widgets/storyboard_block.h"
#include "engine/document/document_values.h"
#include "foundation/fit_rects.h"
#include "foundation/picture_utils.h"
#include "foundation/project_file.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

using testing::photoColour;
using testing::StoryBoardTest;

using Bytes = std::vector<std::uint8_t>;

class CellThumbnailsTest : public StoryBoardTest {
 protected:
  TActionsProject& project() { return *form->ActionsProject; }
  // Forty photos of their own sizes, each in two colours.
  std::vector<std::string> fortyPhotos() {
    std::vector<std::string> files;
    for (int k = 0; k < 40; ++k) {
      files.push_back(zt::testing::pictureFile("cell" + std::to_string(k) + ".jpg", 50 + 13 * k, 40 + 17 * (k % 5),
                                               photoColour(k), photoColour(k / 4 + 2)));
      EXPECT_FALSE(files.back().empty());
    }
    return files;
  }
  // A cell's picture drawn straight into a bitmap: the project background,
  // then the photo fitted into it with the draft resampler.
  raster::Bitmap32 drawnCell(const std::string& file) {
    raster::Bitmap32 cell = CellBackground(ThumbnailWidth(timeline()), &project().Settings);
    raster::Bitmap32 photo = DecodeThumbnailPhoto(file);
    EXPECT_FALSE(photo.empty()) << file;
    photo.setResampler(std::make_unique<raster::DraftResampler>());
    raster::stretch(cell, CalcFitRect(cell.boundsRect(), photo.width(), photo.height()), photo);
    return cell;
  }
  static bool samePixels(const raster::Bitmap32& a, const raster::Bitmap32& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
  }
  // The Preview bytes of each slide of a saved project.
  static std::vector<Bytes> storedPreviews(const std::string& path, int slides) {
    TProjectFile f;
    f.SetFileName(path);
    f.OpenFile(true);
    std::vector<Bytes> previews;
    for (int i = 0; i < slides; ++i) {
      Bytes png;
      const TElementDocXML* root = f.GetRoot();
      const TElementDocXML* slide =
          root != nullptr ? engine::FindChildIgnoringCase(root, "Slide" + std::to_string(i)) : nullptr;
      if (slide != nullptr) f.ReadStream(slide, "Preview", png);
      previews.push_back(std::move(png));
    }
    f.CloseFile();
    return previews;
  }
  static std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  Bytes cellBytes(int i) {
    const auto& png = cell(i).GetPicture().png();
    return png ? *png : Bytes{};
  }
};

// Forty photos added through the thumbnail pool: each cell holds, and the
// timeline paints, the very pixels of its picture drawn straight.
TEST_F(CellThumbnailsTest, FortyAddedPhotosDrawTheCellsTheirPicturesMake) {
  const std::vector<std::string> files = fortyPhotos();
  story->ThumbnailWorkers = 4;
  add(files);
  ASSERT_EQ(cells(), 40);
  std::vector<raster::Bitmap32> drawn;
  for (int i = 0; i < 40; ++i) {
    drawn.push_back(drawnCell(files[std::size_t(i)]));
    EXPECT_TRUE(samePixels(cell(i).GetBitmap32(), drawn.back())) << "cell " << i;
    EXPECT_EQ(cell(i).GetBitmap32().resampler().kind(), raster::ResamplerKind::Draft);
  }

  // Every cell on screen at once; the painted thumbnail box is the straight
  // picture stretched into it (its outline aside).
  timeline().setSize(timeline().StoryBoard()->GetCellWidth() * 41, 160);
  timeline().Paint();
  ASSERT_EQ(timeline().CurrentFrames.size(), 40u);
  const raster::Bitmap32& painted = timeline().GetBuffer();
  for (const controls::TFrameImageInfo& info : timeline().CurrentFrames) {
    SCOPED_TRACE(info.Index);
    const raster::IntRect box = info.FrameRect;
    ASSERT_FALSE(box.isEmpty());
    raster::Bitmap32 expected(painted);
    raster::stretch(expected, box, drawn[std::size_t(info.Index)]);
    int differ = 0;
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
      for (int x = box.left + 1; x < box.right - 1; ++x) differ += painted.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// A slide's preview is one set of bytes from the cell it was made for to
// the project file: a pasted copy keeps them, a save writes them as they
// are, and a second save without a change writes the same file.
TEST_F(CellThumbnailsTest, APreviewKeepsItsBytesThroughCopyPasteAndSaves) {
  add(photos({"a", "b", "c", "d", "e"}));
  ASSERT_EQ(cells(), 5);
  std::vector<Bytes> made;
  for (int i = 0; i < 5; ++i) {
    made.push_back(cellBytes(i));
    ASSERT_FALSE(made.back().empty()) << i;
    EXPECT_EQ(show->Get(i)->PreviewBitmap.get(), &cell(i).GetPicture()) << i;
  }

  timeline().DeselectAll(-1);
  cell(1).SetSelect(true);
  project().CopySlideToClipboard();
  timeline().DeselectAll(-1);
  timeline().SelectFrame(4, false);
  project().PasteClipboardSlide();
  ASSERT_EQ(cells(), 6);
  EXPECT_EQ(cellBytes(5), made[1]) << "the pasted slide's preview";
  ASSERT_NE(show->Get(5)->PreviewBitmap, nullptr);
  EXPECT_EQ(show->Get(5)->PreviewBitmap.get(), &cell(5).GetPicture());
  made.push_back(made[1]);

  installProjectDocuments(world->context);
  const std::string file = zt::testing::temporaryFolder() + "/cells.zent";
  project().ProjectFile = file;
  ASSERT_TRUE(project().SaveProject(false, false));
  const std::vector<Bytes> stored = storedPreviews(file, 6);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(stored[std::size_t(i)] == made[std::size_t(i)]) << "slide " << i;
  const std::string first = fileBytes(file);
  ASSERT_TRUE(project().SaveProject(false, false));
  EXPECT_TRUE(fileBytes(file) == first) << "a save without a change writes the same bytes";
}

}  // namespace
}  // namespace zt::app
