#pragma once
// The show the editor's window tests open the editor on: two slides of 4 s
// with transitions of 1 s, each a background and a rectangle with one key
// frame, the second slide selected and its cell chosen.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/layers/layer_adding.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app::testing {

inline void fillTwoSlideShow(MainForm& form) {
  engine::TSlideContainer& show = *form.ActionsOpenGL->Show();
  {
    std::lock_guard lock(show);
    show.Clear();
    for (int i = 0; i < 2; ++i) {
      auto slide = std::make_unique<engine::TSlide>();
      slide->mTimeLength = 4;
      slide->mAnimationLength = 1;
      slide->Add(std::make_unique<engine::TLayerBackground>());
      show.Add(std::move(slide));
      ASSERT_NE(engine::AddRectangleLayer(show.Get(i), nullptr), nullptr);
    }
    show.updateSlideTime();
  }
  form.ActionsStoryBoard->FirstSlideEmpty = false;
  form.ActionsStoryBoard->UpdateAttachSlides();
  form.TimeLine->core().SelectFrame(1, true);
  show.SetSelectedSlide(1);
  form.ActionsOpenGL->UpdateTimer();
}

}  // namespace zt::app::testing
