/*
 * Checks a filter that loads a mask picture and lowers the alpha of a paint buffer by the
 * picture's brightness. The tests write small files to a scratch folder, give the path to the
 * filter's image, call Apply on a buffer of known colour and read the pixels back. Further tests
 * reach the filter through a collection with separate passes, and through undo history, an XML
 * note and Assign.
 */
#include "vrx/filter_mask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/imaging/image_writer.h"
#include "platform/raster/color.h"
#include "vrx/collections.h"
#include "vrx/history.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;
using raster::alphaOf;
using raster::Bitmap32;
using raster::color32;

fs::path scratch() {
  // An unset and an empty TMPDIR both fall back to /tmp. The folder is not removed afterwards, so
  // a file written by an earlier run may still be there and is written over.
  const char* tmp = std::getenv("TMPDIR");
  fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "vrx_filter_mask";
  fs::create_directories(dir);
  return dir;
}

// A PNG mask: white columns left of `split`, black from there on.
std::string writeMask(const std::string& name, int w, int h, int split) {
  // Starting from black means a split of 0 gives a wholly black mask. The split must not exceed
  // the width, because the loop writes every column below it.
  Bitmap32 mask(w, h, color32(0, 0, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < split; ++x) mask.pixel(x, y) = color32(255, 255, 255);
  const std::string path = (scratch() / name).string();
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns a string.
  EXPECT_TRUE(imaging::saveImage(mask, path).ok()) << path;
  return path;
}

// Exposes mHistory so that a test can attach a history at the root. A filter created beneath this
// root then records its changes there.
class TMaskRoot : public TVrxObjectList2 {
  ZT_VRX_CLASS(TMaskRoot, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

class VrxFilterMask : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGraphicClasses();
    registerImageClasses();
    registerFilterClasses();
    registerCollectionClasses();
  }
};

TEST_F(VrxFilterMask, BrightnessOfTheMaskLimitsTheAlpha) {
  const std::string half = writeMask("half.png", 4, 2, 2);
  struct Case {
    bool inverse;
    int left, right;  // alpha of the left and right half afterwards
  };
  for (const Case& c : {Case{false, 200, 0}, Case{true, 0, 200}}) {
    auto filter = createOwned<TVrxFilterMask>();
    // A new filter starts disabled, yet the direct Apply below still works, so the flag does not
    // hold back a direct call.
    EXPECT_FALSE(filter->Enable());
    filter->Image()->SetFileName(half);
    filter->SetInverse(c.inverse);
    // The 4 x 2 mask is stretched to 8 x 4, so its split at column 2 lands at x = 4. Starting from
    // alpha 200 instead of 255 shows that white keeps the old alpha and does not make the pixel
    // opaque.
    Bitmap32 buffer(8, 4, color32(10, 20, 30, 200));
    filter->Apply(buffer, {0, 0, 8, 4});
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(alphaOf(buffer.pixel(x, y)), x < 4 ? c.left : c.right) << c.inverse << " " << x << "," << y;
        ASSERT_EQ(raster::withAlpha(buffer.pixel(x, y), 0), color32(10, 20, 30, 0));
      }
    // The picture is decoded for the paint only.
    EXPECT_TRUE(filter->Image()->Bitmap().empty());
  }
}

TEST_F(VrxFilterMask, TheMaskIsStretchedOverTheFiltersRectangleOnly) {
  // With an all-black mask, alpha 0 marks exactly the pixels the filter reached. Three mask
  // columns over a four pixel wide target also force real stretching.
  const std::string black = writeMask("black.png", 3, 3, 0);
  auto filter = createOwned<TVrxFilterMask>();
  filter->Image()->SetFileName(black);
  Bitmap32 buffer(10, 10, color32(1, 2, 3));
  buffer.setClipRect({1, 1, 9, 9});
  filter->Apply(buffer, {2.4f, 3.5f, 6.4f, 7.5f});
  // (2, 4)-(6, 8) is cleared (halves round to even); the buffer's own clip rectangle is back.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool masked = x >= 2 && x < 6 && y >= 4 && y < 8;
      ASSERT_EQ(alphaOf(buffer.pixel(x, y)), masked ? 0 : 255) << x << "," << y;
    }
  EXPECT_EQ(buffer.clipRect(), (raster::IntRect{1, 1, 9, 9}));
}

TEST_F(VrxFilterMask, WithoutAReadableMaskTheBufferStays) {
  const fs::path broken = scratch() / "broken.png";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // filter opens the file.
  std::ofstream(broken, std::ios::binary) << "not a picture at all";
  for (const std::string& name : {std::string(), broken.string(), (scratch() / "missing.png").string()}) {
    auto filter = createOwned<TVrxFilterMask>();
    filter->Image()->SetFileName(name);
    Bitmap32 buffer(4, 4, color32(9, 9, 9, 99));
    filter->Apply(buffer, {0, 0, 4, 4});
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) ASSERT_EQ(buffer.pixel(x, y), color32(9, 9, 9, 99)) << name;
  }
  // An empty rectangle applies nothing either.
  auto filter = createOwned<TVrxFilterMask>();
  filter->Image()->SetFileName(writeMask("black2.png", 2, 2, 0));
  Bitmap32 buffer(4, 4, color32(9, 9, 9));
  // Left and right are both 2, so the width is zero although the height is 2.
  filter->Apply(buffer, {2, 2, 2, 4});
  EXPECT_EQ(alphaOf(buffer.pixel(2, 3)), 255);
}

TEST_F(VrxFilterMask, APostMaskRunsOnlyInThePostPass) {
  auto filters = createOwned<TVrxFilterCollection>();
  auto* mask = create<TVrxFilterMask>(filters.get());
  mask->Image()->SetFileName(writeMask("black3.png", 2, 2, 0));
  // Enabled but marked for the post pass: the pre pass must leave alpha 255 and only the second
  // call may clear it.
  mask->SetTypes(ft_Post);
  mask->SetEnable(true);
  Bitmap32 buffer(4, 4, color32(1, 1, 1));
  filters->Apply(buffer, {0, 0, 4, 4}, ft_Pre);
  EXPECT_EQ(alphaOf(buffer.pixel(1, 1)), 255);
  filters->Apply(buffer, {0, 0, 4, 4}, ft_Post);
  EXPECT_EQ(alphaOf(buffer.pixel(1, 1)), 0);
}

TEST_F(VrxFilterMask, InverseIsRecordedAndTheMaskIsStoredAndCopied) {
  // Declared before the root so that it is destroyed after it; the root keeps a pointer to it.
  TVrxHistory history;
  auto root = createOwned<TMaskRoot>();
  root->Link(&history);
  auto* filter = create<TVrxFilterMask>(root.get());
  // Recording starts only after the filter exists, so the count of 1 below is the SetInverse call
  // alone.
  history.SetEnable(true);
  filter->SetInverse(true);
  ASSERT_EQ(history.Count(), 1);
  history.Undo();
  EXPECT_FALSE(filter->Inverse());
  history.Redo();
  EXPECT_TRUE(filter->Inverse());
  history.SetEnable(false);

  const std::string half = writeMask("half2.png", 4, 2, 2);
  filter->Image()->SetFileName(half);
  filter->SetTypes(ft_Post);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Root"));
  ASSERT_TRUE(filter->SaveNote(note, nullptr));
  // True is stored as the text -1, which loading must turn back into true.
  EXPECT_STREQ(note.Element().attributeText("Inverse"), "-1");
  EXPECT_TRUE(note.FindNote("TVrxImage"));
  auto loaded = createOwned<TVrxFilterMask>();
  ASSERT_TRUE(loaded->LoadNote(note, nullptr));
  EXPECT_TRUE(loaded->Inverse());
  EXPECT_EQ(loaded->Types(), ft_Post);
  EXPECT_EQ(loaded->Image()->FileName(), half);

  auto copy = createOwned<TVrxFilterMask>();
  copy->Assign(filter);
  EXPECT_TRUE(copy->Inverse());
  EXPECT_EQ(copy->Types(), ft_Post);
  EXPECT_EQ(copy->Image()->FileName(), half);
}

}  // namespace
}  // namespace zt::vrx
