#pragma once
// The slide templates and collages controller; its own work is still to
// come. Its operations are the ones the ready-slides and templates pages
// call; each tells the context's call hook that it ran.

#include <string>

#include "app/main/controller.h"

namespace zt::app {

class TThumbnailListView;

class TActionsTitles : public TController {
 public:
  explicit TActionsTitles(AppContext& context) : TController(context, "ActionsTitles") {}
  void CopyToAppData() {}
  void CopyNewTemplatesToAppData() { called("CopyNewTemplatesToAppData"); }
  // The ready slides of a group, the templates of a group.
  void ShowCollages(int Group) { called("ShowCollages", Group); }
  void ShowSlides(int Group) { called("ShowSlides", Group); }
  void OnSelectPreview(TThumbnailListView* Browser) { called("OnSelectPreview", viewName(Browser)); }
  // Plays (Play) or edits the chosen template of the view; a null view is a
  // new template. True when the result is to be added to the show.
  bool EditTemplate(TThumbnailListView* Browser, bool Play) {
    called("EditTemplate", viewName(Browser) + (Play ? ",1" : ",0"));
    return false;
  }
  void PasteTemplate(TThumbnailListView* Browser, int Index, bool /*Replace*/) {
    called("PasteTemplate", viewName(Browser) + "," + std::to_string(Index));
  }
  void DeleteTemplate(TThumbnailListView* Browser) { called("DeleteTemplate", viewName(Browser)); }

 private:
  static std::string viewName(const TThumbnailListView* Browser);
};

}  // namespace zt::app
