// The transitions page on a started main window of fakes: its browsers
// filled on first showing, transitions put on slides by a double click,
// "Применить ко всем", a drop, the timeline's menu items and the easing
// items, and the short preview on a clock moved by hand, which always gives
// the slide its own transition back.

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/browser/drag_drop_form.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_transitions.h"
#include "app/content/transition_helpers.h"
#include "app/content/transition_preview.h"
#include "app/content/transition_tables.h"
#include "app/main/commands.h"
#include "app/main/main_form_parts.h"
#include "engine/animation/easing.h"
#include "engine/base/gpu_slots.h"
#include "engine/base/playback_clock.h"
#include "foundation/picture_utils.h"
#include "platform/shell/places.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

using engine::TSlideAnimation;
using engine::TVrxEasingMode;

// The base fixture supplies the form, the show, the story board and the hand-moved ticks, and this
// class adds the transitions actions and shortcuts for selecting slides.
class TransitionsPageTest : public testing::StoryBoardTest {
 protected:
  void SetUp() override {
    StoryBoardTest::SetUp();
    transitions = form->ActionsTransitions.get();
  }
  // Three photo slides, cell k selected alone.
  void threeSlides(int selected = 1) {
    add(photos({"a", "b", "c"}));
    selectOnly(selected);
  }
  // The selection mark and the current frame are separate states of the timeline, so both are set.
  // Leaving the old frame index could point the actions at another slide.
  void selectOnly(int k) {
    timeline().DeselectAll(-1);
    cell(k).SetSelect(true);
    timeline().SetFrameIndex(k);
  }
  QAbstractButton* button(const char* name) { return form->findChild<QAbstractButton*>(name); }
  // This is the shared playback clock, read anew at each call, so its pause state is what a
  // preview has just left.
  engine::TMyTimer& clock() { return *engine::GpuTimers[0].load(); }

  // The form owns the object, and this pointer is valid only while the form lives.
  TActionsTransitions* transitions = nullptr;
};

TEST_F(TransitionsPageTest, EachBrowserIsFilledOnItsFirstShowingWithItsThumbnails) {
  // The counts stand in page order. Pages are numbered from 0, while the button names and the
  // browsers' group numbers start at 1.
  const int counts[] = {kStandardTransitionCount, k3DTransitionCount, kGradientMaskCount, kDualTransitionCount};
  for (int group = 0; group < 4; ++group) {
    SCOPED_TRACE(group);
    TThumbnailListView& view = *form->BrowserTransitions[group];
    // Only the gradient page is asked to select an item, so both the passed selection and the
    // empty one are seen.
    transitions->ShowPage(group, group == 2 ? 7 : -1);
    EXPECT_EQ(view.count(), counts[group]);
    EXPECT_EQ(view.thumbnailSize(), QSize(113, 85));
    // The last item is checked because a filling that stopped early would leave it without a
    // picture.
    EXPECT_FALSE(view.item(counts[group] - 1).picture.isNull());
    // The thumbnail holds the picture of its file (kept, not a view over
    // memory freed since).
    const char* folders[] = {"Standard", "3D", "Gradient", "Dual"};
    raster::Bitmap32 file;
    ASSERT_EQ(LoadPictureToBitmap32(&file, platform::programFolder() + "/Resources/Transitions/" + folders[group] + "/1.png",
                                    0, 0),
              "");
    const QImage& picture = view.item(0).picture;
    ASSERT_EQ(picture.size(), QSize(file.width(), file.height()));
    for (const QPoint p : {QPoint(10, 10), QPoint(56, 42), QPoint(100, 70)}) {
      EXPECT_TRUE(testing::near(raster::Color32(picture.pixel(p)), file.pixel(p.x(), p.y()), 2)) << p.x();
    }
    EXPECT_EQ(form->PageControlTransitions->currentIndex(), group);
    EXPECT_TRUE(button(("ButtonTransitions" + std::to_string(group + 1)).c_str())->isChecked());
    EXPECT_EQ(view.selectedIndex(), group == 2 ? 7 : -1);
    // Shown again, it is not filled twice.
    transitions->ShowPage(group, -1);
    EXPECT_EQ(view.count(), counts[group]);
  }
  EXPECT_EQ(form->BrowserTransitions[0]->toolTip().toStdString(), "Щелкните 2 раза для применения эффекта");
  // A page button shows its page.
  button("ButtonTransitions2")->click();
  EXPECT_EQ(form->PageControlTransitions->currentIndex(), 1);
}

TEST_F(TransitionsPageTest, ApplyingGivesTheSelectedSlidesTheKindTheirCellAndTheMask) {
  threeSlides();
  // The page and item say what is chosen, the group and index which timeline cell must follow.
  // Item 3 of the 3D page lands in cell 27, after the 24 Standard kinds.
  const struct {
    int page, item;
    TSlideAnimation kind;
    int group, index;
  } cases[] = {
      {0, 5, TransitionsStandard[5], 1, 5},
      {1, 3, Transitions3D[3], 1, 27},
      {2, 9, engine::saGradientMask, 2, 9},
      {3, 4, TransitionsDual[4], 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    transitions->ShowPage(c.page, c.item);
    // The thumbnail selected by ShowPage is the source and the selected slide the target, so
    // ShowPage has to come first.
    transitions->ApplyTransition(-1, false);
    EXPECT_EQ(show->Get(1)->mAnimation, c.kind);
    EXPECT_EQ(cell(1).EffectGroup, c.group);
    EXPECT_EQ(cell(1).EffectIndex, c.index);
    // Mask 9 is compared by its number, since mGradientNum is only its place among the masks this
    // show has loaded.
    if (c.page == 2) {
      EXPECT_EQ(GradientMaskNumber(show->Get(1)), 9);
    } else {
      EXPECT_EQ(show->Get(1)->mGradientNum, -1);
    }
  }
  // The other slides kept theirs.
  EXPECT_NE(cell(0).EffectGroup * 100 + cell(0).EffectIndex, 304);

  // A double click on a thumbnail applies it; "Применить ко всем" to all.
  transitions->ShowPage(1, -1);
  TThumbnailListView& view = *form->BrowserTransitions[1];
  // The clicks are aimed by item rectangles, so the page is made current and the view sized and
  // shown before they are asked for.
  form->PageControl->setCurrentIndex(MainForm::kPageTransitions);
  view.resize(400, 300);
  view.show();
  const QPoint first = view.visualRect(view.model()->index(0, 0)).center();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, first);
  // Any preview is ended before the kind is read, so a transition merely lent to the slide can't
  // pass for an applied one.
  transitions->RestoreTransition();
  EXPECT_EQ(show->Get(1)->mAnimation, Transitions3D[0]);
  // The mark is cleared so that the check at the end sees the change made by the button alone.
  form->ActionsProject->IsModified = false;
  ASSERT_TRUE(button("ButtonApplyAll")->isEnabled());
  button("ButtonApplyAll")->click();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(show->Get(k)->mAnimation, Transitions3D[0]) << k;
    EXPECT_EQ(cell(k).EffectIndex, 24) << k;
  }
  EXPECT_TRUE(form->ActionsProject->IsModified);
}

TEST_F(TransitionsPageTest, NoSelectedThumbnailOrADropPastTheLastCellChangesNothing) {
  threeSlides();
  const TTimeLineTransitionCell before{cell(1).EffectGroup, cell(1).EffectIndex};
  const TSlideAnimation kind = show->Get(1)->mAnimation;
  // With -1 the page has no selected thumbnail, so neither form of ApplyTransition has anything to
  // apply.
  transitions->ShowPage(1, -1);
  transitions->ApplyTransition(-1, false);
  transitions->ApplyTransition(-1, true);
  EXPECT_EQ(show->Get(1)->mAnimation, kind);
  EXPECT_EQ((TTimeLineTransitionCell{cell(1).EffectGroup, cell(1).EffectIndex}), before);

  transitions->ShowPage(3, 2);
  // The cells run from 0 to 2, so 3 is the first past the end and -1 the first before the start.
  // Neither may change a slide or start a preview.
  transitions->DropOnTimeLine(3);
  transitions->DropOnTimeLine(-1);
  for (int k = 0; k < 3; ++k) EXPECT_NE(cell(k).EffectGroup, kCellGroupDual) << k;
  EXPECT_FALSE(transitions->TransitionPreviewRuns());

  // A drop on cell 2 gives slide 2 the item, selects that transition cell
  // and previews it there.
  transitions->DropOnTimeLine(2);
  EXPECT_EQ(cell(2).EffectGroup, kCellGroupDual);
  EXPECT_EQ(cell(2).EffectIndex, 2);
  EXPECT_EQ(timeline().GetFrameIndex(), 2);
  EXPECT_EQ(timeline().GetEffectIndex(), 2) << "the transition cell, not the slide cell";
  EXPECT_EQ(timeline().IsSelect(), 1);
  EXPECT_TRUE(transitions->TransitionPreviewRuns());
  // Stopping the preview must not take the dropped transition away: the drop made it the slide's
  // own.
  transitions->StopTransition();
  EXPECT_EQ(show->Get(2)->mAnimation, TransitionsDual[2]);
}

TEST_F(TransitionsPageTest, ClearingAndFadingSetKindAndCellOfTheSelectedSlides) {
  threeSlides();
  const struct {
    bool fade;
    TSlideAnimation kind;
    int index;
  } cases[] = {{false, engine::saEmpty, kCellRunNoTransition}, {true, engine::saAlpha, 0}};
  for (const auto& c : cases) {
    // Each round starts from a gradient mask, so both menu items have a kind, a cell and a mask
    // index to replace.
    transitions->ShowPage(2, 4);
    transitions->ApplyTransition(-1, false);
    form->Commands().action(c.fade ? "ItemFadeTransition" : "ItemClearTransition")->trigger();
    EXPECT_EQ(show->Get(1)->mAnimation, c.kind) << c.fade;
    EXPECT_EQ(show->Get(1)->mGradientNum, -1) << c.fade;
    EXPECT_EQ(cell(1).EffectGroup, kCellGroupRun) << c.fade;
    EXPECT_EQ(cell(1).EffectIndex, c.index) << c.fade;
  }
}

TEST_F(TransitionsPageTest, TheEasingMenuChecksTheSharedModeOnlyAndItsItemsWriteIt) {
  threeSlides();
  auto item = [&](int k) { return form->Commands().action("ItemAnimationMode" + std::to_string(k)); };
  // This collects the numbers of the checked items, so a second checked item would show up as well
  // as a wrong one.
  auto checked = [&] {
    std::vector<int> on;
    for (int k = 1; k <= 6; ++k) {
      if (item(k)->isChecked()) on.push_back(k);
    }
    return on;
  };
  // One trigger writes the mode into all selected slides, and the menu can then check item 4
  // because they agree.
  timeline().SelectAll();
  item(4)->trigger();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(show->Get(k)->mTimeEasing.mMode, TVrxEasingMode::em_BounceInOut);
  transitions->UpdateAnimationModeMenu();
  EXPECT_EQ(checked(), std::vector<int>{4});

  selectOnly(0);
  item(6)->trigger();
  EXPECT_EQ(show->Get(0)->mTimeEasing.mMode, TVrxEasingMode::em_CubicInOut);
  EXPECT_EQ(show->Get(1)->mTimeEasing.mMode, TVrxEasingMode::em_BounceInOut);
  // Slide 0 now has the mode of item 6 and the others that of item 4, so no single item speaks for
  // the selection.
  timeline().SelectAll();
  transitions->UpdateAnimationModeMenu();
  EXPECT_TRUE(checked().empty()) << "mixed";
  // A mode of no item.
  show->Get(0)->mTimeEasing.mMode = TVrxEasingMode::em_QuadIn;
  selectOnly(0);
  transitions->UpdateAnimationModeMenu();
  EXPECT_TRUE(checked().empty());
}

TEST_F(TransitionsPageTest, AnEmptyTimelineDisablesApplyAllAndRandom) {
  // A thumbnail is selected here, so the missing slides are the only reason left for the disabled
  // buttons.
  transitions->ShowPage(0, 3);
  EXPECT_FALSE(button("ButtonApplyAll")->isEnabled());
  EXPECT_FALSE(form->ButtonRandomTransitions->isEnabled());
  threeSlides();
  // The buttons are brought up to date after the slides arrive. With slides and a selected
  // thumbnail, both are enabled.
  transitions->UpdateButtons();
  EXPECT_TRUE(button("ButtonApplyAll")->isEnabled());
  EXPECT_TRUE(form->ButtonRandomTransitions->isEnabled());
  // Applying to all also needs a thumbnail, so dropping the selection disables the button although
  // the timeline has slides.
  transitions->ShowPage(0, -1);
  EXPECT_FALSE(button("ButtonApplyAll")->isEnabled());
}

TEST_F(TransitionsPageTest, ABrowserPreviewLendsTheTransitionAndAlwaysGivesTheSlidesOwnBack) {
  threeSlides();
  const struct {
    const char* what;
    bool ownIsEmpty;
    int end;  // 0 the clock reaches the end, 1 StopTransition, 2 the slide is deleted
  } cases[] = {
      {"played to its end", false, 0},
      {"a slide without a transition", true, 0},
      {"interrupted", false, 1},
      {"interrupted, without a transition", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    selectOnly(1);
    // The slide first gets a transition of its own, mask 6, which differs from the lent one in
    // both kind and mask index. Where the case asks for none, the menu item then clears it.
    transitions->ShowPage(2, 6);
    transitions->ApplyTransition(-1, false);
    if (c.ownIsEmpty) form->Commands().action("ItemClearTransition")->trigger();
    const TSlideAnimation own = show->Get(1)->mAnimation;
    const int ownMask = show->Get(1)->mGradientNum;
    const TTimeLineTransitionCell ownCell{cell(1).EffectGroup, cell(1).EffectIndex};
    // Setting up has marked the project, so the mark is cleared here. A preview only borrows the
    // slide and must leave the project unmarked.
    form->ActionsProject->IsModified = false;

    transitions->PlayTransition(kGroup3D, 5);
    EXPECT_EQ(show->Get(1)->mAnimation, Transitions3D[5]);
    EXPECT_TRUE(transitions->TransitionPreviewRuns());
    // A preview from a browser ends 0.1 before the transition does.
    EXPECT_DOUBLE_EQ(transitions->PlaySlideTime, TransitionPreviewEnd(*show, 1, true));
    transitions->OnPlayTransitionsTimer();
    EXPECT_FALSE(clock().isPause()) << "the first tick starts the picture";
    if (c.end == 0) {
      // The time has not moved since the first tick, so this tick must leave the preview running.
      transitions->OnPlayTransitionsTimer();
      EXPECT_TRUE(transitions->TransitionPreviewRuns());
      // The remaining seconds become whole milliseconds, and 50 more carry the clock past the end:
      // with 3.4 seconds left it moves by 3450.
      world->ticks->advanceMs(std::int64_t((transitions->PlaySlideTime - clock().Get()) * 1000) + 50);
      transitions->OnPlayTransitionsTimer();
    } else {
      transitions->StopTransition();
    }
    EXPECT_FALSE(transitions->TransitionPreviewRuns());
    EXPECT_TRUE(clock().isPause());
    // Kind, mask index and cell are all compared, since giving back the kind alone would leave a
    // gradient slide without its mask or the timeline with the wrong cell.
    EXPECT_EQ(show->Get(1)->mAnimation, own);
    EXPECT_EQ(show->Get(1)->mGradientNum, ownMask);
    EXPECT_EQ((TTimeLineTransitionCell{cell(1).EffectGroup, cell(1).EffectIndex}), ownCell);
    EXPECT_FALSE(form->ActionsProject->IsModified);
  }
}

TEST_F(TransitionsPageTest, APreviewStartsOnlyWithASelectedSlideAndForgetsOneThatLeftTheShow) {
  threeSlides();
  // Both the selection and the current frame are taken away, so there is no slide to lend the
  // transition to.
  timeline().DeselectAll(-1);
  timeline().SetFrameIndex(-1);
  const TSlideAnimation kind = show->Get(0)->mAnimation;
  transitions->PlayTransition(kGroupStandard, 3);
  EXPECT_FALSE(transitions->TransitionPreviewRuns());
  EXPECT_EQ(show->Get(0)->mAnimation, kind);

  // The slide under the preview is deleted: the others keep theirs.
  selectOnly(2);
  transitions->PlayTransition(kGroupDual, 1);
  ASSERT_TRUE(transitions->TransitionPreviewRuns());
  const TSlideAnimation first = show->Get(0)->mAnimation;
  // The preview still has to give slide 2 its own transition back when the slide leaves the show.
  // Stopping must then write to none of the remaining slides and end with PreviosSlide null.
  ASSERT_TRUE(story->DeleteSlide(2));
  transitions->StopTransition();
  EXPECT_EQ(show->Count(), 2);
  EXPECT_EQ(show->Get(0)->mAnimation, first);
  EXPECT_EQ(transitions->PreviosSlide, nullptr);

  // A slide's own transition chosen on the timeline plays past its end.
  transitions->PlayTransition(1);
  EXPECT_TRUE(transitions->PlayFromStoryBoard);
  EXPECT_DOUBLE_EQ(transitions->PlaySlideTime, TransitionPreviewEnd(*show, 1, false));
  transitions->RestoreTransition();
  EXPECT_FALSE(transitions->TransitionPreviewRuns());
}


TEST_F(TransitionsPageTest, WithoutAPreviewRestoringLeavesAPlayingShowPlaying) {
  threeSlides();
  // This starts the clock, as the next check confirms. Ending a preview pauses it, but with no
  // preview running the same calls must leave it alone.
  form->ActionsOpenGL->PlayPause(false, false);
  ASSERT_FALSE(clock().isPause());
  transitions->RestoreTransition();
  transitions->StopTransition();
  EXPECT_FALSE(clock().isPause());
}

TEST_F(TransitionsPageTest, AThumbnailDraggedOntoATransitionCellGivesThatSlideItsTransition) {
  // Slide 0 is selected while the drop goes to cell 1, so the test can tell the drop's target from
  // the selection.
  threeSlides(0);
  transitions->ShowPage(1, -1);
  TThumbnailListView& view = *form->BrowserTransitions[1];
  form->PageControl->setCurrentIndex(MainForm::kPageTransitions);
  view.resize(400, 300);
  view.show();
  // It stays empty unless the runner finds cell 1 painted, so the check after the drag also
  // catches a drag that never started.
  std::optional<int> over;
  // The runner stands in for the drag itself and plays the pointer's part, hovering over the
  // timeline and then dropping.
  form->DragDropForm->runner = [&](QDrag&) {
    // The cell rectangles used below come from painting, so a timeline not painted yet is painted
    // first.
    if (timeline().CurrentFrames.empty()) timeline().Paint();
    for (const controls::TFrameImageInfo& painted : timeline().CurrentFrames) {
      if (painted.Index != 1) continue;
      // The middle of EffectRect is the transition cell, not the picture of the slide beside it.
      const QPoint at((painted.EffectRect.left + painted.EffectRect.right) / 2,
                      (painted.EffectRect.top + painted.EffectRect.bottom) / 2);
      over = 1;
      form->DragDropForm->dragOver(at);
      form->DragDropForm->drop(at);
    }
  };
  // A press on item 4 and a move of 10 pixels start the drag.
  const QPointF at = view.visualRect(view.model()->index(4, 0)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &press);
  const QPointF to = at + QPointF(10, 0);
  // A move is caused by no button, but the left one is still held, which is what lets the view see
  // a drag.
  QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &move);
  ASSERT_EQ(over, 1) << "the drag ran over the timeline";
  EXPECT_EQ(timeline().GetEffectIndex(), 1);
  // The drop also starts a preview, which is ended before the slide's kind is read.
  transitions->RestoreTransition();
  EXPECT_EQ(show->Get(1)->mAnimation, Transitions3D[4]);
  EXPECT_EQ(cell(1).EffectIndex, kCellRun3DOffset + 4);
  // The selected slide must be untouched, as only the cell under the pointer counts.
  EXPECT_NE(show->Get(0)->mAnimation, Transitions3D[4]);
}

}  // namespace
}  // namespace zt::app
