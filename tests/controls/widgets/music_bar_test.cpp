#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "storyboard_flat_skin.h"
#include "timeline_fixture.h"

namespace zt::controls {
namespace {

using namespace testing;

constexpr TMusicSpans kSpans{131, 37, 168, 4};

struct Lists {
  TFrameList frames{nullptr};
  TTrackList tracks{nullptr};
  explicit Lists(int n) {
    for (int i = 0; i < n; ++i) frames.AddEmptyFrame();
  }
  TMusicTrack& add(std::int64_t length, std::int64_t cutBegin = 0) {
    auto t = std::make_unique<TMusicTrack>(&tracks);
    t->Duration = length + cutBegin;
    t->CutBegin = cutBegin;
    t->CutEnd = cutBegin + length;
    TMusicTrack& raw = *t;
    tracks.AddTrack(std::move(t));
    return raw;
  }
};

TEST(MusicLayout, StandardTimingGivesSlidesTheirFramesAndTransitionsTheGaps) {
  Lists l(3);
  TMusicTrack& a = l.add(9000);
  TMusicTrack& b = l.add(1000);  // the quarter of slide 2 the first track left
  TMusicTrack& c = l.add(2000);  // transition 2
  TMusicTrack& d = l.add(20000);
  LayoutMusicTracks(l.frames, l.tracks, kSpans, false);
  EXPECT_FLOAT_EQ(a.PaintX, -4);
  EXPECT_FLOAT_EQ(a.PaintW, 131 + 37 + 131 * 0.75f);
  EXPECT_TRUE(a.IsFullShow);
  EXPECT_FLOAT_EQ(b.PaintX, a.PaintX + a.PaintW);
  EXPECT_FLOAT_EQ(b.PaintW, 131 * 0.25f);
  EXPECT_TRUE(b.IsFullShow);
  EXPECT_FLOAT_EQ(c.PaintW, 37);
  // The rest of the show (slide 3 and its transition) and no more.
  EXPECT_FLOAT_EQ(d.PaintX, -4 + 2 * 168);
  EXPECT_FLOAT_EQ(d.PaintW, 168);
  EXPECT_FALSE(d.IsFullShow);
}

TEST(MusicLayout, OverlappingTimingGivesEachFrameItsDurationLessTheTransitionBefore) {
  Lists l(4);
  TMusicTrack& a = l.add(9000);
  LayoutMusicTracks(l.frames, l.tracks, kSpans, true);
  EXPECT_FLOAT_EQ(a.PaintW, 168 * 3.5f);
  EXPECT_TRUE(a.IsFullShow);
  // Frame 1 spans 4000 ms, every later one 2000: the show is 10000 ms long.
  TMusicTrack& b = l.add(1000);
  TMusicTrack& c = l.add(500);
  LayoutMusicTracks(l.frames, l.tracks, kSpans, true);
  EXPECT_FLOAT_EQ(b.PaintW, 84);
  EXPECT_TRUE(b.IsFullShow);
  EXPECT_FLOAT_EQ(c.PaintW, 0);  // after the frames are used up
  EXPECT_FALSE(c.IsFullShow);
}

TEST(MusicLayout, TracksWithoutUsedLengthTakeNoRoom) {
  Lists l(2);
  TMusicTrack& noCut = l.add(0);
  noCut.Duration = 60000;  // added without a cut
  TMusicTrack& backwards = l.add(3000);
  backwards.CutBegin = 5000;
  backwards.CutEnd = 1000;  // a cut that ends before it begins
  TMusicTrack& after = l.add(6000);
  LayoutMusicTracks(l.frames, l.tracks, kSpans, false);
  EXPECT_FLOAT_EQ(noCut.PaintW, 0);
  EXPECT_FLOAT_EQ(backwards.PaintW, 0);
  EXPECT_TRUE(backwards.IsFullShow);
  EXPECT_FLOAT_EQ(after.PaintX, -4);  // the next track starts at the first slide
  EXPECT_FLOAT_EQ(after.PaintW, 168);

  Lists none(0);
  TMusicTrack& kept = none.add(5000);
  kept.PaintX = 77;
  LayoutMusicTracks(none.frames, none.tracks, kSpans, false);
  EXPECT_EQ(kept.PaintX, 77);  // without frames the caches keep their values
}

TEST(MusicLayout, LongNamesAreShortenedWithDots) {
  FixedTextPainter text;
  const TextFont font = musicBarFont();
  EXPECT_EQ(shortenTrackName(text, font, "abc", 40), "abc");
  EXPECT_EQ(shortenTrackName(text, font, "abcdefghij", 40), "ab...");
  EXPECT_EQ(shortenTrackName(text, font, "abcdefghij", 10), "a...");  // never shorter
  EXPECT_EQ(shortenTrackName(text, font, "ab cdefgh", 44), "ab...");  // trimmed before the dots
}

struct MusicBar : TimelineFixture {
  explicit MusicBar(int frames) {
    setFlatStoryBoardSkin(timeline);
    timeline.setSize(800, 150);
    addFrames(frames);
  }
  const raster::Bitmap32& paint() {
    text.drawn.clear();
    timeline.Paint();
    return timeline.GetBuffer();
  }
  bool drew(const std::string& s) const {
    return std::any_of(text.drawn.begin(), text.drawn.end(), [&](const auto& d) { return d.text == s; });
  }
  // The middle row of the bar's pieces: band 4 + 114 + 4, 24 high, pieces 18 high.
  static constexpr int kRow = 122 + 3 + 9;
};

TEST(MusicBarPaint, TracksShorterThanTheShowEndWithTheAddButton) {
  MusicBar m(3);
  TMusicTrack* t = m.addTrack(5000, "C:\\Music\\first song.mp3");
  const raster::Bitmap32& b = m.paint();
  EXPECT_EQ(b.pixel(10, MusicBar::kRow), kTrackColor);  // left of the centred label
  EXPECT_TRUE(m.drew("first song.mp3"));
  const raster::IntRect add = m.block().GetTrackAddButtonRect();
  ASSERT_NE(add, kNoRect);
  EXPECT_EQ(add.left, static_cast<int>(std::nearbyint(t->PaintX + t->PaintW)));
  EXPECT_EQ(b.pixel(add.left + 9, MusicBar::kRow), kAddColor);
  // The faded rest of the bar after the button.
  EXPECT_EQ(raster::alphaOf(b.pixel(700, MusicBar::kRow)), 80);

  m.timeline.SelectMusic(0);
  const raster::Bitmap32& selected = m.paint();
  EXPECT_EQ(selected.pixel(10, MusicBar::kRow), kTrackDownColor);
  bool blackLabel = false;
  for (const auto& d : m.text.drawn) blackLabel |= d.text == "first song.mp3" && d.color == raster::clBlack32;
  EXPECT_TRUE(blackLabel);
}

TEST(MusicBarPaint, MusicLongerThanTheShowIsCutAtItsEnd) {
  MusicBar m(3);
  m.addTrack(30000);
  const raster::Bitmap32& b = m.paint();
  EXPECT_EQ(m.block().GetTrackAddButtonRect(), kNoRect);
  EXPECT_EQ(b.pixel(502, MusicBar::kRow), kEndColor);  // the track ends at -4 + 3 x 168
  EXPECT_EQ(b.pixel(400, MusicBar::kRow), kTrackColor);
  m.mouse = {400, MusicBar::kRow};
  EXPECT_EQ(m.paint().pixel(300, MusicBar::kRow), kTrackMoveColor);  // hover
}

TEST(MusicBarPaint, TheEmptyBarAsksForMusicOnlyWhenThereAreSlides) {
  MusicBar none(0);
  none.timeline.HintMusic = "Дважды кликните для добавления музыки";
  none.addTrack(5000);
  const raster::Bitmap32& b = none.paint();
  EXPECT_FALSE(none.drew(none.timeline.HintMusic));
  EXPECT_FALSE(none.drew("song.mp3"));  // tracks are not drawn without frames
  EXPECT_EQ(raster::alphaOf(b.pixel(400, MusicBar::kRow)), 80);
  EXPECT_EQ(none.block().GetTrackAddButtonRect(), kNoRect);

  MusicBar slides(2);
  slides.timeline.HintMusic = none.timeline.HintMusic;
  slides.paint();
  EXPECT_TRUE(slides.drew(slides.timeline.HintMusic));

  slides.timeline.SetMusicBarVisible(false);
  slides.timeline.Resize();
  slides.paint();
  EXPECT_FALSE(slides.drew(slides.timeline.HintMusic));
  EXPECT_GT(slides.block().geometry().CH, 114);  // the cells take the bar's room
}

}  // namespace
}  // namespace zt::controls
