#pragma once
// The storyboard's part in the preview so far: the timeline's frames follow
// the show's slides, a selected frame seeks the player to its slide, and the
// placeholder show of a new project counts as empty.

#include "app/main/controller.h"

namespace zt::app {

class MainForm;

class TActionsStoryBoard : public TController {
 public:
  explicit TActionsStoryBoard(MainForm& form);

  // Notes whether the show holds only the placeholder (one slide without
  // layers), then UpdateAttachSlides.
  void UpdateFrames();
  // One timeline frame per slide of the show (none for the placeholder).
  void UpdateAttachSlides();
  // The timeline's select event: the player goes to the slide's start.
  void TimeLineSelectFrame(int index);
  // A selection on the timeline: the player goes to the selected slide.
  void TimeLineOnSelect(bool TransitionMode);
  void UpdateStatusBar();
  // The timeline's cells take the show's proportions.
  void UpdateRatio();
  void UpdateTime() { UpdateFrames(); }

  // The show holds only the placeholder slide of a new project.
  bool FirstSlideEmpty = true;

 private:
  MainForm& form_;
};

}  // namespace zt::app
