#pragma once
// The main window of the bench programs that drive the program's own
// windows: started as the program starts it, its show then replaced by the
// slides a bench makes, with the storyboard and the timeline following and
// the first slide selected.

#include <functional>
#include <mutex>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/show/slide_container.h"

namespace zt::bench {

// Shows and activates the window; then `fill` puts the slides into the
// emptied show (under its lock); false when it says it could not.
inline bool startWithSlides(app::MainForm& form, const std::function<bool(engine::TSlideContainer&)>& fill) {
  form.show();
  form.FormActivate();
  form.TimerOnActivateTimer();
  engine::TSlideContainer& show = *form.ActionsOpenGL->Show();
  {
    std::lock_guard lock(show);
    show.Clear();
    if (!fill(show)) return false;
    show.updateSlideTime();
  }
  form.ActionsStoryBoard->FirstSlideEmpty = false;
  form.ActionsStoryBoard->UpdateAttachSlides();
  form.TimeLine->core().SelectFrame(0, false);
  return true;
}

}  // namespace zt::bench
