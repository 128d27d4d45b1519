#include "app/storyboard/main_time_line.h"

#include <map>
#include <string>

#include "controls/widgets/storyboard_skin.h"
#include "controls/widgets/timeline.h"
#include "foundation/app_log.h"
#include "foundation/picture_utils.h"
#include "platform/shell/places.h"
#include "platform/ui/qt/qt_timers.h"

namespace zt::app {

namespace {

ui::TimerFactory& programTimers() {
  static ui::QtTimerFactory timers;
  return timers;
}

ui::TickClock& programClock() {
  static ui::SteadyTickClock clock;
  return clock;
}

std::string cellPicturePath(int scale, int group, int index) {
  return platform::programFolder() + "/Resources/Skin/" + (scale == 2 ? "2x/" : "") + "TimeLineEffects" +
         std::to_string(group) + "/" + std::to_string(index) + ".png";
}

std::array<controls::TBitmap32List, 3> readCellPictures(int scale) {
  std::array<controls::TBitmap32List, 3> lists;
  int missing = 0;
  for (int group = 1; group <= 3; ++group) {
    controls::TBitmap32List& list = lists[static_cast<std::size_t>(group - 1)];
    list.resize(static_cast<std::size_t>(controls::kTransitionCellCounts[group - 1]));
    for (int index = 0; index < static_cast<int>(list.size()); ++index) {
      raster::Bitmap32& picture = list[static_cast<std::size_t>(index)];
      if (!LoadPictureToBitmap32(&picture, cellPicturePath(scale, group, index), 0, 0).empty()) ++missing;
    }
  }
  if (missing > 0) {
    AppLog().LogW("Timeline: " + std::to_string(missing) + " transition cell pictures could not be read from " +
                  platform::programFolder() + "/Resources/Skin");
  }
  return lists;
}

}  // namespace

const std::array<controls::TBitmap32List, 3>& transitionCellPictures(int scale) {
  static std::map<int, std::array<controls::TBitmap32List, 3>> read;
  auto it = read.find(scale);
  if (it == read.end()) it = read.emplace(scale, readCellPictures(scale)).first;
  return it->second;
}

controls::TTimeLine* makeMainTimeLine(QWidget* parent) {
  auto* timeline = new controls::TTimeLine(programTimers(), programClock(), parent);
  timeline->setObjectName("TimeLine");
  controls::TTimeLineCore& t = timeline->core();
  controls::applyStoryBoardSkin(t, kMainSkinScale);
  // The arrow buttons show the pictures the skin gave the core.
  for (int i = controls::TTimeLineCore::ArrowLeft1; i <= controls::TTimeLineCore::ArrowRight3; ++i) {
    const auto which = static_cast<controls::TTimeLineCore::TArrowPicture>(i);
    timeline->SetArrowPicture(which, t.GetArrowPicture(which));
  }
  t.HintAddFrame = "Перетащите фото сюда";
  t.HintStarButton = "Редактировать слайд";
  t.HintTextButton = "Выбрать звуки для слайда";
  t.HintDuration = "Время слайда";
  t.HintEffectDuration = "Время перехода";
  t.HintMusic = "Дважды кликните для добавления музыки";
  return timeline;
}

void showTransitionCellPictures(controls::TTimeLine& timeline) {
  controls::TTimeLineCore& t = timeline.core();
  const auto& cells = transitionCellPictures(kMainSkinScale);
  t.EffectBitmaps1 = &cells[0];
  t.EffectBitmaps2 = &cells[1];
  t.EffectBitmaps3 = &cells[2];
  t.InvalidateComponent(false);
}

}  // namespace zt::app
