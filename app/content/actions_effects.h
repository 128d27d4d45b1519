#pragma once
// The effect templates controller: the page "Эффекты" (a browser of the
// effects of one category, "Все эффекты" listing every category) and the
// commands that animate photos with them: "Применить к слайду" (also a double
// click and a drop on a slide of the timeline) and "Случайные эффекты".
//
// Applying an effect rebuilds a slide from the effect's layers around the
// slide's photo; a slide with several photos becomes one slide per photo
// (after the user agrees), the first being the original slide. A slide
// without photos is never changed. Every change of slides runs under the
// show change protocol, released also when it fails. Everything runs on the
// UI thread.
//
// The effect's preview on the page and its opening in the slide editor are
// still to come: those two operations only tell the context's call hook.

#include <string>

#include "app/main/controller.h"

namespace zt::engine {
class TSlide;
}

namespace zt::app {

class MainForm;
class TThumbnailListView;

class TActionsEffects : public TController {
 public:
  static constexpr int kThumbnailWidth = 140;
  static constexpr int kThumbnailHeight = 110;

  explicit TActionsEffects(MainForm& form);

  // Fills the browser with the category's effects (0: all), deselected.
  void ShowEffects(int Category);
  void UpdateButtons();
  // The chosen effect's template file (a random one of the browser for a
  // null Browser); empty when there is none.
  std::string GetEffectName(const TThumbnailListView* Browser) const;
  // Index -1: the slides of the selected cells; else the slide at Index.
  void ApplyEffect(TThumbnailListView* Browser, int Index);
  // What an effect dropped on the timeline's slide cell Index does.
  void DropOnTimeLine(TThumbnailListView* Browser, int Index);
  void RandomEffects();

  void OnSelectPreview(TThumbnailListView* /*Browser*/) { called("OnSelectPreview"); }
  // Plays (Play) or edits the chosen effect; true when it is to be applied.
  bool EditEffect(TThumbnailListView* /*Browser*/, bool Play) {
    called("EditEffect", Play ? 1 : 0);
    return false;
  }

 private:
  // The slide at Index of the show gets a new settings copy of itself at
  // Index + 1 .. with a cell of its own; the copy.
  engine::TSlide* insertSettingsCopy(const engine::TSlide& Slide, int Index);

  MainForm& form_;
};

}  // namespace zt::app
