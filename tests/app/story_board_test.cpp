// The storyboard's slides after they were made: times and the minimum
// length, seeking, moving cells, fitting photos, soundtracks, the status bar
// and the menu items' states.

#include <QLabel>
#include <QListWidget>
#include <QWidget>
#include <QCursor>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/main/commands.h"
#include "engine/base/playback_clock.h"
#include "engine/layers/layer_adding.h"
#include "foundation/message_box.h"
#include "story_board_fixture.h"
#include "controls/widgets/posbar.h"
#include "support/sound_files.h"

namespace zt::app {
namespace {

using testing::StoryBoardTest;

// Seconds of slide and transition, written into slide i.
void setTimes(engine::TSlideContainer& show, int i, double length, double transition) {
  // The lock covers both writes and is released when the function returns, so the callers'
  // UpdateTime or updateSlideTime runs after it, on a finished pair of values.
  engine::TShowLock lock(show);
  show.Get(i)->mTimeLength = length;
  show.Get(i)->mAnimationLength = transition;
}

// The minimum is the previous slide's transition plus the slide's own. Slide 1 has 2 + 2 = 4 s, so
// its 3 s grow to 4. Slide 0 needs only 0 + 2 and slide 2 only 2 + 1, so both keep their 5 s. The
// rule is checked from the show to the cells first, then from the cells to the show.
TEST_F(StoryBoardTest, ASlideLastsAtLeastAsLongAsItsTwoTransitions) {
  add(photos({"a", "b", "c"}));
  setTimes(*show, 0, 5, 2);
  setTimes(*show, 1, 3, 2);
  setTimes(*show, 2, 5, 1);
  story->UpdateTime();
  EXPECT_EQ(show->Get(1)->mTimeLength, 4.0);
  EXPECT_EQ(cell(1).Duration, 4000);
  EXPECT_EQ(show->Get(0)->mTimeLength, 5.0);
  EXPECT_EQ(show->Get(2)->mTimeLength, 5.0);
  expectCellsMatchTheShow();

  // From the cells: the incoming transition is the previous cell's, as it
  // stands after its own update.
  const struct {
    // Milliseconds for cell 1, while the show holds seconds. In the third case 1500 + 1000 = 2500
    // is more than 2000, so the cell grows. In the second 1000 + 1000 is less than 5000, so the
    // time stays.
    std::int32_t incoming, time, transition, expected;
  } cases[] = {{2000, 3000, 2000, 4000}, {1000, 5000, 1000, 5000}, {1500, 2000, 1000, 2500}, {0, 500, 700, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // A minute is far above any minimum used here, so cell 0 keeps its own time and only its
    // transition plays a part in cell 1's result.
    cell(0).Duration = 60000;
    cell(0).EffectDuration = c.incoming;
    cell(1).Duration = c.time;
    cell(1).EffectDuration = c.transition;
    // Cleared on every pass, so that each case has to set the flag by itself, even the one whose
    // time does not grow.
    form->ActionsProject->IsModified = false;
    story->UpdateTimeFromTimeLine();
    EXPECT_EQ(cell(1).Duration, c.expected);
    EXPECT_EQ(show->Get(1)->mTimeLength, c.expected / 1000.0);
    EXPECT_EQ(show->Get(1)->mAnimationLength, c.transition / 1000.0);
    EXPECT_TRUE(form->ActionsProject->IsModified);
  }
  // The first cell has no incoming transition.
  cell(0).Duration = 1000;
  // With nothing coming in, the minimum is the cell's own transition: 0 + 2500 is more than 1000,
  // so the cell grows to 2500.
  cell(0).EffectDuration = 2500;
  story->UpdateTimeFromTimeLine();
  EXPECT_EQ(cell(0).Duration, 2500);
}

// The setters take whole seconds and the cells hold milliseconds, so 9 becomes 9000 in the cell
// and 9.0 in the slide. Zero and negative values must return before touching anything, including
// the project's modified flag and the update counter.
TEST_F(StoryBoardTest, WholeSecondsGoToTheSelectedCellsAndZeroChangesNothing) {
  add(photos({"a", "b", "c"}));
  timeline().SelectFrame(1, false);
  const std::int32_t before[] = {cell(0).Duration, cell(1).Duration, cell(2).Duration};
  form->ActionsProject->IsModified = false;
  // Starting from zero lets the later check for 1 prove that the two refused calls asked for no
  // update and the accepted one asked for exactly one.
  form->ActionsOpenGL->mUpdateSlides = 0;
  story->SetSlidesTimeLength(0);
  story->SetSlidesAnimationLength(-2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cell(i).Duration, before[i]);
  EXPECT_FALSE(form->ActionsProject->IsModified);
  EXPECT_EQ(form->ActionsOpenGL->mUpdateSlides.load(), 0);

  story->SetSlidesTimeLength(9);
  EXPECT_EQ(cell(1).Duration, 9000);
  EXPECT_EQ(show->Get(1)->mTimeLength, 9.0);
  EXPECT_EQ(cell(0).Duration, before[0]);
  EXPECT_TRUE(form->ActionsProject->IsModified);
  EXPECT_EQ(form->ActionsOpenGL->mUpdateSlides.load(), 1);
  story->SetSlidesAnimationLength(3);
  EXPECT_EQ(cell(1).EffectDuration, 3000);
  EXPECT_EQ(show->Get(1)->mAnimationLength, 3.0);
  expectCellsMatchTheShow();
}

// Neighbouring slides overlap by the transition between them. Slide 0 runs from 0 to 5, slide 1
// from 5 - 1 = 4 to 10, slide 2 from 10 - 2 = 8 to 12. Seeking to slide 1 gives 4 + 1 = 5, and to
// its outgoing transition 10 - 2 = 8. A further 0.0001 is added for every slide but the first.
TEST_F(StoryBoardTest, SeekingGoesJustPastTheIncomingTransitionOrToTheOutgoingOne) {
  add(photos({"a", "b", "c"}));
  setTimes(*show, 0, 5, 1);
  setTimes(*show, 1, 6, 2);
  setTimes(*show, 2, 4, 1);
  // The total has to be worked out again after the times were written. It is 5 + 6 + 4 less the
  // two overlaps 1 + 2, which is 12. The last slide's transition overlaps nothing and is not taken
  // off.
  show->updateSlideTime();
  ASSERT_EQ(show->mAllTime.load(), 12.0);
  const struct {
    int slide;
    bool effect;
    double t;
  } cases[] = {{0, false, 0},      {1, false, 5.0001}, {2, false, 10.0001},
               {0, true, 4},       {1, true, 8.0001},  {2, true, 11.0001}};
  engine::TMyTimer& clock = *form->ActionsOpenGL->Clock();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slide " << c.slide << (c.effect ? " transition" : ""));
    // 99 lies outside the 12 s show, so a seek that left the clock alone could not pass by chance,
    // not even for the expected time 0.
    clock.SetTime(99);
    ASSERT_TRUE(story->SeekToSlide(show->Get(c.slide), true, c.effect));
    EXPECT_NEAR(clock.Get(), c.t, 1e-9);
    // The bar spreads the whole show over 100000 steps and drops the fraction: 5.0001 s of 12
    // gives 41667.5, so the position is 41667.
    EXPECT_EQ(form->TrackBar->core().GetPosition(), std::int64_t(std::trunc(100000 * c.t / 12)));
    EXPECT_EQ(show->GetSelectedSlide(), c.slide);
  }
  // Not from the storyboard: the clock stays.
  clock.SetTime(1.5);
  // The call still succeeds when the clock is not to be moved. False is kept for a slide that
  // cannot be found, as the null pointer and the slide outside the show below demonstrate.
  ASSERT_TRUE(story->SeekToSlide(show->Get(1), false, false));
  EXPECT_EQ(clock.Get(), 1.5);
  EXPECT_FALSE(story->SeekToSlide(nullptr, true, false));
  engine::TSlide stranger;
  EXPECT_FALSE(story->SeekToSlide(&stranger, true, false));

  // A transition cell chosen on the timeline seeks to the transition.
  cell(1).SetSelectEffect(true);
  // SeekToSlide is not called here. The selection on the timeline has to reach the clock through
  // the timeline's own notification, and it must arrive at the same 8.0001 as the table's entry
  // for slide 1.
  EXPECT_EQ(timeline().GetEffectIndex(), 1);
  EXPECT_NEAR(clock.Get(), 8.0001, 1e-9);

  // A show of no length: the bar stays at its start.
  for (int i = 0; i < 3; ++i) setTimes(*show, i, 0, 0);
  // With every time zero the total is zero too, and the bar's position can't be had by dividing by
  // it.
  show->updateSlideTime();
  ASSERT_EQ(show->mAllTime.load(), 0.0);
  // Moved off the start first, so that the 0 expected below has to come from the seek.
  form->TrackBar->core().SetPosition(500);
  EXPECT_TRUE(story->SeekToSlide(show->Get(2), true, true));
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 0);
}

// Moves cells 2 and 4 of six and checks the order of the show after.
class StoryBoardMoveTest : public StoryBoardTest {
 protected:
  // The photos can be added only after the base fixture is set up. The flag and the journal are
  // cleared last, because adding the photos may have touched them, and expectOrder must see only
  // what the move itself did.
  void SetUp() override {
    StoryBoardTest::SetUp();
    add(photos({"p0", "p1", "p2", "p3", "p4", "p5"}));
    timeline().SelectFrame(2, false);
    cell(4).SetSelect(true);
    form->ActionsProject->IsModified = false;
    world->journal.clear();
  }
  // Called after a move. It checks that the show, the cells and the saved snapshot agree on the
  // new order, and that the move marked the project as modified and stopped the render threads.
  // Names are given without their extension.
  void expectOrder(const std::vector<std::string>& order) {
    std::vector<std::string> files;
    for (const std::string& name : order) files.push_back(name + ".jpg");
    EXPECT_EQ(showPhotos(), files);
    expectCellsMatchTheShow();
    // Addresses are compared, not pixels: after the rebuild each slide must point to the picture
    // of the cell at its own position, otherwise it would show or keep another cell's picture.
    for (int i = 0; i < cells(); ++i) EXPECT_EQ(show->Get(i)->PreviewBitmap.get(), &cell(i).GetPicture()) << i;
    // The snapshot the show was rebuilt from holds pictures of its own.
    const engine::TSlideContainer& saved = *form->ActionsOpenGL->SavedSlideShow;
    // The counts must match before the loop, and a missing preview stops the check, since two null
    // pointers would tell nothing about sharing.
    ASSERT_EQ(saved.Count(), cells());
    for (int i = 0; i < saved.Count(); ++i) {
      ASSERT_NE(saved.Get(i)->PreviewBitmap, nullptr);
      // Each saved picture is compared with every cell, not just the one at the same index,
      // because the snapshot may be in another order than the cells.
      for (int j = 0; j < cells(); ++j) EXPECT_NE(saved.Get(i)->PreviewBitmap.get(), &cell(j).GetPicture());
    }
    EXPECT_TRUE(form->ActionsProject->IsModified);
    // Only the presence of the stop is checked, not its place among the other journal entries.
    EXPECT_NE(std::find(world->journal.begin(), world->journal.end(), "RenderThread.StopAll"), world->journal.end());
  }
};

// p2 and p4 need not be neighbours: they are gathered at the front and keep their order, while the
// others close up behind them. The first moved slide becomes the current one, on the timeline and
// in the show alike.
TEST_F(StoryBoardMoveTest, SelectedCellsGoToTheFrontInTheirOrder) {
  story->MoveSlideToBegin();
  expectOrder({"p2", "p4", "p0", "p1", "p3", "p5"});
  EXPECT_EQ(timeline().GetFrameIndex(), 0);
  EXPECT_EQ(show->GetSelectedSlide(), 0);
}

// Here the last of the moved slides, p4, ends up as the current cell, at index 5.
TEST_F(StoryBoardMoveTest, SelectedCellsGoToTheBackInTheirOrder) {
  story->MoveSlideToEnd();
  expectOrder({"p0", "p1", "p3", "p5", "p2", "p4"});
  EXPECT_EQ(timeline().GetFrameIndex(), 5);
}

TEST_F(StoryBoardMoveTest, ACompletedDragReordersTheShowAndOneDroppedOutsideDoesNot) {
  timeline().MoveFrame(5, 0);
  // Dropped away from the pages (over them the dragged slides are deleted).
  QCursor::setPos(form->TimeLine->mapToGlobal(QPoint(10, form->TimeLine->height() + 40)));
  // MoveFrame has changed only the timeline so far. The last argument says whether the drag was
  // completed: with false the show keeps p0 in front, with true it takes over the order of the
  // cells.
  timeline().OnMoveFrames(&timeline(), 0, false);
  EXPECT_EQ(showPhotos()[0], "p0.jpg");
  timeline().OnMoveFrames(&timeline(), 0, true);
  expectOrder({"p5", "p0", "p1", "p2", "p3", "p4"});
}

// Filling and fitting work on a slide with exactly one photo. A slide with two is left unmodified,
// and the user is told so only when it was the single slide examined.
TEST_F(StoryBoardTest, OnePhotoPerSlideIsFilledOrFittedAndTwoAreRefusedAlone) {
  add(photos({"a", "b"}));
  {
    // The lock lives in a block of its own, so it is given back before the storyboard's methods
    // work on the same show.
    engine::TShowLock lock(*show);
    engine::AddPhotoLayer(show->Get(0), photos({"extra"})[0], &form->ActionsProject->Settings, 1.0, engine::fpmFit);
  }
  // Confirms the setup: photoName answers with a star now that the slide holds two photos, so the
  // refusal below has its reason.
  ASSERT_EQ(photoName(show->Get(0)), "*");
  timeline().SelectFrame(0, false);
  story->StretchSlides(false);
  ASSERT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_EQ(world->boxes.shown()[0].text, "На выделенном слайде более одной фотографии, операция невозможна.");
  // The mask picks out the icon bits, so the check doesn't depend on which buttons the box has.
  EXPECT_EQ(world->boxes.shown()[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_FALSE(show->Get(0)->Modified);

  // With another slide among those examined the conflict is silent.
  cell(1).SetSelect(true);
  story->FitSlides(false);
  EXPECT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_FALSE(show->Get(0)->Modified);
  // The changed slide's thumbnail was drawn again (which clears its mark).
  EXPECT_EQ(world->threads->last->grabTimes.size(), 1u);
  EXPECT_FALSE(show->Get(1)->Modified);
  timeline().SelectFrame(0, false);
  // True takes all slides instead of the selected ones. Only slide 0 is selected, yet slide 1 is
  // drawn a second time and no box appears, as more than one slide was examined.
  story->StretchSlides(true);
  EXPECT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_EQ(world->threads->last->grabTimes.size(), 2u);
}

// Two sounds of 1 s and 1.5 s and a file that is no sound.
struct SoundFiles {
  std::string a, bad, c;
};
SoundFiles writeSoundFiles() {
  const std::string folder = zt::testing::temporaryFolder();
  SoundFiles files{folder + "/a.wav", folder + "/bad.mp3", folder + "/c.wav"};
  EXPECT_TRUE(zt::test::writeSineWav(files.a, 44100));
  EXPECT_TRUE(zt::test::writeSineWav(files.c, 66150));
  { std::ofstream(files.bad) << "no sound in here"; }
  return files;
}

TEST_F(StoryBoardTest, AddedSoundtracksSelectTheLastLineWhileTheTimelineCanSelectATrack) {
  const auto [a, bad, c] = writeSoundFiles();
  // The timeline selects a track only while it has slide cells; the list's
  // line follows the timeline's track.
  for (const bool slides : {true, false}) {
    SCOPED_TRACE(slides ? "with slides" : "without slides");
    // A fresh fixture for each pass, so tracks and slides of the first do not count in the second.
    // The framework's own TearDown then closes the last one.
    TearDown();
    SetUp();
    if (slides) add(photos({"p", "q"}));
    // One usable file is enough for success. The bad one takes no line, so the first call leaves
    // one track at row 0.
    ASSERT_TRUE(story->AddTracks({a, bad}));
    EXPECT_EQ(form->ListBoxMusic->currentRow(), slides ? 0 : -1);
    ASSERT_TRUE(story->AddTracks({c, bad, a}));
    // The second call adds two more and accepts a file that is already in the list: a, c, a make
    // three lines, the last at row 2.
    EXPECT_EQ(form->ListBoxMusic->count(), 3);
    EXPECT_EQ(form->ListBoxMusic->currentRow(), slides ? 2 : -1);
    EXPECT_EQ(timeline().GetTrackIndex(), slides ? 2 : -1);
  }
}

// A batch reports all its failures in one message box after the good files were added, so a bad
// file in the middle doesn't stop the ones behind it.
TEST_F(StoryBoardTest, SoundtracksAreMeasuredAndTheFailedOnesListedOnce) {
  const auto [a, bad, c] = writeSoundFiles();
  const std::string folder = zt::testing::temporaryFolder();
  form->ActionsProject->IsModified = false;
  EXPECT_TRUE(story->AddTracks({a, bad, c}));
  // A reference to the timeline's own list, so the count read after the deletions below is the
  // current one.
  const controls::TTrackList& tracks = timeline().TrackList();
  ASSERT_EQ(tracks.Count(), 2);
  const struct {
    const std::string& file;
    std::int64_t ms;
  } expected[] = {{a, 1000}, {c, 1500}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tracks.GetTrack(i)->FileName, expected[i].file);
    EXPECT_EQ(tracks.GetTrack(i)->Duration, expected[i].ms);
    // A new track is uncut: its range runs from 0 to the full measured length.
    EXPECT_EQ(tracks.GetTrack(i)->CutBegin, 0);
    EXPECT_EQ(tracks.GetTrack(i)->CutEnd, expected[i].ms);
  }
  ASSERT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_EQ(world->boxes.shown()[0].text, "Не удалось добавить файлы музыки.\n\n" + bad);
  EXPECT_EQ(world->boxes.shown()[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_TRUE(form->ActionsProject->IsModified);

  // An empty list and a file that does not exist both answer false, as neither adds a track.
  EXPECT_FALSE(story->AddTracks({}));
  EXPECT_FALSE(story->AddTrack(folder + "/none.wav"));
  // Index 5 is past the end and is ignored. Deleting index 0 then removes the first file and moves
  // the second to its place.
  story->DeleteTrack(5);
  story->DeleteTrack(0);
  ASSERT_EQ(tracks.Count(), 1);
  EXPECT_EQ(tracks.GetTrack(0)->FileName, c);
}

TEST_F(StoryBoardTest, TheStatusBarCountsTheSlidesAndNamesTheCurrentOne) {
  const auto text = [this] { return form->StatusPanel0->text().toStdString(); };
  story->UpdateStatusBar();
  EXPECT_EQ(text(), "Добавьте слайды в проект...");
  add(photos({"a", "b", "c"}));
  story->UpdateStatusBar();
  EXPECT_EQ(text(), "Слайд: 3 из 3");
  // Adding made the last slide current, hence 3 of 3, counted from one. With the index at -1 there
  // is no current slide and only the total is shown.
  timeline().SetFrameIndex(-1);
  story->UpdateStatusBar();
  EXPECT_EQ(text(), "Всего слайдов: 3");
  // Nothing changed since: the text is left alone.
  form->StatusPanel0->setText("x");
  // The text is written only when the state differs from the last call. The marker "x" would be
  // overwritten if the label were set every time.
  story->UpdateStatusBar();
  EXPECT_EQ(text(), "x");
}

// Each case arranges the selection, the transition cell and the main panel, calls UpdateMenuItems
// once and compares the items with two lists. An item missing from a list must be disabled or
// hidden, so a new item in names has to be entered in every case where it is on.
TEST_F(StoryBoardTest, MenuItemsFollowTheSelectionThePanelAndTheTransitionCell) {
  const char* names[] = {"ItemMoveSlides1", "ItemMoveSlides2", "ItemMoveSlides3", "ItemMoveSlides4", "ItemTimeLength1",
                         "ItemClearAnimation", "ItemSaveProject", "ItemFitAll1", "ItemFitAll2", "ItemSaveVideo",
                         "ItemEditSlide2", "ItemClearTransition", "SepItem3"};
  std::vector<TCommand> commands;
  TCommandRegistry& items = form->Commands();
  // The window's own items, and stand-ins for those still to come.
  for (const char* name : names) {
    // Only missing names are registered, so the window's real items are tested wherever they
    // exist.
    if (items.action(name) == nullptr) commands.push_back({name, name, {}, "", {}});
  }
  items.add(commands);
  auto* save = form->findChild<QWidget*>("ButtonSave1");
  ASSERT_NE(save, nullptr);
  save->setEnabled(false);

  struct Case {
    const char* name;
    std::vector<int> selected;  // the last one is the current cell
    bool transitionCell;
    bool panel;
    // Lists what the selection and the panel allow. Visibility is listed apart, so an item may
    // stand here and still be expected to read as disabled.
    std::vector<const char*> enabled;
    std::vector<const char*> visible;
  };
  // The move items come in pairs: 2 and 4 are off for the last cell, 1 and 3 for the first, and a
  // selection of both kinds of neighbour turns all four on. With the panel hidden only 1 and 2 can
  // be on, and only for more than one cell.
  const Case cases[] = {
      {"nothing selected", {}, false, true, {"ItemSaveProject", "ItemFitAll1", "ItemFitAll2"}, {"ItemEditSlide2", "ItemMoveSlides3"}},
      {"the first cell",
       {0},
       false,
       true,
       {"ItemMoveSlides2", "ItemMoveSlides4", "ItemTimeLength1", "ItemClearAnimation", "ItemSaveProject", "ItemFitAll1",
        "ItemFitAll2", "ItemClearTransition"},
       {"ItemEditSlide2", "ItemMoveSlides3"}},
      {"the last cell",
       {2},
       false,
       true,
       {"ItemMoveSlides1", "ItemMoveSlides3", "ItemTimeLength1", "ItemClearAnimation", "ItemSaveProject", "ItemFitAll1",
        "ItemFitAll2", "ItemClearTransition"},
       {"ItemEditSlide2", "ItemMoveSlides3"}},
      {"two cells and a transition cell",
       {0, 1},
       true,
       true,
       {"ItemMoveSlides1", "ItemMoveSlides2", "ItemMoveSlides3", "ItemMoveSlides4", "ItemTimeLength1",
        "ItemClearAnimation", "ItemSaveProject", "ItemFitAll1", "ItemFitAll2", "ItemClearTransition"},
       {"ItemClearTransition", "SepItem3"}},
      {"one cell, the main panel hidden", {1}, false, false, {"ItemClearAnimation"}, {}},
      {"two cells, the main panel hidden", {0, 1}, false, false, {"ItemMoveSlides1", "ItemMoveSlides2",
                                                                    "ItemClearAnimation"}, {}},
  };
  add(photos({"a", "b", "c"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left behind, both the selection and the current cell, so the
    // cases don't depend on their order.
    timeline().DeselectAll(-1);
    timeline().SetFrameIndex(-1);
    for (const int i : c.selected) cell(i).SetSelect(true);
    // Uses the last selected cell, so a case with a transition cell must select at least one.
    if (c.transitionCell) cell(c.selected.back()).SetSelectEffect(true);
    form->PanelMain->setVisible(c.panel);
    // Adding the photos enabled the save buttons again (the photo page's
    // enabling); the video item follows its button.
    save->setEnabled(false);
    story->UpdateMenuItems();
    const auto listed = [](const std::vector<const char*>& list, const char* name) {
      // Compared as strings, because equal names in two lists may be separate literals with
      // different addresses.
      return std::find_if(list.begin(), list.end(), [&](const char* n) { return std::string(n) == name; }) != list.end();
    };
    // A hidden item also reads as disabled.
    for (const char* name : names) {
      const bool hidden = !items.action(name)->isVisible();
      // These two are checked only for visibility, in the loop below.
      if (std::string(name) == "ItemEditSlide2" || std::string(name) == "SepItem3") continue;
      // With two cells and a transition cell, ItemMoveSlides3 is in the enabled list but is
      // hidden, so the expected value is false.
      EXPECT_EQ(items.action(name)->isEnabled(), listed(c.enabled, name) && !hidden) << name;
    }
    for (const char* name : {"ItemEditSlide2", "ItemMoveSlides3", "ItemClearTransition", "SepItem3"}) {
      EXPECT_EQ(items.action(name)->isVisible(), listed(c.visible, name)) << name;
    }
  }
  // The save items follow their buttons.
  form->PanelMain->setVisible(true);
  // ItemSaveVideo is in none of the enabled lists above, because the button was off in every case.
  // Turning the button on must reach the item at the next update.
  save->setEnabled(true);
  story->UpdateMenuItems();
  EXPECT_TRUE(items.isEnabled("ItemSaveVideo"));
}

}  // namespace
}  // namespace zt::app
