// The shortened paths of the music list and the cut popup's time texts.

#include <gtest/gtest.h>

#include <string>

#include "app/music/core/music_players.h"
#include "app/music/core/music_texts.h"

namespace zt::app {
namespace {

// One pixel per byte keeps the widths readable in the table.
int byteWidth(std::string_view text) { return static_cast<int>(text.size()); }

TEST(DrawDotedText, DropsFoldersFromTheEndUntilThePathFits) {
  const struct {
    const char* path;
    int width;
    const char* shown;
  } cases[] = {
      // Fits with room for the dots: unchanged.
      {"/home/ann/Music/Albums/song.mp3", 35, "/home/ann/Music/Albums/song.mp3"},
      // The check counts the dots, so a path that alone would fit is shortened.
      {"/home/ann/Music/Albums/song.mp3", 31, "/home/ann/Music/../song.mp3"},
      {"/home/ann/Music/Albums/song.mp3", 21, "/home/ann/../song.mp3"},
      {"/home/ann/Music/Albums/song.mp3", 12, "/../song.mp3"},
      {"/home/ann/Music/Albums/song.mp3", 11, "..song.mp3"},
      // Names kept in the Windows form split at backslashes.
      {"C:\\Music\\Old\\Rock\\a.mp3", 17, "C:\\Music\\..\\a.mp3"},
      {"C:\\Music\\Old\\Rock\\a.mp3", 40, "C:\\Music\\Old\\Rock\\a.mp3"},
      // A bare name: itself when it fits with the dots, else the dots before it.
      {"song.mp3", 11, "song.mp3"},
      {"song.mp3", 5, "..song.mp3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DrawDotedText(c.path, c.width, byteWidth), c.shown) << c.path << " in " << c.width;
  }
}

TEST(TimeTextToMs, ReadsTheEditsEightCharacters) {
  const struct {
    const char* text;
    std::int64_t ms;
  } cases[] = {
      {" 0:01:30", 90000},
      {"00:01:30", 90000},
      {"12:00:05", (12 * 3600 + 5) * 1000LL},
      // Minutes and seconds above 59 count 59.
      {" 0:75:99", (59 * 60 + 59) * 1000LL},
      // A part that is not a number counts 0.
      {" 0:x1:30", 30000},
      {"ab:02:00", 120000},
      {" 0:01:  ", 60000},
      // A part typed with its separator early: the digit before the blank.
      {"1 :00:10", 3610000},
      {"0 :1 :3 ", 63000},
      // Any other length gives 0 (what QLineEdit::text() gives of a masked " 0:01:30").
      {"0:01:30", 0},
      {"", 0},
      {" 0:01:300", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeTextToMs(c.text), c.ms) << '"' << c.text << '"';
}

TEST(TimeTextToMs, ReadsBackWhatTheEditsAreGiven) {
  for (const std::int64_t ms : {0LL, 10000LL, 90000LL, 3599000LL, 36000000LL}) {
    const std::string text = CutEditText(ms);
    EXPECT_EQ(text.size(), 8u) << text;
    EXPECT_EQ(TimeTextToMs(text), ms) << text;
  }
  EXPECT_EQ(CutEditText(90000), " 0:01:30");
  // Parts of a second are dropped, not rounded up.
  EXPECT_EQ(CutEditText(90999), " 0:01:30");
}

TEST(ShowTimeMs, RoundsTheClockHalfToEven) {
  EXPECT_EQ(ShowTimeMs(0.0625), 62);
  EXPECT_EQ(ShowTimeMs(0.1875), 188);
  EXPECT_EQ(ShowTimeMs(12.3456), 12346);
  EXPECT_EQ(ShowTimeMs(0), 0);
}

TEST(SyncMusicTimes, SharesTheMusicOverTheSlides) {
  const struct {
    std::int64_t music;
    int cells;
    std::int64_t share, transition;
  } cases[] = {
      {60000, 10, 6000, 1200},
      {18000, 4, 4500, 900},
      // The transition would be below 500 ms: it becomes 500, the share shrinks.
      {12000, 6, 1500, 500},
      // Halves round to even: 2500.5 → 2500.
      {10002, 4, 2500, 500},
      // A share of 1000 ms or less keeps its short transition.
      {3000, 4, 750, 150},
      {0, 3, 0, 0},
      {5000, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const SyncTimes times = SyncMusicTimes(c.music, c.cells);
    EXPECT_EQ(times.Share, c.share) << c.music << " over " << c.cells;
    EXPECT_EQ(times.Transition, c.transition) << c.music << " over " << c.cells;
  }
}

}  // namespace
}  // namespace zt::app

namespace zt::app {
namespace {

TEST(MusicDisplayName, NamesTheSevenPiecesInRussianByTheirExactNames) {
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {
      {"Calm", "Спокойная"},          {"Country", "В стиле кантри"},  {"Holiday", "Праздничная"},
      {"Melodic", "Мелодичная"},      {"Romantic", "Романтическая"}, {"Soothing", "Умиротворяющая"},
      {"Triumphant", "Торжественная"}, {"calm", "calm"},                {"CALM", "CALM"},
      {"Calm ", "Calm "},             {"My song", "My song"},
  };
  for (const auto& c : cases) EXPECT_EQ(MusicDisplayName(c.file), c.shown) << c.file;
}

}  // namespace
}  // namespace zt::app
