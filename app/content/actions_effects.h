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
// The chosen effect's picture is previewed on the player's place; played or
// opened in the slide editor, the effect is an extra last slide of the show
// showing the sample picture while the editor is open.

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

  void OnSelectPreview(TThumbnailListView* Browser);
  bool IsAnimationEffect(const TThumbnailListView* Browser) const;
  // The chosen effect's slide appended to the show without a cell, its
  // photos showing the sample picture; true when it was appended.
  bool PasteEffect(TThumbnailListView* Browser);
  // Plays (Play) or edits the chosen effect in the slide editor; the show
  // and the project's modified flag are as before afterwards. True when it
  // is to be applied.
  bool EditEffect(TThumbnailListView* Browser, bool Play);

 private:
  // The slide at Index of the show gets a new settings copy of itself at
  // Index + 1 .. with a cell of its own; the copy.
  engine::TSlide* insertSettingsCopy(const engine::TSlide& Slide, int Index);

  MainForm& form_;
};

}  // namespace zt::app
