// The show takes the cells' order: after a drag of cells, and when the
// selected cells move to the front or the back. The show is rebuilt from a
// snapshot of the cells' slides in their new order, through the preview's
// restore.

#include <QTimer>

#include <exception>

#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/timeline.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"

namespace zt::app {

namespace {

// Runs a reorder step; what it throws is logged and the next step runs.
template <typename F>
void reorderStep(const char* name, F&& step) {
  AppLog().LogI(std::string("TimeLineOnMoving - ") + name);
  try {
    step();
  } catch (const std::exception& e) {
    AppLog().LogW(std::string("TimeLineOnMoving - ") + name + ": " + e.what());
  } catch (...) {
    AppLog().LogW(std::string("TimeLineOnMoving - ") + name + " failed");
  }
}

}  // namespace

void TActionsStoryBoard::TimeLineOnMoving() {
  TAppLog& log = AppLog();
  log.LogI("TimeLineOnMoving - Begin");
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  controls::TTimeLineCore& t = timeline();
  const controls::TFrameList& frames = t.FrameList();
  bool cellsHoldTheShow = show != nullptr && frames.Count() > 1 && frames.Count() == show->Count();
  for (int i = 0; cellsHoldTheShow && i < frames.Count(); ++i) {
    const auto* slide = static_cast<const engine::TSlide*>(frames.GetFrame(i)->DataPointer);
    cellsHoldTheShow = slide != nullptr && IndexOfSlide(*show, slide) >= 0;
  }
  if (cellsHoldTheShow) {
    reorderStep("StopAll", [&] {
      if (preview.RenderThread) preview.RenderThread->StopAll();
    });
    reorderStep("SavedSlideShow", [&] {
      {
        engine::TShowLock lock(*show);
        preview.SavedSlideShow->Clear();
        for (int i = 0; i < frames.Count(); ++i) {
          preview.SavedSlideShow->Add(SnapshotCopy(*static_cast<const engine::TSlide*>(frames.GetFrame(i)->DataPointer)));
        }
      }
      form_.TimerOpenGL.stop();
    });
    reorderStep("StartRender", [&] {
      preview.StartRender(true);
      show->UpdatePathList();
      markModified();
    });
    log.LogI("TimeLineOnMoving - UpdateAll");
    show->updateSlideTime();
    UpdateAttachSlides();
    if (const controls::TFrameNotifyEvent& selected = t.GetOnSelectFrame()) selected(nullptr);
  }
  log.LogI("TimeLineOnMoving - End");
}

void TActionsStoryBoard::MoveSlideToBegin() {
  controls::TTimeLineCore& t = timeline();
  if (t.GetFrameIndex() == -1) return;
  ScopeExit after([&] {
    t.ScrollToFrame(0);
    t.SetFrameIndex(0);
    if (controls::TStoryBoardBlock* board = t.StoryBoard()) board->SetMouseFrameLast(0);
    TimeLineOnMoving();
  });
  const controls::TFrameList& frames = t.FrameList();
  const controls::TFrame* firstMoved = nullptr;
  // From the last cell down; a moved cell pulls the ones before it up by
  // one, so the walk looks at the same place again.
  for (int i = frames.Count() - 1; i >= 0;) {
    const controls::TFrame* frame = frames.GetFrame(i);
    if (frame == firstMoved) break;
    if (!frame->GetSelect()) {
      --i;
      continue;
    }
    if (firstMoved == nullptr) firstMoved = frame;
    if (!t.MoveFrame(i, 0)) break;  // it is the first cell already
  }
}

void TActionsStoryBoard::MoveSlideToEnd() {
  controls::TTimeLineCore& t = timeline();
  if (t.GetFrameIndex() == -1) return;
  const controls::TFrameList& frames = t.FrameList();
  const int last = frames.Count() - 1;
  ScopeExit after([&] {
    t.ScrollToFrame(last);
    t.SetFrameIndex(last);
    if (controls::TStoryBoardBlock* board = t.StoryBoard()) board->SetMouseFrameLast(last);
    TimeLineOnMoving();
  });
  const controls::TFrame* firstMoved = nullptr;
  for (int i = 0; i <= last;) {
    const controls::TFrame* frame = frames.GetFrame(i);
    if (frame == firstMoved) break;
    if (!frame->GetSelect()) {
      ++i;
      continue;
    }
    if (firstMoved == nullptr) firstMoved = frame;
    if (!t.MoveFrame(i, last)) break;  // it is the last cell already
  }
}

}  // namespace zt::app
