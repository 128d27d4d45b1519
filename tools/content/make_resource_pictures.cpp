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
#include <optional>
#include <string>
#include <vector>

#include "resource_pictures.h"
#include "scenes.h"
#include "tree_output.h"

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> start =
      zt::tools::startGenerator(argc, argv, 1, "<program folder> [<folder of the sample photos>]");
  if (!start) return 2;
  const std::filesystem::path& root = *start;
  std::vector<zt::tools::PictureJob> jobs;
  for (const zt::tools::ResourcePicture& picture : zt::tools::resourcePictures()) {
    jobs.push_back({picture.draw, root / picture.path, picture.quality});
  }
  for (int i = 0; argc == 3 && i < zt::tools::kSceneCount; ++i) {
    jobs.push_back(
        {[i] { return zt::tools::drawScene(zt::tools::Scene(i), zt::tools::kSampleWidth, zt::tools::kSampleHeight); },
         std::filesystem::path(argv[2]) / (std::to_string(i) + ".jpg"), 90});
  }
  return zt::tools::writePictures(jobs, argv[0]);
}
