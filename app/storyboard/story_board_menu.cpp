// The slide menu items' states, and the status bar's slide count.

#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <initializer_list>

#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/storyboard/actions_story_board.h"
#include "app/storyboard/story_board_texts.h"
#include "controls/widgets/timeline.h"

namespace zt::app {

namespace {

using Names = std::initializer_list<const char*>;

// Formats one or two ints; a format with a single conversion ignores b. snprintf cuts a result
// longer than 127 bytes and still ends it with a null.
std::string formatted(const char* format, int a, int b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

void TActionsStoryBoard::UpdateMenuItems() {
  const controls::TTimeLineCore& t = timeline();
  const int S = t.IsSelect();
  // isVisibleTo tells whether the panel would show along with the window, so minimising or hiding
  // the window itself does not change V.
  const bool V = form_.PanelMain->isVisibleTo(&form_);
  const bool T = t.GetEffectIndex() != -1;
  const int N = t.FrameList().Count();
  const int current = t.GetFrameIndex();
  const TCommandRegistry& items = form_.Commands();
  const auto enable = [&items](Names names, bool on) {
    for (const char* name : names) items.setEnabled(name, on);
  };
  const auto show = [&items](Names names, bool on) {
    for (const char* name : names) items.setVisible(name, on);
  };

  // Several selected cells can move from anywhere; a single one must have somewhere to go. With N
  // = 5 and current = 0, toFront is false and toBack can be true, since 0 < 4.
  const bool toFront = S > 1 || (S == 1 && current > 0 && V);
  const bool toBack = S > 1 || (S == 1 && current < N - 1 && V);
  enable({"ItemMoveSlides1"}, toFront);
  enable({"ItemMoveSlides2"}, toBack);
  enable({"ItemMoveSlides3"}, V && toFront);
  enable({"ItemMoveSlides4"}, V && toBack);
  enable({"ItemTimeLength1", "ItemTimeLength2", "ItemTransitionLength1", "ItemTransitionLength2", "ItemFitImage1",
          "ItemFitImage2", "ItemStretchImage1", "ItemStretchImage2", "ItemClearTransition", "ItemFadeTransition",
          "ItemAnimationMode"},
         S > 0 && V);
  enable({"ItemClearAnimation", "ItemFullscreen2", "ItemFullscreen3"}, S > 0);
  enable({"ItemSaveProject", "ItemSaveProjectAs", "ItemSettings", "ItemSettings1", "ItemProjectMusic", "ItemAddImages1",
          "ItemPasteEmpty1"},
         V);
  // The save items follow their buttons on the Create page.
  const struct {
    const char* item;
    const char* button;
  } saves[] = {{"ItemSaveDvd", "ButtonSave2"}, {"ItemSaveVideo", "ButtonSave1"}, {"ItemSaveToWeb", "ButtonSave3"}};
  for (const auto& save : saves) {
    // An item whose button is not found keeps its state. isEnabled is also false while a parent of
    // the button is disabled, which turns the item off.
    if (const auto* button = form_.findChild<QWidget*>(save.button)) enable({save.item}, V && button->isEnabled());
  }
  enable({"ItemFullscreen1", "ItemFitAll1", "ItemStretchAll1", "ItemFitAll2", "ItemStretchAll2"}, N > 0 && V);
  show({"ItemEditSlide2", "ItemStretchImage2", "ItemFitImage2", "SepItem1", "SepItem4", "ItemMoveSlides3",
        "ItemMoveSlides4", "ItemEdit", "ItemTimeLength2", "SepItem5", "ItemFullscreen3"},
       !T && V);
  // Counterpart of the set above: one set shows for a slide, the other for a transition, and with
  // V false both are hidden.
  show({"SepItem3", "ItemClearTransition", "ItemFadeTransition", "ItemAnimationMode", "ItemTransitionLength2"}, T && V);
}

void TActionsStoryBoard::UpdateStatusBar() {
  const controls::TTimeLineCore& t = timeline();
  const int count = t.FrameList().Count();
  const int current = t.GetFrameIndex();
  // The text depends on these two numbers alone, so an unchanged pair leaves the label untouched.
  if (count == LastCountSlides && current == LastSelectIndex) return;
  LastCountSlides = count;
  LastSelectIndex = current;
  std::string text;
  if (count == 0) {
    text = texts::kStatusNoSlides;
  } else if (current == -1) {
    text = formatted(texts::kStatusSlideCount, count);
  } else {
    // Cells count from 0 but the text counts from 1: current 2 among 7 cells gives the numbers 3
    // and 7.
    text = formatted(texts::kStatusSlideOf, current + 1, count);
  }
  form_.StatusPanel0->setText(QString::fromStdString(text));
}

}  // namespace zt::app
