// Makes the factory slide styles of the descriptions given after the
// program folder:
//
//   zt_make_styles <program folder> <description>...
//
// Each slide of a description is the sample slide of one style: its texts
// play the title, subtitle and text roles in 2D and in 3D, with a shape and
// the background. The style is made from it as the program makes a style
// from a slide (MakeStyleFromSlide) and written by the program's style
// writer with the program folder as ZENTAVO_HOME, so every medium is stored
// as a tail of it. It becomes the folder "<description's folder>/<slide's
// name>/" of exactly "Style.stlzv" and "Preview.jpg": the sample slide drawn
// by the engine's render thread on EGL, fitted into 800 x 800. A medium
// outside the program folder (which the writer would copy beside the
// document) and two styles alike stop the run.
//
// A fault of a description stops the run naming the file and line; so does
// a missing surfaceless EGL, naming the Mesa packages.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/content/style_apply.h"
#include "engine/document/style_document.h"
#include "engine/scene/slide.h"
#include "platform/imaging/image_writer.h"
#include "preview_renderer.h"
#include "slide_builder.h"
#include "slide_description.h"
#include "tree_output.h"

namespace {

using namespace zt::tools;
namespace fs = std::filesystem;

constexpr const char* kStylesFolder = "Templates/Styles";

struct Made {
  const SlideFolder* folder;
  const SlideSpec* slide;
  fs::path target;
};

// What tells two styles apart at a glance: the background, the 2D title's
// font and fill, the 3D title's fill.
using Look = std::tuple<int, unsigned, unsigned, std::string, std::string, int, unsigned, std::string, int,
                        unsigned, std::string>;

Look lookOf(const SlideSpec& slide) {
  const LayerSpec* title = nullptr;
  const LayerSpec* title3d = nullptr;
  for (const LayerSpec& layer : slide.layers) {
    if (layer.role != 0) continue;
    if (layer.kind == LayerKind::Text) title = &layer;
    if (layer.kind == LayerKind::Text3D) title3d = &layer;
  }
  const FillSpec none;
  const FillSpec& text = title != nullptr ? title->textFill : none;
  const FillSpec& face = title3d != nullptr ? title3d->fill : none;
  return {int(slide.background.kind), slide.background.colour, slide.background.colour2, slide.background.medium,
          title != nullptr ? title->font : std::string(), int(text.kind), text.colour, text.medium, int(face.kind),
          face.colour, face.medium};
}

std::vector<SlideFolder> readDescriptions(const std::vector<std::string>& paths, const std::string& root) {
  const MediumCheck exists = [&](const std::string& stored) {
    std::error_code ec;
    return fs::is_regular_file(nativeMediumPath(root, stored), ec);
  };
  std::vector<SlideFolder> folders;
  std::map<Look, std::string> looks;
  for (const std::string& path : paths) {
    folders.push_back(readSlideDescription(path, exists));
    const SlideFolder& f = folders.back();
    if (f.folder != kStylesFolder) {
      throw DescriptionError(f.file, f.folderLine, std::string("styles go to the folder ") + kStylesFolder);
    }
    for (const SlideSpec& slide : f.slides) {
      if (slide.name.empty()) throw DescriptionError(f.file, slide.line, "a style needs its name");
      if (!zt::app::IsValidStyleName(slide.name)) {
        throw DescriptionError(f.file, slide.line, "\"" + slide.name + "\" cannot be a style's name");
      }
      const auto [known, added] = looks.emplace(lookOf(slide), slide.name);
      if (!added) throw DescriptionError(f.file, slide.line, "the style looks like \"" + known->second + "\"");
    }
  }
  return folders;
}

bool writeStyle(const Made& made, const zt::raster::Bitmap32& frame, const std::string& root, const fs::path& part,
                std::string& error) {
  SlideBuildOptions options;
  options.programFolder = root;
  options.storedMedia = true;
  std::unique_ptr<zt::engine::TSlide> slide = buildSlide(*made.slide, options, made.folder->file);
  std::unique_ptr<zt::engine::TSlideStyle> style = zt::app::MakeStyleFromSlide(made.slide->name, *slide);
  if (!style->SaveSlideStyleXML((part / zt::engine::kStyleFileName).string())) {
    error = made.target.string() + ": the style could not be written";
    return false;
  }
  zt::imaging::SaveOptions jpeg;
  jpeg.jpegQuality = 90;
  jpeg.dpi = 72;
  const zt::imaging::Status saved = zt::imaging::saveImage(frame, (part / zt::engine::kStylePreviewName).string(), jpeg);
  if (!saved.ok()) {
    error = made.target.string() + "/Preview.jpg: " + saved.message;
    return false;
  }
  // The writer copies a medium from outside the program folder beside the
  // document: a factory style must have none.
  std::size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(part)) {
    (void)entry;
    ++files;
  }
  if (files != 2) {
    error = describeError(made.folder->file, made.slide->line, "a medium of the style lies outside the program folder");
    return false;
  }
  return true;
}

int makeStyles(const std::vector<SlideFolder>& folders, const fs::path& rootPath, const char* program) {
  const std::string root = rootPath.string();
  PreviewRenderer renderer;
  std::vector<Made> made;
  std::vector<std::unique_ptr<zt::engine::TSlide>> previews;
  for (const SlideFolder& folder : folders) {
    for (const SlideSpec& slide : folder.slides) {
      made.push_back({&folder, &slide, rootPath / folder.folder / slide.name});
      SlideBuildOptions options;
      options.programFolder = root;
      previews.push_back(buildSlide(slide, options, folder.file));
    }
  }
  std::vector<zt::raster::Bitmap32> frames;
  std::string error;
  if (!renderer.render(std::move(previews), frames, error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  int status = 0;
  std::map<fs::path, std::set<std::string>> kept;
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (interrupted()) return 130;
    const Made& m = made[i];
    kept[m.target.parent_path()].insert(m.slide->name);
    removeLeftovers(m.target.parent_path());
    const std::string failed = writeFolderWhole(m.target, [&](const fs::path& part, std::string& why) {
      return writeStyle(m, frames.at(i), root, part, why);
    });
    if (!failed.empty()) {
      std::fprintf(stderr, "%s\n", failed.c_str());
      status = 1;
    }
  }
  for (const auto& [folder, names] : kept) removeStaleFolders(folder, names, zt::engine::kStyleFileName);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<fs::path> start = startGenerator(argc, argv, 2, "<program folder> <description>...");
  if (!start) return 2;
  const fs::path& root = *start;
  // Media of the program folder are stored as its tails.
  ::setenv("ZENTAVO_HOME", root.c_str(), 1);
  return runDescribedWork(argv[0], [&] {
    const std::vector<SlideFolder> folders = readDescriptions(std::vector<std::string>(argv + 2, argv + argc), root);
    if (const std::string missing = PreviewRenderer::checkSurfacelessEgl(); !missing.empty()) {
      std::fprintf(stderr, "%s: %s\n", argv[0], missing.c_str());
      return 1;
    }
    return makeStyles(folders, root, argv[0]);
  });
}
