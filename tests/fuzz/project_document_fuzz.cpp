// Opens any bytes as a project into a show: every slide, layer, key frame,
// track and setting the document names is read. Nothing may crash, hang,
// leak or write a file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/model/track_list.h"
#include "engine/document/project_document.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zt::engine::TSilentShowGraphics graphics;
  static zt::engine::TSlideContainer show(&graphics);
  zt::engine::SlideShow.store(&show);
  const std::string& input = zt::fuzz::writeInputFile("project", data, size);
  zt::controls::TTrackList tracks(nullptr);
  zt::engine::TSlideShowSettings settings;
  zt::engine::TKeptTracks kept;
  zt::engine::TLoadProgress progress;
  zt::engine::LoadSlideShow(input, &tracks, &settings, &progress, true, &kept);
  if (show.Count() < 1) std::abort();
  return 0;
}
