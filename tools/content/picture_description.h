#pragma once
// The descriptions of drawn pictures (backgrounds, textures, masks,
// shapes): a folder of the program tree and its pictures, each drawn by one
// of the drawing kinds from its numbers.
//
//   folder Textures
//   picture wood.jpg            the file's name, with its extension
//     kind wood                 the drawing
//     colours #8a5a32 #5e3a1e   its colours (as many as the kind takes)
//     seed 4                    varies the drawing (0)
//     count 9                   how many of its parts, where it has parts
//     scale 1.5                 how large its parts are (1)
//     softness 0.2              masks: how soft the edge is (0)

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "description_lines.h"

namespace zt::tools {

struct PictureSpec {
  std::string name;
  int line = 0;
  std::string kind;
  std::vector<Rgb> colours;
  std::uint64_t seed = 0;
  int count = 0;  // 0: the kind's own
  double scale = 1;
  double softness = 0;
};

struct PictureFolder {
  std::string file;
  std::string folder;
  int folderLine = 0;
  std::vector<PictureSpec> pictures;
};

// A drawing kind the descriptions may name and how many colours it takes.
struct PictureKind {
  std::string_view name;
  std::size_t minColours;
  std::size_t maxColours;
};

// Every picture needs a known kind with a fitting number of colours, and a
// name ending in one of the extensions (".jpg").
PictureFolder parsePictureDescription(std::string_view text, const std::string& file,
                                      std::span<const PictureKind> kinds, std::span<const std::string_view> extensions);
PictureFolder readPictureDescription(const std::string& path, std::span<const PictureKind> kinds,
                                     std::span<const std::string_view> extensions);

}  // namespace zt::tools
