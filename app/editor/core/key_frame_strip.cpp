/*
 * Maps the slide's times and its key frames to pixels, and pointer positions back to times. The
 * geometry starts from KeyFrameBarRect, and painting (layout), hit testing (KeyFrameAtPoint) and
 * dragging (drag) all use markRects, so what is drawn, hit and moved agrees. The rectangles are
 * rebuilt on each call, and until setSize has given a width above 16 the bar has no positive
 * width. A press stores ActiveKeyFrame and the grip offset that later moves rely on; each handled
 * press, move and release ends in drag, which may write a time and then calls OnChangeKeyFrame.
 */
#include "app/editor/core/key_frame_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/animation/key_frames.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app::editor {

// Splits by division and remainder, so 3723004 gives 1 h, 2 min, 3 s and 4 ms, shown as
// "1:02:03.004".
std::string KeyFrameTimeText(std::int64_t ms) {
  ms = std::max<std::int64_t>(ms, 0);
  const std::int64_t millis = ms % 1000;
  const std::int64_t seconds = ms / 1000 % 60;
  const std::int64_t minutes = ms / 60000 % 60;
  const std::int64_t hours = ms / 3600000;
  char buffer[64];
  if (hours > 0) {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds), static_cast<long long>(millis));
  } else {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%03lld", static_cast<long long>(minutes),
                  static_cast<long long>(seconds), static_cast<long long>(millis));
  }
  return buffer;
}

// Takes the first row whose limit is not below the whole seconds of the span: 10000 ms is 10 s,
// which stops at the row for 16 and gives 2000. The fraction is dropped first, so 3999 ms still
// counts as 3 s and gives 500. The rows must stay in ascending order.
int KeyFrameTickStep(std::int64_t spanMs) {
  struct Step {
    std::int64_t upToSeconds;
    int step;
  };
  static constexpr Step kSteps[] = {{0, 100},   {3, 500},   {7, 1000},  {16, 2000}, {24, 3000},
                                    {32, 4000}, {40, 5000}, {48, 6000}, {54, 7000}};
  const std::int64_t s = spanMs / 1000;
  for (const Step& step : kSteps) {
    if (s <= step.upToSeconds) return step.step;
  }
  // From 55 s on the step is an eighth of the span, so 80000 ms gives 10000; the cap keeps the
  // cast to int in range.
  return static_cast<int>(std::min<std::int64_t>(spanMs / 8, std::numeric_limits<int>::max()));
}

StripRect KeyFrameBarRect(int width, int height) {
  StripRect bar;
  bar.left = kStripBarMargin;
  bar.right = width - kStripBarMargin;
  // Pascal's div truncates toward zero, as C++'s division does.
  bar.top = (height - kStripBarHeight) / 2 - 4;
  bar.bottom = bar.top + kStripBarHeight;
  return bar;
}

int KeyFrameLabelLeft(int x, int textWidth, int stripWidth) {
  int left = x - textWidth / 2;
  // The right limit comes first so that the left one has the last word: at x 5 a label 40 wide
  // starts at -15 and is moved to 0.
  left = std::min(left, stripWidth - textWidth);
  return std::max(left, 0);
}

namespace {

int roundToInt(double v) {
  const double r = std::nearbyint(v);
  // NaN is the one value unequal to itself; it must not reach the cast, which is undefined for it.
  // The clamp to half of int's range also leaves room for the margins and mark sizes added later.
  if (!(r == r)) return 0;
  return static_cast<int>(std::clamp<double>(r, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// A tick close to the bar's right end sits just inside it.
int snapTick(int x, const StripRect& bar) { return std::abs(x - bar.right) <= 2 ? bar.right - 1 : x; }

}  // namespace

TKeyFrameBrowserCore::TKeyFrameBrowserCore(int markWidth, int markHeight)
    : markWidth_(markWidth), markHeight_(markHeight) {}

void TKeyFrameBrowserCore::setSize(int width, int height) {
  width_ = width;
  height_ = height;
}

void TKeyFrameBrowserCore::setMarkSize(int width, int height) {
  markWidth_ = std::max(0, width);
  markHeight_ = std::max(0, height);
}

// Gives one rectangle per key frame, in key frame order, so an index here is also an index into
// KeyFrames. The list is empty when marks are hidden or there are no key frames, which also turns
// off hit testing and key frame dragging.
std::vector<StripRect> TKeyFrameBrowserCore::markRects() const {
  std::vector<StripRect> rects;
  if (!ShowKeyFrames || !KeyFrames) return rects;
  const StripRect bar = KeyFrameBarRect(width_, height_);
  const int count = KeyFrames->Count();
  rects.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    StripRect r;
    r.left = bar.left - markWidth_ / 2;
    // A key frame's time is a fraction of the bar, not milliseconds: on a bar 400 wide from 8,
    // time 0.5 centres a mark 12 wide at 208 (left 202). The first mark stays at the bar's left
    // end whatever its stored time is.
    if (i > 0) r.left += roundToInt(KeyFrames->GetItems(i)->time * bar.width());
    r.top = bar.bottom - 1;
    r.right = r.left + markWidth_;
    r.bottom = r.top + markHeight_;
    rects.push_back(r);
  }
  return rects;
}

KeyFrameStripLayout TKeyFrameBrowserCore::layout() const {
  KeyFrameStripLayout out;
  const StripRect bar = KeyFrameBarRect(width_, height_);
  out.bar = bar;
  // Widened before the subtraction, so that far apart int times cannot overflow.
  const std::int64_t span = static_cast<std::int64_t>(EndTime) - StartTime;
  const double barWidth = bar.width();
  if (span > 0 && barWidth > 0) {
    // The offset's share of the span in pixels: 2000 ms of 10000 on a bar 400 wide is 80. A
    // negative offset gives no band.
    out.leftBand = std::max(0, roundToInt(OffsetLeftTime * barWidth / static_cast<double>(span)));
    out.rightBand = std::max(0, roundToInt(OffsetRightTime * barWidth / static_cast<double>(span)));
    const int step = std::max(1, KeyFrameTickStep(span));
    // With a span of 10000, a step of 2000 and a bar 400 wide, m is 80 and n is 5, so long ticks
    // fall at 8, 88 and so on up to 408, which snapTick moves to 407.
    const double m = static_cast<double>(step) / static_cast<double>(span) * barWidth;  // pixels per step
    const int n = roundToInt(barWidth / m);
    for (int i = 0; i <= n; ++i) {
      const int x = snapTick(roundToInt(i * m + bar.left), bar);
      // The label comes from the index, not from the rounded pixel, so it stays an exact multiple
      // of the step.
      out.ticks.push_back({x, true, KeyFrameTimeText(static_cast<std::int64_t>(i) * step)});
      out.ticks.push_back({snapTick(roundToInt(x + m / 2), bar), false, {}});
    }
  } else {
    // A slide without length (or a strip too narrow for a bar): its start.
    out.ticks.push_back({bar.left, true, KeyFrameTimeText(0)});
  }
  const std::vector<StripRect> rects = markRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const StripRect& r = rects[i];
    StripMark mark;
    mark.picture = r;
    // The number lies within the picture's height: it begins 5 pixels below the picture's top and
    // ends 1 pixel above its bottom.
    mark.number = {r.left, bar.bottom + 4, r.left + markWidth_, bar.bottom + markHeight_ - 2};
    mark.text = std::to_string(i + 1);
    out.marks.push_back(std::move(mark));
  }
  return out;
}

int TKeyFrameBrowserCore::KeyFrameAtPoint(int x, int y) const {
  const std::vector<StripRect> rects = markRects();
  // Going backwards lets the later of two overlapping marks win.
  for (int i = static_cast<int>(rects.size()) - 1; i >= 0; --i) {
    if (rects[static_cast<std::size_t>(i)].contains(x, y)) return i;
  }
  return -1;
}

void TKeyFrameBrowserCore::MouseDown(int x, int y, bool secondPress) {
  if (!secondPress) {
    ActiveKeyFrame = KeyFrameAtPoint(x, y);
    // Remembers where inside the mark it was gripped, so that the mark does not jump to the
    // pointer. It must be set before drag reads it.
    if (ActiveKeyFrame >= 0) mouseDx_ = x - markRects()[static_cast<std::size_t>(ActiveKeyFrame)].left;
  }
  mouseDown_ = true;
  drag(x);
}

bool TKeyFrameBrowserCore::MouseMove(int x, int y) {
  // While the button is down the answer is false even over a mark.
  if (!mouseDown_) return KeyFrameAtPoint(x, y) >= 0;
  drag(x);
  return false;
}

void TKeyFrameBrowserCore::MouseUp(int x, int /*y*/) {
  if (!mouseDown_) return;
  // The last position is applied before the flag is cleared, so OnChangeKeyFrame still sees
  // mouseDown() as true on release.
  drag(x);
  mouseDown_ = false;
}

void TKeyFrameBrowserCore::drag(int x) {
  const StripRect bar = KeyFrameBarRect(width_, height_);
  const int barWidth = bar.width();
  const std::vector<StripRect> rects = markRects();
  const int active = ActiveKeyFrame;
  // Index 0 is left out because the first mark is fixed. The positive bar width is needed both for
  // the division and for std::clamp, whose limits must not be reversed.
  if (active > 0 && active < static_cast<int>(rects.size()) && KeyFrames && barWidth > 0) {
    const int half = markWidth_ / 2;
    auto centre = [&](int i) { return rects[static_cast<std::size_t>(i)].left + half; };
    // The wanted centre of the mark: half 6, pointer at 206 and grip offset 4 give 208, which on a
    // bar of 400 from 8 becomes time 0.5.
    int c = half + x - mouseDx_;
    c = std::clamp(c, bar.left, bar.right);
    c = std::max(c, centre(active - 1) + 1);
    const bool hasNext = active + 1 < static_cast<int>(rects.size());
    if (hasNext) c = std::min(c, centre(active + 1) - 1);
    // Without a show no time is written, yet MousePosition and the callback below still follow the
    // pointer. The lock ends with this block, so it is no longer held by drag when the callback
    // runs.
    if (SlideShow) {
      engine::TShowLock lock(*SlideShow);
      // Marks closer than two pixels leave the pixel limits no room: the
      // neighbours' times keep the order.
      double time = static_cast<double>(c - bar.left) / barWidth;
      const double previous = KeyFrames->GetItems(active - 1)->time;
      time = std::max(time, previous);
      if (hasNext) time = std::min(time, KeyFrames->GetItems(active + 1)->time);
      KeyFrames->GetItems(active)->time = time;
    }
  }
  if (barWidth > 0) {
    MousePosition = static_cast<float>(static_cast<double>(std::clamp(x, bar.left, bar.right) - bar.left) / barWidth);
  } else {
    MousePosition = 0;
  }
  if (OnChangeKeyFrame) OnChangeKeyFrame();
}

}  // namespace zt::app::editor
