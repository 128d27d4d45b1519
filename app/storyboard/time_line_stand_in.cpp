/*
 * Sets up the timeline control with its skin, pictures and hints, and translates between the
 * core's frames and plain indexes. Events from the core arrive as frame pointers and leave through
 * OnSelectFrame as positions in the frame list.
 */
#include "app/storyboard/time_line_stand_in.h"

#include "controls/widgets/storyboard_skin.h"
#include "platform/ui/qt/qt_timers.h"

namespace zt::app {

namespace {

// Made on first use and shared by all instances; as a static it outlives a widget destroyed before
// the program's exit.
ui::TimerFactory& programTimers() {
  static ui::QtTimerFactory timers;
  return timers;
}

ui::TickClock& programClock() {
  static ui::SteadyTickClock clock;
  return clock;
}

}  // namespace

TTimeLineStandIn::TTimeLineStandIn(QWidget* parent) : controls::TTimeLine(programTimers(), programClock(), parent) {
  setObjectName("TimeLine");
  controls::TTimeLineCore& t = core();
  controls::applyStoryBoardSkin(t, 1);
  // The arrow buttons show the pictures the skin gave the core.
  for (int i = controls::TTimeLineCore::ArrowLeft1; i <= controls::TTimeLineCore::ArrowRight3; ++i) {
    const auto which = static_cast<controls::TTimeLineCore::TArrowPicture>(i);
    SetArrowPicture(which, t.GetArrowPicture(which));
  }
  t.HintAddFrame = "Перетащите фото сюда";
  t.HintStarButton = "Редактировать слайд";
  t.HintTextButton = "Выбрать звуки для слайда";
  t.HintDuration = "Время слайда";
  t.HintEffectDuration = "Время перехода";
  t.HintMusic = "Дважды кликните для добавления музыки";
  t.SetOnSelectFrame([this](controls::TFrame* frame) {
    // Looked up when the event comes, because positions shift as frames are added or removed. A
    // frame not in the list raises nothing.
    const int index = core().FrameList().IndexOf(frame);
    if (index >= 0 && OnSelectFrame) OnSelectFrame(index);
  });
}

void TTimeLineStandIn::SetFrameCount(int count) {
  controls::TTimeLineCore& t = core();
  if (count < 0) count = 0;
  // The lock spans both loops, of which at most one runs: going from 5 to 3 deletes frames 4 and
  // 3.
  t.LockOnChange();
  while (t.FrameList().Count() > count) t.DelFrame(t.FrameList().Count() - 1);
  while (t.FrameList().Count() < count) t.AddFrame(std::make_unique<controls::TFrame>(&t.FrameList()));
  t.UnlockOnChange();
}

void TTimeLineStandIn::SelectFrame(int index, bool raiseEvent) {
  controls::TTimeLineCore& t = core();
  // This branch ignores raiseEvent.
  if (index < 0 || index >= t.FrameList().Count()) {
    t.DeselectAll(-1);
    t.SetFrameIndex(-1);
    return;
  }
  t.SelectFrame(index, raiseEvent);
}

}  // namespace zt::app
