// The main window's player and timeline handlers: full-screen play and its
// player bar, double clicks that open the slide editor, and what the
// timeline's clicks, drags and double clicks do.

#include <QCursor>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "app/browser/actions_browser.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_transitions.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form_commands.h"
#include "app/main/main_dialogs.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/music/actions_music.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/timeline.h"

namespace zt::app {

namespace {

// Where the music source menu pops up over the timeline.
constexpr int kMusicMenuLeftOfCentre = 100;
// Offsets in pixels from the middle and the lower edge of the timeline; TimeLineAddTrackClick
// subtracts both.
constexpr int kMusicMenuAboveBottom = 20;

}  // namespace

// Button arrives with its toggle already made, while Start and Position flip it here. So Position
// both enters and leaves full screen: with the button checked, down becomes false.
void MainForm::ButtonFullscreenClick(FullscreenFrom From) {
  // Comes before the count, so it happens even when there are no frames to play.
  TimeLine->core().ApplyEditor(true);
  if (TimeLine->core().FrameList().Count() == 0) {
    // The button's own toggle is taken back: there is nothing to play.
    if (From == FullscreenFrom::Button) ButtonFullscreen->setChecked(!ButtonFullscreen->isChecked());
    return;
  }
  // Only Start moves the track bar; the other roads leave it where it stands. The position is set
  // before ChangeTrackBar is told of it.
  if (From == FullscreenFrom::Start) {
    ActionsOpenGL->Stop(false);
    TrackBar->core().SetPosition(0);
    ActionsOpenGL->ChangeTrackBar();
  }
  // The button has toggled itself already; the other roads toggle it here.
  const bool down = From == FullscreenFrom::Button ? ButtonFullscreen->isChecked() : !ButtonFullscreen->isChecked();
  ButtonFullscreen->setChecked(down);
  ActionsOpenGL->SetFullscreenMode(down, 0);
}

void MainForm::PanelPlayerMouseDown(bool DoubleClick) {
  // The press flagged as a double click is left out, otherwise it would toggle the bar once more.
  if (!ButtonFullscreen->isChecked() || DoubleClick) return;
  // Started also by the press that hides the bar; the tick then hides a hidden panel, which
  // changes nothing.
  TimerFullscreen.start();
  const bool show = !PanelPlayerBottom->isVisible();
  PanelPlayerBottom->setVisible(show);
  if (show) {
    // Over the player's own native window.
    layoutPanelRight();
    // Called for its side effect: Qt creates a native window for the bar, which it needs to be
    // stacked above another native window.
    PanelPlayerBottom->winId();
    PanelPlayerBottom->raise();
  }
}

// Works as a one-shot: stopped on entry and started again only while the pointer rests on the
// visible bar. The bar goes at the first tick that finds the pointer elsewhere.
void MainForm::TimerFullscreenTimer() {
  TimerFullscreen.stop();
  if (!ButtonFullscreen->isChecked()) return;
  // rect() starts at (0, 0) in the bar's own coordinates, so the screen position is mapped before
  // the test.
  const QPoint mouse = PanelPlayerBottom->mapFromGlobal(QCursor::pos());
  if (PanelPlayerBottom->isVisible() && PanelPlayerBottom->rect().contains(mouse)) {
    TimerFullscreen.start();
  } else {
    PanelPlayerBottom->hide();
  }
}

// In full screen the double click only leaves that mode and no editor opens. Otherwise the
// selection and the transition are settled before ShowEditor, and the slides, playback and buttons
// are brought up to date after it.
void MainForm::PanelPlayerDblClick(bool NoSender) {
  if (ButtonFullscreen->isChecked()) {
    ButtonFullscreenClick(FullscreenFrom::Position);
    return;
  }
  ActionsStoryBoard->TimeLineOnSelect(false);
  ActionsTransitions->RestoreTransition();
  ActionsOpenGL->ShowEditor(NoSender);
  ActionsStoryBoard->UpdateAttachSlides();
  ActionsOpenGL->PlayPause(true, true);
  ActionsBrowser->UpdateButtons();
  ActionsBrowser->UpdateBrowserAddedImage();
  TimeLine->setFocus();
}

void MainForm::TimerCheckUpdatesTimer() {
  // Stopped first, so no further tick can start a second check while this one runs.
  TimerCheckUpdates.stop();
  Dialogs->CheckUpdatesOnStart();
}

void MainForm::TimeLineAddTrackClick() {
  if (TimeLine->core().FrameList().Count() == 0) {
    AddImagesFromDialog(*this);
    return;
  }
  // Both the page and its sub-page have to be the music ones before the menu opens; from anywhere
  // else the click goes to ItemMusicProjectClick instead.
  if (PageControl->currentIndex() != kPageAdd || PageControlAdd->currentIndex() != kSubPageMusic) {
    ItemMusicProjectClick();
    return;
  }
  if (QMenu* menu = Commands().findMenu(kPopupMusic)) {
    // Has to come before popup(), which shows the menu and returns at once.
    PopupMenuMusicPopup(true);
    // On a timeline 800 wide and 150 high the menu's corner lands at (300, 130), mapped to the
    // screen.
    menu->popup(TimeLine->mapToGlobal(
        QPoint(TimeLine->width() / 2 - kMusicMenuLeftOfCentre, TimeLine->height() - kMusicMenuAboveBottom)));
  }
}

void MainForm::TimeLineChangeFrame() {
  ActionsStoryBoard->UpdateTimeFromTimeLine();
  ActionsMusic->UpdateComponents();
}

void MainForm::TimeLineDblClick() {
  if (TimeLine->core().GetTrackIndex() != -1) ItemMusicProjectClick();
}

// An effect index of -1 sends the double click to the slide, another index to the transitions
// page. The flag is inverted on the way: true here becomes NoSender false.
void MainForm::TimeLineDblClickFrame(bool FromTimeLine) {
  if (TimeLine->core().GetEffectIndex() == -1) {
    PanelPlayerDblClick(!FromTimeLine);
  } else {
    PageControl->setCurrentIndex(kPageTransitions);
    PageControlChange();
  }
}

void MainForm::TimeLineMouseDown() {
  ActionsBrowser->UpdateButtons();
  ActionsEffects->UpdateButtons();
  ActionsTransitions->UpdateButtons();
  ActionsMusic->UpdateComponents();
}

// Keeps the order of the select hook in hookTimeLine: browser and effects buttons, then the
// storyboard, then the transitions buttons.
void MainForm::TimeLineSelectFrame(bool FromTransitions) {
  ActionsBrowser->UpdateButtons();
  ActionsEffects->UpdateButtons();
  ActionsStoryBoard->TimeLineOnSelect(FromTransitions);
  ActionsTransitions->UpdateButtons();
}

// A completed move is handled at once and returns; only the other case looks at where the pointer
// is.
void MainForm::TimeLineMoveFrames(bool MovingComplete) {
  if (MovingComplete) {
    ActionsStoryBoard->TimeLineOnMoving();
    ActionsOpenGL->LogTimer = true;
    return;
  }
  // Dropped outside the timeline: over the pages the dragged slides go, as
  // "Удалить фото" does; anywhere else nothing happens.
  const QPoint over = PageControl->mapFromGlobal(QCursor::pos());
  if (PageControl->isVisible() && PageControl->rect().contains(over)) ActionsStoryBoard->DeleteSelected();
}

// The lambdas hold a bare this, so the form must live as long as the timeline can call them. Each
// handler runs inside guarded.
void MainForm::hookTimeLine() {
  controls::TTimeLineCore& t = TimeLine->core();
  t.OnChangeFrame = [this](controls::TTimeLineCore*, int) { guarded([this] { TimeLineChangeFrame(); }); };
  t.OnMoveFrames = [this](controls::TTimeLineCore*, int, bool MovingComplete) {
    guarded([this, MovingComplete] { TimeLineMoveFrames(MovingComplete); });
  };
  t.OnDblClickFrame = [this](controls::TTimeLineCore*, int) { guarded([this] { TimeLineDblClickFrame(true); }); };
  t.OnStarClick = [this](controls::TTimeLineCore*, int) { guarded([this] { TimeLineDblClickFrame(true); }); };
  // A click on the text passes false, so ShowEditor gets NoSender true; the star above counts as a
  // double click on the frame.
  t.OnTextClick = [this](controls::TTimeLineCore*, int) { guarded([this] { TimeLineDblClickFrame(false); }); };
  t.OnTracksDblClick = [this](controls::TTimeLineCore*) { guarded([this] { TimeLineDblClick(); }); };
  t.OnAddTrackClick = [this](controls::TTimeLineCore*) { guarded([this] { TimeLineAddTrackClick(); }); };
  t.onMouseDownHook = [this](controls::TMouseButton, controls::TShiftState, int, int) {
    guarded([this] { TimeLineMouseDown(); });
  };
  // The storyboard hears a chosen cell first; the pages' buttons follow.
  auto select = t.GetOnSelectFrame();
  // The handler set earlier is kept and called from inside the new one, if there is one. So this
  // must run after that handler is set, and once: a second call would wrap the first and refresh
  // the buttons twice.
  t.SetOnSelectFrame([this, select](controls::TFrame* frame) {
    guarded([&] {
      ActionsBrowser->UpdateButtons();
      ActionsEffects->UpdateButtons();
      if (select) select(frame);
      ActionsTransitions->UpdateButtons();
    });
  });
}

}  // namespace zt::app
