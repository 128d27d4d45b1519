// Draws the pictures of the descriptions given after the program folder:
//
//   zt_make_pictures <program folder> <description>...
//
// Each description names its folder, which sets the pictures' size, their
// file types and the drawing kinds they may use:
//   Resources/Backgrounds   slide backgrounds, 1920 x 1080 JPEG
//   Textures                seamless textures, 512 x 512 JPEG
//   Masks                   grey layer masks, 512 x 512, PNG or ".mask" (JPEG)
//   Resources/Shapes        grey shapes, white inside, 512 x 512 PNG
// The folders are the generator's own: pictures no description lists any
// more are removed. A fault of a description stops it, naming the file and
// line.

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "picture_kinds.h"
#include "tree_output.h"

namespace {

using namespace zt::tools;
namespace fs = std::filesystem;

struct FolderKind {
  std::string_view folder;
  std::span<const DrawingKind> (*kinds)();
  std::vector<std::string_view> extensions;
  int width, height, quality;
};

const std::array<FolderKind, 4> kFolders = {{
    {"Resources/Backgrounds", backgroundKinds, {".jpg"}, 1920, 1080, 88},
    {"Textures", textureKinds, {".jpg"}, 512, 512, 90},
    {"Masks", figureKinds, {".png", ".mask"}, 512, 512, 95},
    {"Resources/Shapes", figureKinds, {".png"}, 512, 512, 95},
}};

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> start = startGenerator(argc, argv, 2, "<program folder> <description>...");
  if (!start) return 2;
  const fs::path& root = *start;

  std::vector<PictureFolder> folders;
  std::vector<const FolderKind*> folderKinds;
  try {
    for (int i = 2; i < argc; ++i) {
      // The folder decides the kinds: read it first with every kind.
      const DescribedFolder probe = cutDescription(readDescriptionFile(argv[i]), argv[i], "picture");
      const FolderKind* kind = nullptr;
      for (const FolderKind& k : kFolders) {
        if (k.folder == probe.folder) kind = &k;
      }
      if (kind == nullptr) {
        throw DescriptionError(argv[i], probe.folderLine,
                               "pictures go to Resources/Backgrounds, Textures, Masks or Resources/Shapes");
      }
      const std::vector<PictureKind> names = kindsOf(kind->kinds());
      folders.push_back(readPictureDescription(argv[i], names, kind->extensions));
      folderKinds.push_back(kind);
    }
  } catch (const DescriptionError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }

  std::vector<PictureJob> jobs;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    const fs::path folder = root / folders[f].folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    removeLeftovers(folder);
    std::set<std::string> kept;
    for (const PictureSpec& spec : folders[f].pictures) {
      const DrawingKind* drawing = nullptr;
      for (const DrawingKind& k : folderKinds[f]->kinds()) {
        if (k.kind.name == spec.kind) drawing = &k;
      }
      const FolderKind* kind = folderKinds[f];
      jobs.push_back(PictureJob{[drawing, kind, &spec] { return drawing->draw(spec, kind->width, kind->height); },
                                folder / spec.name, kind->quality});
      kept.insert(spec.name);
    }
    removeStaleFiles(folder, kept, folderKinds[f]->extensions);
  }

  return writePictures(jobs, argv[0]);
}
