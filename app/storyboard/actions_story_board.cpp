#include "app/storyboard/actions_story_board.h"

#include <QLabel>

#include <cmath>

#include "app/preview/actions_opengl.h"
#include "app/main/main_form.h"
#include "app/storyboard/time_line_stand_in.h"
#include "controls/widgets/posbar.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {

TActionsStoryBoard::TActionsStoryBoard(MainForm& form)
    : TController(form.context(), "ActionsStoryBoard"), form_(form) {
  form_.TimeLine->OnSelectFrame = [this](int index) { TimeLineSelectFrame(index); };
}

void TActionsStoryBoard::UpdateFrames() {
  const engine::TSlideContainer* show = form_.ActionsOpenGL ? form_.ActionsOpenGL->Show() : nullptr;
  FirstSlideEmpty = show == nullptr || show->Count() == 0 || (show->Count() == 1 && show->Get(0)->Count() == 0);
  UpdateAttachSlides();
}

void TActionsStoryBoard::UpdateAttachSlides() {
  const engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  const int frames = (show == nullptr || FirstSlideEmpty) ? 0 : show->Count();
  form_.TimeLine->SetFrameCount(frames);
  if (frames > 0 && form_.TimeLine->FrameIndex() < 0) form_.TimeLine->SelectFrame(0, false);
}

void TActionsStoryBoard::TimeLineOnSelect(bool /*TransitionMode*/) {
  const int index = form_.TimeLine->FrameIndex();
  if (index >= 0) TimeLineSelectFrame(index);
}

void TActionsStoryBoard::UpdateRatio() {
  const engine::TSlideContainer* show = form_.ActionsOpenGL ? form_.ActionsOpenGL->Show() : nullptr;
  const double aspect = show != nullptr ? show->GetAspect() : engine::AspectOfType(engine::kDefaultAspectType);
  controls::TTimeLineCore& t = form_.TimeLine->core();
  t.SetStoryBoardRatioX(int(std::nearbyint(aspect * 40)));
  t.SetStoryBoardRatioY(40);
}

void TActionsStoryBoard::TimeLineSelectFrame(int index) {
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr || show->Get(index) == nullptr || preview.Clock() == nullptr) return;
  show->SetSelectedSlide(index);
  show->updateSlideTime();
  const double begin = show->Get(index)->mBeginTime;
  preview.Clock()->SetTime(begin);
  form_.TrackBar->core().SetPosition(TrackBarPosition(begin, show->mAllTime.load(), form_.TrackBar->core().GetMin(),
                                                    form_.TrackBar->core().GetMax()));
  preview.RenderAndStop();
}

void TActionsStoryBoard::UpdateStatusBar() {
  const int frames = form_.TimeLine->FrameCount();
  const QString text = QString::fromUtf8("Слайдов: %1").arg(frames);
  if (form_.StatusPanel0->text() != text) form_.StatusPanel0->setText(text);
}

}  // namespace zt::app
