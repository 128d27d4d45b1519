/*
 * Checks how frames behave in their list: which selection writes raise OnSelect, how they reach
 * the timeline's frame index, and how moves, inserts and deletes change the order. The fixture
 * names each frame after its starting position, so a whole arrangement can be compared as one
 * short string. The fake host starts at index -1 and records what is written to it. Some tests
 * leave out the list or the timeline, which frames must accept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_timeline_host.h"
#include "controls/model/frame_list.h"
#include "platform/raster/resamplers.h"

namespace zt::controls {
namespace {

using testing::FakeTimelineHost;

struct FrameListFixture : ::testing::Test {
  // A list of `count` frames whose OnSelect events are counted.
  void fill(int count) {
    // Works on an empty list only, since each new index must equal i. A failed ASSERT here leaves
    // this helper but not the test that called it.
    for (int i = 0; i < count; ++i) {
      const int index = list.AddEmptyFrame();
      ASSERT_EQ(index, i);
      list.GetFrame(index)->Name = std::to_string(i);
      list.GetFrame(index)->SetOnSelect([this](TFrame* Sender) { events.push_back(Sender); });
    }
  }
  std::string order() const {
    std::string s;
    for (int i = 0; i < list.Count(); ++i) s += list.GetFrame(i)->Name;
    return s;
  }

  // Declared before the list that is given its address, so it is destroyed after it.
  FakeTimelineHost host;
  TFrameList list{&host};
  std::vector<TFrame*> events;
};

TEST_F(FrameListFixture, NewFrameHasItsStartingValues) {
  TFrame frame(&list);
  EXPECT_EQ(frame.Duration, 4000);
  EXPECT_EQ(frame.EffectDuration, 2000);
  EXPECT_EQ(frame.EffectGroup, -1);
  EXPECT_EQ(frame.EffectIndex, -1);
  EXPECT_FALSE(frame.GetSelect());
  EXPECT_FALSE(frame.GetSelectEffect());
  EXPECT_FALSE(frame.StarEnabled || frame.TextEnabled || frame.EffectIconShow);
  EXPECT_FALSE(frame.GetOnSelect());
  EXPECT_TRUE(frame.GetBitmap32().empty());
  EXPECT_EQ(frame.DataPointer, nullptr);
  // Made for the list, but not in it until added.
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf(&frame), -1);
}

// One step of a selection sequence on frame 1 of three.
enum class Write { Select, SelectEffect };
struct Step {
  Write what;
  bool value;
};
// `events` counts the OnSelect calls of all steps together. `frameIndex` is what the host holds at
// the end, where -1 means that no step wrote it.
struct SelectionCase {
  const char* name;
  std::vector<Step> steps;
  int events;
  bool select, selectEffect;
  int frameIndex;
};

TEST_F(FrameListFixture, SelectionWritesFireOnSelectOnlyOnTheirChanges) {
  // Marking the transition also selects the frame, with one event for both. Selecting the slide
  // afterwards only takes the mark away and raises nothing, so that case ends at 1. The other way
  // round there are two changes, the selection and then the mark, so it ends at 2. Clearing raises
  // no event.
  const std::vector<SelectionCase> cases = {
      {"select twice", {{Write::Select, true}, {Write::Select, true}}, 1, true, false, 1},
      {"select, deselect, select", {{Write::Select, true}, {Write::Select, false}, {Write::Select, true}}, 2, true,
       false, 1},
      {"deselect an unselected frame", {{Write::Select, false}}, 0, false, false, -1},
      {"transition of an unselected frame", {{Write::SelectEffect, true}}, 1, true, true, 1},
      {"transition, then the slide", {{Write::SelectEffect, true}, {Write::Select, true}}, 1, true, false, 1},
      {"transition twice", {{Write::SelectEffect, true}, {Write::SelectEffect, true}}, 1, true, true, 1},
      {"slide, then its transition", {{Write::Select, true}, {Write::SelectEffect, true}}, 2, true, true, 1},
      // Clearing the transition mark deselects and still moves the index.
      {"transition cleared", {{Write::SelectEffect, false}}, 0, false, false, 1},
      {"transition on, then off", {{Write::SelectEffect, true}, {Write::SelectEffect, false}}, 1, false, false, 1},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    list.Clear();
    events.clear();
    // Put back before each case, as the index left by the previous case would hide a missing
    // write.
    host.frameIndex = -1;
    fill(3);
    TFrame* frame = list.GetFrame(1);
    for (const Step& step : c.steps) {
      if (step.what == Write::Select) frame->SetSelect(step.value);
      else frame->SetSelectEffect(step.value);
    }
    EXPECT_EQ(static_cast<int>(events.size()), c.events);
    for (TFrame* sender : events) EXPECT_EQ(sender, frame);
    EXPECT_EQ(frame->GetSelect(), c.select);
    EXPECT_EQ(frame->GetSelectEffect(), c.selectEffect);
    EXPECT_EQ(host.frameIndex, c.frameIndex);
  }
}

TEST_F(FrameListFixture, DeselectingLeavesTheCurrentFrameAlone) {
  fill(3);
  list.GetFrame(2)->SetSelect(true);
  list.GetFrame(0)->SetSelect(false);
  // Deselecting a frame does not write the index, so frame 2 stays current. Tracks differ:
  // deselecting one writes -1.
  EXPECT_EQ(host.frameIndex, 2);
}

TEST(FrameSelection, FramesWithoutATimelineSelectSafely) {
  // A frame of no list and a frame of a list without a timeline.
  TFrame loose(nullptr);
  int events = 0;
  loose.SetOnSelect([&](TFrame*) { ++events; });
  loose.SetSelect(true);
  loose.SetSelectEffect(false);
  loose.SetSelectEffect(true);
  // The first write selects and raises one event; the second clears the selection silently; the
  // third selects again together with the mark and raises the other.
  EXPECT_EQ(events, 2);
  EXPECT_TRUE(loose.GetSelectEffect());

  TFrameList orphan(nullptr);
  orphan.AddEmptyFrame();
  orphan.GetFrame(0)->SetSelect(true);
  orphan.GetFrame(0)->SetSelectEffect(true);
  EXPECT_TRUE(orphan.GetFrame(0)->GetSelect());
}

TEST_F(FrameListFixture, MoveFrameComparesBeforeClampingAndClampsTheTarget) {
  struct Case {
    int from, to;
    bool moved;
    const char* order;
  };
  // The target is the place in the finished list: 0 to 99 is clamped to 2 and gives 120, 2 to -5
  // is clamped to 0 and gives 201. The source is not clamped; off the list it refuses the move.
  const Case cases[] = {
      {2, 2, false, "012"}, {2, -5, true, "201"}, {0, 99, true, "120"}, {1, 0, true, "102"},
      {-1, 0, false, "012"}, {3, 0, false, "012"},
      // Clamped onto its own place: reported as a move, nothing changes.
      {2, 7, true, "012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    list.Clear();
    fill(3);
    EXPECT_EQ(list.MoveFrame(c.from, c.to), c.moved);
    EXPECT_EQ(order(), c.order);
  }
}

TEST_F(FrameListFixture, InsertsAndAddsRefuseWhatTheyCannotPlace) {
  fill(3);
  EXPECT_EQ(list.AddFrame(nullptr), -1);
  EXPECT_EQ(list.InsertFrame(1, nullptr), -1);

  // A negative index is refused and the frame stays with the caller.
  auto frame = std::make_unique<TFrame>(&list);
  frame->Name = "x";
  // std::move only offers the pointer. The list must not take it before the index is accepted, or
  // the refused frame would be lost; the check below and the later insert rely on this.
  EXPECT_EQ(list.InsertFrame(-1, std::move(frame)), -1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(order(), "012");
  EXPECT_EQ(list.InsertEmptyFrame(-3), -1);
  EXPECT_EQ(list.Count(), 3);

  EXPECT_EQ(list.InsertFrame(1, std::move(frame)), 1);
  EXPECT_EQ(order(), "0x12");
  // At or past the end appends.
  auto last = std::make_unique<TFrame>(&list);
  last->Name = "y";
  EXPECT_EQ(list.InsertFrame(40, std::move(last)), 4);
  EXPECT_EQ(order(), "0x12y");
  EXPECT_EQ(list.InsertEmptyFrame(0), 0);
  EXPECT_EQ(list.Count(), 6);
}

TEST_F(FrameListFixture, AFrameBelongsToTheListItWasAddedTo) {
  TFrameList other(nullptr);
  auto frame = std::make_unique<TFrame>(&other);
  // Kept because ownership passes to the list in the next steps.
  TFrame* raw = frame.get();
  fill(2);
  ASSERT_EQ(list.AddFrame(std::move(frame)), 2);
  EXPECT_EQ(raw->GetParent(), &list);
  raw->SetSelect(true);
  // `other` has no timeline, so this index can only have come through the new parent.
  EXPECT_EQ(host.frameIndex, 2);
}

TEST_F(FrameListFixture, DeletesByIndexAndByObject) {
  fill(4);
  TFrameList other(&host);
  other.AddEmptyFrame();
  EXPECT_FALSE(list.DelFrame(-1));
  EXPECT_FALSE(list.DelFrame(4));
  // Frames are matched by identity: this one is first in its own list but is not found in `list`.
  EXPECT_FALSE(list.DelFrame(other.GetFrame(0)));
  EXPECT_FALSE(list.DelFrame(nullptr));
  EXPECT_EQ(order(), "0123");
  EXPECT_TRUE(list.DelFrame(1));
  // After the delete above the order is 023, so index 2 now holds frame 3.
  EXPECT_TRUE(list.DelFrame(list.GetFrame(2)));
  EXPECT_EQ(order(), "02");
  EXPECT_EQ(list.GetFrame(2), nullptr);
  EXPECT_EQ(list.GetFrame(-1), nullptr);
}

TEST(FrameThumbnail, WritingCopiesThePictureAndUsesTheDraftResampler) {
  TFrame frame(nullptr);
  raster::Bitmap32 picture(3, 2, raster::Color32(0xFF102030));
  frame.SetBitmap32(picture);
  // Repaints the source after the write; the frame must still show the old colour, which proves it
  // holds its own copy.
  picture.clear(raster::Color32(0xFFFFFFFF));
  ASSERT_EQ(frame.GetBitmap32().width(), 3);
  ASSERT_EQ(frame.GetBitmap32().height(), 2);
  EXPECT_EQ(frame.GetBitmap32().pixel(2, 1), raster::Color32(0xFF102030));
  EXPECT_EQ(frame.GetBitmap32().resampler().kind(), raster::ResamplerKind::Draft);
  // The caller's bitmap keeps its own resampler.
  EXPECT_EQ(picture.resampler().kind(), raster::ResamplerKind::Nearest);
}

}  // namespace
}  // namespace zt::controls
