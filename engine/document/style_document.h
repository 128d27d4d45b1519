#pragma once
// A slide style: a named look made of template layers, one per role (2D and
// 3D title, subtitle and text, a shape fill and a background), each with one
// key frame carrying the style's key-frame values. A style lives in a folder
// of its own as "Style.stlzv" beside its "Preview.jpg" and copies of the
// media its fills use: files of the program folder are stored as tails of
// it ("\Textures\wood.jpg"), any other as its number in the style's media
// list and its extension ("0.jpg"), copied into the folder.
//
// The document is a container holding one element tree: root "ZentavoPRO",
// "SlideStyle" with "StyleName", "SlideText" (the three 2D roles), "Slide3DText"
// (the three 3D roles), "BackGround" and "ShapeStyle". Reading trusts
// nothing: every value is checked against its range, and a missing or
// damaged part keeps its defaults.

#include <memory>
#include <string>
#include <string_view>

#include "engine/document/document_paths.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"

namespace zt::engine {

inline constexpr std::string_view kStyleRootName = "ZentavoPRO";
inline constexpr std::string_view kStyleFileName = "Style.stlzv";
inline constexpr std::string_view kStylePreviewName = "Preview.jpg";

class TSlideStyle {
 public:
  // Every template layer with its defaults and one key frame.
  TSlideStyle();
  TSlideStyle(const TSlideStyle&) = delete;
  TSlideStyle& operator=(const TSlideStyle&) = delete;
  virtual ~TSlideStyle();

  std::string StyleName;
  // The full path of the style's "Preview.jpg"; empty when it has none.
  std::string PreviewPath;

  TOrvLayerBackground& StyleBackGround() { return *FBackGround; }
  TOrvLayer3DText& Style3DTitle() { return *F3DTitle; }
  TOrvLayer3DText& Style3DSubtitle() { return *F3DSubtitle; }
  TOrvLayer3DText& Style3DText() { return *F3DText; }
  TOrvLayerText& StyleTitle() { return *FTitle; }
  TOrvLayerText& StyleSubtitle() { return *FSubtitle; }
  TOrvLayerText& StyleText() { return *FText; }
  TOrvLayerRectangle& StyleShape() { return *FShape; }
  const TOrvLayerBackground& StyleBackGround() const { return *FBackGround; }
  const TOrvLayer3DText& Style3DTitle() const { return *F3DTitle; }
  const TOrvLayer3DText& Style3DSubtitle() const { return *F3DSubtitle; }
  const TOrvLayer3DText& Style3DText() const { return *F3DText; }
  const TOrvLayerText& StyleTitle() const { return *FTitle; }
  const TOrvLayerText& StyleSubtitle() const { return *FSubtitle; }
  const TOrvLayerText& StyleText() const { return *FText; }
  const TOrvLayerRectangle& StyleShape() const { return *FShape; }

  // Sets PreviewPath to the file when it exists.
  void LoadPreviewImage(const std::string& Path);

  // Writes the document at FileName (its folder must exist) and copies the
  // style's media beside it. False, with a document already there kept,
  // for a blank name or when the document or a copy could not be written.
  bool SaveSlideStyleXML(const std::string& FileName) const;
  // Reads the document at FileName, its media looked up from its folder.
  // The templates start from their defaults; whatever cannot be read keeps
  // them. False (with a warning in the log) when the document could not be
  // read as a whole; the file is never changed.
  bool LoadSlideStylecXML(const std::string& FileName);

 private:
  void resetTemplates();

  std::unique_ptr<TOrvLayerBackground> FBackGround;
  std::unique_ptr<TOrvLayer3DText> F3DTitle;
  std::unique_ptr<TOrvLayer3DText> F3DSubtitle;
  std::unique_ptr<TOrvLayer3DText> F3DText;
  std::unique_ptr<TOrvLayerText> FTitle;
  std::unique_ptr<TOrvLayerText> FSubtitle;
  std::unique_ptr<TOrvLayerText> FText;
  std::unique_ptr<TOrvLayerRectangle> FShape;
};

// The stored form of a style's media path: PackTemplateFilePath with the
// style's media list.
std::string StoreStyleMediaPath(const std::string& Path, TTemplateFileList* MediaList);
// The file a stored media name of the style in StyleFolder means: kept when
// empty, a generated picture ("*...") or an existing file; else the program
// folder + the name, the style folder + the name, or the style folder + its
// bare file name, whichever exists first; else kept.
std::string ResolveStyleMediaPath(const std::string& Name, const std::string& StyleFolder);

}  // namespace zt::engine
