// The photo page's folder view against its decoding alone, in the same run:
// a folder of camera-size photos (12 megapixels; four distinct JPEG files
// under many hard links), once without and once with a 160 x 120 embedded
// thumbnail, is shown from FillFolderView until the last picture is applied
// to the view (the workers decode, post, and the UI thread applies), against
// the same decode calls on every usable core without a view. The two sides
// alternate round after round, each round begun by the side that went
// second before; the medians of the rounds' ratios are printed as
// "ratio decoded" (target <= 1.3) and "ratio embedded" (target <= 1.6: a
// thumbnail read is so short that the view's own work per item weighs more).
// ZT_BENCH_QUICK=1 (CI) takes 100 photos and one round, the full run 500
// photos and five rounds. The view is scrolled on as its cache of pictures
// fills, so that each photo is shown once.
//
// Then the memory: a process of its own shows a folder of 40000 small photos
// and one of 400, each scrolled from its start to its end a few screens at a
// time; the growth of the resident memory of the first against the second,
// once the view's cache is full at the end, is printed as "ratio memory
// 40000 / 400 files" (target <= 1.2; above 2 the bench fails).
// ZT_BENCH_BROWSER_MEMORY_ONLY=1 measures only that.

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/browser/thread_preview.h"
#include "app/browser/thumbnail_list_view.h"
#include "bench_folder.h"
#include "bench_photos.h"
#include "bench_quick.h"
#include "engine/base/usable_cpus.h"
#include "platform/imaging/image_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 4000, kHeight = 3000;  // 12 megapixels
constexpr int kDistinct = 4;
constexpr double kMemoryFailLine = 2.0;

double secondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Bytes readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

void put16(Bytes& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, unsigned v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// The JPEG with an Exif block (little-endian TIFF: IFD0 with the
// orientation, IFD1 pointing at the thumbnail) right after its SOI marker.
Bytes withThumbnail(const Bytes& jpeg, const Bytes& thumbnail) {
  Bytes tiff = {'I', 'I', 42, 0};
  put32(tiff, 8);
  // IFD0: one entry, then the offset of IFD1.
  put16(tiff, 1);
  put16(tiff, 0x0112), put16(tiff, 3), put32(tiff, 1), put32(tiff, 1);
  const unsigned ifd1 = 8 + 2 + 12 + 4;
  put32(tiff, ifd1);
  // IFD1: the thumbnail's offset and length.
  const unsigned data = ifd1 + 2 + 2 * 12 + 4;
  put16(tiff, 2);
  put16(tiff, 0x0201), put16(tiff, 4), put32(tiff, 1), put32(tiff, data);
  put16(tiff, 0x0202), put16(tiff, 4), put32(tiff, 1), put32(tiff, unsigned(thumbnail.size()));
  put32(tiff, 0);
  tiff.insert(tiff.end(), thumbnail.begin(), thumbnail.end());
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  const std::size_t length = 2 + 6 + tiff.size();
  out.push_back(0xFF);
  out.push_back(0xE1);
  out.push_back(std::uint8_t(length >> 8));
  out.push_back(std::uint8_t(length));
  for (char c : {'E', 'x', 'i', 'f', '\0', '\0'}) out.push_back(std::uint8_t(c));
  out.insert(out.end(), tiff.begin(), tiff.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// A folder of count photos: kDistinct files and hard links to them.
bool makeFolder(const std::string& folder, int count, const Bytes* thumbnail) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> distinct;
  for (int i = 0; i < kDistinct; ++i) {
    const std::string path = folder + "/photo" + std::to_string(10000 + i) + ".jpg";
    if (!zt::bench::makePhoto(path, kWidth, kHeight, i)) return false;
    if (thumbnail != nullptr && !writeAll(path, withThumbnail(readAll(path), *thumbnail))) return false;
    distinct.push_back(path);
  }
  for (int i = kDistinct; i < count; ++i) {
    const std::string path = folder + "/photo" + std::to_string(10000 + i) + ".jpg";
    std::error_code error;
    std::filesystem::create_hard_link(distinct[std::size_t(i % kDistinct)], path, error);
    if (error && !std::filesystem::copy_file(distinct[std::size_t(i % kDistinct)], path, error)) return false;
  }
  return true;
}

// Whether every photo of the cache's window has its picture.
bool windowShown(const zt::app::TThumbnailListView& view, const zt::app::TThreadPreview& preview) {
  const auto [first, last] = preview.cacheWindow();
  if (first < 0) return false;
  for (int i = first; i <= last; ++i) {
    if (view.item(i).tag == zt::app::kTagFile && view.item(i).picture.isNull()) return false;
  }
  return true;
}

// From FillFolderView to the last picture applied: the view is scrolled on
// each time the cache's window is full, so that every photo is made once.
double viewSeconds(const std::string& folder, int count) {
  zt::app::TThumbnailListView view;
  view.resize(800, 600);
  zt::app::TThreadPreview preview;
  view.onVisibleRangeChanged = [&preview](int first, int) { preview.preferFrom(first); };
  int applied = 0;
  preview.onPictureApplied = [&applied](int) { ++applied; };
  std::vector<std::string> folders;
  return secondsOf([&] {
    preview.FillFolderView(folder, view, zt::raster::Bitmap32(188, 160), folders);
    while (applied < count) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const int last = preview.cacheWindow().second;
      if (last < view.count() - 1 && windowShown(view, preview)) view.scrollToItem(last);
    }
  });
}

// A field of the process's status in kB ("VmRSS:", the resident memory).
long memoryKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  }
  return 0;
}

// Run in a process of its own: a folder of photos shown and scrolled from
// its start to its end a few screens at a time, each screen waited for, then
// the whole window of the cache; what the process's resident memory grew by
// then, kB (the memory the folder holds while it is shown).
long viewMemoryKb(const std::string& folder) {
  const long before = memoryKb("VmRSS:");
  zt::app::TThumbnailListView view;
  view.resize(800, 600);
  zt::app::TThreadPreview preview;
  view.onVisibleRangeChanged = [&preview](int first, int) { preview.preferFrom(first); };
  std::vector<std::string> folders;
  preview.FillFolderView(folder, view, zt::raster::Bitmap32(188, 160), folders);
  const auto screenShown = [&] {
    const auto [first, last] = view.visibleRange();
    for (int i = std::max(first, 0); i <= last; ++i) {
      if (view.item(i).tag == zt::app::kTagFile && view.item(i).picture.isNull()) return false;
    }
    return true;
  };
  const int end = view.CellRect(view.count() - 1).top;
  for (int y = 0;; y += 4 * view.VisibleHeight()) {
    view.ScrollTo(std::min(y, end));
    while (!screenShown()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (y >= end) break;
  }
  while (!windowShown(view, preview)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return memoryKb("VmRSS:") - before;
}

// A folder of count small photos (160 x 120, as a camera's thumbnail):
// four files and hard links to them.
bool makeSmallFolder(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> distinct;
  for (int i = 0; i < count; ++i) {
    const std::string path = folder + "/photo" + std::to_string(100000 + i) + ".jpg";
    if (i < kDistinct) {
      if (!zt::bench::makePhoto(path, 160, 120, i)) return false;
      distinct.push_back(path);
      continue;
    }
    std::error_code error;
    std::filesystem::create_hard_link(distinct[std::size_t(i % kDistinct)], path, error);
    if (error && !std::filesystem::copy_file(distinct[std::size_t(i % kDistinct)], path, error)) return false;
  }
  return true;
}

// The same decodes on every usable core, no view.
double decodeSeconds(const std::vector<std::string>& files) {
  const unsigned workers = zt::engine::UsableCpuCount();
  return secondsOf([&] {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
      threads.emplace_back([&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
          zt::app::TPreviewJob job{int(i), files[i], false, nullptr};
          const zt::raster::Bitmap32 picture = zt::app::TThreadPreview::decodeJob(
              job, zt::app::TThumbnailListView::kDefaultThumbWidth, zt::app::TThumbnailListView::kDefaultThumbHeight);
          if (picture.empty()) std::fprintf(stderr, "no picture from %s\n", files[i].c_str());
        }
      });
    for (std::thread& t : threads) t.join();
  });
}

}  // namespace

// The growth of a process that shows a folder of count photos, kB; -1 when
// it failed. The bench runs itself for it, so that neither count inherits
// the other's heap.
long measuredMemoryKb(const char* self, const std::string& folder) {
  const std::string command = "'" + std::string(self) + "' --memory '" + folder + "'";
  FILE* child = ::popen(command.c_str(), "r");
  if (child == nullptr) return -1;
  long kb = -1;
  if (std::fscanf(child, "%ld", &kb) != 1) kb = -1;
  return ::pclose(child) == 0 ? kb : -1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--memory") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int one = 1;
    QApplication application(one, argv);
    std::printf("%ld\n", viewMemoryKb(argv[2]));
    return 0;
  }
  const bool quick = zt::bench::quickRun();
  const int photos = quick ? 100 : 500;
  const int rounds = quick ? 1 : 5;
  const zt::bench::BenchFolder benchFolder("browser");
  if (benchFolder.path().empty()) return 1;
  benchFolder.useForXdgFolders();
  const std::string plain = benchFolder.path() + "/plain", embedded = benchFolder.path() + "/embedded";

  std::printf("making %d photos of %d x %d in two folders, %d of them distinct in each\n", photos, kWidth, kHeight,
              kDistinct);
  std::fflush(stdout);
  const std::string small = benchFolder.path() + "/thumbnail.jpg";
  if (!zt::bench::makePhoto(small, 160, 120, 7)) return 1;
  const Bytes thumbnail = readAll(small);
  if (!makeFolder(plain, photos, nullptr) || !makeFolder(embedded, photos, &thumbnail)) {
    std::fprintf(stderr, "cannot write the photos\n");
    return 1;
  }

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int one = 1;
  QApplication application(one, argv);

  const struct {
    const char* label;
    std::string folder;
  } kinds[] = {{"decoded", plain}, {"embedded", embedded}};
  for (const auto& kind : kinds) {
    if (std::getenv("ZT_BENCH_BROWSER_MEMORY_ONLY")) break;
    std::vector<std::string> files;
    for (int i = 0; i < photos; ++i) files.push_back(kind.folder + "/photo" + std::to_string(10000 + i) + ".jpg");
    // One-time costs first: the files in the page cache, the threads made.
    viewSeconds(kind.folder, photos);
    decodeSeconds(files);
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
      double view = 0, decode = 0;
      if (r % 2 == 0) {
        view = viewSeconds(kind.folder, photos);
        decode = decodeSeconds(files);
      } else {
        decode = decodeSeconds(files);
        view = viewSeconds(kind.folder, photos);
      }
      std::printf("round %d (%s): view %.3f s, decode alone %.3f s\n", r + 1, kind.label, view, decode);
      ratios.push_back(view / decode);
    }
    std::printf("ratio %s: %.2f (median of %d rounds, %d photos; target <= %s)\n", kind.label,
                zt::bench::median(ratios), rounds, photos, std::string(kind.label) == "decoded" ? "1.3" : "1.6");
    std::fflush(stdout);
  }

  // Memory: a huge folder against a small one; the view keeps a bounded
  // cache of pictures, so the huge one costs little more.
  const int fewPhotos = 400, manyPhotos = 40000;
  const std::string smallFolder = benchFolder.path() + "/small", hugeFolder = benchFolder.path() + "/huge";
  if (!makeSmallFolder(smallFolder, fewPhotos) || !makeSmallFolder(hugeFolder, manyPhotos)) {
    std::fprintf(stderr, "cannot write the photos\n");
    return 1;
  }
  const std::string self = argc > 0 ? argv[0] : "zt_bench_browser";
  const long smallKb = measuredMemoryKb(self.c_str(), smallFolder);
  const long hugeKb = measuredMemoryKb(self.c_str(), hugeFolder);
  if (smallKb <= 0 || hugeKb <= 0) {
    std::fprintf(stderr, "the memory could not be measured (%ld kB, %ld kB)\n", smallKb, hugeKb);
    return 1;
  }
  std::printf("memory: %d files %ld kB, %d files %ld kB\n", fewPhotos, smallKb, manyPhotos, hugeKb);
  const double ratio = double(hugeKb) / double(smallKb);
  std::printf("ratio memory %d / %d files: %.2f (target <= 1.2, fail line 2)\n", manyPhotos, fewPhotos, ratio);
  std::fflush(stdout);
  if (ratio > kMemoryFailLine) {
    std::fprintf(stderr, "the huge folder costs more than %.0f times the small one\n", kMemoryFailLine);
    return 1;
  }
  return 0;
}
