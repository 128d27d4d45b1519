/*
 * Builds the main window's timeline and supplies the transition cell pictures, which live in one
 * process-wide cache per skin scale. makeMainTimeLine sets up the control without those pictures;
 * showTransitionCellPictures later lends it pointers into the cache and a callback that fills one
 * entry at a time. transitionCellPictures fills the same cache in one go, so a picture read by
 * either path is not read again.
 */
#include "app/storyboard/main_time_line.h"

#include <array>
#include <map>
#include <string>
#include <vector>

#include "controls/widgets/storyboard_skin.h"
#include "controls/widgets/timeline.h"
#include "foundation/app_log.h"
#include "foundation/picture_utils.h"
#include "platform/shell/places.h"
#include "platform/ui/qt/qt_timers.h"

namespace zt::app {

namespace {

// One factory serves every timeline made here; as a function-local static it is built on first use
// and outlives the call that hands it out.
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

// The cell pictures of one skin scale, each read when first needed.
struct CellPictures {
  explicit CellPictures(int scale) : scale(scale) {
    for (std::size_t group = 0; group < lists.size(); ++group) {
      // Full size from the start, so an entry's place is its picture index and filling one never
      // moves the others.
      lists[group].resize(static_cast<std::size_t>(controls::kTransitionCellCounts[group]));
      tried[group].assign(lists[group].size(), false);
    }
  }
  // Reads the picture unless it was tried; a group or index out of range
  // reads nothing.
  void need(int group, int index) {
    if (group < 1 || group > int(lists.size())) return;
    // Groups count from 1 and lists from 0: group 3 uses lists[2].
    const auto g = static_cast<std::size_t>(group - 1);
    if (index < 0 || index >= int(lists[g].size()) || tried[g][std::size_t(index)]) return;
    // Marked before reading, so a picture that fails is logged once and not tried again at every
    // later request.
    tried[g][std::size_t(index)] = true;
    const std::string path = cellPicturePath(scale, group, index);
    if (!LoadPictureToBitmap32(&lists[g][std::size_t(index)], path, 0, 0).empty()) {
      AppLog().LogW("Timeline: the transition cell picture " + path + " could not be read");
    }
  }
  int scale;
  std::array<controls::TBitmap32List, 3> lists;
  std::array<std::vector<bool>, 3> tried;
};

CellPictures& cellPictures(int scale) {
  static std::map<int, CellPictures> pictures;
  // A map node stays where it is when other scales are added, which keeps the list pointers and
  // the captured reference in showTransitionCellPictures valid. The first scale is the key, the
  // second the constructor argument, used just when the key is new.
  return pictures.try_emplace(scale, scale).first->second;
}

}  // namespace

const std::array<controls::TBitmap32List, 3>& transitionCellPictures(int scale) {
  CellPictures& pictures = cellPictures(scale);
  for (int group = 1; group <= int(pictures.lists.size()); ++group) {
    for (int index = 0; index < controls::kTransitionCellCounts[group - 1]; ++index) pictures.need(group, index);
  }
  return pictures.lists;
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
  CellPictures& pictures = cellPictures(kMainSkinScale);
  t.EffectBitmaps1 = &pictures.lists[0];
  t.EffectBitmaps2 = &pictures.lists[1];
  t.EffectBitmaps3 = &pictures.lists[2];
  t.OnEffectBitmapNeeded = [&pictures](int group, int index) { pictures.need(group, index); };
  t.InvalidateComponent(false);
}

}  // namespace zt::app
