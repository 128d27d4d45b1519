// The four lists a show plays: its soundtrack, the slides' own sounds over
// two lists, and the transition sounds with their silences and fades.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/music/core/music_players.h"
#include "controls/model/track_list.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

class UpdatePlayersTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zt_music_players_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A sound file of that name (its content is never read: the lists hold
  // the cut ranges they are given).
  std::string file(const std::string& name) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << "sound";
    return path.string();
  }
  // A slide of T seconds with a transition of A seconds, after the slides
  // already added (each begins where the one before starts its transition).
  engine::TSlideAudio& slide(double T, double A) {
    SlideSoundPlace place;
    place.TimeLength = T;
    place.AnimationLength = A;
    if (!places.empty()) place.BeginTime = places.back().BeginTime + places.back().TimeLength - places.back().AnimationLength;
    audio.push_back(std::make_unique<engine::TSlideAudio>());
    place.Audio = audio.back().get();
    places.push_back(place);
    return *audio.back();
  }
  void sound(engine::TBassTrack& track, const std::string& name, std::int64_t ms) {
    ASSERT_TRUE(track.SetFileName(file(name)));
    track.CutBegin = 0;
    track.CutEnd = ms;
  }
  ShowPlaylists build(double allTime = 0) { return UpdatePlayers(places, tracks, allTime); }

  fs::path folder_;
  std::vector<std::unique_ptr<engine::TSlideAudio>> audio;
  std::vector<SlideSoundPlace> places;
  controls::TTrackList tracks{nullptr};
};

TEST_F(UpdatePlayersTest, TheSoundtrackPlaysItsCutsWithTheListsFadesAndStopsWithTheShow) {
  for (const bool fades : {true, false}) {
    tracks.Clear(true);
    tracks.Volume = 45;
    tracks.FadersEnabled = fades;
    tracks.FadersStart = 1500;
    tracks.FadersEnd = 2500;
    for (const auto& [name, begin, end] : {std::tuple{"a.mp3", 1000, 9000}, std::tuple{"b.mp3", 0, 4000}}) {
      auto track = std::make_unique<controls::TMusicTrack>(&tracks);
      track->FileName = file(name);
      track->Duration = 10000;
      track->CutBegin = begin;
      track->CutEnd = end;
      tracks.AddTrack(std::move(track));
    }
    const ShowPlaylists lists = build(12.3456);
    ASSERT_EQ(lists.Music.size(), 2u);
    EXPECT_EQ(lists.MusicMaxDuration, 12346);
    EXPECT_EQ(lists.Music[0].CutBegin, 1000);
    EXPECT_EQ(lists.Music[0].CutEnd, 9000);
    EXPECT_EQ(lists.Music[1].FileName(), tracks.GetTrack(1)->FileName);
    for (const engine::TBassTrack& track : lists.Music) {
      EXPECT_EQ(track.VolumeTrack, 45);
      EXPECT_EQ(track.FaderIn, fades ? 1500 : 0);
      EXPECT_EQ(track.FaderOut, fades ? 2500 : 0);
      EXPECT_EQ(track.BeforeSilent, 0);
    }
  }
}

TEST_F(UpdatePlayersTest, EvenAndOddSlidesShareTwoListsWithTheSilencesBetweenTheirSounds) {
  // Slides begin at 0, 4 and 7 s (5, 4 and 6 s long, 1 s transitions).
  sound(slide(5, 1).SlideTrack, "s0.mp3", 2000);
  sound(slide(4, 1).SlideTrack, "s1.mp3", 10000);  // longer than its slide
  sound(slide(6, 1).SlideTrack, "s2.mp3", 3000);
  const ShowPlaylists lists = build();
  ASSERT_EQ(lists.Slides1.size(), 2u);
  ASSERT_EQ(lists.Slides2.size(), 1u);
  // Slide 0: fades in over a third of its length, out over its transition.
  EXPECT_EQ(lists.Slides1[0].BeforeSilent, 0);
  EXPECT_EQ(lists.Slides1[0].FaderIn, 1667);
  EXPECT_EQ(lists.Slides1[0].FaderOut, 1000);
  // Slide 2 begins at 7 s; its list ended at 2 s.
  EXPECT_EQ(lists.Slides1[1].BeforeSilent, 5000);
  EXPECT_EQ(lists.Slides1[1].FaderIn, 1000);
  // Slide 1's sound is cut to its slide and waits for its begin.
  EXPECT_EQ(lists.Slides2[0].BeforeSilent, 4000);
  EXPECT_EQ(lists.Slides2[0].CutEnd, 4000);
  for (const auto* list : {&lists.Slides1, &lists.Slides2})
    for (const engine::TBassTrack& track : *list) EXPECT_EQ(track.VolumeTrack, 100);
  EXPECT_TRUE(lists.Transitions.empty());
}

TEST_F(UpdatePlayersTest, TheStartTypePlacesTheSlideSoundAndCutsItToWhatIsLeft) {
  const struct {
    int slideIndex;
    int startType;
    int startTime;
    std::int64_t silence;  // after the list's previous end
    std::int64_t cutEnd;
  } cases[] = {
      // After the incoming transition: slide 0 has none and starts with the slide.
      {0, engine::SlideTrackStartAfterTransition, 0, 0, 5000},
      {1, engine::SlideTrackStartAfterTransition, 0, 4000 + 1000, 3000},
      {1, engine::SlideTrackStartAfterStartTime, 2500, 4000 + 2500, 1500},
      {1, engine::SlideTrackStartAtSlideBegin, 0, 4000, 4000},
  };
  for (const auto& c : cases) {
    places.clear();
    audio.clear();
    slide(5, 1);
    slide(4, 1);
    engine::TSlideAudio& target = *audio[static_cast<std::size_t>(c.slideIndex)];
    sound(target.SlideTrack, "s.mp3", 8000);
    target.SlideTrackStartType = c.startType;
    target.SlideTrackStartTime = c.startTime;
    const ShowPlaylists lists = build();
    const auto& list = c.slideIndex % 2 == 0 ? lists.Slides1 : lists.Slides2;
    ASSERT_EQ(list.size(), 1u) << c.startType;
    EXPECT_EQ(list[0].BeforeSilent, c.silence) << c.startType;
    EXPECT_EQ(list[0].CutEnd, c.cutEnd) << c.startType;
  }
}

TEST_F(UpdatePlayersTest, SoundsThatCannotPlayAreLeftOut) {
  engine::TSlideAudio& first = slide(4, 1);
  sound(first.SlideTrack, "late.mp3", 3000);
  first.SlideTrackStartType = engine::SlideTrackStartAfterStartTime;
  first.SlideTrackStartTime = 4000;  // nothing of the slide left
  engine::TSlideAudio& second = slide(4, 1);
  ASSERT_TRUE(second.SlideTrack.SetFileName((folder_ / "missing.mp3").string()));
  second.SlideTrack.CutEnd = 3000;
  sound(second.TransitionTrack, "tiny.mp3", 3);  // 3 ms or less is no sound
  const ShowPlaylists lists = build();
  EXPECT_TRUE(lists.Slides1.empty());
  EXPECT_TRUE(lists.Slides2.empty());
  EXPECT_TRUE(lists.Transitions.empty());
}

TEST_F(UpdatePlayersTest, TransitionSoundsAreCentredInTheirTransitionOrOverrunItWithAFade) {
  // Slide 0 (5 s) leads through a transition of A seconds into slide 1,
  // which lasts `next` seconds with an outgoing transition of 1 s; the
  // transition begins at 5 - A.
  const struct {
    const char* what;
    double a;
    std::int64_t sound;
    double next;  // 0: slide 0 is the last slide
    std::int64_t silence, cutEnd;
    int fadeOut;
  } cases[] = {
      {"a short sound is centred", 2, 800, 4, 3000 + 600, 800, 0},
      {"a long one starts early and fades over its own third, at most 1 s", 1, 3000, 4, 4000 - 300, 2000, 1000},
      {"a fade of a third", 1, 2400, 4, 4000 - 300, 1800, 800},
      {"0.5 s left of the next slide: a fade to 0.1 s before its end", 1, 3000, 2.5, 3700, 1400, 400},
      {"0.2 s left: cut at 1.1 s, a tenth of that as fade", 1, 3000, 2.2, 3700, 1100, 110},
      {"the last slide leaves nothing: 100 ms of fade", 1, 3000, 0, 3700, 1000, 100},
      {"the next slide's transitions overlap: played whole", 1, 3000, 1.5, 3700, 3000, 0},
  };
  for (const auto& c : cases) {
    places.clear();
    audio.clear();
    sound(slide(5, c.a).TransitionTrack, "t.mp3", c.sound);
    if (c.next > 0) slide(c.next, 1);
    const ShowPlaylists lists = build();
    ASSERT_EQ(lists.Transitions.size(), 1u) << c.what;
    const engine::TBassTrack& track = lists.Transitions[0];
    EXPECT_EQ(track.BeforeSilent, c.silence) << c.what;
    EXPECT_EQ(track.CutEnd, c.cutEnd) << c.what;
    EXPECT_EQ(track.FaderOut, c.fadeOut) << c.what;
    EXPECT_EQ(track.FaderIn, 0) << c.what;
  }
}

TEST_F(UpdatePlayersTest, TransitionSoundsCountTheirSilencesFromTheEndOfTheOneBefore) {
  // Transitions begin at 4 s and 8 s (slides of 5 s with 1 s transitions).
  sound(slide(5, 1).TransitionTrack, "t0.mp3", 600);
  sound(slide(5, 1).TransitionTrack, "t1.mp3", 2000);
  slide(5, 1);
  const ShowPlaylists lists = build();
  ASSERT_EQ(lists.Transitions.size(), 2u);
  EXPECT_EQ(lists.Transitions[0].BeforeSilent, 4000 + 200);  // ends at 4.8 s
  // Due at 8 s, 300 ms early: 8000 - 4800 - 300.
  EXPECT_EQ(lists.Transitions[1].BeforeSilent, 2900);
}

}  // namespace
}  // namespace zt::app
