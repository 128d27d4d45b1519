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

  // True while the show holds only the empty slide of a new project.
  bool FirstSlideEmpty() const;
  // One timeline frame per slide of the show (none for the placeholder).
  void UpdateFrames();
  // The timeline's select event: the player goes to the slide's start.
  void TimeLineSelectFrame(int index);
  void UpdateStatusBar();
  void UpdateRatio() {}
  void UpdateTime() { UpdateFrames(); }

 private:
  MainForm& form_;
};

}  // namespace zt::app
