#pragma once
// The key-frame strip under the slide editor's 3D panel, without Qt: its
// geometry (the bar, the transition bands, the ticks with their time labels,
// one mark per key frame) and its mouse rules (a press picks the mark under
// the pointer, a drag moves the time and, for a mark other than the first,
// that key frame's time). The widget paints what layout() gives and hands
// its mouse events to the core.
//
// Times are milliseconds of the show (StartTime..EndTime is the slide, the
// offsets the lengths of its incoming and outgoing transitions); the strip
// changes only the dragged key frame's time, under the show's lock. A dragged
// mark stays one pixel short of its neighbours' centres, and its time stays
// between their times, so the order of the key frames never changes, even
// with marks less than two pixels apart. A slide of no length draws a bar
// with one tick and no bands.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zt::engine {
class TKeyFrames;
class TSlideContainer;
}  // namespace zt::engine

namespace zt::app::editor {

// The labels' form: "m:ss.mmm" under an hour, "h:mm:ss.mmm" from an hour
// on (0 -> "0:00.000", 65250 -> "1:05.250"). Negative times count as 0.
std::string KeyFrameTimeText(std::int64_t ms);

// Milliseconds between two long ticks for a slide of spanMs.
int KeyFrameTickStep(std::int64_t spanMs);

struct StripRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const StripRect&, const StripRect&) = default;
};

// The bar's colours (red, green, blue).
inline constexpr std::uint32_t kStripBarColour = 0x575D68;        // RGB(87, 93, 104)
inline constexpr std::uint32_t kStripBarPenColour = 0x2E3137;     // RGB(46, 49, 55)
inline constexpr std::uint32_t kStripBandOuterColour = 0x222222;  // the bands' far end
inline constexpr int kStripBarMargin = 8;
inline constexpr int kStripBarHeight = 16;

// The bar of a strip width x height: left 8, right width - 8, top
// (height - 16) div 2 - 4, 16 high.
StripRect KeyFrameBarRect(int width, int height);

struct StripTick {
  int x = 0;
  bool isLong = false;  // long ticks carry a label
  std::string label;
};

struct StripMark {
  StripRect picture;  // where the mark's picture goes: also its hit rectangle
  StripRect number;   // where its number (from 1) is written, centred
  std::string text;
};

struct KeyFrameStripLayout {
  StripRect bar;
  int leftBand = 0;   // widths of the transition bands at the bar's ends
  int rightBand = 0;
  std::vector<StripTick> ticks;
  std::vector<StripMark> marks;  // empty unless the marks are shown
};

// A label of textWidth centred on x, kept inside 0..stripWidth (the left
// edge wins when it is wider than the strip).
int KeyFrameLabelLeft(int x, int textWidth, int stripWidth);

class TKeyFrameBrowserCore {
 public:
  TKeyFrameBrowserCore(int markWidth, int markHeight);

  int StartTime = 0;
  int EndTime = 1000;
  int OffsetLeftTime = 0;
  int OffsetRightTime = 0;
  engine::TKeyFrames* KeyFrames = nullptr;      // not owned
  engine::TSlideContainer* SlideShow = nullptr;  // not owned
  bool ShowKeyFrames = true;
  int ActiveKeyFrame = -1;   // the mark pressed last; -1 none
  float MousePosition = 0;   // the last pointer place on the bar, 0..1
  // Every pointer movement while the button is down.
  std::function<void()> OnChangeKeyFrame;

  void setSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // The mark picture's size fixes the marks' rectangles.
  void setMarkSize(int width, int height);
  int markWidth() const { return markWidth_; }
  int markHeight() const { return markHeight_; }

  // Everything to paint, from the key frames as they are now.
  KeyFrameStripLayout layout() const;
  // The mark whose rectangle holds the point, searched from the last mark
  // to the first; -1 when none.
  int KeyFrameAtPoint(int x, int y) const;

  // The left button went down; secondPress for the second press of a double
  // click, which keeps the active mark.
  void MouseDown(int x, int y, bool secondPress);
  // The pointer moved; with the button up it only answers whether the hand
  // cursor belongs there (over a mark).
  bool MouseMove(int x, int y);
  void MouseUp(int x, int y);
  bool mouseDown() const { return mouseDown_; }

 private:
  std::vector<StripRect> markRects() const;
  void drag(int x);

  int markWidth_;
  int markHeight_;
  int width_ = 0;
  int height_ = 0;
  bool mouseDown_ = false;
  int mouseDx_ = 0;
};

}  // namespace zt::app::editor
