#pragma once
// The effect templates of the program folder and what applying one does to
// a slide, without a window.
//
// An effect is a folder "Templates/Effects/<category folder>/<name>/" of the
// program folder holding "Template.tmplm" (a slide template) and
// "Preview.jpg"; a folder without either is no effect. Category 1..3 is one
// category folder; category 0 ("Все эффекты") lists every category's effects.
//
// The photos of a slide are the distinct picture files of its photo layers
// (engine::IsPhotoLayer) in layer order, each as the real path its texture
// was registered with, taken once and only when the file exists.

#include <string>
#include <vector>

namespace zt::engine {
class TSlide;
}

namespace zt::app {

inline constexpr int kEffectCategoryCount = 3;
inline constexpr char kEffectTemplateFile[] = "Template.tmplm";
inline constexpr char kEffectPreviewFile[] = "Preview.jpg";
// The picture an effect shows when opened alone.
inline constexpr char kEffectSamplePicture[] = "Resources/Effects.jpg";

// "Templates/Effects/00n. Categoryn/" for 1..3; empty for any other.
std::string EffectCategoryFolder(int Category);

struct TEffectEntry {
  std::string caption;  // the effect folder's name
  std::string folder;   // its full path, with a final "/"
};

// The effects a category shows, in name order (category 0: category by
// category); empty for an unknown category or missing folders.
std::vector<TEffectEntry> ListEffects(const std::string& programFolder, int Category);

// The template file of the effect captioned Caption in category Tag: for
// 1..3 in that category's folder; for 0 in the first of the three category
// folders that has it, else the bare "<Caption>/Template.tmplm" (which is
// no file). Empty for another Tag or an empty caption.
std::string EffectFileName(const std::string& programFolder, int Tag, const std::string& Caption);

// Fills Paths (nothing without it) with the slide's photos; empty for no
// slide.
void ExtractImagesPath(const engine::TSlide* Slide, std::vector<std::string>* Paths);

// Rebuilds Dst from the effect's layers around one photo: nothing unless
// both slides are given and ImageFile exists. Dst keeps its duration,
// transition, easing, sound, style marks and preview; its layers become
// copies of the effect's, every photo layer shows ImageFile, and the slide
// is marked as made by an effect. The caller holds the show's lock.
void CopyEffectSlide(engine::TSlide* Dst, const engine::TSlide* EffectSlide, const std::string& ImageFile);

// Every photo layer of Slide shows ImageFile (its geometry made for the
// picture when it loaded); the number of layers that took it.
int ShowPictureInPhotoLayers(engine::TSlide* Slide, const std::string& ImageFile);

}  // namespace zt::app
