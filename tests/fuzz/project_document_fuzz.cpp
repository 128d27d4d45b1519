// Opens any bytes as a project into a show: every slide, layer, key frame,
// track and setting the document names is read. Nothing may crash, hang,
// leak or write a file.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/model/track_list.h"
#include "engine/document/project_document.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace {

class SilentGraphics final : public zt::engine::TShowGraphics {
 public:
  std::uint32_t takeError() override { return 0; }
  void enableBlending() override {}
  zt::engine::TViewState readViewState() override { return {}; }
  void drawSlide(zt::engine::TSlide&, bool, int, double, double, double, const zt::engine::TAABB2&,
                 const zt::engine::TAABB2&) override {}
};

const std::string& inputPath() {
  static const std::string path = [] {
    std::string p = zt::platform::tempFolder() + "/zt-fuzz-project-XXXXXX";
    const int fd = ::mkstemp(p.data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { ::unlink(inputPath().c_str()); });
    return p;
  }();
  return path;
}

void writeInput(const std::uint8_t* data, std::size_t size) {
  zt::platform::FileDescriptor fd;
  if (!zt::platform::openRegularFile(inputPath(), O_WRONLY | O_TRUNC, fd).ok()) std::abort();
  if (!zt::platform::writeAll(fd.get(), data, size).ok() || !fd.close().ok()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentGraphics graphics;
  static zt::engine::TSlideContainer show(&graphics);
  zt::engine::SlideShow.store(&show);
  writeInput(data, size);
  zt::controls::TTrackList tracks(nullptr);
  zt::engine::TSlideShowSettings settings;
  zt::engine::TKeptTracks kept;
  zt::engine::TLoadProgress progress;
  zt::engine::LoadSlideShow(inputPath(), &tracks, &settings, &progress, true, &kept);
  if (show.Count() < 1) std::abort();
  return 0;
}
