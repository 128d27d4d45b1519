/*
 * Keeps the show's slides and the timeline's cells matched by index and moves the player when a
 * cell is selected. NewSlide puts a slide into the show, InsertSlideCell gives one slide its cell,
 * and UpdateAttachSlides brings the whole row of cells into line with the show. A selection
 * travels from the timeline's event through TimeLineOnSelect to SeekToSlide, which sets the
 * position bar, the clock and the selected slide. FirstSlideEmpty is shared by these paths: while
 * it is set, the show's only slide gets no cell and does not count as selected.
 */
#include "app/storyboard/actions_story_board.h"

#include <QAction>
#include <QWidget>

#include <cmath>
#include <limits>

#include "app/browser/actions_browser.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_transitions.h"
#include "app/content/transition_helpers.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/timeline.h"
#include "engine/base/playback_clock.h"
#include "engine/layers/layer_adding.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/imaging/packed_picture.h"

namespace zt::app {

namespace {

// The main window's "add photos" command, run by a double click on the
// timeline's empty hint cell.
constexpr char kAddPhotosCommand[] = "ItemAddImages1";
// The timeline's cells are round(aspect x 40) by 40.
constexpr int kRatioBase = 40;
// Just past the incoming transition, so that the player shows the slide.
constexpr double kPastTransition = 0.0001;

}  // namespace

// Ties go to the even number in the default rounding mode: 0.0625 s is 62.5 ms and gives 62,
// 0.1875 s is 187.5 ms and gives 188. NaN becomes 0, and values out of range, infinities included,
// stop at the limits. These tests must stay ahead of the cast, because converting a double that
// does not fit an int32 is undefined behaviour.
std::int32_t SecondsToMs(double Seconds) {
  using Limits = std::numeric_limits<std::int32_t>;
  const double ms = std::nearbyint(Seconds * 1000.0);
  if (std::isnan(ms)) return 0;
  if (ms <= double(Limits::min())) return Limits::min();
  if (ms >= double(Limits::max())) return Limits::max();
  return static_cast<std::int32_t>(ms);
}

void TActionsStoryBoard::attachPreview(engine::TSlide& Slide, const controls::TFrame& Frame) {
  // The cell owns the object; the slide only looks at it (no owner).
  auto* picture = const_cast<imaging::PackedPicture*>(&Frame.GetPicture());
  // The aliasing constructor with an empty owner: the pointer tests as set, yet it has no use
  // count and deletes nothing. Copying it does not prolong the picture's life either, so it may be
  // followed only while the cell's picture exists.
  Slide.PreviewBitmap = std::shared_ptr<imaging::PackedPicture>(std::shared_ptr<imaging::PackedPicture>(), picture);
}

TActionsStoryBoard::TActionsStoryBoard(MainForm& form)
    : TController(form.context(), "ActionsStoryBoard"), TimeLine(form.TimeLine), form_(form) {
  FirstSlideEmpty = true;
  // Runs while the main form may still lack its preview controller; UpdateRatio then takes the
  // default aspect.
  UpdateRatio();
  LastSelectIndex = -1;
  LastCountSlides = -1;
  controls::TTimeLineCore& t = timeline();
  t.SetOnSelectFrame([this](controls::TFrame*) { guarded([this] { TimeLineOnSelect(false); }); });
  t.OnChangeFrame = [this](controls::TTimeLineCore*, int) { guarded([this] { UpdateTimeFromTimeLine(); }); };
  t.OnMoveFrames = [this](controls::TTimeLineCore*, int, bool MovingComplete) {
    // Steps of a drag still under way are ignored; only the finished move is acted on.
    if (MovingComplete) guarded([this] { TimeLineOnMoving(); });
  };
  t.OnDeleteDown = [this](controls::TTimeLineCore*) { guarded([this] { DeleteSelected(); }); };
  t.OnDblClickHintFrame = [this](controls::TTimeLineCore*) {
    if (QAction* add = form_.Commands().action(kAddPhotosCommand)) add->trigger();
  };
}

TActionsStoryBoard::~TActionsStoryBoard() {
  // The timeline outlives the controller: its events must not reach it.
  controls::TTimeLineCore& t = timeline();
  // Each handler captured this, so every one set in the constructor has to be cleared here. A
  // handler added there needs its line here too.
  t.SetOnSelectFrame(nullptr);
  t.OnChangeFrame = nullptr;
  t.OnMoveFrames = nullptr;
  t.OnDeleteDown = nullptr;
  t.OnDblClickHintFrame = nullptr;
}

controls::TTimeLineCore& TActionsStoryBoard::timeline() const { return TimeLine->core(); }

void TActionsStoryBoard::markModified() { form_.ActionsProject->IsModified = true; }

void TActionsStoryBoard::refreshPageButtons(bool BrowserMarks) {
  form_.ActionsBrowser->UpdateButtons();
  if (BrowserMarks) form_.ActionsBrowser->UpdateBrowserAddedImage();
  form_.ActionsEffects->UpdateButtons();
  form_.ActionsTransitions->UpdateButtons();
}

// Both NewSlide overloads already hold a TShowLock on the same show when they call this, so the
// lock has to be one that a thread can take again. The result is null only without a show, which
// is why the callers test the show and not the slide.
engine::TSlide* TActionsStoryBoard::placeSlide(int InsertIndex, bool& Reused) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  Reused = false;
  if (show == nullptr) return nullptr;
  engine::TShowLock lock(*show);
  // Clearing the flag here makes the reuse happen once: the next call finds it false and adds a
  // second slide.
  if (show->Count() == 1 && FirstSlideEmpty) {
    FirstSlideEmpty = false;
    Reused = true;
    return show->Get(0);
  }
  auto slide = std::make_unique<engine::TSlide>();
  // Taken before the move, after which the show owns the slide and the unique_ptr is empty.
  engine::TSlide* made = slide.get();
  // With three slides, -1 and 3 append, while 0 to 2 go to InsertSlide.
  if (InsertIndex < 0 || InsertIndex >= show->Count()) {
    show->AddSlide(std::move(slide));
  } else {
    show->InsertSlide(InsertIndex, std::move(slide));
  }
  return made;
}

engine::TSlide* TActionsStoryBoard::NewSlide(int InsertIndex) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr) return nullptr;
  const engine::TSlideShowSettings& settings = form_.ActionsProject->Settings;
  engine::TShowLock lock(*show);
  bool reused = false;
  // With a default length of 7 s and a transition of 2 s, the reused placeholder gets 5 s and any
  // other new slide 7 s.
  engine::TSlide* slide = placeSlide(InsertIndex, reused);
  // The placeholder's time leaves out its incoming transition, of which it
  // has none.
  slide->mTimeLength = reused ? double(settings.DefaultTimeLength) - double(settings.DefaultAnimationLength)
                              : double(settings.DefaultTimeLength);
  slide->mAnimationLength = settings.DefaultAnimationLength;
  engine::AddBackgroundLayer(slide, &settings.DefaultBackgroundData, show);
  SetRandomTransition(slide);
  markModified();
  return slide;
}

// Times, background and transition come from the source slide, not from the project's defaults. No
// cell is made here.
engine::TSlide* TActionsStoryBoard::NewSlide(const engine::TSlide& Slide, int InsertIndex) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr) return nullptr;
  engine::TShowLock lock(*show);
  bool reused = false;
  engine::TSlide* slide = placeSlide(InsertIndex, reused);
  slide->Copy(Slide, true, true);
  // Slide's picture may be a cell's; the new slide keeps one of its own.
  if (slide->PreviewBitmap) slide->PreviewBitmap = std::make_shared<imaging::PackedPicture>(*slide->PreviewBitmap);
  markModified();
  return slide;
}

bool TActionsStoryBoard::SeekToSlide(engine::TSlide* Slide, bool FromStoryBoard, bool SeekToEffect) {
  if (Slide == nullptr) return false;
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr) return false;
  const int i = IndexOfSlide(*show, Slide);
  if (i < 0) return false;
  // For the first slide this asks for index -1 and relies on Get answering null, which stands for
  // no incoming transition.
  const engine::TSlide* previous = show->Get(i - 1);
  // Take a slide that begins at 10 s, lasts 7 s and has a transition of 2 s, after a slide whose
  // transition is 1 s. The plain seek goes to 10 + 1 + 0.0001 = 11.0001. With SeekToEffect, 7 - 2
  // is added and the 1 taken off again, giving 15.0001, where the outgoing transition starts.
  double t = Slide->mBeginTime;
  if (previous != nullptr) t += previous->mAnimationLength + kPastTransition;
  if (SeekToEffect) {
    t += Slide->mTimeLength - Slide->mAnimationLength;
    if (previous != nullptr) t -= previous->mAnimationLength;
  }
  controls::TPosbarCore& bar = form_.TrackBar->core();
  bar.SetPosition(TrackBarPosition(t, show->mAllTime.load(), 0, bar.GetMax()));
  // Without FromStoryBoard only the bar and the selection change, and the clock keeps its time.
  if (FromStoryBoard && preview.Clock() != nullptr) preview.Clock()->SetTime(t);
  show->SetSelectedSlide(i);
  return true;
}

// An aspect of 16:9 gives 1.778 x 40 = 71.1, so cells of 71 by 40; 4:3 gives 53 by 40.
void TActionsStoryBoard::UpdateRatio() {
  const engine::TSlideContainer* show = form_.ActionsOpenGL ? form_.ActionsOpenGL->Show() : nullptr;
  const double aspect = show != nullptr ? show->GetAspect() : engine::AspectOfType(engine::kDefaultAspectType);
  controls::TTimeLineCore& t = timeline();
  t.SetStoryBoardRatioX(static_cast<int>(std::nearbyint(aspect * kRatioBase)));
  t.SetStoryBoardRatioY(kRatioBase);
}

void TActionsStoryBoard::TimeLineOnSelect(bool TransitionMode) {
  controls::TTimeLineCore& t = timeline();
  if (t.GetFrameIndex() == -1) return;
  form_.ActionsBrowser->HideImagePreview();
  const controls::TFrame* frame = t.FrameList().GetFrame(t.GetFrameIndex());
  auto* slide = frame != nullptr ? static_cast<engine::TSlide*>(frame->DataPointer) : nullptr;
  if (slide == nullptr) return;
  form_.ActionsTransitions->RestoreTransition();
  // SeekToSlide works from mBeginTime and mAllTime, so the slide times are renewed before it is
  // called.
  if (engine::TSlideContainer* show = form_.ActionsOpenGL->Show()) show->updateSlideTime();
  // An effect index other than -1 means that the transition part of the cell was chosen.
  // TransitionMode seeks to the same place, but leaves the transitions page alone and plays
  // nothing.
  const bool transitionCell = t.GetEffectIndex() != -1;
  SeekToSlide(slide, true, transitionCell || TransitionMode);
  // The player's panel is drawn again at the new time.
  form_.PanelPlayer->update();
  form_.ActionsOpenGL->RenderAndStop();
  if (transitionCell && !TransitionMode) {
    const TTransitionInfo info = GetTransitionInfo(slide);
    // Groups are numbered from 1 and pages from 0, so group 1 opens page 0.
    form_.ActionsTransitions->ShowPage(info.Group - 1, info.IndexInGroup);
    form_.ActionsTransitions->PlayTransition(t.GetEffectIndex());
  }
}

// The slides come in cell order. The pointers are borrowed from the show and must not be kept past
// the deletion of a slide.
TSlides TActionsStoryBoard::GetSelectedSlides() const {
  TSlides slides;
  const engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr || show->Count() == 0 || FirstSlideEmpty) return slides;
  const controls::TFrameList& frames = timeline().FrameList();
  for (int i = 0; i < frames.Count(); ++i) {
    const controls::TFrame* frame = frames.GetFrame(i);
    if (frame->GetSelect() && frame->DataPointer != nullptr) slides.push_back(static_cast<engine::TSlide*>(frame->DataPointer));
  }
  return slides;
}

// The cell comes back without a picture and outside the timeline; the caller supplies both.
// DataPointer must hold a plain TSlide pointer, since the readers cast it straight back to that
// type.
std::unique_ptr<controls::TFrame> TActionsStoryBoard::newCell(engine::TSlide& Slide) const {
  auto frame = std::make_unique<controls::TFrame>(&timeline().FrameList());
  frame->Duration = SecondsToMs(Slide.mTimeLength);
  frame->EffectDuration = SecondsToMs(Slide.mAnimationLength);
  const TTimeLineTransitionCell cell = GetTimeLineTransitionCell(&Slide);
  frame->EffectGroup = cell.EffectGroup;
  frame->EffectIndex = cell.EffectIndex;
  frame->DataPointer = &Slide;
  return frame;
}

int TActionsStoryBoard::InsertSlideCell(engine::TSlide& Slide, const imaging::PackedPicture& Thumbnail, int Index) {
  controls::TTimeLineCore& t = timeline();
  std::unique_ptr<controls::TFrame> frame = newCell(Slide);
  frame->EffectIconShow = !Slide.AudioParams.TransitionTrack.IsEmpty();
  // A transition sound alone also switches the text on, so TextEnabled is true whenever
  // EffectIconShow is.
  frame->TextEnabled = !Slide.AudioParams.SlideTrack.IsEmpty() || frame->EffectIconShow;
  frame->SetPicture(Thumbnail);
  const bool append = Index < 0 || Index >= t.FrameList().Count();
  const int at = append ? t.AddFrame(std::move(frame)) : t.InsertFrame(Index, std::move(frame));
  // Attached only after the insertion, from the cell as the list holds it, so that the slide looks
  // at the picture that stays.
  if (const controls::TFrame* cell = t.FrameList().GetFrame(at)) attachPreview(Slide, *cell);
  return at;
}

// Works in two passes: the first adds cells until there are as many as slides, the second
// refreshes each cell from the slide at its index and drops the surplus. While the placeholder
// stands, the first pass adds nothing.
void TActionsStoryBoard::UpdateAttachSlides() {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr) return;
  controls::TTimeLineCore& t = timeline();
  controls::TFrameList& frames = t.FrameList();
  while (frames.Count() < show->Count() && !FirstSlideEmpty) {
    // The cell count doubles as the index of the next slide without a cell: with five slides and
    // three cells, slides 3 and 4 get new ones. New cells go to the end, and the second pass
    // settles which slide each belongs to.
    engine::TSlide* slide = show->Get(frames.Count());
    auto frame = std::make_unique<controls::TFrame>(&frames);
    if (slide->PreviewBitmap && !slide->PreviewBitmap->empty()) {
      // A stored picture becomes the cell's own.
      frame->SetPicture(*slide->PreviewBitmap);
      slide->PreviewBitmap.reset();
    } else {
      // A slide without one has its cell's picture drawn at the next
      // renewal of the cells.
      slide->Modified = true;
    }
    t.AddFrame(std::move(frame));
  }
  for (int i = 0; i < frames.Count();) {
    engine::TSlide* slide = show->Get(i);
    if (slide == nullptr) {
      // The index stays put, because the next cell moves into the freed place. With two slides and
      // four cells, the deletion happens twice at index 2 and the loop ends.
      t.DelFrame(i);
      continue;
    }
    controls::TFrame& frame = *frames.GetFrame(i);
    frame.DataPointer = slide;
    frame.Duration = SecondsToMs(slide->mTimeLength);
    frame.EffectDuration = SecondsToMs(slide->mAnimationLength);
    const TTimeLineTransitionCell cell = GetTimeLineTransitionCell(slide);
    frame.EffectGroup = cell.EffectGroup;
    frame.EffectIndex = cell.EffectIndex;
    frame.EffectIconShow = !slide->AudioParams.TransitionTrack.IsEmpty();
    frame.TextEnabled = !slide->AudioParams.SlideTrack.IsEmpty() || frame.EffectIconShow;
    // Renewed for each pair, since a slide may have lost its picture in the first pass or may
    // still look at the picture of a cell with another index.
    attachPreview(*slide, frame);
    ++i;
  }
  t.RepaintNow();
}

}  // namespace zt::app
