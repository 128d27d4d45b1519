// One repaint of the storyboard timeline in a control 1600 x 160 pixels with
// the program's skin and FreeType texts: a project of 10 slides against one
// of 2,000 slides scrolled to its middle, both with two music tracks and
// filling the visible window. Prints the time of a repaint of each and the
// ratio long / short; the cost should follow what is visible, not the
// project's length (target: within 1.2). Then the 2,000 slides repainted
// a screen further on each time, every cell one the thumbnail cache has to
// unpack. ZT_BENCH_QUICK=1 measures for a shorter time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_quick.h"
#include "controls/widgets/image_scroll_bar_core.h"
#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/storyboard_skin.h"
#include "controls/widgets/text_painter.h"
#include "controls/widgets/timeline_core.h"
#include "platform/ui/manual_timers.h"

namespace {

using namespace zt;
using namespace zt::controls;
using Clock = std::chrono::steady_clock;

std::chrono::milliseconds measureTime() { return std::chrono::milliseconds(bench::quickRun() ? 400 : 2000); }

struct Board {
  ui::ManualTimers timers;
  TImageScrollBarCore bar{timers, [] { return Point{-1, -1}; }, nullptr};
  TTimeLineCore timeline;
  TBitmap32List transitions;

  Board(TextPainter& text, int slides)
      : timeline(TTimeLineServices{timers, timers, text, bar, [] { return Point{-1, -1}; }, nullptr}) {
    applyStoryBoardSkin(timeline, 1);
    timeline.setSize(1600, 160);
    for (int i = 0; i < 8; ++i) transitions.emplace_back(65, 50, raster::color32(40, 60 + 20 * i, 200));
    timeline.EffectBitmaps1 = &transitions;
    // Thumbnails at the size the storyboard asks for, as the program draws them.
    const Point size = timeline.StoryBoard()->GetPreviewFrameSize();
    const raster::Bitmap32 thumbnail(size.x, size.y, raster::color32(180, 120, 60));
    timeline.LockOnChange();
    for (int i = 0; i < slides; ++i) {
      auto f = std::make_unique<TFrame>(&timeline.FrameList());
      f->SetBitmap32(thumbnail);
      f->EffectGroup = 1;
      f->EffectIndex = i % 8;
      f->Duration = 4000 + 250 * (i % 7);
      timeline.AddFrame(std::move(f));
    }
    timeline.UnlockOnChange();
    for (const std::int64_t length : {30000, 45000}) {
      auto t = std::make_unique<TMusicTrack>(&timeline.TrackList());
      t->FileName = "/music/track.mp3";
      t->Duration = t->CutEnd = length;
      timeline.TrackList().AddTrack(std::move(t));
    }
    timeline.SelectFrame(slides / 2, false);
    timeline.ScrollToFrame(slides / 2);
  }
};

// Milliseconds per repaint over the measuring time.
double repaintMs(Board& board) {
  board.timeline.Paint();  // warm the glyph cache
  const auto limit = measureTime();
  int paints = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    board.timeline.Paint();
    ++paints;
    now = Clock::now();
  } while (now - start < limit);
  return std::chrono::duration<double, std::milli>(now - start).count() / paints;
}

// Milliseconds per repaint while the view jumps a screen of cells at every
// repaint: each cell drawn is one the cells' picture cache has not
// unpacked yet.
double scrolledRepaintMs(Board& board) {
  const int screen = board.timeline.Width();
  int position = 0;
  board.timeline.setScrollPosition(position);
  board.timeline.Paint();
  const auto limit = measureTime();
  int paints = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    // From the end back to the start.
    position += screen;
    board.timeline.setScrollPosition(position);
    if (board.timeline.scrollPosition() != position) {
      position = 0;
      board.timeline.setScrollPosition(position);
    }
    board.timeline.Paint();
    ++paints;
    now = Clock::now();
  } while (now - start < limit);
  return std::chrono::duration<double, std::milli>(now - start).count() / paints;
}

}  // namespace

int main() {
  GlyphTextPainter text;
  Board small(text, 10);
  Board large(text, 2000);
  // Alternate the two so that both see the same machine load.
  double shortMs = 1e300, longMs = 1e300;
  for (int round = 0; round < 2; ++round) {
    shortMs = std::min(shortMs, repaintMs(small));
    longMs = std::min(longMs, repaintMs(large));
  }
  std::printf("storyboard cells visible: %zu of 10, %zu of 2000\n", small.timeline.CurrentFrames.size(),
              large.timeline.CurrentFrames.size());
  std::printf("storyboard repaint, 10 slides:    %.3f ms\n", shortMs);
  std::printf("storyboard repaint, 2000 slides:  %.3f ms\n", longMs);
  std::printf("ratio 2000 / 10 slides: %.2f (target <= 1.20)\n", longMs / shortMs);
  // Every cell new at every repaint: the worst a scroll does to the cells'
  // picture cache; one frame at 60 Hz is 16.7 ms.
  const double scrolledMs = scrolledRepaintMs(large);
  std::printf("storyboard repaint, 2000 slides, a new screen of cells each time: %.3f ms\n", scrolledMs);
  std::printf("ratio scrolled / still 2000 slides: %.2f (no target; information)\n", scrolledMs / longMs);
  return 0;
}
