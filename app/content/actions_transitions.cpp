/*
 * Writes transitions into slides and plays them back as short previews. The commands end in
 * afterChange and write under the show's lock; those that set a kind also set the timeline frame's
 * effect cell, because slide and frame hold the same choice separately. A preview runs from
 * PlayTransition through the timer's ticks to RestoreTransition, StopTransition and putBack.
 * PreviosSlide, previousKind_ and previousMask_ carry what a browser preview has to give back, and
 * UpdatingComponents keeps calls that come back during a stop from starting or restoring anything.
 */
#include "app/content/actions_transitions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/content_pictures.h"
#include "app/content/transition_preview.h"
#include "app/content/transition_tables.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "engine/animation/easing.h"
#include "engine/base/playback_clock.h"
#include "engine/layers/slide_transition_params.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

using engine::TVrxEasingMode;

// The browsers' folders under the program folder, by page.
constexpr const char* kBrowserFolders[] = {"Resources/Transitions/Standard/", "Resources/Transitions/3D/",
                                           "Resources/Transitions/Gradient/", "Resources/Transitions/Dual/"};
constexpr int kPageCount = 4;
constexpr char kBrowserHint[] = "Щелкните 2 раза для применения эффекта";

// The easing of the items of "Тип анимации", by Tag.
constexpr TVrxEasingMode kAnimationModes[TActionsTransitions::kAnimationModeCount] = {
    TVrxEasingMode::em_Linear,     TVrxEasingMode::em_SineInOut,  TVrxEasingMode::em_BounceOut,
    TVrxEasingMode::em_BounceInOut, TVrxEasingMode::em_CubicOut, TVrxEasingMode::em_CubicInOut};

// The hourglass for a command's run.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Names count from 1 while tags count from 0, so tag 0 is ItemAnimationMode1. The names have to
// match those addContentCommands registers.
std::string animationModeItem(int tag) { return "ItemAnimationMode" + std::to_string(tag + 1); }

}  // namespace

// The files must be numbered from 1 without a gap: with 1, 2 and 4 present the loop stops at 3 and
// 4 is left out. In an empty browser picture k lands in row k - 1, the index ApplyTransition later
// hands to TransitionOfGroup.
void FillTransitionBrowser(TThumbnailListView& Browser, const std::string& Folder) {
  for (int k = 1;; ++k) {
    const std::string file = Folder + std::to_string(k) + ".png";
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) break;
    Browser.addItem(ThumbnailPictureItem(file, Browser.thumbnailSize()));
  }
  Browser.applyColumnRule();
}

TActionsTransitions::TActionsTransitions(MainForm& form)
    : TController(form.context(), "ActionsTransitions"), form_(form) {
  PlayTransitionsTimer.setObjectName("PlayTransitionsTimer");
  PlayTransitionsTimer.setInterval(kPlayTransitionsInterval);
  QObject::connect(&PlayTransitionsTimer, &QTimer::timeout, &PlayTransitionsTimer,
                   [this] { guarded([this] { OnPlayTransitionsTimer(); }); });
}

TActionsTransitions::~TActionsTransitions() = default;

// Groups count from 1, tab pages from 0, so callers pass the page plus one. With no current tab
// the page is -1, the group 0 and the answer null.
TThumbnailListView* TActionsTransitions::browser(int Group) const {
  return Group >= 1 && Group <= kPageCount ? form_.BrowserTransitions[Group - 1] : nullptr;
}

engine::TSlideContainer* TActionsTransitions::show() const { return form_.ActionsOpenGL->Show(); }

// Group is the page here, counted from 0: Group 2 fills BrowserTransitions[2] through browser(3)
// and presses ButtonTransitions3.
void TActionsTransitions::ShowPage(int Group, int Index) {
  if (TThumbnailListView* view = browser(Group + 1)) {
    // An empty view is taken as not yet filled. The thumbnail size has to be set before the
    // filling, which fits the pictures to Browser.thumbnailSize().
    if (view->count() == 0) {
      view->setThumbnailSize({kThumbnailWidth, kThumbnailHeight});
      view->setCaptionsShown(false);
      view->setToolTip(QString::fromUtf8(kBrowserHint));
      FillTransitionBrowser(*view, platform::programFolder() + "/" + kBrowserFolders[Group]);
    }
    for (int page = 0; page < kPageCount; ++page) {
      auto* button = form_.findChild<QAbstractButton*>("ButtonTransitions" + QString::number(page + 1));
      // setChecked emits no click, so pressing the button from here does not come back through the
      // page buttons' handler.
      if (button != nullptr) button->setChecked(page == Group);
    }
    if (Index < 0 || Index >= view->count()) {
      view->ClearSelection();
    } else {
      view->SelectOnly(Index);
      view->scrollToItem(Index);
    }
  }
  form_.PageControlTransitions->setCurrentIndex(Group);
  UpdateButtons();
}

void TActionsTransitions::UpdateButtons() {
  const bool frames = form_.TimeLine->core().FrameList().Count() > 0;
  const TThumbnailListView* view = browser(form_.PageControlTransitions->currentIndex() + 1);
  if (auto* all = form_.findChild<QAbstractButton*>("ButtonApplyAll")) {
    all->setEnabled(frames && view != nullptr && view->selectedIndex() >= 0);
  }
  if (form_.ButtonRandomTransitions != nullptr) form_.ButtonRandomTransitions->setEnabled(frames);
}

void TActionsTransitions::afterChange() {
  form_.TimeLine->update();
  form_.ActionsProject->IsModified = true;
  AppLog().LogI("Transitions changed");
}

void TActionsTransitions::ApplyTransition(int Index, bool ForAll) {
  BusyCursor busy;
  // Locals unwind in reverse order: the show's lock is released first, then afterChange repaints
  // the timeline, then the cursor is restored.
  ScopeExit done([this] { afterChange(); });
  // A running preview has to end before the writes. Ended later, putBack would put the slide's
  // former kind over the one applied here.
  RestoreTransition();
  PlayFromStoryBoard = false;
  PreviosSlide = nullptr;

  const int page = form_.PageControlTransitions->currentIndex();
  const TThumbnailListView* view = browser(page + 1);
  const int s = view != nullptr ? view->selectedIndex() : -1;
  if (s < 0) return;
  const int group = page + 1;
  const engine::TSlideAnimation kind = TransitionOfGroup(group, s);
  const TTimeLineTransitionCell cell = TimeLineCellOfItem(group, s);
  const std::optional<std::string> mask =
      group == kGroupGradient ? std::optional<std::string>(TransitionMaskPath(s)) : std::nullopt;

  engine::TSlideContainer* slides = show();
  controls::TFrameList& frames = form_.TimeLine->core().FrameList();
  if (slides == nullptr) return;
  std::vector<int> targets;
  // Targets are gathered as indexes: ForAll takes every frame, a negative Index the selected
  // slides, any other Index that one frame. An Index past the last frame leaves the list empty.
  if (ForAll) {
    for (int i = 0; i < frames.Count(); ++i) targets.push_back(i);
  } else if (Index < 0) {
    for (engine::TSlide* slide : form_.ActionsStoryBoard->GetSelectedSlides()) targets.push_back(slides->IndexOf(slide));
  } else if (Index < frames.Count()) {
    targets.push_back(Index);
  }
  engine::TShowLock lock(*slides);
  for (int i : targets) {
    engine::TSlide* slide = i >= 0 && i < slides->Count() ? slides->Get(i) : nullptr;
    controls::TFrame* frame = i < frames.Count() ? frames.GetFrame(i) : nullptr;
    if (slide == nullptr || frame == nullptr) continue;
    slide->mAnimation = kind;
    if (mask) {
      slides->loadGradientMask(i, *mask);
    } else {
      slide->mGradientNum = -1;
    }
    engine::UpdateSlideAnimationParams(slide);
    frame->EffectGroup = cell.EffectGroup;
    frame->EffectIndex = cell.EffectIndex;
  }
}

// A negative Index is refused here because ApplyTransition would read it as the selected slides.
// Applying comes before playing: the preview then saves the new transition as the slide's own, and
// putBack returns that one.
void TActionsTransitions::DropOnTimeLine(int Index) {
  if (Index < 0 || Index >= form_.TimeLine->core().FrameList().Count()) return;
  ApplyTransition(Index, false);
  form_.TimeLine->core().SelectEffect(Index, false);
  const int group = form_.PageControlTransitions->currentIndex() + 1;
  if (const TThumbnailListView* view = browser(group)) PlayTransition(group, view->selectedIndex());
  UpdateButtons();
}

void TActionsTransitions::ClearTransitions(bool SimpleFade) {
  BusyCursor busy;
  ScopeExit done([this] { afterChange(); });
  PlayFromStoryBoard = false;
  PreviosSlide = nullptr;
  engine::TSlideContainer* slides = show();
  if (slides == nullptr) return;
  controls::TFrameList& frames = form_.TimeLine->core().FrameList();
  // The cell has to fit the kind written below: cell 0 goes with saAlpha, the no-transition cell
  // with saEmpty.
  const TTimeLineTransitionCell cell =
      SimpleFade ? TTimeLineTransitionCell{kCellGroupRun, 0} : TTimeLineTransitionCell{kCellGroupRun, kCellRunNoTransition};
  engine::TShowLock lock(*slides);
  for (engine::TSlide* slide : form_.ActionsStoryBoard->GetSelectedSlides()) {
    slide->mAnimation = SimpleFade ? engine::saAlpha : engine::saEmpty;
    slide->mGradientNum = -1;
    const int i = slides->IndexOf(slide);
    if (controls::TFrame* frame = i >= 0 && i < frames.Count() ? frames.GetFrame(i) : nullptr) {
      frame->EffectGroup = cell.EffectGroup;
      frame->EffectIndex = cell.EffectIndex;
    }
  }
}

void TActionsTransitions::RandomTransitions() {
  BusyCursor busy;
  ScopeExit done([this] { afterChange(); });
  RestoreTransition();
  engine::TSlideContainer* slides = show();
  if (slides == nullptr) return;
  controls::TFrameList& frames = form_.TimeLine->core().FrameList();
  engine::TShowLock lock(*slides);
  for (int i = 0; i < frames.Count(); ++i) {
    controls::TFrame* frame = frames.GetFrame(i);
    // The slide comes from the frame itself, so no index has to match between timeline and show; a
    // frame without a slide is passed over.
    auto* slide = static_cast<engine::TSlide*>(frame->DataPointer);
    if (slide == nullptr) continue;
    SetRandomTransition(slide);
    const TTimeLineTransitionCell cell = GetTimeLineTransitionCell(slide);
    frame->EffectGroup = cell.EffectGroup;
    frame->EffectIndex = cell.EffectIndex;
  }
}

// The first selected slide sets the shared mode and any slide that differs makes the selection
// mixed. Linear with CubicOut checks no item, two linear slides check ItemAnimationMode1, and an
// empty selection leaves shared unset and checks nothing.
void TActionsTransitions::UpdateAnimationModeMenu() {
  std::optional<TVrxEasingMode> shared;
  bool mixed = false;
  const TSlides selected = form_.ActionsStoryBoard->GetSelectedSlides();
  for (const engine::TSlide* slide : selected) {
    if (!shared) {
      shared = slide->mTimeEasing.mMode;
    } else if (*shared != slide->mTimeEasing.mMode) {
      mixed = true;
    }
  }
  for (int tag = 0; tag < kAnimationModeCount; ++tag) {
    QAction* item = form_.Commands().action(animationModeItem(tag));
    if (item == nullptr) continue;
    item->setChecked(!mixed && shared && *shared == kAnimationModes[tag]);
  }
}

void TActionsTransitions::SetAnimationMode(int Tag) {
  BusyCursor busy;
  ScopeExit done([this] { afterChange(); });
  const TVrxEasingMode mode = Tag >= 0 && Tag < kAnimationModeCount ? kAnimationModes[Tag] : TVrxEasingMode::em_Linear;
  engine::TSlideContainer* slides = show();
  if (slides == nullptr) return;
  engine::TShowLock lock(*slides);
  for (engine::TSlide* slide : form_.ActionsStoryBoard->GetSelectedSlides()) slide->mTimeEasing.mMode = mode;
}

// Nothing is lent: the slide plays with what it has, and PlayFromStoryBoard tells putBack to leave
// it alone.
void TActionsTransitions::PlayTransition(int IndexStoryBoard) {
  if (UpdatingComponents) return;
  RestoreTransition();
  engine::TSlideContainer* slides = show();
  if (slides == nullptr || IndexStoryBoard < 0 || IndexStoryBoard >= slides->Count()) return;
  PlayFromStoryBoard = true;
  PreviosSlide = nullptr;
  PlaySlideTime = TransitionPreviewEnd(*slides, IndexStoryBoard, false);
  // The tag defers the start of playing to the timer's first tick, 55 ms later, after this call
  // has returned.
  PlayTransitionsTimerTag = kPreviewStarting;
  PlayTransitionsTimer.start();
}

void TActionsTransitions::PlayTransition(int Group, int Index) {
  if (UpdatingComponents) return;
  RestoreTransition();
  engine::TSlideContainer* slides = show();
  const controls::TTimeLineCore& timeline = form_.TimeLine->core();
  // The preview borrows the slide at the timeline's current frame, so that index has to exist both
  // in the show and among the frames.
  const int frameIndex = timeline.GetFrameIndex();
  if (slides == nullptr || Group < 1 || Index < 0 || frameIndex < 0 || frameIndex >= slides->Count() ||
      frameIndex >= timeline.FrameList().Count()) {
    return;
  }
  auto* slide = static_cast<engine::TSlide*>(timeline.FrameList().GetFrame(frameIndex)->DataPointer);
  if (slide == nullptr) return;
  form_.ActionsStoryBoard->TimeLineOnSelect(true);
  PlayFromStoryBoard = false;
  PreviosSlide = slide;
  PreviosAnimation = GetTransitionInfo(slide);
  {
    // The slide's own kind and mask, also for kinds of no browser (saEmpty).
    engine::TShowLock lock(*slides);
    previousKind_ = slide->mAnimation;
    previousMask_ = slide->mGradientNum;
  }
  // Must follow the saving above; the other way round putBack would return the lent transition
  // instead of the slide's own. The block's end has released the lock before the frame is
  // rendered.
  SetSlideTransition(slide, Group, Index);
  form_.ActionsOpenGL->RenderAndStop();
  PlaySlideTime = TransitionPreviewEnd(*slides, frameIndex, true);
  PlayTransitionsTimerTag = kPreviewStarting;
  PlayTransitionsTimer.start();
}

// The first tick resets the tag and starts the player; later ticks only compare the clock with
// PlaySlideTime. Without a clock the end is not detected and the timer keeps ticking.
void TActionsTransitions::OnPlayTransitionsTimer() {
  if (PlayTransitionsTimerTag == kPreviewStarting) {
    PlayTransitionsTimerTag = 0;
    form_.ActionsOpenGL->PlayPause(false, false);
  }
  engine::TMyTimer* clock = engine::GpuTimers[0].load();
  if (clock != nullptr && clock->Get() >= PlaySlideTime) RestoreTransition();
}

void TActionsTransitions::StopTransition() {
  // Only a running preview pauses the player: the show playing on its own
  // goes on when a command merely makes sure no preview is left.
  const bool previewing = PlayTransitionsTimer.isActive();
  PlayTransitionsTimer.stop();
  // Declared before the early return, so a lent transition is given back on both paths. On the
  // long path resume unwinds first, and putBack runs with UpdatingComponents already false.
  ScopeExit giveBack([this] { putBack(); });
  engine::TMyTimer* clock = engine::GpuTimers[0].load();
  if (!previewing || clock == nullptr || clock->isPause()) return;
  // If PlayPause or TimeLineSelectFrame leads back into this class, PlayTransition and
  // RestoreTransition return at once while the flag is set, which prevents a stop inside the stop.
  UpdatingComponents = true;
  ScopeExit resume([this] { UpdatingComponents = false; });
  form_.ActionsOpenGL->PlayPause(false, true);
  form_.TimeLineSelectFrame(true);
}

void TActionsTransitions::RestoreTransition() {
  if (UpdatingComponents) return;
  StopTransition();
}

void TActionsTransitions::putBack() {
  engine::TSlide* slide = PreviosSlide;
  if (PlayFromStoryBoard || slide == nullptr) return;
  // Cleared before the work, so a second call finds nothing to give back.
  PreviosSlide = nullptr;
  engine::TSlideContainer* slides = show();
  // A slide deleted meanwhile is compared, never touched.
  if (slides == nullptr || slides->IndexOf(slide) < 0) return;
  engine::TShowLock lock(*slides);
  slide->mAnimation = previousKind_;
  slide->mGradientNum = previousMask_;
  engine::UpdateSlideAnimationParams(slide);
}

}  // namespace zt::app
