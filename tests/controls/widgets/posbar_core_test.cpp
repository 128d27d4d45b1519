/*
 * Tests the position bar's logic without a window: the pixel to value mapping, the limits of its
 * setters, the cut range with its two handles, the mouse states and the painted pixels. Bar wraps
 * a core, counts its repaint requests and records its three position events in order, so a test
 * can compare the whole sequence. Presses, moves and releases are fed in as plain coordinates.
 * Tests that grab a cut handle paint first and then ask the core where the handles were put.
 */
#include "controls/widgets/posbar_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flat_skin.h"

namespace zt::controls {
namespace {

using namespace testing;

// One recorded callback. The defaulted comparison lets a test hold a whole vector of events
// against the expected one, which checks kind, state, position, order and number at once.
struct Event {
  std::string kind;
  TMovingState state;
  std::int64_t position;
  friend bool operator==(const Event&, const Event&) = default;
};

// Lets a failed comparison print the events in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << e.kind << "(" << e.state << ", " << e.position << ")";
}

// Owns a core together with what its callbacks write to. The second callback plays the host
// window: when the core asks for a height, it is given back through setSize with the width
// unchanged.
struct Bar {
  Bar() : core([this] { ++repaints; }, [this](int h) { core.setSize(core.width(), h); }) {
    core.OnChangePosBegin = [this](TMovingState s, std::int64_t p) { events.push_back({"begin", s, p}); };
    core.OnChangePosMoving = [this](TMovingState s, std::int64_t p) { events.push_back({"moving", s, p}); };
    core.OnChangePosEnd = [this](TMovingState s, std::int64_t p) { events.push_back({"end", s, p}); };
  }
  // The callbacks hold this, so a copied Bar would have a core that still reports into the
  // original.
  Bar(const Bar&) = delete;
  Bar& operator=(const Bar&) = delete;
  // Paints into a new bitmap of the core's present size, so nothing from an earlier paint can show
  // through where the bar leaves pixels alone.
  raster::Bitmap32 paint() {
    raster::Bitmap32 out(core.width(), core.height());
    core.paint(out);
    return out;
  }
  int repaints = 0;
  std::vector<Event> events;
  // Declared last, so the counter and the event list exist before the core can call back and are
  // destroyed after it.
  TPosbarCore core;
};

TEST(PosbarMapping, APressSetsThePositionOfThePointersPixel) {
  // The fields start and track are the expected StartOffset and TrackLength; position is what a
  // press at x must set.
  struct Case {
    const char* what;
    int width, thumbWidth;
    bool barVisible;
    std::int64_t min, max;
    int x;
    std::int64_t position;
    int start, track;
  };
  // A thumb takes half its width off at each end: 150 wide with a thumb of 10 gives start 5 and
  // track 140. The press at 40 in 1000 .. 2000 is then (40 - 5) / 140 = 0.25 of the range, so
  // 1250. A thumb of 10 in a bar of 8 leaves a track of -2, and the mapping must settle on Min
  // instead of dividing by it.
  const Case cases[] = {
      {"no pictures, the middle", 150, 0, true, 0, 100, 75, 50, 0, 150},
      {"thumb: its half width is the start", 150, 10, true, 0, 100, 5, 0, 5, 140},
      {"thumb: the track's end", 150, 10, true, 0, 100, 145, 100, 5, 140},
      {"thumb: left of the track", 150, 10, true, 0, 100, 0, 0, 5, 140},
      {"thumb: right of the track", 150, 10, true, 0, 100, 149, 100, 5, 140},
      {"thumb: inside", 150, 10, true, 0, 100, 75, 50, 5, 140},
      {"a range off zero", 150, 10, true, 1000, 2000, 40, 1250, 5, 140},
      {"milliseconds of hours", 210, 10, true, 0, 36'000'000, 105, 18'000'000, 5, 200},
      {"hidden bar: pictures take no room", 150, 10, false, 0, 100, 75, 50, 0, 150},
      {"Max = Min: always Min", 150, 10, true, 7, 7, 100, 7, 5, 140},
      {"thumb wider than the bar: always Min", 8, 10, true, 3, 90, 6, 3, 5, -2},
  };
  for (const Case& c : cases) {
    Bar bar;
    bar.core.setSize(c.width, 24);
    if (c.thumbWidth > 0) bar.core.setPicture(TPosbarPicture::ThumbImage, testing::flat(c.thumbWidth, 12, kBlue));
    bar.core.SetBarVisible(c.barVisible);
    // Max goes first: with the starting Max of 100, a Min of 1000 would lie above it for a moment.
    bar.core.SetMax(c.max);
    bar.core.SetMin(c.min);
    EXPECT_EQ(bar.core.StartOffset(), c.start) << c.what;
    EXPECT_EQ(bar.core.TrackLength(), c.track) << c.what;
    bar.core.mouseDown(TPosbarButton::Left, c.x, 6);
    EXPECT_EQ(bar.core.GetPosition(), c.position) << c.what;
    EXPECT_EQ(bar.core.Moving(), msProgress) << c.what;
    // A single begin event, and it already carries the new position, so the value is set before
    // the callback runs.
    EXPECT_EQ(bar.events, (std::vector<Event>{{"begin", msProgress, c.position}})) << c.what;
  }
}

// Of two equally near whole numbers the even one is taken. That sends 37.5 up to 38 but 112.5 down
// to 112, where plain rounding up at the half would give 113. The test needs both directions to
// tell the two ways apart.
TEST(PosbarMapping, ValuesAndPixelsRoundHalfToEven) {
  Bar bar;  // 150 wide, no pictures: T 150
  bar.core.SetMax(4);
  // 1/4 and 3/4 of 150 are 37.5 and 112.5.
  EXPECT_EQ(bar.core.ValueToPixel(1), 38);
  EXPECT_EQ(bar.core.ValueToPixel(3), 112);
  EXPECT_EQ(bar.core.ValueToPixel(4), 150);
  bar.core.setSize(200, 24);
  bar.core.SetMax(300);
  // 25 / 200 x 300 = 37.5, 75 / 200 x 300 = 112.5.
  EXPECT_EQ(bar.core.PixelToValue(25), 38);
  EXPECT_EQ(bar.core.PixelToValue(75), 112);
  // Pixels off the track are limited to its ends, so a drag that leaves the bar stays within Min
  // .. Max.
  EXPECT_EQ(bar.core.PixelToValue(-40), 0);
  EXPECT_EQ(bar.core.PixelToValue(900), 300);
}

TEST(PosbarMapping, UprightBarsCountFromTheBottom) {
  Bar bar;
  bar.core.SetVerticalOrientation(true);
  bar.core.setSize(24, 210);
  bar.core.setPicture(TPosbarPicture::ThumbImage, testing::flat(12, 10, kBlue));
  // Setting a picture can change the bar's height through the callback in Bar, so the size is
  // given again to make the sums below hold.
  bar.core.setSize(24, 210);
  EXPECT_EQ(bar.core.StartOffset(), 5);
  EXPECT_EQ(bar.core.TrackLength(), 200);
  bar.core.mouseDown(TPosbarButton::Left, 12, 205);  // 210 - 205 - 5 = 0
  EXPECT_EQ(bar.core.GetPosition(), 0);
  // Counted from the bottom: 210 - 55 - 5 = 150 pixels of 200 are 75 of 100.
  bar.core.mouseMove(12, 55);  // 150 of 200
  EXPECT_EQ(bar.core.GetPosition(), 75);
  // The release also moves the position, without a move before it: 210 - 5 - 5 = 200 pixels, the
  // full track.
  bar.core.mouseUp(12, 5);
  EXPECT_EQ(bar.core.GetPosition(), 100);
}

TEST(PosbarSetters, ValuesStayInTheirRange) {
  Bar bar;
  bar.core.SetPosition(500);
  EXPECT_EQ(bar.core.GetPosition(), 100);
  bar.core.SetMax(60);
  EXPECT_EQ(bar.core.GetPosition(), 60);
  bar.core.SetMin(70);  // above Max: the position follows Min
  EXPECT_EQ(bar.core.GetPosition(), 70);
  bar.core.SetMin(0);
  bar.core.SetPosition(-3);
  EXPECT_EQ(bar.core.GetPosition(), 0);
  EXPECT_TRUE(bar.events.empty());  // code moves fire no event

  // At this point the position is 0 and Max is 60, so both calls below set what is already there
  // and must not ask for a repaint.
  const int before = bar.repaints;
  bar.core.SetPosition(0);
  bar.core.SetMax(60);
  EXPECT_EQ(bar.repaints, before);  // unchanged values do nothing

  bar.core.SetSize(1);
  EXPECT_EQ(bar.core.GetSize(), kPosbarMinSize);
  bar.core.SetSize(30);
  EXPECT_EQ(bar.core.height(), 30);
  // A picture overrules the height that came from SetSize: the thumb brings 30 down to 14, and the
  // background then sets both the height and the size to 20.
  bar.core.setPicture(TPosbarPicture::ThumbImage, testing::flat(9, 14, kBlue));
  EXPECT_EQ(bar.core.height(), 14);
  bar.core.setPicture(TPosbarPicture::BgImage, testing::flat(150, 20, kGrey));
  EXPECT_EQ(bar.core.height(), 20);
  EXPECT_EQ(bar.core.GetSize(), 20);
}

TEST(PosbarCut, TheCutRangeStaysOnTheTrackAndKeepsItsSize) {
  // One setter call with its value, and the cut range expected right after it.
  struct Step {
    enum { Begin, End, MinSize, Max } what;
    std::int64_t value;
    std::int64_t begin, end;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The cut starts as the whole range, 0 .. 100. In the widening case the range 80 .. 85 must
  // become 30 long; 80 + 30 would pass Max, so the end stops at 100 and the begin moves back to
  // 70. In the short range case Max is 5 while MinCutSize is 10, so the size cannot be kept and
  // the handles go to 0 and 5.
  const Case cases[] = {
      {"an end below begin + MinCutSize rises to it",
       {{Step::MinSize, 10, 0, 100}, {Step::Begin, 20, 20, 100}, {Step::End, 25, 20, 30}, {Step::End, 5, 20, 30}}},
      {"a begin above end - MinCutSize drops to it",
       {{Step::MinSize, 10, 0, 100}, {Step::End, 50, 0, 50}, {Step::Begin, 45, 40, 50}, {Step::Begin, 99, 40, 50}}},
      {"values off the range are limited to it",
       {{Step::Begin, -40, 0, 100}, {Step::End, 400, 0, 100}, {Step::Begin, 30, 30, 100}, {Step::End, -1, 30, 30}}},
      {"a range shorter than MinCutSize keeps both ends on it",
       {{Step::MinSize, 10, 0, 100}, {Step::Max, 5, 0, 100}, {Step::End, 3, 0, 5}, {Step::Begin, 2, 0, 5}}},
      {"a begin close to Max keeps the size below it",
       {{Step::MinSize, 10, 0, 100}, {Step::Begin, 95, 90, 100}, {Step::End, 91, 90, 100}}},
      {"MinCutSize above the range is lowered to it",
       {{Step::Begin, 30, 30, 100}, {Step::End, 60, 30, 60}, {Step::MinSize, 500, 0, 100}}},
      {"MinCutSize widens the range, at Max from below",
       {{Step::Begin, 80, 80, 100}, {Step::End, 85, 80, 85}, {Step::MinSize, 30, 70, 100}}},
      {"a smaller Max does not move the range",
       {{Step::Begin, 60, 60, 100}, {Step::Max, 50, 60, 100}, {Step::End, 70, 50, 50}}},
  };
  for (const Case& c : cases) {
    Bar bar;
    bar.core.SetCutMode(true);
    for (const Step& s : c.steps) {
      switch (s.what) {
        case Step::Begin:
          bar.core.SetCutBegin(s.value);
          break;
        case Step::End:
          bar.core.SetCutEnd(s.value);
          break;
        case Step::MinSize:
          bar.core.SetMinCutSize(s.value);
          break;
        case Step::Max:
          bar.core.SetMax(s.value);
          break;
      }
      EXPECT_EQ(bar.core.GetCutBegin(), s.begin) << c.what << " after " << s.value;
      EXPECT_EQ(bar.core.GetCutEnd(), s.end) << c.what << " after " << s.value;
      // The ordering is checked only after the cut setters. A smaller Max leaves the cut where it
      // was, as in the last case, where 60 .. 100 stands beyond a Max of 50 until the next
      // SetCutEnd pulls both ends to 50.
      if (s.what == Step::Begin || s.what == Step::End) {
        EXPECT_GE(bar.core.GetCutBegin(), bar.core.GetMin()) << c.what;
        EXPECT_LE(bar.core.GetCutBegin(), bar.core.GetCutEnd()) << c.what;
        EXPECT_LE(bar.core.GetCutEnd(), bar.core.GetMax()) << c.what;
      }
    }
  }
}

// A bar of the music cutter's kind: thumb 10, handles 6 and 8 wide, Min 1000.
void makeCutter(Bar& bar) {
  // The width is made up of the parts: 190 for the track, 10 for the thumb and 6 + 8 for the
  // handles.
  bar.core.setSize(214, 24);
  bar.core.SetSize(4);
  bar.core.SetMax(2000);
  bar.core.SetMin(1000);
  bar.core.setPicture(TPosbarPicture::ThumbImage, testing::flat(10, 24, kBlue));
  bar.core.setPicture(TPosbarPicture::CutLeftImage, testing::flat(6, 10, kRed));
  bar.core.setPicture(TPosbarPicture::CutRightImage, testing::flat(8, 10, kGreen));
  bar.core.SetCutMode(true);
  // A begin is held at or below the present end, so the end is put in place first.
  bar.core.SetCutEnd(1750);
  bar.core.SetCutBegin(1250);
}

TEST(PosbarCut, TheMarksSitWhereTheThumbWouldForTheSameValues) {
  Bar bar;
  makeCutter(bar);
  EXPECT_EQ(bar.core.StartOffset(), 11);  // 5 + 6
  EXPECT_EQ(bar.core.TrackLength(), 190);  // 214 - 10 - 14
  const raster::Bitmap32 cut = bar.paint();
  // The marks: the left handle ends and the right one starts at the cut.
  const std::int64_t b = 11 + bar.core.ValueToPixel(1250);
  const std::int64_t e = 11 + bar.core.ValueToPixel(1750);
  EXPECT_EQ(bar.core.LastCutLeft().X + 6, b);
  EXPECT_EQ(bar.core.LastCutRight().X, e);
  EXPECT_EQ(bar.core.LastCutLeft().Y, 10 + 4);  // below the band
  // Row 16 runs through the handles, which start at row 14. The left one covers columns 53 .. 58
  // and the right one begins at 153, so each touches its mark from outside the range.
  EXPECT_EQ(cut.pixel(int(b) - 1, 16), kRed);
  EXPECT_NE(cut.pixel(int(b), 16), kRed);
  EXPECT_EQ(cut.pixel(int(e), 16), kGreen);
  EXPECT_NE(cut.pixel(int(e) - 1, 16), kGreen);
  // The range between the marks is the fore colour.
  EXPECT_EQ(cut.pixel(int(b + e) / 2, 11), bar.core.GetForeColor());

  // The thumb at the same value is centred on the same column.
  bar.core.SetPosition(1250);
  const raster::Bitmap32 thumb = bar.paint();
  // The thumb of 10 covers b - 5 .. b + 4, that is 54 .. 63. Row 2 is above the band, so neither
  // track colour nor handle can be mistaken for it.
  EXPECT_EQ(thumb.pixel(int(b) - 5, 2), kBlue);
  EXPECT_EQ(thumb.pixel(int(b) + 4, 2), kBlue);
  EXPECT_NE(thumb.pixel(int(b) - 6, 2), kBlue);
  EXPECT_NE(thumb.pixel(int(b) + 5, 2), kBlue);
}

TEST(PosbarCut, AHandleFollowsThePointerExactlyAndTheEventsCarryThePosition) {
  Bar bar;
  makeCutter(bar);
  bar.core.SetMinCutSize(50);
  bar.core.SetPosition(1100);
  bar.paint();
  const TPoint64 left = bar.core.LastCutLeft();
  // The handle is 6 wide and its right edge is the mark, here column 59. The press comes 4 pixels
  // left of the mark, and that distance must last through the drag.
  const std::int64_t mark = left.X + 6;
  // Grab the handle off its mark.
  bar.core.mouseDown(TPosbarButton::Left, int(left.X + 2), int(left.Y + 3));
  EXPECT_EQ(bar.core.Moving(), msLeftCut);
  EXPECT_EQ(bar.core.GetPosition(), 1100);  // a handle press leaves the position
  const int before = bar.repaints;
  bar.core.mouseMove(int(left.X + 2 + 19), int(left.Y + 3));
  EXPECT_EQ(bar.repaints, before + 1);  // once, by the move itself
  // The mark, not the pointer, moves by 19: 59 + 19 - 11 = 67 pixels of 190 give 1353. A handle
  // that jumped to the pointer would end 4 pixels lower.
  EXPECT_EQ(bar.core.GetCutBegin(), bar.core.PixelToValue(mark + 19 - 11));
  bar.core.mouseMove(int(left.X + 2 + 19), int(left.Y + 3));  // the same point again
  bar.core.mouseUp(int(left.X + 2 + 40), int(left.Y + 3));
  EXPECT_EQ(bar.core.GetCutBegin(), bar.core.PixelToValue(mark + 40 - 11));
  EXPECT_EQ(bar.core.Moving(), msNone);
  // One moving event for two moves, since the second was to the same point. The release shifts the
  // handle once more but reports only the end.
  EXPECT_EQ(bar.events, (std::vector<Event>{
                            {"begin", msLeftCut, 1100}, {"moving", msLeftCut, 1100}, {"end", msLeftCut, 1100}}));

  // The right handle, dragged past the left one, stops MinCutSize after it.
  bar.events.clear();
  // The drag has changed the cut, so the bar is painted again before its handle positions are
  // read.
  bar.paint();
  const TPoint64 right = bar.core.LastCutRight();
  // The handle is 8 wide, so X + 8 is the column just past it; a press there must still take hold
  // of it.
  bar.core.mouseDown(TPosbarButton::Left, int(right.X + 8), int(right.Y));
  EXPECT_EQ(bar.core.Moving(), msRightCut);
  bar.core.mouseUp(0, int(right.Y));
  EXPECT_EQ(bar.core.GetCutEnd(), bar.core.GetCutBegin() + 50);
  EXPECT_EQ(bar.events.back(), (Event{"end", msRightCut, 1100}));

  // Below the handles the press moves the position.
  bar.events.clear();
  // Row 2 misses the handles, whose rows start at 14. 95 of the 190 track pixels are half of the
  // range: 1000 + 500 = 1500.
  bar.core.mouseDown(TPosbarButton::Left, 11 + 95, 2);
  EXPECT_EQ(bar.core.Moving(), msProgress);
  EXPECT_EQ(bar.core.GetPosition(), 1500);
}

TEST(PosbarMouse, OtherButtonsAndDoubleClicksMoveNothing) {
  Bar bar;
  int doubleClicks = 0;
  bar.core.OnDblClick = [&] { ++doubleClicks; };
  bar.core.mouseDown(TPosbarButton::Right, 30, 12);
  EXPECT_EQ(bar.core.Moving(), msNone);
  bar.core.mouseMove(90, 12);
  bar.core.mouseUp(90, 12);
  EXPECT_EQ(bar.core.GetPosition(), 50);
  // The right button still brackets its press with begin and end, in state msNone, but the move
  // between them reports nothing.
  EXPECT_EQ(bar.events, (std::vector<Event>{{"begin", msNone, 50}, {"end", msNone, 50}}));

  bar.events.clear();
  // The last argument marks the press as a double click: it reaches OnDblClick alone and starts no
  // drag.
  bar.core.mouseDown(TPosbarButton::Left, 30, 12, true);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(bar.core.GetPosition(), 50);
  EXPECT_EQ(bar.core.Moving(), msNone);
  EXPECT_TRUE(bar.events.empty());
}

TEST(PosbarPaint, TheGaugeShowsBandBorderAndProgress) {
  Bar bar;
  bar.core.setSize(150, 24);
  bar.core.SetBackColor(kWhite);
  bar.core.SetForeColor(kGrey);
  bar.core.SetBorderColor(kRed);
  // 40 of 100 on a track of 150 is pixel 60, so column 59 is the last one in the fore colour and
  // 60 the first in the back colour.
  bar.core.SetPosition(40);  // pixel 60
  const raster::Bitmap32 out = bar.paint();
  // The band is rows 7 .. 16 (Size 10 centred in 24).
  EXPECT_EQ(out.pixel(100, 7), kRed);
  EXPECT_EQ(out.pixel(100, 16), kRed);
  EXPECT_EQ(out.pixel(100, 12), kWhite);
  EXPECT_EQ(out.pixel(59, 12), kGrey);
  EXPECT_EQ(out.pixel(60, 12), kWhite);
  EXPECT_EQ(raster::alphaOf(out.pixel(100, 3)), 0);  // outside the band nothing
  EXPECT_EQ(bar.core.CurrentPos(), 60);

  // A hidden bar shows only its handles.
  bar.core.SetBarVisible(false);
  const raster::Bitmap32 hidden = bar.paint();
  EXPECT_EQ(raster::alphaOf(hidden.pixel(100, 12)), 0);
}

}  // namespace
}  // namespace zt::controls
