// The ready-made slides of the built program tree (effects, collages, slide
// templates, titles): every one loads with the engine's template reader and
// takes its media from the tree alone; effects move their photo over two key
// frames or more, collage texts play a style role; and each preview is the
// frame the engine draws from the document on EGL, wherever no photo place
// lies (the previews show sample photos there).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content_fixtures.h"
#include "engine/document/slide_template.h"
#include "engine/layers/layer_kinds.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "engine/text/background_data.h"
#include "engine/text/text_data.h"
#include "platform/imaging/packed_picture.h"
#include "tools/content/preview_renderer.h"

namespace zt::tools::testing {
namespace {

using engine::TLayer;
using engine::TLayerKind;
using engine::TSlide;

enum class Group { Effects, Collages, Covers, Templates };

// One row of the test table. The count is a lower bound, so further slides may be added to a
// folder without a change here.
struct ReadyMadeFolder {
  const char* folder;
  std::size_t atLeast;
  Group group;
};

// GoogleTest finds this by the argument's type and prints the folder for a parameter instead of
// its raw bytes, so it must stay in the namespace of ReadyMadeFolder.
void PrintTo(const ReadyMadeFolder& f, std::ostream* os) { *os << f.folder; }

const ReadyMadeFolder kFolders[] = {
    {"Templates/Effects/001. Category1", 6, Group::Effects},
    {"Templates/Effects/002. Category2", 6, Group::Effects},
    {"Templates/Effects/003. Category3", 6, Group::Effects},
    {"Templates/Collages/001. General", 4, Group::Collages},
    {"Templates/Collages/002. Cover", 4, Group::Covers},
    {"Templates/Collages/003. Actions", 4, Group::Collages},
    {"Templates/Collages/004. Lists", 4, Group::Collages},
    {"Templates/Collages/005. Photos", 4, Group::Collages},
    {"Templates/Collages/006. Contacts", 4, Group::Collages},
    {"Templates/Slides", 6, Group::Templates},
    {"Templates/Titles", 3, Group::Templates},
};

// Both conditions matter: an image layer under another name is decoration, and it stays in the
// slide when the photo places are removed.
bool isPhoto(const TLayer& layer) { return layer.kind() == TLayerKind::Image && layer.name == engine::kLayerRoleImage; }
bool isText(const TLayer& layer) {
  return layer.kind() == TLayerKind::OrvText || layer.kind() == TLayerKind::Orv3DText;
}

// Read in binary so that the bytes are searched as stored. A file that cannot be opened gives an
// empty string.
std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text in UTF-16LE, as the documents store their XML.
std::string utf16(const std::string& ascii) {
  std::string out;
  // Low byte first, then a zero: "/a" becomes 2F 00 61 00. This holds for ASCII alone.
  for (const char c : ascii) out += {c, '\0'};
  return out;
}

// A failed load fails the test but still returns a slide object, so callers get no null pointer.
std::unique_ptr<TSlide> load(const fs::path& document) {
  auto slide = std::make_unique<TSlide>();
  EXPECT_TRUE(engine::LoadSlideTemplate(slide.get(), document.string(), true, false)) << document;
  return slide;
}

// The pixels that photo places take: where the frame drawn with the photos
// differs from the one drawn without them, grown by a few pixels for the
// soft edges.
std::vector<bool> photoPlaces(const raster::Bitmap32& with, const raster::Bitmap32& without) {
  const int w = with.width(), h = with.height(), grow = 4;
  // Two maps, because growing inside one would let freshly marked pixels spread again as the scan
  // reaches them.
  std::vector<bool> changed(std::size_t(w) * h, false), places(std::size_t(w) * h, false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int d = 0;
      for (const int shift : {0, 8, 16})
        d = std::max(d, std::abs(channel(with.pixel(x, y), shift) - channel(without.pixel(x, y), shift)));
      // Differences of 1 or 2 are taken for rounding, not for a photo.
      changed[std::size_t(y) * w + x] = d > 2;
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!changed[std::size_t(y) * w + x]) continue;
      // Clamped to the picture: a changed pixel well inside marks 9 x 9 pixels, the one at 0,0
      // only 5 x 5.
      for (int j = std::max(0, y - grow); j <= std::min(h - 1, y + grow); ++j) {
        for (int i = std::max(0, x - grow); i <= std::min(w - 1, x + grow); ++i) places[std::size_t(j) * w + i] = true;
      }
    }
  }
  return places;
}

// The preview agrees with the frame in the means of its 16 x 16 blocks (the
// blocks of JPEG's half-resolution colour, whose means it keeps), wherever a
// block has no photo place. The number of blocks compared.
int expectPreviewAgrees(const raster::Bitmap32& preview, const raster::Bitmap32& frame, const std::vector<bool>& places,
                        const std::string& name) {
  constexpr int kBlock = 16;
  constexpr double kTolerance = 8;
  const int w = frame.width(), h = frame.height();
  int compared = 0, disagreeing = 0;
  std::string first;
  // Whole blocks only; with a height of 360 there are 22 rows of blocks and the last 8 pixel rows
  // are not compared.
  for (int by = 0; by + kBlock <= h; by += kBlock) {
    for (int bx = 0; bx + kBlock <= w; bx += kBlock) {
      bool free = true;
      double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
      for (int y = by; y < by + kBlock && free; ++y) {
        for (int x = bx; x < bx + kBlock; ++x) {
          // One pixel of a photo place rules out the whole block. The break ends the row and the
          // cleared flag ends the outer loop. An empty map means that nothing is left out.
          if (!places.empty() && places[std::size_t(y) * w + x]) {
            free = false;
            break;
          }
          for (int k = 0; k < 3; ++k) {
            a[k] += channel(frame.pixel(x, y), 8 * k);
            b[k] += channel(preview.pixel(x, y), 8 * k);
          }
        }
      }
      if (!free) continue;
      ++compared;
      for (int k = 0; k < 3; ++k) {
        // The sums cover 256 pixels, so a block disagrees when a channel's sums lie more than 2048
        // apart.
        if (std::abs(a[k] - b[k]) / (kBlock * kBlock) > kTolerance) {
          // Remembers the first place only, and the break counts a block once even if several
          // channels are off.
          if (disagreeing++ == 0) first = std::to_string(bx) + "," + std::to_string(by);
          break;
        }
      }
    }
  }
  EXPECT_EQ(disagreeing, 0) << name << ": first at " << first << " of " << compared;
  // Returned so that the caller can tell agreement from having had almost nothing to compare.
  return compared;
}

// Holds no state; it only ties the tests to the parameter type.
class ReadyMadeSlides : public ::testing::TestWithParam<ReadyMadeFolder> {};

TEST_P(ReadyMadeSlides, LoadFromTheTreeAndShowTheirFramesInTheirPreviews) {
  const ReadyMadeFolder& group = GetParam();
  const std::vector<fs::path> folders = entriesOf(tree() / group.folder, true);
  ASSERT_GE(folders.size(), group.atLeast);

  PreviewRenderer renderer;  // the engine's state the documents load into
  std::vector<std::string> names;
  std::vector<raster::Bitmap32> previews;
  std::vector<std::unique_ptr<TSlide>> stored;
  std::vector<std::size_t> withPhotos;  // which slides have photo places
  bool oneWithoutPhotos = false;
  const std::string root = tree().string();
  for (const fs::path& folder : folders) {
    const std::string name = folder.filename().string();
    SCOPED_TRACE(name);
    names.push_back(name);
    std::set<std::string> entries;
    for (const fs::path& entry : entriesOf(folder)) entries.insert(entry.filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"Preview.jpg", "Template.tmplm"}));
    const fs::path document = folder / "Template.tmplm";
    const std::string bytes = bytesOf(document);
    // The path is searched for in both encodings, as text in single bytes would escape the UTF-16
    // search.
    EXPECT_EQ(bytes.find(utf16(root)), std::string::npos) << "the document names the build's folder";
    EXPECT_EQ(bytes.find(root), std::string::npos) << "the document names the build's folder";

    std::unique_ptr<TSlide> slide = load(document);
    // Asserted, since the next lines dereference it. This small picture is stored in the document
    // and is separate from Preview.jpg.
    ASSERT_NE(slide->PreviewBitmap, nullptr);
    EXPECT_EQ(slide->PreviewBitmap->width(), 142);
    EXPECT_EQ(slide->PreviewBitmap->height(), 80);
    int photos = 0;
    for (int i = 0; i < slide->Count(); ++i) {
      TLayer& layer = *slide->GetItems(i);
      for (const std::string& medium : mediaOf(layer)) EXPECT_TRUE(insideTheTree(medium)) << medium;
      if (isPhoto(layer)) {
        ++photos;
        if (group.group == Group::Effects) {
          // Effects must name the sample photo of this very tree by its full path; the other
          // groups are checked by file name alone.
          EXPECT_EQ(engine::TEXTURES[0]->getPath(static_cast<engine::TLayerImage&>(layer).mTextureId),
                    root + "/Resources/Effects.jpg");
          // Movement needs a start and an end, hence two key frames.
          EXPECT_GE(layer.mKeyFrames.Count(), 2);
        } else {
          EXPECT_EQ(
              fs::path(engine::TEXTURES[0]->getPath(static_cast<engine::TLayerImage&>(layer).mTextureId)).filename(),
              "gray_image_lumaret_pro.jpg");
        }
      }
      if (isText(layer) && group.group != Group::Effects) {
        EXPECT_GE(layer.StyleType, 0);
        // Slides and titles may use one style type more than collages and covers.
        EXPECT_LE(layer.StyleType, group.group == Group::Templates ? 3 : 2);
      }
    }
    if (group.group == Group::Effects) {
      EXPECT_GT(photos, 0);
    }
    oneWithoutPhotos = oneWithoutPhotos || photos == 0;

    raster::Bitmap32 preview = readPicture(folder / "Preview.jpg");
    // The block comparison addresses the preview by the frame's coordinates, so the size has to be
    // right before it is kept.
    ASSERT_EQ(preview.width(), kPreviewWidth);
    ASSERT_EQ(preview.height(), kPreviewHeight);
    EXPECT_GT(brightnessSpread(preview), 8) << "a flat preview";
    previews.push_back(std::move(preview));

    // Taken before the push, so size() is the index this slide is about to get. Effects are left
    // out, so their frames are compared whole, photo included.
    if (photos > 0 && group.group != Group::Effects) withPhotos.push_back(stored.size());
    stored.push_back(std::move(slide));
  }
  if (group.group == Group::Covers) {
    EXPECT_TRUE(oneWithoutPhotos) << "a cover without photos";
  }
  expectAllDiffer(previews, names, 3);

  std::vector<raster::Bitmap32> frames, bareFrames;
  std::string error;
  // The slides are gone after this call. What is needed later is kept in names, previews and
  // withPhotos, or read again from disk.
  ASSERT_TRUE(renderer.render(std::move(stored), frames, error)) << error;
  // The same slides without their photo places, loaded after the first
  // run, which hands every picture back.
  std::vector<std::unique_ptr<TSlide>> withoutPhotos;
  for (const std::size_t i : withPhotos) {
    // The index fits because the loop above stores one slide per folder, in the order of the
    // folders.
    std::unique_ptr<TSlide> bare = load(folders[i] / "Template.tmplm");
    // Backwards, so that removing a layer does not shift the ones still to be looked at.
    for (int k = bare->Count() - 1; k >= 0; --k) {
      if (isPhoto(*bare->GetItems(k))) bare->Delete(k);
    }
    withoutPhotos.push_back(std::move(bare));
  }
  // The list is empty for effects, and rendering must then succeed and give no frames.
  ASSERT_TRUE(renderer.render(std::move(withoutPhotos), bareFrames, error)) << error;
  ASSERT_EQ(frames.size(), previews.size());
  ASSERT_EQ(bareFrames.size(), withPhotos.size());
  for (std::size_t i = 0, bare = 0; i < frames.size(); ++i) {
    std::vector<bool> places;
    // Walks two lists of different length, relying on withPhotos being in ascending order. With
    // photos in slides 1 and 3, frame 1 is paired with bare frame 0 and frame 3 with bare frame 1;
    // the others keep an empty map.
    if (bare < withPhotos.size() && withPhotos[bare] == i) places = photoPlaces(frames[i], bareFrames[bare++]);
    const int compared = expectPreviewAgrees(previews[i], frames[i], places, names[i]);
    // Only a slide that a photo place nearly fills has little else to
    // compare.
    if (std::count(places.begin(), places.end(), true) < std::ptrdiff_t(places.size()) * 8 / 10) {
      EXPECT_GE(compared, 100) << names[i] << ": too few blocks";
    }
  }
}

// Makes one test of each row of kFolders, eleven in all.
INSTANTIATE_TEST_SUITE_P(Folders, ReadyMadeSlides, ::testing::ValuesIn(kFolders));

TEST(ReadyMadeFolders, TheDefaultTemplateIsABackgroundAlone) {
  PreviewRenderer renderer;
  const fs::path folder = tree() / "Templates" / "DefaultTemplate";
  std::set<std::string> entries;
  for (const fs::path& entry : entriesOf(folder)) entries.insert(entry.filename().string());
  // Unlike the ready-made slides, this folder must hold no preview picture.
  EXPECT_EQ(entries, std::set<std::string>{"Template.tmplm"});
  TSlide slide;
  ASSERT_TRUE(engine::LoadSlideTemplate(&slide, (folder / "Template.tmplm").string(), false, false));
  // Asserted before the first layer is read below.
  ASSERT_EQ(slide.Count(), 1);
  EXPECT_EQ(slide.GetItems(0)->name, engine::kLayerRoleBackground);
}

TEST(ReadyMadeFolders, TheCollagesAreMarkedCurrent) {
  EXPECT_TRUE(fs::is_regular_file(tree() / "Templates" / "Collages" / "Version.dat"));
  // Must agree with the six collage rows of kFolders: a new category needs a row there and a new
  // number here.
  EXPECT_EQ(entriesOf(tree() / "Templates" / "Collages", true).size(), 6u);
}

}  // namespace
}  // namespace zt::tools::testing
