// A project of 500 slides with three layers each (a background and two
// photos, the photos referenced by path) and a cell picture of the
// storyboard's size each, saved and opened again, against
// copying its file, parsing the same document with the foundation's
// container and XML dialect alone and decoding the cell pictures, in the
// same run. The two sides alternate
// round after round, after one round of each that is not counted (its
// threads, caches and file pages are cold on both sides); the median of the
// rounds' ratios is printed (target: within 2x). The whole run takes about
// a second, so the quick run (ZT_BENCH_QUICK=1) is the same: with fewer
// slides the fixed cost of flushing the file to the disk weighed on one side
// alone.
// A second ratio compares the save with the opening: a save after an
// opening writes the cell pictures the file held as they are, so it should
// cost no more than the opening (target 1.2, failing above 2).

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "controls/model/track_list.h"
#include "engine/document/document_values.h"
#include "engine/document/project_document.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/picture_utils.h"
#include "foundation/project_file.h"
#include "platform/imaging/image_writer.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace zt::engine;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A cell picture as the storyboard makes one of a photo (80 pixels high, at
// 16:9): smooth shades with a little grain, which compress as photos do.
std::shared_ptr<zt::raster::Bitmap32> cellPicture(int index) {
  auto picture = std::make_shared<zt::raster::Bitmap32>(142, 80, 0xFF000000u);
  std::uint32_t grain = 2463534242u + std::uint32_t(index);
  for (int y = 0; y < picture->height(); ++y)
    for (int x = 0; x < picture->width(); ++x) {
      grain ^= grain << 13;
      grain ^= grain >> 17;
      grain ^= grain << 5;
      const std::uint32_t r = std::uint32_t(x + index) & 0xFF, g = std::uint32_t(y * 3) & 0xFF;
      const std::uint32_t b = (std::uint32_t(x + y + index * 7) + (grain & 7)) & 0xFF;
      picture->bits()[std::size_t(y) * 142 + std::size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  return picture;
}

// The show: every slide a background and two photo layers with two key
// frames, and its cell picture.
void buildShow(TSlideContainer& show, const std::vector<std::string>& photos, int slides) {
  show.Clear();
  for (int i = 0; i < slides; ++i) {
    auto slide = std::make_unique<TSlide>();
    slide->PreviewBitmap = std::make_shared<zt::imaging::PackedPicture>(*cellPicture(i));
    slide->Add(std::make_unique<TLayerBackground>());
    for (int p = 0; p < 2; ++p) {
      auto layer = std::make_unique<TLayerImage>();
      layer->loadImage(photos[std::size_t(i * 2 + p) % photos.size()], GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                       GL_CLAMP, GL_UNSIGNED_BYTE);
      auto second = std::make_unique<TKeyFrame>();
      second->time = 0.8;
      second->KeyFrameValue[KeyFrameValueScaleX] = 1.2;
      layer->mKeyFrames.Add(std::move(second));
      slide->Add(std::move(layer));
    }
    show.Add(std::move(slide));
  }
  show.updateSlideTime();
}

}  // namespace

int main() {
  const int slides = 500;
  const int rounds = 7;
  zt::bench::BenchFolder folder("document");
  if (folder.path().empty()) return 1;

  std::vector<std::string> photos;
  for (int i = 0; i < 40; ++i) {
    const std::string path = folder.path() + "/photo" + std::to_string(i) + ".jpg";
    if (!zt::imaging::saveImage(zt::raster::Bitmap32(64, 48, 0xFF406080u + std::uint32_t(i)), path).ok()) {
      std::printf("document: could not write the photos\n");
      return 1;
    }
    photos.push_back(path);
  }
  for (auto& manager : TEXTURES) {
    manager = std::make_shared<TTextureContainerGroup>();
    manager->Init(false, 4096);
  }
  TSilentShowGraphics graphics;
  TSlideContainer show(&graphics);
  SlideShow.store(&show);
  buildShow(show, photos, slides);

  const std::string project = folder.path() + "/show.zent";
  const std::string copy = folder.path() + "/copy.zent";
  std::vector<double> ratios, saveRatios;
  double documentTime = 0, referenceTime = 0, saveTime = 0;
  for (int round = -1; round < rounds; ++round) {
    zt::controls::TTrackList tracks(nullptr);
    TSlideShowSettings settings;
    const auto t0 = Clock::now();
    const bool saved = SaveSlideShow(project, &tracks, &settings);
    const auto saveEnd = Clock::now();
    const bool opened = LoadSlideShow(project, &tracks, &settings, nullptr, true);
    const auto t1 = Clock::now();
    if (!saved || !opened || show.Count() != slides || show.Get(slides - 1)->Count() != 3) {
      std::printf("document: the project did not come back whole\n");
      return 1;
    }

    const auto r0 = Clock::now();
    bool parsed = false;
    {
      // Freeing the parsed tree is timed too, as the product's own trees are.
      std::filesystem::copy_file(project, copy, std::filesystem::copy_options::overwrite_existing);
      zt::TProjectFile reference;
      reference.SetFileName(copy);
      reference.OpenFile(true);
      parsed = reference.GetRoot() != nullptr && reference.GetRoot()->Elements().size() == std::size_t(slides + 2);
      // The cell pictures are decoded as the opening decodes them.
      for (int i = 0; parsed && i < slides; ++i) {
        const zt::TElementDocXML* slide = FindChildIgnoringCase(reference.GetRoot(), "Slide" + std::to_string(i));
        std::vector<std::uint8_t> png;
        zt::raster::Bitmap32 picture;
        parsed = slide != nullptr && reference.ReadStream(slide, "Preview", png) > 0 &&
                 zt::LoadPictureToBitmap32(&picture, png, 0, 0).empty() && picture.width() == 142;
      }
      reference.CloseFile();
    }
    const auto r1 = Clock::now();
    if (!parsed) {
      std::printf("document: the reference parse failed\n");
      return 1;
    }
    if (round < 0) continue;  // the warm-up
    documentTime += seconds(t1 - t0);
    saveTime += seconds(saveEnd - t0);
    referenceTime += seconds(r1 - r0);
    ratios.push_back(seconds(t1 - t0) / seconds(r1 - r0));
    saveRatios.push_back(seconds(saveEnd - t0) / std::max(seconds(t1 - saveEnd), 1e-9));
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf("document: %d slides x 3 layers, %d rounds: save + open %.1f ms (save %.1f ms), copy + parse %.1f ms"
              " (%.2f MB)\n",
              slides, rounds, 1000 * documentTime / rounds, 1000 * saveTime / rounds, 1000 * referenceTime / rounds,
              double(std::filesystem::file_size(project)) / 1e6);
  std::printf("document: ratio %.2f (target <= 2.0): %s\n", median, median <= 2.0 ? "ok" : "above target");
  std::sort(saveRatios.begin(), saveRatios.end());
  const double saveMedian = saveRatios[saveRatios.size() / 2];
  constexpr double kSaveTarget = 1.2, kSaveFailLine = 2.0;
  std::printf("ratio save / open: %.2f (target <= %.1f, failing above %.1f): %s\n", saveMedian, kSaveTarget,
              kSaveFailLine, saveMedian <= kSaveTarget ? "ok" : saveMedian <= kSaveFailLine ? "above target" : "FAILED");
  SlideShow.store(nullptr);
  for (auto& manager : TEXTURES) manager.reset();
  return saveMedian <= kSaveFailLine ? 0 : 1;
}
