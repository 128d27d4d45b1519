#pragma once
// The main window of the tests and benches that drive the program's own
// windows with its real render threads: started as the program starts it,
// its show then replaced by the slides they make, with the storyboard and
// the timeline following and the first slide selected.

#include <functional>
#include <mutex>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/show/slide_container.h"

namespace zt::app::testing {

// Shows and activates the window; then `fill` puts the slides into the
// emptied show (under its lock); false when it says it could not.
inline bool startWithSlides(MainForm& form, const std::function<bool(engine::TSlideContainer&)>& fill) {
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

}  // namespace zt::app::testing
