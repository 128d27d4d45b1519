/*
 * Finds effect templates on disk and rebuilds a slide around one photo. A category number leads to
 * a folder, the folder to caption and path pairs, and a caption back to a template file; the
 * caller turns that file into a slide and hands it to CopyEffectSlide. Listing and lookup keep no
 * state and read the disk on each call. ExtractImagesPath reads paths from the engine's global
 * texture table and yields nothing while its slot 0 is empty.
 */
#include "app/content/effect_templates.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/layers/layer_kinds.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "foundation/folder_helpers.h"
#include <GL/gl.h>

namespace zt::app {

namespace {

// The error_code overload does not throw: a missing or unreachable path is simply no file.
bool isFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The effects of one category folder.
void listCategory(const std::string& folder, std::vector<TEffectEntry>& out) {
  std::vector<std::string> names;
  // A folder that cannot be listed adds nothing and leaves out as it was, so a walk over several
  // categories goes on with the next one.
  if (!ListFolder(folder, &names, nullptr, false)) return;
  for (const std::string& name : names) {
    const std::string effect = folder + name + "/";
    if (isFile(effect + kEffectTemplateFile) && isFile(effect + kEffectPreviewFile)) out.push_back({name, effect});
  }
}

}  // namespace

std::string EffectCategoryFolder(int Category) {
  static const char* const folders[kEffectCategoryCount] = {"Templates/Effects/001. Category1/",
                                                            "Templates/Effects/002. Category2/",
                                                            "Templates/Effects/003. Category3/"};
  // Categories count from 1 and the array from 0, so 3 takes folders[2]. The range test comes
  // before the index is used.
  return Category >= 1 && Category <= kEffectCategoryCount ? folders[Category - 1] : std::string();
}

std::vector<TEffectEntry> ListEffects(const std::string& programFolder, int Category) {
  std::vector<TEffectEntry> effects;
  if (Category == 0) {
    // Every category folder under Templates/Effects, in name order.
    const std::string root = programFolder + "/Templates/Effects/";
    std::vector<std::string> categories;
    if (!ListFolder(root, &categories, nullptr, false)) return effects;
    for (const std::string& category : categories) listCategory(root + category + "/", effects);
  } else if (Category >= 1 && Category <= kEffectCategoryCount) {
    listCategory(programFolder + "/" + EffectCategoryFolder(Category), effects);
  }
  return effects;
}

std::string EffectFileName(const std::string& programFolder, int Tag, const std::string& Caption) {
  if (Caption.empty()) return {};
  const std::string name = Caption + "/" + kEffectTemplateFile;
  // The path is built without looking at the disk: Tag 2 and "Frame" give ".../002.
  // Category2/Frame/Template.tmplm" whether or not it exists.
  if (Tag >= 1 && Tag <= kEffectCategoryCount) return programFolder + "/" + EffectCategoryFolder(Tag) + name;
  if (Tag != 0) return {};
  // A caption present in categories 1 and 3 resolves to category 1, as the search ends at the
  // first hit.
  for (int category = 1; category <= kEffectCategoryCount; ++category) {
    const std::string file = programFolder + "/" + EffectCategoryFolder(category) + name;
    if (isFile(file)) return file;
  }
  return name;
}

void ExtractImagesPath(const engine::TSlide* Slide, std::vector<std::string>* Paths) {
  if (Paths == nullptr) return;
  Paths->clear();
  if (Slide == nullptr || !engine::TEXTURES[0]) return;
  for (int i = 0; i < Slide->Count(); ++i) {
    const engine::TLayer* layer = Slide->GetItems(i);
    // This test must precede the static_cast, which checks nothing at run time.
    if (!engine::IsPhotoLayer(layer)) continue;
    const auto* image = static_cast<const engine::TLayerImage*>(layer);
    if (image->mTextureId.ID == engine::kNoTextureID) continue;
    // The path the texture was registered with, never its lower-cased key:
    // on this system letter case tells files apart.
    const std::string path = engine::TEXTURES[0]->getPath(image->mTextureId);
    if (path.empty() || !isFile(path)) continue;
    // The linear search keeps the order of first use: layers showing a, b, a give a, b.
    if (std::find(Paths->begin(), Paths->end(), path) == Paths->end()) Paths->push_back(path);
  }
}

void CopyEffectSlide(engine::TSlide* Dst, const engine::TSlide* EffectSlide, const std::string& ImageFile) {
  // Everything is checked before Clear, so a missing picture leaves Dst untouched.
  if (Dst == nullptr || EffectSlide == nullptr || !isFile(ImageFile)) return;
  Dst->Clear();
  Dst->Copy(*EffectSlide, false, true);
  // Runs after Copy because it walks the layers Dst has just received from the effect.
  ShowPictureInPhotoLayers(Dst, ImageFile);
  Dst->mIsEffectApply = true;
}

int ShowPictureInPhotoLayers(engine::TSlide* Slide, const std::string& ImageFile) {
  int shown = 0;
  // The null test sits in the loop condition, so a null slide returns 0.
  for (int i = 0; Slide != nullptr && i < Slide->Count(); ++i) {
    engine::TLayer* layer = Slide->GetItems(i);
    if (!engine::IsPhotoLayer(layer)) continue;
    auto* image = static_cast<engine::TLayerImage*>(layer);
    if (image->loadImage(ImageFile, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE)) {
      // Geometry is remade only after a successful load, because it depends on the loaded picture;
      // a layer whose load fails is not counted.
      image->createGeometry(false);
      ++shown;
    }
  }
  return shown;
}

}  // namespace zt::app
