// Writes the program's own skin pictures of the drawn controls into the
// program folder:
//
//   Resources/Skin/<Name>.png     at 96 dpi
//   Resources/Skin/2x/<Name>.png  at 192 dpi
//
// <Name> is the property the picture is set to ("ScrollThumbC", "ArrowLeft2",
// ...) or, for the storyboard timeline, its property ("StoryBoardFrameL"). Every
// picture is drawn in code (controls/widgets/picture_controls_skin.h,
// storyboard_skin.h and posbar_skin.h, and the key-frame strip's mark of
// app/editor/core/key_frame_mark.h).

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/editor/core/key_frame_mark.h"
#include "controls/widgets/picture_controls_skin.h"
#include "controls/widgets/posbar_skin.h"
#include "controls/widgets/storyboard_skin.h"
#include "platform/imaging/image_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path skin = std::filesystem::path(argv[1]) / "Resources" / "Skin";
  bool ok = true;
  for (const int scale : {1, 2}) {
    const std::filesystem::path folder = scale == 1 ? skin : skin / "2x";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    zt::imaging::SaveOptions options;
    options.pngAlpha = true;
    options.dpi = 96 * scale;
    auto files = zt::controls::pictureControlsSkinFiles(scale);
    for (auto& file : zt::controls::storyBoardSkinFiles(scale)) files.push_back(std::move(file));
    for (auto& file : zt::controls::posbarSkinFiles(scale)) files.push_back(std::move(file));
    files.emplace_back(std::string(zt::app::editor::kKeyFrameMarkName), zt::app::editor::drawKeyFrameMark(scale));
    for (const auto& [name, picture] : files) {
      const std::filesystem::path path = folder / (name + ".png");
      const zt::imaging::Status status = zt::imaging::saveImage(picture, path.string(), options);
      if (!status.ok()) {
        std::fprintf(stderr, "%s: %s\n", path.string().c_str(), status.message.c_str());
        ok = false;
      }
    }
  }
  return ok ? 0 : 1;
}
