/*
 * Checks how TSlideAudio and the two TBassTrack records inside it hold a slide's sound settings,
 * mostly by sending a record through SaveToString and LoadFromString and looking at what comes
 * back. The string is a flat run of fourteen values divided by "***", so much of the work goes
 * into input that could shift a value into the wrong position: names with stars, line breaks,
 * missing fields. fillDistinct dirties a record and expectCleared checks for the cleared state;
 * used together they show that the tested call did the reset. The last tests run on SoundFileTest,
 * which puts a file on disk because IsEmpty depends on whether the named file exists.
 */
#include "engine/scene/slide_sound.h"

#include "foundation/path_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace zt::engine {
namespace {

namespace fs = std::filesystem;

// The leading "***" ends an empty slide track name, and the six stars in the middle are the
// separator after volume 100 followed by the one that ends the empty transition name. Counted this
// way the text still holds fourteen fields.
constexpr const char* kClearedString = "***0***0***0***0***100******0***0***0***0***100***0***0***";

// A record with a distinct value in every stored field and in BeforeSilent.
void fillDistinct(TSlideAudio& audio) {
  // ASSERT_TRUE leaves just this helper when it fails, so the helper has to return void and the
  // calling test would go on with a half-filled record.
  ASSERT_TRUE(audio.SlideTrack.SetFileName("C:\\Music\\Песня один.mp3"));
  audio.SlideTrack.CutBegin = 1500;
  audio.SlideTrack.CutEnd = 62'000;
  audio.SlideTrack.FaderIn = 300;
  audio.SlideTrack.FaderOut = 400;
  audio.SlideTrack.VolumeTrack = 55;
  // Not part of the stored string. It gets a non-zero value here so that tests can tell a silence
  // that was dropped from one that was never set.
  audio.SlideTrack.BeforeSilent = 777;
  ASSERT_TRUE(audio.TransitionTrack.SetFileName("Audio\\Transitions\\whoosh.wav"));
  audio.TransitionTrack.CutBegin = -20;
  audio.TransitionTrack.CutEnd = 900;
  audio.TransitionTrack.FaderIn = 10;
  audio.TransitionTrack.FaderOut = -30;
  // Zero is a legal volume and differs from the cleared 100, so a loader that took 0 for "missing"
  // would be noticed.
  audio.TransitionTrack.VolumeTrack = 0;
  audio.TransitionTrack.BeforeSilent = 888;
  // Written to the string as the number 2.
  audio.SlideTrackStartType = SlideTrackStartAfterStartTime;
  audio.SlideTrackStartTime = 2500;
}

// Uses EXPECT and not ASSERT, so one run reports each field that was left over. The volume is the
// one field whose cleared value is not zero or empty.
void expectCleared(const TBassTrack& track) {
  EXPECT_EQ(track.FileName(), "");
  EXPECT_EQ(track.CutBegin, 0);
  EXPECT_EQ(track.CutEnd, 0);
  EXPECT_EQ(track.FaderIn, 0);
  EXPECT_EQ(track.FaderOut, 0);
  EXPECT_EQ(track.VolumeTrack, 100);
  EXPECT_EQ(track.BeforeSilent, 0);
}

// Both tracks go through the same checks, so without the traces a failure would not tell which of
// the two it came from.
void expectCleared(const TSlideAudio& audio) {
  {
    SCOPED_TRACE("slide track");
    expectCleared(audio.SlideTrack);
  }
  {
    SCOPED_TRACE("transition track");
    expectCleared(audio.TransitionTrack);
  }
  EXPECT_EQ(audio.SlideTrackStartType, 0);
  EXPECT_EQ(audio.SlideTrackStartTime, 0);
}

// The string leaves BeforeSilent out, so comparing strings would miss a silence that Clear forgot;
// expectCleared on the used record covers that.
TEST(SlideSound, NewAndClearedRecordsWriteTheClearedString) {
  TSlideAudio fresh;
  expectCleared(fresh);
  EXPECT_EQ(fresh.SaveToString(), kClearedString);

  TSlideAudio used;
  fillDistinct(used);
  used.Clear();
  expectCleared(used);
  EXPECT_EQ(used.SaveToString(), kClearedString);
}

// The order is name, CutBegin, CutEnd, FaderIn, FaderOut, VolumeTrack for the slide track, the
// same six for the transition track, then start type and start time: 6 + 6 + 2 = 14. The last
// value has a separator after it too. The silences 777 and 888 do not appear.
TEST(SlideSound, StringHoldsTheFourteenValuesInOrder) {
  TSlideAudio audio;
  fillDistinct(audio);
  EXPECT_EQ(audio.SaveToString(),
            "C:\\Music\\Песня один.mp3***1500***62000***300***400***55***"
            "Audio\\Transitions\\whoosh.wav***-20***900***10***-30***0***"
            "2***2500***");
}

TEST(SlideSound, SaveThenLoadKeepsEveryStoredValueAndDropsSilence) {
  TSlideAudio source;
  fillDistinct(source);
  TSlideAudio copy;
  // Loading has to reset this to 0. Had the copy started at 0, the check below could not tell a
  // reset from a field left alone.
  copy.SlideTrack.BeforeSilent = 5;
  copy.LoadFromString(source.SaveToString());

  EXPECT_EQ(copy.SlideTrack.FileName(), source.SlideTrack.FileName());
  EXPECT_EQ(copy.SlideTrack.CutBegin, 1500);
  EXPECT_EQ(copy.SlideTrack.CutEnd, 62'000);
  EXPECT_EQ(copy.SlideTrack.FaderIn, 300);
  EXPECT_EQ(copy.SlideTrack.FaderOut, 400);
  EXPECT_EQ(copy.SlideTrack.VolumeTrack, 55);
  EXPECT_EQ(copy.TransitionTrack.FileName(), source.TransitionTrack.FileName());
  EXPECT_EQ(copy.TransitionTrack.CutBegin, -20);
  EXPECT_EQ(copy.TransitionTrack.CutEnd, 900);
  EXPECT_EQ(copy.TransitionTrack.FaderIn, 10);
  EXPECT_EQ(copy.TransitionTrack.FaderOut, -30);
  EXPECT_EQ(copy.TransitionTrack.VolumeTrack, 0);
  EXPECT_EQ(copy.SlideTrackStartType, 2);
  EXPECT_EQ(copy.SlideTrackStartTime, 2500);
  EXPECT_EQ(copy.SlideTrack.BeforeSilent, 0);
  EXPECT_EQ(copy.TransitionTrack.BeforeSilent, 0);
  EXPECT_EQ(copy.SaveToString(), source.SaveToString());
}

TEST(SlideSound, CutPositionsBeyondThirtyTwoBitsRoundTrip) {
  struct Case {
    std::int64_t begin, end;
  };
  const Case cases[] = {
      {std::int64_t{1} << 31, (std::int64_t{1} << 31) + 4000},  // just past 2^31 - 1 ms
      {0, std::int64_t{40} * 24 * 3600 * 1000},                    // 40 days
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    TSlideAudio source;
    source.SlideTrack.CutBegin = c.begin;
    source.SlideTrack.CutEnd = c.end;
    // Begin and end are swapped in the second track, so each of the four cut fields is tried with
    // both values of the pair.
    source.TransitionTrack.CutBegin = c.end;
    source.TransitionTrack.CutEnd = c.begin;
    TSlideAudio copy;
    copy.LoadFromString(source.SaveToString());
    EXPECT_EQ(copy.SlideTrack.CutBegin, c.begin);
    EXPECT_EQ(copy.SlideTrack.CutEnd, c.end);
    EXPECT_EQ(copy.TransitionTrack.CutBegin, c.end);
    EXPECT_EQ(copy.TransitionTrack.CutEnd, c.begin);
  }
  TSlideAudio audio;
  audio.SlideTrack.CutEnd = 2'147'483'648;
  // Twenty characters are the empty name's separator (3), "0" and its separator (4), and the ten
  // digits with theirs (13). A value narrowed to 32 bits would show as a negative number here.
  EXPECT_EQ(audio.SaveToString().substr(0, 20), "***0***2147483648***");
}

TEST(SlideSound, StringWrittenEarlierReadsAsBefore) {
  TSlideAudio audio;
  // A literal is read here, not the output of SaveToString: if writer and reader changed together,
  // the round-trip tests would still pass while existing strings became unreadable.
  audio.LoadFromString(
      "D:\\Sounds\\intro.mp3***250***10250***1000***2000***80***"
      "***0***0***0***0***100***1***0***");
  EXPECT_EQ(audio.SlideTrack.FileName(), "D:\\Sounds\\intro.mp3");
  EXPECT_EQ(audio.SlideTrack.CutBegin, 250);
  EXPECT_EQ(audio.SlideTrack.CutEnd, 10'250);
  EXPECT_EQ(audio.SlideTrack.FaderIn, 1000);
  EXPECT_EQ(audio.SlideTrack.FaderOut, 2000);
  EXPECT_EQ(audio.SlideTrack.VolumeTrack, 80);
  // 10250 - 250.
  EXPECT_EQ(audio.SlideTrack.GetDuration(), 10'000);
  EXPECT_EQ(audio.TransitionTrack.FileName(), "");
  EXPECT_EQ(audio.TransitionTrack.VolumeTrack, 100);
  EXPECT_EQ(audio.SlideTrackStartType, SlideTrackStartAfterTransition);
  EXPECT_EQ(audio.SlideTrackStartTime, 0);
}

TEST(SlideSound, FieldCountDecidesWhetherAnythingIsRead) {
  // 13 values of a full record, each with its separator.
  const std::string thirteen = "a.mp3***1***5000***2***3***60***b.wav***4***900***5***6***70***2***";
  struct Case {
    const char* name;
    std::string text;
    bool read;
  };
  const Case cases[] = {
      {"empty", "", false},
      {"only separators", "*************", false},
      {"13 values", thirteen, false},
      {"14 values", thirteen + "1200***", true},
      {"14 values, no final separator", thirteen + "1200", true},
      {"14 values and more", thirteen + "1200***99***zz***", true},
      {"14 values, the last ending in a line break", thirteen + "1200\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlideAudio audio;
    // The record starts dirty, so for the refused texts the cleared values have to come from
    // LoadFromString. Thirteen readable values still give a cleared record, not a partly filled
    // one.
    fillDistinct(audio);
    audio.LoadFromString(c.text);
    if (!c.read) {
      expectCleared(audio);
      continue;
    }
    // Fields past the fourteenth ("99", "zz") change nothing, and a missing final separator or a
    // closing "\r\n" does not spoil the 1200.
    EXPECT_EQ(audio.SlideTrack.FileName(), "a.mp3");
    EXPECT_EQ(audio.SlideTrack.CutEnd, 5000);
    EXPECT_EQ(audio.SlideTrack.VolumeTrack, 60);
    EXPECT_EQ(audio.TransitionTrack.FileName(), "b.wav");
    EXPECT_EQ(audio.TransitionTrack.FaderOut, 6);
    EXPECT_EQ(audio.SlideTrackStartType, 2);
    EXPECT_EQ(audio.SlideTrackStartTime, 1200);
    EXPECT_EQ(audio.SlideTrack.BeforeSilent, 0);
    EXPECT_EQ(audio.TransitionTrack.BeforeSilent, 0);
  }
}

TEST(SlideSound, LineBreaksAndSeparatorsSplitFieldsAlike) {
  // Each text must split into 14 fields whose last one is "7"; a stray break
  // (or a merged "\r\n" counted twice) would move the fields.
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string twelve = "***0***0***0***0***100******0***0***0***0***100***";
  // In the last case "\r" ends the empty name and "***" ends an empty CutBegin; twelve more values
  // follow, which makes fourteen. If the two breaks were merged there would be thirteen fields and
  // the start time would stay 0.
  const Case cases[] = {
      {"line feeds", twelve + "1\n7\n"},
      {"carriage return and line feed count once", twelve + "1\r\n7"},
      {"lone carriage returns", twelve + "1\r7\r"},
      {"carriage return before a separator is two breaks",
       "\r***0***0***0***0***100***0***0***0***0***100***1***7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlideAudio audio;
    audio.LoadFromString(c.text);
    EXPECT_EQ(audio.SlideTrackStartTime, 7);
  }
  // Four stars are a separator and a star: "****7" leaves "*7" as the last
  // field, not a number, so the cleared 0.
  TSlideAudio stars;
  stars.LoadFromString(twelve + "1****7");
  EXPECT_EQ(stars.SlideTrackStartType, 1);
  EXPECT_EQ(stars.SlideTrackStartTime, 0);

  // A name read before a line break may end in "*"; it could not be written
  // back, so it is not taken.
  TSlideAudio starName;
  // The refused name still counts as a field, so 5 is read as CutBegin and the values after it
  // keep their places.
  starName.LoadFromString("a*\n5***0***0***0***100******0***0***0***0***100***1***7***");
  EXPECT_EQ(starName.SlideTrack.FileName(), "");
  EXPECT_EQ(starName.SlideTrack.CutBegin, 5);
  EXPECT_EQ(starName.SlideTrackStartTime, 7);
}

TEST(SlideSound, BadNumbersKeepTheClearedValues) {
  // Every numeric field replaced by the bad text; the names stay readable.
  const std::string badTexts[] = {"", "abc", "12ms", "1.5", "0x10", "- 3", "99999999999999999999"};
  for (const std::string& bad : badTexts) {
    SCOPED_TRACE(bad);
    std::string text = "a.mp3***";
    // Five numbers belong to the slide track. The seven after the second name are the transition
    // track's five plus start type and start time, so the text has all fourteen fields and is
    // read.
    for (int i = 0; i < 5; ++i) text += bad + "***";
    text += "b.wav***";
    for (int i = 0; i < 7; ++i) text += bad + "***";
    TSlideAudio audio;
    // Bad fields must fall back to the cleared values, not to what the record held before, such as
    // volume 55. "12ms" and "1.5" count as bad as a whole; their leading digits are not used.
    fillDistinct(audio);
    audio.LoadFromString(text);
    EXPECT_EQ(audio.SlideTrack.FileName(), "a.mp3");
    EXPECT_EQ(audio.TransitionTrack.FileName(), "b.wav");
    for (const TBassTrack* track : {&audio.SlideTrack, &audio.TransitionTrack}) {
      EXPECT_EQ(track->CutBegin, 0);
      EXPECT_EQ(track->CutEnd, 0);
      EXPECT_EQ(track->FaderIn, 0);
      EXPECT_EQ(track->FaderOut, 0);
      EXPECT_EQ(track->VolumeTrack, 100);
    }
    EXPECT_EQ(audio.SlideTrackStartType, 0);
    EXPECT_EQ(audio.SlideTrackStartTime, 0);
  }
}

TEST(SlideSound, ThirtyTwoBitFieldsRefuseValuesOutOfTheirRange) {
  TSlideAudio audio;
  // Each field is judged by itself: 2147483648 is one past the largest int, so FaderIn stays 0 and
  // VolumeTrack stays 100, while -2147483648 next to them just fits. A leading plus is accepted,
  // and -7 shows that the volume is not limited to positive values.
  audio.LoadFromString(
      "a***3000000000***3000000000***2147483648***-2147483648***2147483648***"
      "b***0***0***-2147483649***2147483647***-7***2147483648***+12***");
  EXPECT_EQ(audio.SlideTrack.CutBegin, 3'000'000'000);  // cut positions are 64-bit
  EXPECT_EQ(audio.SlideTrack.CutEnd, 3'000'000'000);
  EXPECT_EQ(audio.SlideTrack.FaderIn, 0);
  EXPECT_EQ(audio.SlideTrack.FaderOut, std::numeric_limits<int>::min());
  EXPECT_EQ(audio.SlideTrack.VolumeTrack, 100);
  EXPECT_EQ(audio.TransitionTrack.FaderIn, 0);
  EXPECT_EQ(audio.TransitionTrack.FaderOut, std::numeric_limits<int>::max());
  EXPECT_EQ(audio.TransitionTrack.VolumeTrack, -7);
  EXPECT_EQ(audio.SlideTrackStartType, 0);
  EXPECT_EQ(audio.SlideTrackStartTime, 12);
}

TEST(SlideSound, NamesThatCannotBeStoredAreRefused) {
  // An empty refusal means that the name can be stored.
  const std::string_view ok;
  const std::string_view splits = kSoundFileNameRefusedMessage;
  const std::string_view star = kSoundFileNameEndsInStarMessage;
  struct Case {
    const char* name;
    std::string_view refusal;
  };
  // "***" or a line break inside a name would split its field. A star at the end would run into
  // the separator: "song*" is written as "song****" and would read back as "song" with the next
  // field starting with "*". Names with both faults, such as "song.mp3***", get the splitting
  // message.
  const Case cases[] = {
      {"", ok},
      {"song.mp3", ok},
      {"a*b**c.mp3", ok},
      {"*song.mp3", ok},
      {"C:\\Музыка\\песня.mp3", ok},
      {"***", splits},
      {"a***b.mp3", splits},
      {"song.mp3***", splits},
      {"a****b", splits},
      {"line\nbreak.mp3", splits},
      {"carriage\rreturn.mp3", splits},
      {"end\r\n", splits},
      {"song*", star},
      {"**", star},
      {"*", star},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool storable = c.refusal.empty();
    EXPECT_EQ(SoundFileNameRefusal(c.name), c.refusal);
    EXPECT_EQ(IsStorableSoundFileName(c.name), storable);
    TBassTrack track;
    // Set first to show that a refused call leaves the earlier name in place.
    ASSERT_TRUE(track.SetFileName("before.mp3"));
    EXPECT_EQ(track.SetFileName(c.name), storable);
    EXPECT_EQ(track.FileName(), storable ? std::string(c.name) : std::string("before.mp3"));
  }
}

TEST(SlideSound, AnyNameThatCanBeSetRoundTrips) {
  // Leading stars are fine because separators are taken from the left: after a separator "**x"
  // gives "*****x", which reads as "***" and then "**x".
  const char* names[] = {"a*b**c.mp3", "**x", "*x*y", " spaced name .mp3 ", "/home/user/Музыка/песня.ogg"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TSlideAudio source;
    ASSERT_TRUE(source.SlideTrack.SetFileName(name));
    ASSERT_TRUE(source.TransitionTrack.SetFileName(name));
    // Small markers after each name; a name that split or merged a field would move them.
    source.SlideTrack.CutBegin = 11;
    source.TransitionTrack.CutBegin = 22;
    source.SlideTrackStartTime = 42;
    TSlideAudio copy;
    copy.LoadFromString(source.SaveToString());
    EXPECT_EQ(copy.SlideTrack.FileName(), name);
    EXPECT_EQ(copy.SlideTrack.CutBegin, 11);
    EXPECT_EQ(copy.TransitionTrack.FileName(), name);
    EXPECT_EQ(copy.TransitionTrack.CutBegin, 22);
    EXPECT_EQ(copy.SlideTrackStartTime, 42);
  }
}

TEST(SlideSound, AssignCopiesThroughTheStringAndNullClears) {
  TSlideAudio source;
  fillDistinct(source);
  TSlideAudio target;
  // The copy goes through the string, so the silences 777 and 888 stay behind in the source.
  target.Assign(&source);
  EXPECT_EQ(target.SaveToString(), source.SaveToString());
  EXPECT_EQ(target.SlideTrack.BeforeSilent, 0);
  EXPECT_EQ(target.TransitionTrack.BeforeSilent, 0);

  // Assigning a record to itself must keep its values; clearing the target before reading the
  // source would lose them here.
  target.Assign(&target);
  EXPECT_EQ(target.SaveToString(), source.SaveToString());

  target.Assign(nullptr);
  expectCleared(target);
}

TEST(SlideSound, DurationIsTheCutSpanHeldToTheRange) {
  struct Case {
    std::int64_t begin, end, duration;
  };
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // A negative span is returned as it is, not raised to 0. From -1 to the largest value the true
  // span is 2^63, one more than fits, so the result stops at the largest value; the last row does
  // the same at the lower end.
  const Case cases[] = {
      {1000, 4500, 3500},
      {500, 100, -400},
      {0, kMax, kMax},
      {-1, kMax, kMax},   // beyond the range
      {kMax, kMin, kMin},  // beyond the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    TBassTrack track;
    track.CutBegin = c.begin;
    track.CutEnd = c.end;
    EXPECT_EQ(track.GetDuration(), c.duration);
  }
}

class SoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / "sounds";
    fs::create_directories(folder_ / "sub folder");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test body runs. Its content is no sound at all: IsEmpty accepts it, so it is enough that the
    // file exists.
    std::ofstream(folder_ / "sub folder" / "tune.mp3") << "not really a sound";
  }
  // The stored form of a path under the test folder.
  std::string stored(const std::string& relative) const {
    return toStoredPath((folder_ / relative).string());
  }

  fs::path folder_;
};

TEST_F(SoundFileTest, EmptyWhenNoNameNoFileOrThreeMillisecondsOrLess) {
  struct Case {
    const char* name;
    std::string fileName;
    std::int64_t begin, end;
    bool empty;
  };
  // The limit lies between 3 ms (empty) and 4 ms (not empty). The rows with a bad name use a span
  // of 180000 ms, so there the file alone decides, and the short rows use a file that exists.
  const Case cases[] = {
      {"existing file, 4 ms", stored("sub folder/tune.mp3"), 1000, 1004, false},
      {"existing file, long", stored("sub folder/tune.mp3"), 0, 180'000, false},
      {"existing file, 3 ms", stored("sub folder/tune.mp3"), 1000, 1003, true},
      {"existing file, 0 ms", stored("sub folder/tune.mp3"), 0, 0, true},
      {"existing file, end before begin", stored("sub folder/tune.mp3"), 5000, 1000, true},
      {"no name", "", 0, 180'000, true},
      {"missing file", stored("sub folder/other.mp3"), 0, 180'000, true},
      {"a folder", stored("sub folder"), 0, 180'000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBassTrack track;
    ASSERT_TRUE(track.SetFileName(c.fileName));
    track.CutBegin = c.begin;
    track.CutEnd = c.end;
    EXPECT_EQ(track.IsEmpty(), c.empty);
  }
}

TEST_F(SoundFileTest, StoredPathIsConvertedToFindTheFile) {
  const std::string storedName = stored("sub folder/tune.mp3");
  // If the stored form still had forward slashes, finding the file would prove nothing about the
  // conversion, so the test stops here.
  ASSERT_NE(storedName.find('\\'), std::string::npos);
  ASSERT_EQ(storedName.find('/'), std::string::npos);
  TBassTrack track;
  ASSERT_TRUE(track.SetFileName(storedName));
  // CutBegin stays 0, which puts the span far above 3 ms and leaves the answer to the file lookup.
  track.CutEnd = 10'000;
  EXPECT_FALSE(track.IsEmpty());
  EXPECT_EQ(track.FileName(), storedName);  // the stored form is kept
}

}  // namespace
}  // namespace zt::engine
