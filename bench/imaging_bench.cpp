// Loading a 12-megapixel photo capped to 1024 pixels through the imaging
// layer, against a plain TurboJPEG decode of the same file at the same M/8
// scale. Prints both times and their ratio.

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/imaging/image_reader.h"
#include "platform/imaging/jpeg_codec.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kCap = 1024;

std::string gPhoto;

// A photo-like picture: smooth gradients with some grain, so the decoder has
// real work in every block.
std::string makePhoto(const std::string& folder) {
  zt::raster::Bitmap32 b(kWidth, kHeight);
  std::mt19937 noise(1);
  for (int y = 0; y < kHeight; ++y) {
    zt::raster::Color32* row = b.scanLine(y);
    for (int x = 0; x < kWidth; ++x) {
      const int grain = int(noise() % 24);
      row[x] = zt::raster::color32(std::uint8_t((x * 255 / kWidth + grain) & 0xFF),
                                   std::uint8_t((y * 255 / kHeight + grain) & 0xFF),
                                   std::uint8_t(((x + y) * 128 / (kWidth + kHeight) + 64 + grain) & 0xFF));
    }
  }
  std::vector<std::uint8_t> jpeg;
  if (!zt::imaging::encodeJpeg(b, 90, -1, jpeg).ok()) return {};
  const std::string path = folder + "/photo.jpg";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  return path;
}

void BM_ImagingLoad(benchmark::State& state) {
  zt::imaging::DecodeOptions options;
  options.wantedWidth = kCap;
  options.wantedHeight = kCap;
  for (auto _ : state) {
    zt::imaging::DecodedImage d = zt::imaging::decodeImage(gPhoto, options);
    if (!d.status.ok()) state.SkipWithError(d.status.message.c_str());
    benchmark::DoNotOptimize(d.bitmap.bits());
  }
}

void BM_PlainTurboJpeg(benchmark::State& state) {
  const zt::imaging::JpegScale scale = zt::imaging::chooseJpegScale(kWidth, kHeight, kCap, kCap);
  for (auto _ : state) {
    std::ifstream f(gPhoto, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(std::size_t(f.tellg()));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    tjDecompressHeader3(tj, bytes.data(), bytes.size(), &w, &h, &sub, &cs);
    std::vector<unsigned char> out(std::size_t(scale.width) * std::size_t(scale.height) * 4);
    if (tjDecompress2(tj, bytes.data(), bytes.size(), out.data(), scale.width, 0, scale.height, TJPF_BGRA,
                      0) != 0)
      state.SkipWithError(tjGetErrorStr2(tj));
    tjDestroy(tj);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_ImagingLoad)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_PlainTurboJpeg)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Keeps the real time per iteration of every run it prints.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& prefix) const {
    for (const auto& [name, t] : times_)
      if (name.rfind(prefix, 0) == 0) return t;
    return 0;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-bench-imaging-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  gPhoto = makePhoto(folder);
  if (gPhoto.empty()) {
    std::fprintf(stderr, "cannot write the test photo\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.time("BM_ImagingLoad"), plain = reporter.time("BM_PlainTurboJpeg");
  if (ours > 0 && plain > 0) {
    std::printf("imaging load: %.2f ms, plain TurboJPEG: %.2f ms\n", ours, plain);
    std::printf("ratio imaging/plain: %.2f (target <= 1.30)\n", ours / plain);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  benchmark::Shutdown();
  return 0;
}
