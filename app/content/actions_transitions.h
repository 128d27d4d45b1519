#pragma once
// The transitions controller: the page "Переходы" with its four lazily
// filled browsers (Standard, 3D, Gradient, Dual; their Tag is the browser
// group 1..4), the commands that put transitions on slides (a double click
// or "Применить ко всем", a drop on a transition cell, "Случайные переходы",
// "Убрать эффект", "Эффект растворения", the easing items of "Тип
// анимации"), and the short preview that plays one transition in the main
// preview and stops the player when it is over.
//
// A preview from a browser lends the chosen transition to the slide under
// the timeline's selection; whatever ends it (its own end, the player's end
// of show, the position bar, a command) gives the slide back its own kind
// and mask, so a preview never changes the project. Every write to a
// slide's transition fields happens under the show's lock, which the render
// thread takes to read them. Everything runs on the UI thread.

#include <QTimer>

#include <string>

#include "app/content/transition_helpers.h"
#include "app/main/controller.h"
#include "engine/scene/slide_animation.h"

namespace zt::engine {
class TSlide;
class TSlideContainer;
}  // namespace zt::engine

namespace zt::app {

class MainForm;
class TThumbnailListView;

class TActionsTransitions : public TController {
 public:
  static constexpr int kPlayTransitionsInterval = 55;
  static constexpr int kThumbnailWidth = 113;
  static constexpr int kThumbnailHeight = 85;
  // The timer's Tag until the first tick of a preview.
  static constexpr int kPreviewStarting = 1;
  static constexpr int kAnimationModeCount = 6;

  explicit TActionsTransitions(MainForm& form);
  ~TActionsTransitions() override;

  // Group 0..3 fills that browser on its first showing, presses its page
  // button and selects Index (-1: nothing) in it; any Group sets the page.
  void ShowPage(int Group, int Index);
  void UpdateButtons();

  // Frame Index (-1: the selected slides) or, ForAll, every slide gets the
  // transition selected on the active page. Nothing without a selected
  // thumbnail or for an Index past the last cell.
  void ApplyTransition(int Index, bool ForAll);
  // What a thumbnail dropped on the timeline's transition cell Index does.
  void DropOnTimeLine(int Index);
  void ClearTransitions(bool SimpleFade);
  void RandomTransitions();
  void UpdateAnimationModeMenu();
  void SetAnimationMode(int Tag);

  // The slide's own transition (a transition cell chosen on the timeline).
  void PlayTransition(int IndexStoryBoard);
  // The transition of browser Group's item Index on the selected slide.
  void PlayTransition(int Group, int Index);
  void StopTransition();
  void RestoreTransition();
  void OnPlayTransitionsTimer();
  bool TransitionPreviewRuns() const { return PlayTransitionsTimer.isActive(); }

  QTimer PlayTransitionsTimer;
  int PlayTransitionsTimerTag = 0;
  bool UpdatingComponents = false;
  double PlaySlideTime = 0;
  bool PlayFromStoryBoard = false;
  engine::TSlide* PreviosSlide = nullptr;
  TTransitionInfo PreviosAnimation;

 private:
  TThumbnailListView* browser(int Group) const;
  engine::TSlideContainer* show() const;
  // The slide's own kind and mask back, under the lock, when it is still
  // one of the show's slides.
  void putBack();
  // Hourglass off, timeline repainted, project modified: the end of every
  // command that changes slides.
  void afterChange();

  MainForm& form_;
  engine::TSlideAnimation previousKind_ = engine::saEmpty;
  int previousMask_ = -1;
};

// Appends folder + "1.png", "2.png" … while the next file exists, each
// fitted into the browser's thumbnails, then spreads the columns.
void FillTransitionBrowser(TThumbnailListView& Browser, const std::string& Folder);

}  // namespace zt::app
