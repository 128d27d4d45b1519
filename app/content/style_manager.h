#pragma once
// The style library: every style of the user's "Templates/Styles/" folder
// (the factory styles copied there at the first start, as the user may have
// changed them, and the user's own), loaded at start-up sorted by name,
// applied to slides whole or part by part onto single layers, and new styles
// made from a slide and stored in the user's folder.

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

class QWidget;

namespace zt::app {

class TFormStyleManager;
class TThumbnailListView;

// The styles' folder below the data folder, as stored.
inline constexpr std::string_view kStylesFolder = "Templates\\Styles\\";

class TStyleManager : public TController {
 public:
  explicit TStyleManager(AppContext& context);
  ~TStyleManager() override;

  // Loads the styles of the folder Folder below the data folder: each
  // sub-folder holding both "Preview.jpg" and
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

  // The part of the style named StyleName for StyleType onto the layer,
  // whichever of the 2D text, 3D text and shape parts its kind takes; false
  // for an unknown style or a layer no part fits.
  bool ApplyLayerStyle(engine::TSlide& Slide, int LayerIndex, int StyleType, const std::string& StyleName);

  // Makes a style named Name from Slide's layers and stores it in the data
  // folder's styles folder as Name/ with Preview (when given) as
  // "Preview.jpg": written into a new folder first and then put in place of
  // a style of that name, so a failed save changes nothing. A name that
  // cannot be a folder name (IsValidStyleName) writes nothing. True, with
  // the style listed, when stored.
  bool AddNewStyle(const std::string& Name, const engine::TSlide* Slide, const raster::Bitmap32* Preview);

  // The style picker over Owner (the main window when null): opened when
  // the timeline has cells, the show slides and a cell is selected, or, from
  // the slide editor with no cells, when the show has a current slide;
  // otherwise the user is told
  // there is no slide to style and 0 comes back. FromEditor: only the
  // current slide is to be styled; VisibleAll enables "Применить ко всем
  // слайдам". The picker's modal result (1 "Применить стиль", 11 "Отмена");
  // on 1 the project is marked modified. The picker stays until
  // ApplyStylesOk, or the next ShowStyleDialog.
  int ShowStyleDialog(bool RepaintAll, bool FromEditor, bool VisibleAll, QWidget* Owner = nullptr);
  // Applies the picker's chosen style (in the progress window with more than
  // 10 cells), renews the styled cells' pictures when NeedRepaint is set,
  // and frees the picker. Nothing without a picker and a chosen style.
  void ApplyStylesOk();
  // The picker from the slide editor: only the current slide is styled, no
  // timeline pictures renewed; 1 when a style was applied.
  int ShowEditorStyleDialog(QWidget* Owner);
  // The browser shows one picture per style in the list's order, captioned
  // with its name; nothing selected.
  void FillStylesView(TThumbnailListView& View) const;
  // FillStylesView on the open picker; its browser's Tag := Category.
  void ShowStyles(int Category);
  // Selects in the open picker the style the slide carries (names compared
  // ignoring case) and scrolls it into view; a slide without a style name
  // deselects.
  void SelectActiveSlide(const engine::TSlide* Slide);
  // Draws the current slide's timeline picture again.
  void UpdateTimeLinePreview();
  // The open picker (null when none).
  TFormStyleManager* picker() const { return picker_.get(); }

  // Set by the caller before a style is applied from the main window.
  bool NeedRepaint = false;
  std::vector<std::unique_ptr<engine::TSlideStyle>> SlideStyles;

 private:
  void fillFrom(const std::string& folder);
  bool applyPart(engine::TSlide* Slide, int LayerIndex, int StyleID, int part);

  std::string FStylePath;
  std::unique_ptr<TFormStyleManager> picker_;
};

}  // namespace zt::app
