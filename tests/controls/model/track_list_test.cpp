/*
 * Checks the music track list: at most one track is selected, and the timeline's track index must
 * follow that track through selection, deletion, moves, inserts and clearing. Tracks carry their
 * starting position as file name, so order() shows an arrangement as a string, while selected()
 * finds the chosen track and fails on a second one. Tracks outside any list are tested too, as
 * working copies and for the length they use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "fake_timeline_host.h"
#include "controls/model/track_list.h"

namespace zt::controls {
namespace {

using testing::FakeTimelineHost;

struct TrackListFixture : ::testing::Test {
  void fill(int count) {
    // Needs an empty list, because every track must land at index i.
    for (int i = 0; i < count; ++i) {
      auto track = std::make_unique<TMusicTrack>(&list);
      track->FileName = std::to_string(i);
      ASSERT_EQ(list.AddTrack(std::move(track)), i);
    }
  }
  std::string order() const {
    std::string s;
    for (int i = 0; i < list.Count(); ++i) s += list.GetTrack(i)->FileName;
    return s;
  }
  // The index of the one selected track, -1 when none; fails on two.
  int selected() const {
    int found = -1;
    for (int i = 0; i < list.Count(); ++i) {
      if (!list.GetTrack(i)->GetSelect()) continue;
      // Not fatal, so the search goes on and returns the last selected track.
      EXPECT_EQ(found, -1) << "two tracks selected";
      found = i;
    }
    return found;
  }

  // Must come before the list, which is constructed with its address.
  FakeTimelineHost host;
  TTrackList list{&host};
};

TEST_F(TrackListFixture, NewListAndTrackHaveTheirStartingValues) {
  EXPECT_EQ(list.Count(), 0);
  // Clear(true) has to restore these same four settings, so a changed default must be changed in
  // ClearKeepsOrResetsTheSettings too.
  EXPECT_EQ(list.Volume, 80);
  EXPECT_TRUE(list.FadersEnabled);
  EXPECT_EQ(list.FadersStart, 3000);
  EXPECT_EQ(list.FadersEnd, 3000);
  TMusicTrack track(&list);
  EXPECT_TRUE(track.FileName.empty());
  EXPECT_EQ(track.Duration, 0);
  EXPECT_EQ(track.CutEnd, 0);
  EXPECT_FALSE(track.GetSelect());
  EXPECT_FALSE(track.IsFullShow);
}

TEST_F(TrackListFixture, SelectingATrackDeselectsTheOthers) {
  fill(3);
  list.GetTrack(0)->SetSelect(true);
  EXPECT_EQ(host.trackIndex, 0);
  list.GetTrack(2)->SetSelect(true);
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(host.trackIndex, 2);
  // The same value again only re-establishes the index.
  host.trackIndex = 77;
  list.GetTrack(2)->SetSelect(true);
  EXPECT_EQ(host.trackIndex, 2);
  list.GetTrack(2)->SetSelect(false);
  EXPECT_EQ(selected(), -1);
  EXPECT_EQ(host.trackIndex, -1);
}

TEST_F(TrackListFixture, DeletingSelectsTheFollowingOrTheNewLastTrack) {
  fill(3);
  list.GetTrack(2)->SetSelect(true);
  EXPECT_TRUE(list.DelTrack(2));
  EXPECT_EQ(order(), "01");
  // Nothing follows the deleted last track, so the selection falls to the new last one, at index
  // 1.
  EXPECT_EQ(selected(), 1);
  EXPECT_EQ(host.trackIndex, 1);

  EXPECT_TRUE(list.DelTrack(list.GetTrack(0)));
  EXPECT_EQ(order(), "1");
  // Track 1 has moved up into the freed place, so it is selected at index 0.
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(host.trackIndex, 0);

  const int repaints = host.repaints;
  EXPECT_TRUE(list.DelTrack(0));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(host.trackIndex, -1);
  EXPECT_GT(host.repaints, repaints);

  EXPECT_FALSE(list.DelTrack(0));
  EXPECT_FALSE(list.DelTrack(-1));
  EXPECT_FALSE(list.DelTrack(nullptr));
}

TEST_F(TrackListFixture, MovesRefuseIndexesOffTheListAndKeepTheSelectedIndex) {
  fill(4);
  list.GetTrack(2)->SetSelect(true);
  EXPECT_FALSE(list.MoveTrack(-1, 0));
  EXPECT_FALSE(list.MoveTrack(4, 0));
  // Targets off the list are refused here, whereas MoveFrame clamps them.
  EXPECT_FALSE(list.MoveTrack(0, 4));
  EXPECT_FALSE(list.MoveTrack(0, -1));
  EXPECT_EQ(order(), "0123");

  // The selected track itself.
  EXPECT_TRUE(list.MoveTrack(2, 0));
  EXPECT_EQ(order(), "2013");
  EXPECT_EQ(host.trackIndex, 0);
  // Another track moved across the selected one.
  EXPECT_TRUE(list.MoveTrack(3, 0));
  EXPECT_EQ(order(), "3201");
  // Track 2 was selected at index 0; track 3 placed before it pushes it to 1, and the index must
  // follow although the selected track itself was not moved.
  EXPECT_EQ(host.trackIndex, 1);
  EXPECT_TRUE(list.MoveTrack(0, 3));
  EXPECT_EQ(order(), "2013");
  EXPECT_EQ(host.trackIndex, 0);
  EXPECT_EQ(selected(), 0);
}

TEST_F(TrackListFixture, InsertsPlaceTracksAndKeepTheSelectedIndex) {
  fill(2);
  list.GetTrack(1)->SetSelect(true);
  EXPECT_FALSE(list.InsertTrack(0, nullptr));
  EXPECT_EQ(list.AddTrack(nullptr), -1);

  auto first = std::make_unique<TMusicTrack>(&list);
  first->FileName = "a";
  const int repaints = host.repaints;
  // A negative index puts the track first, unlike InsertFrame, which refuses it. The selected
  // track shifts from 1 to 2.
  EXPECT_TRUE(list.InsertTrack(-4, std::move(first)));
  EXPECT_EQ(order(), "a01");
  EXPECT_EQ(host.trackIndex, 2);
  EXPECT_EQ(host.repaints, repaints + 1);

  auto last = std::make_unique<TMusicTrack>(nullptr);
  last->FileName = "z";
  TMusicTrack* raw = last.get();
  // An index past the end appends. The track was made without a list and gets this one as parent,
  // so selecting it can reach the timeline.
  EXPECT_TRUE(list.InsertTrack(9, std::move(last)));
  EXPECT_EQ(order(), "a01z");
  EXPECT_EQ(raw->GetParent(), &list);
  raw->SetSelect(true);
  EXPECT_EQ(host.trackIndex, 3);
  EXPECT_EQ(selected(), 3);
}

TEST_F(TrackListFixture, ClearKeepsOrResetsTheSettings) {
  for (const bool clearParams : {false, true}) {
    SCOPED_TRACE(clearParams);
    fill(2);
    list.GetTrack(0)->SetSelect(true);
    list.Volume = 12;
    list.FadersEnabled = false;
    list.FadersStart = 500;
    list.FadersEnd = 700;
    // Counted after the selection, so that only the repaint of Clear is measured; exactly one is
    // expected.
    const int repaints = host.repaints;
    list.Clear(clearParams);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(host.trackIndex, -1);
    EXPECT_EQ(host.repaints, repaints + 1);
    EXPECT_EQ(list.Volume, clearParams ? 80 : 12);
    EXPECT_EQ(list.FadersEnabled, clearParams);
    EXPECT_EQ(list.FadersStart, clearParams ? 3000 : 500);
    EXPECT_EQ(list.FadersEnd, clearParams ? 3000 : 700);
  }
}

TEST(MusicTrack, AWorkingCopyOutsideAnyListTouchesNoTimeline) {
  FakeTimelineHost host;
  TTrackList list(&host);
  auto original = std::make_unique<TMusicTrack>(&list);
  original->FileName = "/music/a.mp3";
  original->Duration = 9000;
  original->CutBegin = 100;
  original->CutEnd = 8000;
  original->PaintX = 3.5;
  original->PaintW = 40;
  original->IsFullShow = true;
  list.AddTrack(std::move(original));
  list.GetTrack(0)->SetSelect(true);
  // Drops the write made by selecting the original, leaving only those the copy might cause.
  host.trackIndexWrites.clear();

  TMusicTrack copy(nullptr);
  copy.Assign(list.GetTrack(0));
  // Assigning null must leave the values already copied untouched.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.FileName, "/music/a.mp3");
  EXPECT_EQ(copy.Duration, 9000);
  EXPECT_EQ(copy.CutBegin, 100);
  EXPECT_EQ(copy.CutEnd, 8000);
  EXPECT_EQ(copy.PaintX, 3.5);
  EXPECT_EQ(copy.PaintW, 40);
  EXPECT_TRUE(copy.IsFullShow);
  EXPECT_TRUE(copy.GetSelect());
  // The copy took over the selection mark but belongs to no list, so deselecting it must reach
  // neither the timeline nor the original.
  copy.SetSelect(false);
  EXPECT_TRUE(host.trackIndexWrites.empty());
  EXPECT_TRUE(list.GetTrack(0)->GetSelect());
}

TEST(MusicTrack, UsedLengthIsTheCutWithinTheFileAndNeverNegative) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    std::int64_t duration, cutBegin, cutEnd, used;
  };
  // A cut end beyond the file counts as the file's end: 12000 with a length of 9000 gives 9000.
  // From kMin to kMax is nearly 2^64, more than a signed 64-bit value can hold, so the result must
  // stop at the duration without overflowing.
  const Case cases[] = {
      {9000, 0, 9000, 9000},    {9000, 1000, 4000, 3000}, {9000, 0, 12000, 9000},
      {9000, 0, 0, 0},          // never cut: no room on the bar
      {9000, 5000, 2000, 0},    // a cut that ends before it begins
      {-50, 0, 100, 0},         // a damaged length
      {kMax, kMin, kMax, kMax}, // a difference beyond 64 bits
      {kMax, kMax, kMin, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.duration << " " << c.cutBegin << ".." << c.cutEnd);
    TMusicTrack track(nullptr);
    track.Duration = c.duration;
    track.CutBegin = c.cutBegin;
    track.CutEnd = c.cutEnd;
    EXPECT_EQ(track.usedLength(), c.used);
  }
}

}  // namespace
}  // namespace zt::controls
