// Draws the clip-art of the descriptions given after the program folder:
//
//   zt_make_clipart <program folder> <description>...
//
// Each description fills one category folder of "Clipart/" with PNG
// pictures with alpha, named "<noun> NN.png" (the gallery and the editor
// show the noun). The folders are the generator's own: pictures no
// description lists any more are removed. A fault of a description stops
// it, naming the file and line.

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "clipart_drawing.h"
#include "tree_output.h"

namespace {

using namespace zt::tools;
namespace fs = std::filesystem;

// The category folders, as the gallery lists them.
constexpr std::array<std::string_view, 18> kCategories = {
    "001.Arrows",  "002.Callouts",     "003.Characters", "004.Computers", "005.Animals", "006.Auto",
    "007.Beauty",  "008.Construction", "009.Education",  "010.Flowers",   "011.Foods",   "012.Gover",
    "013.Medical", "014.Misc",         "015.Realty",     "016.Sport",     "017.Technic", "018.Tourism",
};

bool isCategory(const std::string& folder) {
  for (const std::string_view category : kCategories) {
    if (folder == "Clipart/" + std::string(category)) return true;
  }
  return false;
}

// "<noun> NN": a word or more, a blank and two digits.
bool isPictureName(const std::string& name) {
  const std::size_t n = name.size();
  return n >= 4 && name[n - 3] == ' ' && std::isdigit(static_cast<unsigned char>(name[n - 2])) &&
         std::isdigit(static_cast<unsigned char>(name[n - 1]));
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> start = startGenerator(argc, argv, 2, "<program folder> <description>...");
  if (!start) return 2;
  const fs::path& root = *start;

  std::vector<ClipartFolder> folders;
  try {
    for (int i = 2; i < argc; ++i) {
      folders.push_back(readClipartDescription(argv[i]));
      const ClipartFolder& folder = folders.back();
      if (!isCategory(folder.folder)) {
        throw DescriptionError(folder.file, folder.folderLine, "\"" + folder.folder + "\" is no clip-art category");
      }
      for (const ClipartSpec& spec : folder.pictures) {
        if (!isPictureName(spec.name)) {
          throw DescriptionError(folder.file, spec.line, "a clip-art's name is a noun and a number: \"Стрелка 01\"");
        }
      }
    }
  } catch (const DescriptionError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }

  constexpr std::array<std::string_view, 1> kPng = {".png"};
  std::vector<PictureJob> jobs;
  for (const ClipartFolder& folder : folders) {
    const fs::path path = root / folder.folder;
    std::error_code ec;
    fs::create_directories(path, ec);
    removeLeftovers(path);
    std::set<std::string> kept;
    for (const ClipartSpec& spec : folder.pictures) {
      jobs.push_back(
          PictureJob{[&spec, &folder] { return drawClipart(spec, folder.file); }, path / (spec.name + ".png"), 95});
      kept.insert(spec.name + ".png");
    }
    removeStaleFiles(path, kept, kPng);
  }
  return writePictures(jobs, argv[0]);
}
