#pragma once
// The slide templates and collages controller: the per-user copies of the
// factory template folders (made at start-up and brought up to date from
// the section labels, never bringing back a template the user deleted), the
// browsers of the collages ("СЛАЙДЫ", six groups) and of the slide templates
// ("ШАБЛОНЫ"), and the commands that put a template's slide into the show
// ("Добавить в презентацию", a double click, a drop between cells) or delete
// a template, the preview of the chosen template on the player's place, the
// opening of a template in the slide editor (an extra last slide of the show
// while the editor is open) and the writing of a slide as a template.
// Everything runs on the UI thread.

#include <memory>
#include <string>
#include <vector>

#include "app/main/controller.h"

namespace zt {
class TAppDataManager;
}
namespace zt::engine {
class TSlide;
}
namespace zt::raster {
class Bitmap32;
}

namespace zt::app {

class MainForm;
class TThumbnailListView;

class TActionsTitles : public TController {
 public:
  static constexpr int kThumbnailWidth = 140;
  static constexpr int kThumbnailHeight = 110;

  explicit TActionsTitles(MainForm& form);
  ~TActionsTitles() override;

  void CopyToAppData();
  // From the section label of the sub-page Tag: the collages' or the slide
  // templates' factory folder copied again (nothing for the other labels).
  void CopyNewTemplatesToAppData(int Tag);
  // From a browser being filled: the same for its folder, once per run.
  void CopyNewTemplatesToAppData(const TThumbnailListView* Browser);
  // The ready slides of a group, the templates of a category.
  void ShowCollages(int Group);
  void ShowSlides(int Group);
  void UpdateButtons();
  // The template file chosen in the view (null: the template a new slide
  // template starts from); empty when none.
  std::string GetTemplateName(const TThumbnailListView* Browser) const;
  // The template's slide put at Index (-1: after the last slide; the
  // placeholder is filled); ForEdit appends it without a cell. True when
  // the slide was placed.
  bool PasteTemplate(TThumbnailListView* Browser, int Index, bool ForEdit);
  // What a template dropped between the timeline's cells at Index does.
  void DropOnTimeLine(TThumbnailListView* Browser, int Index);
  void DeleteTemplate(TThumbnailListView* Browser);

  // The chosen template's picture on the player's place, with the play
  // button for an animated one; a missing template clears the picture.
  void OnSelectPreview(TThumbnailListView* Browser);
  bool IsAnimationTemplate(const TThumbnailListView* Browser) const;
  // Plays (Play) or edits the chosen template of the view in the slide
  // editor; a null view is a new template. The show, the project's modified
  // flag and the player's time are as before afterwards. True when the
  // editor closed with its "Добавить в презентацию".
  bool EditTemplate(TThumbnailListView* Browser, bool Play);
  // Writes Slide as the template Name: a typed name becomes a folder of the
  // user's templates, an existing template file (saved again) is written in
  // place, only inside the data folder's templates; Preview (when not
  // empty) becomes its picture. A failed save keeps the template that was
  // there; false with the reason.
  bool SaveAsTemplate(const engine::TSlide& Slide, const std::string& Name, const raster::Bitmap32& Preview,
                      std::string& reason);
  // Whether the data folder's Folder holds a template Name (true for an
  // empty name); Folder may be written with "\\" or "/".
  bool IsFoundTemplate(const std::string& Name, const std::string& Folder) const;

  TAppDataManager& DataManager() { return *data_; }

  bool CollagesIsCopy = false;
  bool SlidesIsCopy = false;

 private:
  static std::string viewName(const TThumbnailListView* Browser);
  // The folder the view was filled from, with a final "/"; empty for none.
  std::string shownFolder(const TThumbnailListView* Browser) const;
  void fill(TThumbnailListView& view, int Category, const std::string& folder);
  // The slides browser filled again with its category, keeping its chosen
  // thumbnail and scroll position.
  void refillSlides();

  MainForm& form_;
  std::unique_ptr<TAppDataManager> data_;
};

}  // namespace zt::app
