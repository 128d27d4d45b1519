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
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../tree_pictures.h"
#include "clipart_drawing.h"
#include "engine/base/usable_cpus.h"
#include "platform/shell/file_replacement.h"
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

struct Job {
  const ClipartSpec* spec;
  const std::string* file;
  fs::path target;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <program folder> <description>...\n", argv[0]);
    return 2;
  }
  zt::platform::ignoreFileSizeSignal();
  catchInterruptions();
  const fs::path root = programFolderArgument(argv[1]);

  std::vector<ClipartFolder> folders;
  std::vector<Job> jobs;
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
  for (const ClipartFolder& folder : folders) {
    const fs::path path = root / folder.folder;
    std::error_code ec;
    fs::create_directories(path, ec);
    removeLeftovers(path);
    std::set<std::string> kept;
    for (const ClipartSpec& spec : folder.pictures) {
      jobs.push_back(Job{&spec, &folder.file, path / (spec.name + ".png")});
      kept.insert(spec.name + ".png");
    }
    removeStaleFiles(path, kept, kPng);
  }

  std::atomic<std::size_t> next{0};
  std::atomic<bool> ok{true};
  std::string failure;
  std::atomic<bool> failed{false};
  const auto work = [&] {
    for (std::size_t i = next++; i < jobs.size() && !interrupted() && !failed; i = next++) {
      try {
        if (!writeTreePicture(drawClipart(*jobs[i].spec, *jobs[i].file), jobs[i].target, 95)) ok = false;
      } catch (const DescriptionError& e) {
        if (!failed.exchange(true)) failure = e.what();
      }
    }
  };
  std::vector<std::thread> workers;
  const unsigned count = std::max(1u, std::min(zt::engine::UsableCpuCount(), 4u));
  for (unsigned w = 0; w < count; ++w) workers.emplace_back(work);
  for (std::thread& t : workers) t.join();
  if (failed) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  if (interrupted()) {
    std::fprintf(stderr, "%s: interrupted\n", argv[0]);
    return 130;
  }
  return ok ? 0 : 1;
}
