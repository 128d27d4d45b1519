#pragma once
// A timeline core on fakes: manual timers and clock, the fixed-width text
// painter, its own scroll bar, a pointer the test moves and a count of
// repaints.

#include <memory>

#include "controls/widgets/image_scroll_bar_core.h"
#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/timeline_core.h"
#include "fixed_text_painter.h"
#include "platform/ui/manual_timers.h"

namespace zt::controls::testing {

struct TimelineFixture {
  ui::ManualTimers timers{1000};
  FixedTextPainter text;
  TImageScrollBarCore bar{timers, [] { return Point{-1, -1}; }, nullptr};
  Point mouse{-1, -1};
  int repaints = 0;
  TTimeLineCore timeline{TTimeLineServices{timers, timers, text, bar, [this] { return mouse; }, [this] { ++repaints; }}};

  TStoryBoardBlock& block() { return *timeline.StoryBoard(); }

  // Appends n frames (durations 4000 / 2000).
  void addFrames(int n) {
    for (int i = 0; i < n; ++i) timeline.AddFrame(std::make_unique<TFrame>(&timeline.FrameList()));
  }
  TMusicTrack* addTrack(std::int64_t length, const char* name = "/music/song.mp3") {
    auto t = std::make_unique<TMusicTrack>(&timeline.TrackList());
    t->FileName = name;
    t->Duration = length;
    t->CutEnd = length;
    TMusicTrack* raw = t.get();
    timeline.TrackList().AddTrack(std::move(t));
    return raw;
  }
};

}  // namespace zt::controls::testing
