#pragma once
// The style library: every style of the program's and the user's
// "Templates/Styles/" folders, loaded at start-up in folder order (the
// program's first, each sorted by name), applied to slides whole or part by
// part onto single layers, and new styles made from a slide and stored in
// the user's folder.

#include <memory>
#include <string>
#include <vector>

#include "app/main/controller.h"
#include "engine/document/style_document.h"

namespace zt::engine {
class TSlide;
}  // namespace zt::engine
namespace zt::raster {
class Bitmap32;
}  // namespace zt::raster

namespace zt::app {

// The styles' folder below the program and the data folder, as stored.
inline constexpr std::string_view kStylesFolder = "Templates\\Styles\\";

class TStyleManager : public TController {
 public:
  explicit TStyleManager(AppContext& context);
  ~TStyleManager() override;

  // Loads the styles of the folders Folder below the program folder and the
  // data folder: each sub-folder holding both "Preview.jpg" and
  // "Style.stlzv" gives a style, listed also when its document cannot be
  // read (with its defaults and its folder's name; the file is left as it
  // is). Nothing without
  // the show or with an empty Folder.
  void StartFillStyles(const std::string& Folder);
  // Empties the list and loads again from LastStylePath.
  void ReloadStyles();
  void ClearAllStyles();
  int StylesCount() const { return int(SlideStyles.size()); }
  // The first style whose name equals StyleNameValue exactly; -1 when none.
  int FindStyleByName(const std::string& StyleNameValue) const;
  const std::string& LastStylePath() const { return FStylePath; }

  // The style at StyleIndex onto the whole slide; false for an index outside
  // the list or no slide.
  bool ApplyStyle(int StyleIndex, engine::TSlide* Slide);
  // One part of style StyleID onto layer LayerIndex of Slide, under the
  // show's lock; true when applied. The text functions take StyleType 0, 1
  // and 2, the shape function only 0. The slide is not marked styled.
  bool ApplyUserText_ByLayerDefault(engine::TSlide* Slide, int LayerIndex, int StyleID, int StyleType);
  bool ApplyUser3DText_ByLayerDefault(engine::TSlide* Slide, int LayerIndex, int StyleID, int StyleType);
  bool ApplyUserShape_ByLayerDefault(engine::TSlide* Slide, int LayerIndex, int StyleID, int StyleType);

  // Makes a style named Name from Slide's layers and stores it in the data
  // folder's styles folder as Name/ with Preview (when given) as
  // "Preview.jpg": written into a new folder first and then put in place of
  // a style of that name, so a failed save changes nothing. A name that
  // cannot be a folder name (IsValidStyleName) writes nothing. True, with
  // the style listed, when stored.
  bool AddNewStyle(const std::string& Name, const engine::TSlide* Slide, const raster::Bitmap32* Preview);

  // The style dialog; 1 when a style is to be applied.
  int ShowStyleDialog(int Mode, int Page, int Apply) {
    called("ShowStyleDialog", std::to_string(Mode) + "," + std::to_string(Page) + "," + std::to_string(Apply));
    return 0;
  }
  void ApplyStylesOk() { called("ApplyStylesOk"); }

  // Set by the caller before a style is applied from the main window.
  bool NeedRepaint = false;
  std::vector<std::unique_ptr<engine::TSlideStyle>> SlideStyles;

 private:
  void fillFrom(const std::string& folder);
  bool applyPart(engine::TSlide* Slide, int LayerIndex, int StyleID, int part);

  std::string FStylePath;
};

}  // namespace zt::app
