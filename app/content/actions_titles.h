#pragma once
// The slide templates and collages controller: the per-user copies of the
// factory template folders (made at start-up and brought up to date from
// the section labels, never bringing back a template the user deleted), the
// browsers of the collages ("СЛАЙДЫ", six groups) and of the slide templates
// ("ШАБЛОНЫ"), and the commands that put a template's slide into the show
// ("Добавить в презентацию", a double click, a drop between cells) or delete
// a template. Everything runs on the UI thread.
//
// Opening a template in the slide editor, its preview on the page and
// saving a slide as a template are still to come: those operations only
// tell the context's call hook.

#include <memory>
#include <string>

#include "app/main/controller.h"

namespace zt {
class TAppDataManager;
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
  // The ready slides of a group, the templates of a category.
  void ShowCollages(int Group);
  void ShowSlides(int Group);
  void UpdateButtons();
  // The template file chosen in the view (null: the template a new slide
  // template starts from); empty when none.
  std::string GetTemplateName(const TThumbnailListView* Browser) const;
  // The template's slide put at Index (-1: after the last slide; the
  // placeholder is filled); ForEdit appends it without a cell.
  void PasteTemplate(TThumbnailListView* Browser, int Index, bool ForEdit);
  // What a template dropped between the timeline's cells at Index does.
  void DropOnTimeLine(TThumbnailListView* Browser, int Index);
  void DeleteTemplate(TThumbnailListView* Browser);

  void OnSelectPreview(TThumbnailListView* Browser) { called("OnSelectPreview", viewName(Browser)); }
  // Plays (Play) or edits the chosen template of the view; a null view is a
  // new template. True when the result is to be added to the show.
  bool EditTemplate(TThumbnailListView* Browser, bool Play) {
    called("EditTemplate", viewName(Browser) + (Play ? ",1" : ",0"));
    return false;
  }

  TAppDataManager& DataManager() { return *data_; }

  bool CollagesIsCopy = false;
  bool SlidesIsCopy = false;

 private:
  static std::string viewName(const TThumbnailListView* Browser);
  // The folder the view was filled from, with a final "/"; empty for none.
  std::string shownFolder(const TThumbnailListView* Browser) const;
  void fill(TThumbnailListView& view, int Category, const std::string& folder);

  MainForm& form_;
  std::unique_ptr<TAppDataManager> data_;
};

}  // namespace zt::app
