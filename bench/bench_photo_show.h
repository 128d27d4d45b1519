#pragma once
// Pieces the photo benchmarks share: photo-like JPEG files the benchmark
// makes itself, a project of photo slides made from them as the program adds
// photos to a show (each slide its background and one fitted photo layer,
// geometry built), the child processes a benchmark measures in, the driver's
// part of making new textures measured alone, and the resident set of the
// process.

#include <GL/gl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/model/track_list.h"
#include "engine/document/project_document.h"
#include "engine/gpu/geometry_container.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/show_settings.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/generated_pictures.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/bitmap32.h"

extern char** environ;

namespace zt::bench {

// A photo-like picture of its own per index: smooth gradients, a disc and
// some grain, so the decoder has real work in every block.
inline bool makePhoto(const std::string& path, int width, int height, int index) {
  raster::Bitmap32 b(width, height);
  std::uint32_t noise = std::uint32_t(index) * 2654435761u + 1;  // xorshift grain
  const int cx = width * (index % 5 + 1) / 6, cy = height * (index % 3 + 1) / 4;
  const long long r2 = (long long)(height / 4) * (height / 4);
  for (int y = 0; y < height; ++y) {
    raster::Color32* row = b.scanLine(y);
    for (int x = 0; x < width; ++x) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      const int grain = int(noise % 20);
      const long long dx = x - cx, dy = y - cy;
      const bool disc = dx * dx + dy * dy < r2;
      const int r = (x * 255 / width + grain + index * 17) & 0xFF;
      const int g = (y * 255 / height + grain) & 0xFF;
      const int bl = disc ? 220 - grain : ((x + y) * 128 / (width + height) + 64 + grain) & 0xFF;
      row[x] = raster::color32(std::uint8_t(r), std::uint8_t(g), std::uint8_t(bl));
    }
  }
  imaging::SaveOptions options;
  options.jpegQuality = 90;
  return imaging::saveImage(b, path, options).ok();
}

// `count` photo files "photo<i>.jpg" in the folder: `distinct` pictures made
// by makePhoto, the others hard links to them (copies where links cannot be
// made), so that every file is a photo of its own to the program. Empty on
// failure (printed).
inline std::vector<std::string> makePhotos(const std::string& folder, int count, int distinct, int width,
                                           int height) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const std::string path = folder + "/photo" + std::to_string(i) + ".jpg";
    bool made = false;
    if (i < distinct) {
      made = makePhoto(path, width, height, i);
    } else {
      std::error_code ec;
      std::filesystem::create_hard_link(paths[std::size_t(i % distinct)], path, ec);
      if (ec) std::filesystem::copy_file(paths[std::size_t(i % distinct)], path, ec);
      made = !ec;
    }
    if (!made) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return {};
    }
    paths.push_back(path);
  }
  return paths;
}

// Writes a project of one photo slide per file: the slide with its
// background layer, then the photo as a layer fitted to the screen, as the
// program adds photos. Made with texture managers and geometry containers of
// its own, which are gone again when it returns.
inline bool writePhotoShow(const std::string& project, const std::vector<std::string>& photos) {
  using namespace engine;
  TGeometryContainer geometry[kGpuSlotCount];
  for (std::size_t slot = 0; slot < kGpuSlotCount; ++slot) {
    geometry[slot].Init(kMaxBlockVertices, kMaxBlockVertices);
    GeometryContainers[slot] = &geometry[slot];
  }
  CreateTextureManagers();
  for (const auto& manager : TEXTURES) manager->Init(false, 4096);
  InstallGeneratedPictures();
  bool written = false;
  {
    TSlideContainer show;
    show.Clear();  // a new show starts with one empty slide
    SlideShow.store(&show);
    TSlideShowSettings settings;
    bool added = true;
    for (const std::string& photo : photos) {
      auto slide = std::make_unique<TSlide>();
      added = AddBackgroundLayer(slide.get(), nullptr, &show) && added;
      added = AddPhotoLayer(slide.get(), photo, &settings, 1.0, fpmFit) != nullptr && added;
      show.Add(std::move(slide));
    }
    show.updateSlideTime();
    controls::TTrackList tracks(nullptr);
    written = added && SaveSlideShow(project, &tracks, &settings);
    SlideShow.store(nullptr);
  }
  FreeTextureManagers();
  for (auto& entry : GeometryContainers) entry = nullptr;
  if (!written) std::fprintf(stderr, "cannot write the project %s\n", project.c_str());
  return written;
}

// Runs this program again with the arguments; its standard output goes to
// `output` (a file). The exit status, -1 when it could not be started.
inline int runChild(const std::vector<std::string>& args, const std::string& output) {
  std::vector<char*> argv;
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  argv.push_back(self.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The driver's part of a picture's first showing, alone: `count` new
// textures of w x h with three colours, each defined level by level with its
// pixels, as the manager defines a new texture, on an EGL context of its own.
// Seconds for them all (printed); run in a process of its own (the bench
// program started again with "--store count w h", see storeRun), so that what
// it frees cannot serve the manager's textures in this one. The driver keeps
// every new texture's storage in memory the process has not used before and
// clears it when it is made, whatever pixels it is given: on this kind of
// driver that storage, not the copy of the pixels, is most of the cost.
inline int storeTextures(int count, int w, int h) {
  zt::gl::EglPbufferContext context({.width = 16, .height = 16});
  if (const std::string error = context.create().message; !error.empty()) {
    std::fprintf(stderr, "EGL: %s\n", error.c_str());
    return 1;
  }
  std::size_t chain = 0;
  for (int lw = w, lh = h; lw >= 1 && lh >= 1; lw /= 2, lh /= 2) chain += std::size_t(lw) * lh * 3;
  std::vector<std::uint8_t> pixels(chain);
  for (std::size_t i = 0; i < chain; ++i) pixels[i] = std::uint8_t(i * 7 + i / 4096);
  std::vector<GLuint> names(static_cast<std::size_t>(count));
  const auto start = std::chrono::steady_clock::now();
  glGenTextures(count, names.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const GLuint name : names) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    std::size_t offset = 0;
    int level = 0;
    for (int lw = w, lh = h; lw >= 1 && lh >= 1; lw /= 2, lh /= 2, ++level) {
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, lw, lh, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.data() + offset);
      offset += std::size_t(lw) * lh * 3;
    }
  }
  glFinish();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool ok = glGetError() == GL_NO_ERROR;
  std::printf("%.6f\n", ok ? took : -1.0);
  std::fflush(stdout);
  std::_Exit(ok ? 0 : 1);
}

// Seconds of storeTextures in a child process; negative on failure.
inline double storeRun(int count, int w, int h, const std::string& scratch) {
  if (zt::bench::runChild({"--store", std::to_string(count), std::to_string(w), std::to_string(h)}, scratch) != 0)
    return -1;
  std::ifstream in(scratch);
  double took = -1;
  return in >> took ? took : -1;
}

// The resident set of this process in KiB (VmRSS), 0 when unknown.
inline long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

}  // namespace zt::bench
