// Draws the single pictures of "Resources/" into the program folder given
// as the only argument: the grey photo place of the templates
// (gray_image_lumaret_pro.jpg) and what a pasted template shows there
// (DoubleClick.jpg), the sample photo of the effects (Effects.jpg), the
// file-type icon of projects (Project.png, 256 x 256 with alpha), the
// picture of an unreadable file in the photo browser (NoImageMini.png), the
// browser's folder picture with its four photo slots (Folder.bmp) and the
// help screens of the getting-started tour (Helps/Screen_1.png .. 5).
//
// With a second folder, the sample photos the previews of the ready-made
// slides show in their photo places go there ("0.jpg" ..): they are no part
// of the tree.

#include <cstdio>
#include <filesystem>
#include <string>

#include "../tree_pictures.h"
#include "platform/shell/file_replacement.h"
#include "resource_pictures.h"
#include "scenes.h"
#include "tree_output.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <program folder> [<folder of the sample photos>]\n", argv[0]);
    return 2;
  }
  zt::platform::ignoreFileSizeSignal();
  zt::tools::catchInterruptions();
  const std::filesystem::path root = zt::tools::programFolderArgument(argv[1]);
  bool ok = true;
  for (const zt::tools::ResourcePicture& picture : zt::tools::resourcePictures()) {
    if (zt::tools::interrupted()) {
      std::fprintf(stderr, "%s: interrupted\n", argv[0]);
      return 130;
    }
    ok = zt::tools::writeTreePicture(picture.picture, root / picture.path, picture.quality) && ok;
  }
  if (argc == 3) {
    for (int i = 0; i < zt::tools::kSceneCount && ok; ++i) {
      const zt::raster::Bitmap32 photo =
          zt::tools::drawScene(zt::tools::Scene(i), zt::tools::kSampleWidth, zt::tools::kSampleHeight);
      ok = zt::tools::writeTreePicture(photo, std::filesystem::path(argv[2]) / (std::to_string(i) + ".jpg"), 90);
    }
  }
  return ok ? 0 : 1;
}
