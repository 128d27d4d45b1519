// Makes the ready-made slides of the descriptions given after the program
// folder (slide templates, collages, effects):
//
//   zt_make_templates <program folder> [--samples <folder>] <description>...
//
// Each slide becomes a folder "<description's folder>/<slide's name>/" of
// exactly "Template.tmplm", written by the engine's template writer with
// the program folder as ZENTAVO_HOME (so every medium is stored as a tail of
// it and none is copied), and "Preview.jpg": the slide drawn by the engine's
// render thread on EGL at its preview time, fitted into 800 x 800. The
// document keeps the same frame fitted into 200 x 80 as its preview. In the
// previews the photo places show the sample photos of the folder given
// ("0.jpg", "1.jpg" ..., in turn); the documents keep the grey placeholder.
// A slide without a name is the folder's template itself
// ("Templates/DefaultTemplate/Template.tmplm"), without a preview.
// "Templates/Collages/Version.dat" marks the collages as current.
//
// A fault of a description stops the run naming the file and line; so does
// a missing surfaceless EGL, naming the Mesa packages.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/document/slide_template.h"
#include "engine/scene/slide.h"
#include "platform/imaging/image_writer.h"
#include "platform/imaging/packed_picture.h"
#include "platform/shell/file_replacement.h"
#include "preview_renderer.h"
#include "slide_builder.h"
#include "slide_description.h"
#include "tree_output.h"

namespace {

using namespace zt::tools;
namespace fs = std::filesystem;

constexpr const char* kVersionFile = "Templates/Collages/Version.dat";
constexpr const char* kVersion = "1\n";

struct Made {
  const SlideFolder* folder;
  const SlideSpec* slide;
  fs::path target;
  std::size_t frame = 0;  // its preview among the frames
};

bool writeTemplate(const Made& made, const zt::raster::Bitmap32* frame, const std::string& root, const fs::path& part,
                   std::string& error) {
  SlideBuildOptions options;
  options.programFolder = root;
  options.storedMedia = true;
  std::unique_ptr<zt::engine::TSlide> slide = buildSlide(*made.slide, options, made.folder->file);
  if (frame != nullptr) {
    slide->PreviewBitmap =
        std::make_shared<zt::imaging::PackedPicture>(fittedCopy(*frame, kEmbeddedPreviewWidth, kEmbeddedPreviewHeight));
  }
  zt::engine::TTemplateFileList files;
  if (!zt::engine::SaveSlideTemplate(slide.get(), part.string(), &files)) {
    error = made.target.string() + ": the template could not be written";
    return false;
  }
  if (!files.empty()) {
    error = describeError(made.folder->file, made.slide->line,
                          "the medium " + files.front() + " lies outside the program folder");
    return false;
  }
  if (frame != nullptr) {
    zt::imaging::SaveOptions jpeg;
    jpeg.jpegQuality = 90;
    jpeg.dpi = 72;
    const zt::imaging::Status saved = zt::imaging::saveImage(*frame, (part / "Preview.jpg").string(), jpeg);
    if (!saved.ok()) {
      error = made.target.string() + "/Preview.jpg: " + saved.message;
      return false;
    }
  }
  return true;
}

// The sample photos "0.jpg", "1.jpg" ... of a folder, as long as they go on.
std::vector<std::string> samplePhotos(const fs::path& folder) {
  std::vector<std::string> samples;
  for (int i = 0;; ++i) {
    const fs::path sample = folder / (std::to_string(i) + ".jpg");
    std::error_code ec;
    if (!fs::is_regular_file(sample, ec)) break;
    samples.push_back(fs::absolute(sample).string());
  }
  return samples;
}

std::vector<SlideFolder> readDescriptions(const std::vector<std::string>& paths, const std::string& root) {
  const MediumCheck exists = [&](const std::string& stored) {
    std::error_code ec;
    return fs::is_regular_file(nativeMediumPath(root, stored), ec);
  };
  std::vector<SlideFolder> folders;
  for (const std::string& path : paths) {
    folders.push_back(readSlideDescription(path, exists));
    const SlideFolder& f = folders.back();
    if (f.folder.rfind("Templates/", 0) != 0 || f.folder.rfind("Templates/Styles", 0) == 0) {
      throw DescriptionError(f.file, f.folderLine, "ready-made slides go to a folder of Templates/ (not Styles)");
    }
    for (const SlideSpec& slide : f.slides) {
      if (slide.name.empty() && f.slides.size() != 1) {
        throw DescriptionError(f.file, slide.line, "a slide without a name is the only slide of its folder");
      }
    }
  }
  return folders;
}

// Renders the previews, then writes every template; 0, or the status to
// end with.
int makeTemplates(const std::vector<SlideFolder>& folders, const fs::path& rootPath,
                  const std::vector<std::string>& samples, const char* program) {
  const std::string root = rootPath.string();
  PreviewRenderer renderer;
  std::vector<Made> made;
  std::vector<std::unique_ptr<zt::engine::TSlide>> previews;
  for (const SlideFolder& folder : folders) {
    for (const SlideSpec& slide : folder.slides) {
      Made m{&folder, &slide, slide.name.empty() ? rootPath / folder.folder : rootPath / folder.folder / slide.name};
      if (!slide.name.empty()) {
        SlideBuildOptions options;
        options.programFolder = root;
        options.samplePhotos = samples;
        options.firstSample = previews.size();
        m.frame = previews.size();
        previews.push_back(buildSlide(slide, options, folder.file));
      }
      made.push_back(m);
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
  for (const Made& m : made) {
    if (interrupted()) return 130;
    const zt::raster::Bitmap32* frame = m.slide->name.empty() ? nullptr : &frames.at(m.frame);
    if (!m.slide->name.empty()) kept[m.target.parent_path()].insert(m.slide->name);
    removeLeftovers(m.target.parent_path());
    const std::string failed = writeFolderWhole(
        m.target, [&](const fs::path& part, std::string& why) { return writeTemplate(m, frame, root, part, why); });
    if (!failed.empty()) {
      std::fprintf(stderr, "%s\n", failed.c_str());
      status = 1;
    }
  }
  for (const auto& [folder, names] : kept) removeStaleFolders(folder, names, zt::engine::kTemplateFileName);
  const bool collages = std::any_of(folders.begin(), folders.end(),
                                    [](const SlideFolder& f) { return f.folder.rfind("Templates/Collages/", 0) == 0; });
  if (collages && !zt::platform::replaceFileContents((rootPath / kVersionFile).string(), kVersion).ok()) {
    std::fprintf(stderr, "%s: cannot be written\n", (rootPath / kVersionFile).string().c_str());
    status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bool withSamples = argc > 3 && std::string(argv[2]) == "--samples";
  const int first = withSamples ? 4 : 2;
  const std::optional<fs::path> start =
      startGenerator(argc, argv, first, "<program folder> [--samples <folder>] <description>...");
  if (!start) return 2;
  const fs::path& root = *start;
  // Media of the program folder are stored as its tails.
  ::setenv("ZENTAVO_HOME", root.c_str(), 1);
  const std::vector<std::string> samples = withSamples ? samplePhotos(argv[3]) : std::vector<std::string>{};

  return runDescribedWork(argv[0], [&] {
    const std::vector<SlideFolder> folders =
        readDescriptions(std::vector<std::string>(argv + first, argv + argc), root);
    if (const std::string missing = PreviewRenderer::checkSurfacelessEgl(); !missing.empty()) {
      std::fprintf(stderr, "%s: %s\n", argv[0], missing.c_str());
      return 1;
    }
    return makeTemplates(folders, root, samples, argv[0]);
  });
}
