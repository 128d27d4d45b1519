/*
 * Runs the main window's preview. It owns the clock, the show, the render and loader threads and
 * the geometry, and shares several of them with the engine through globals. CreateOpenGL comes
 * first, then StartRenderThread; DestroyOpenGL takes it all down, threads before data. UpdateTimer
 * carries the clock's time to the labels, the track bar and the timeline, while the track bar's
 * handlers write the time back to a paused clock. Around the slide editor, PrepareEditor sets
 * copies of the slides aside and StartRender can restore them.
 */
#include "app/preview/actions_opengl.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <limits>

#include "app/project/actions_project.h"
#include "app/project/core/settings_apply.h"
#include "app/storyboard/actions_story_board.h"
#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/browser/actions_browser.h"
#include "app/content/actions_transitions.h"
#include "app/music/actions_music.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/window_updates.h"
#include "app/main/ui_texts.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/timeline.h"
#include "engine/base/playback_clock.h"
#include "engine/document/project_document.h"
#include "engine/gpu/geometry_container.h"
#include "engine/pictures/load_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/pictures/picture_files.h"
#include "engine/text/generated_pictures.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/fit_rects.h"
#include "foundation/form_placement.h"
#include "foundation/message_box.h"
#include "foundation/text_helpers.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"
#include "platform/settings/settings.h"

namespace zt::app {

// Maps a show time onto the bar's positions, cutting fractions: with 0..1000 and an 8 s show,
// 2.004 s gives 250.5 and so 250. max is thus kept for the end of the show, which UpdateTimer
// takes as the sign to stop. The limits are compared as doubles before the cast, so a huge value
// cannot overflow it.
std::int64_t TrackBarPosition(double t, double allTime, std::int64_t min, std::int64_t max) {
  // A show of no length (the empty placeholder) has no positions to go to.
  if (!(allTime > 0) || !std::isfinite(t)) return min;
  const double position = double(max - min) * t / allTime + double(min);
  if (position >= double(max)) return max;
  if (position <= double(min)) return min;
  return static_cast<std::int64_t>(std::trunc(position));
}

// The way back from a position to seconds: 250 of 0..1000 in an 8 s show is 2 s. An empty range
// gives 0 instead of a division by zero.
double TrackBarTime(std::int64_t position, double allTime, std::int64_t min, std::int64_t max) {
  if (max <= min) return 0;
  return double(position - min) * allTime / double(max - min);
}

std::string PlayerTimeText(double seconds, bool withHours, bool withMs) {
  // Written as a negated test so that NaN, which fails the comparison, becomes 0 along with
  // negative times.
  if (!(seconds > 0)) seconds = 0;
  const double ms = std::floor(seconds * 1000.0 + 0.5);
  // The largest int64 rounds up to 2^63 as a double, so >= is needed to keep that value out of the
  // cast.
  const auto whole = ms >= double(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                           : static_cast<std::int64_t>(ms);
  return MsToTimeText(withMs, withHours, true, whole);
}

std::unique_ptr<engine::TSlide> SnapshotCopy(const engine::TSlide& slide) {
  auto copy = std::make_unique<engine::TSlide>();
  copy->Copy(slide, true, true);
  // The copy gets a picture object of its own, so that a later change to one slide's preview
  // picture does not show in the other.
  if (copy->PreviewBitmap) copy->PreviewBitmap = std::make_shared<imaging::PackedPicture>(*copy->PreviewBitmap);
  return copy;
}

int IndexOfSlide(const engine::TSlideContainer& show, const engine::TSlide* slide) { return show.IndexOf(slide); }

namespace {

// Wakes the preview's pump at a person's input: a click, a key, the wheel, a
// drag.
class InputWaker final : public QObject {
 public:
  explicit InputWaker(TActionsOpenGL& preview) : preview_(preview) {}
  // Installed on the whole application, so it sees the events of many objects and wakes the pump
  // only when it is idle. It just watches: the base filter returns false and the event goes on to
  // its target.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      // A key that triggers a shortcut may arrive as this event alone, without a KeyPress.
      case QEvent::ShortcutOverride:
        if (preview_.PumpIdle()) preview_.WakePump();
        break;
      case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton && preview_.PumpIdle()) preview_.WakePump();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TActionsOpenGL& preview_;
};

// Appends an independent copy of every slide of `from` to `to`, in order.
void appendCopies(const engine::TSlideContainer& from, engine::TSlideContainer& to) {
  for (int i = 0; i < from.Count(); ++i) to.Add(SnapshotCopy(*from.Get(i)));
}

}  // namespace

TActionsOpenGL::TActionsOpenGL(MainForm& form) : form_(form), context_(form.context()) {
  context_.lifeEvent("ActionsOpenGL created");
  form_.TrackBar->core().SetMin(0);
  form_.TrackBar->core().SetMax(kTrackBarMax);
  LastSlideIndex = -1;
}

TActionsOpenGL::~TActionsOpenGL() {
  DestroyOpenGL();
  context_.lifeEvent("ActionsOpenGL freed");
}

// Sets up everything but the render thread, and does nothing when already set up. The engine
// reaches the clock, the geometry and the show through global raw pointers while this object owns
// them, so DestroyOpenGL must clear those globals when it frees the objects. The loader thread is
// made last, once the texture managers and the show are there.
void TActionsOpenGL::CreateOpenGL() {
  if (RenderThread || show_) return;
  TAppLog& log = AppLog();
  log.LogI("ActionsOpenGL.CreateOpenGL Begin");
  mFrame = 0;
  mUpdateSlides = 1;
  SavedSlideShow = std::make_unique<engine::TSlideContainer>();

  log.LogI("TMyTimer.Create()");
  clock_ = context_.clockTicks ? std::make_unique<engine::TMyTimer>(context_.clockTicks)
                               : std::make_unique<engine::TMyTimer>();
  clock_->Stop();
  engine::GpuTimers[0] = clock_.get();

  log.LogI("TEXTURES and GEOMETRIES create");
  engine::CreateTextureManagers();
  // Texts, gradients and the other pictures drawn from their descriptions.
  engine::InstallGeneratedPictures();
  {
    // The photo quality chosen in the settings at an earlier run.
    auto settings = context_.settings();
    if (OpenSettingsKey(settings.get())) {
      engine::TextureQuality = TextureQualityOfSetting(settings->readInteger(kTextureQualitySetting, 0));
      (void)settings->closeKey();
    }
  }
  for (std::size_t slot = 0; slot < 2; ++slot) {
    geometry_[slot] = std::make_unique<engine::TGeometryContainer>();
    engine::GeometryContainers[slot] = geometry_[slot].get();
  }

  show_ = std::make_unique<engine::TSlideContainer>();
  engine::SlideShow = show_.get();
  UpdateRamkaLayers();

  if (QCoreApplication* app = QCoreApplication::instance()) {
    inputWaker_ = std::make_unique<InputWaker>(*this);
    app->installEventFilter(inputWaker_.get());
  }

  log.LogI("LoadThread");
  LoadThread = std::make_unique<engine::TLoadThread>();

  log.LogI("ActionsOpenGL.CreateOpenGL End");
}

void TActionsOpenGL::CreateRenderThread() {
  if (RenderThread || renderThreadMade_ || !show_) return;
  // Set before the attempt, so a failed creation is not tried again on a later start;
  // DestroyOpenGL clears it.
  renderThreadMade_ = true;
  TAppLog& log = AppLog();
  log.LogI("RenderThread.Create");
  if (context_.renderThreads) {
    RenderThread = context_.renderThreads->create(*show_, form_.PanelPlayer, 0, previewError_);
  } else {
    previewError_ = "no render thread factory";
  }
  if (RenderThread) {
    if (QScreen* screen = QApplication::primaryScreen()) {
      RenderThread->setScreenSize(screen->size().width(), screen->size().height());
    }
    const QColor colour = form_.PanelPlayer->palette().color(QPalette::Window);
    RenderThread->setClearColor({float(colour.red() / 255.0), float(colour.green() / 255.0),
                                 float(colour.blue() / 255.0)});
  } else {
    log.LogW("RenderThread.Create: " + previewError_);
  }
}

void TActionsOpenGL::StartRenderThread() {
  CreateRenderThread();
  if (!RenderThread || threadStarted_) return;
  threadStarted_ = true;
  AppLog().LogI("RenderThread.Start");
  RenderThread->Start();
  RenderThread->renderOneFrameAndStop();
}

// Takes things down in order of use: first the input filter, then the two threads, which are
// closed before the shows and textures are freed, then the textures, the geometry and the clock.
// The global pointers are cleared before their objects go. With no show it returns at once, so the
// destructor may follow an earlier call.
void TActionsOpenGL::DestroyOpenGL() {
  if (!show_) return;
  TAppLog& log = AppLog();
  log.LogI("ActionsOpenGL.DestroyOpenGL Begin");
  inputWaker_.reset();
  if (RenderThread) {
    RenderThread->setStopFrames(0);
    if (!RenderThread->Close()) log.LogW("ActionsOpenGL.DestroyOpenGL: the render thread did not close in time");
    RenderThread.reset();
  }
  if (LoadThread) {
    if (!LoadThread->Close()) log.LogW("ActionsOpenGL.DestroyOpenGL: the loader thread did not close in time");
    LoadThread.reset();
  }
  SavedSlideShow.reset();
  engine::SlideShow = nullptr;
  show_.reset();
  engine::FreeTextureManagers();
  for (std::size_t slot = 0; slot < 2; ++slot) {
    engine::GeometryContainers[slot] = nullptr;
    geometry_[slot].reset();
  }
  engine::GpuTimers[0] = nullptr;
  clock_.reset();
  threadStarted_ = false;
  renderThreadMade_ = false;
  log.LogI("ActionsOpenGL.DestroyOpenGL End");
}

void TActionsOpenGL::ActiveteOpenGL() {
  if (show_) show_->mTimeExactly = 1;
}

void TActionsOpenGL::UpdateRamkaLayers() {
  // Slides get their frame layer here once the frame layer kind exists; the
  // shows made so far carry none.
}

void TActionsOpenGL::logStep(int step) {
  if (LogTimer) AppLog().LogI("OpenGLTimer - " + std::to_string(step));
}

void TActionsOpenGL::setLabel(QLabel* label, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (label->text() != value) label->setText(value);
}

// One tick of the preview's pump. It refreshes the show's length when asked to, then follows the
// clock while playing. On each fifth tick it also updates the status bar and the edit buttons and
// lets a stopped preview redraw if needed. Last it picks the interval to the next tick.
void TActionsOpenGL::UpdateTimer() {
  // A project being read or written (events are processed between its
  // slides) is left alone until it is done.
  if (!RenderThread || !show_ || engine::IsDocumentBusy()) return;
  form_.TimerOpenGL.stop();
  ++TimerTag;
  bool logged = LogTimer;
  bool updatedSlides = false;
  {
    // The timer is off during the work and starts again when this block ends, even by an
    // exception, so a slow tick or events handled inside it do not set off a second one.
    ScopeExit restart([&] { form_.TimerOpenGL.start(); });
    logStep(1);
    // Read and cleared in one step, and before the work, so a request that comes in during it is
    // kept for the next tick.
    if (mUpdateSlides.exchange(0) == 1) {
      updatedSlides = true;
      logStep(2);
      UpdateRamkaLayers();
      show_->updateSlideTime();
      mAllTime = form_.ActionsStoryBoard->FirstSlideEmpty ? 0.0 : show_->mAllTime.load();
      setLabel(form_.LabelTime2, PlayerTimeText(mAllTime, mAllTime > 3600));
      setLabel(form_.LabelMusicTime2, std::string(texts::kShowLength) + " " + PlayerTimeText(mAllTime, true, false));
      // A show made shorter (slide lengths changed) leaves no paused
      // position past its new end.
      if (clock_->isPause() && clock_->Get() > mAllTime) {
        clock_->SetTime(mAllTime);
        form_.TrackBar->core().SetPosition(form_.TrackBar->core().GetMax());
      }
    }
    logStep(3);
    const double t = clock_->Get();
    setLabel(form_.LabelTime1, PlayerTimeText(t, mAllTime > 3600));
    const bool playing = !clock_->isPause();
    if (form_.ButtonPlay->isChecked() != playing) form_.ButtonPlay->setChecked(playing);
    if (playing) {
      logStep(4);
      mUpdatePos = 0;
      const std::int64_t min = form_.TrackBar->core().GetMin();
      const std::int64_t max = form_.TrackBar->core().GetMax();
      const std::int64_t position = TrackBarPosition(t, mAllTime, min, max);
      form_.TrackBar->core().SetPosition(position);
      if (position >= max || !(mAllTime > 0)) {
        logStep(5);
        if (form_.ButtonFullscreen->isChecked()) {
          form_.ButtonFullscreen->setChecked(false);
          SetFullscreenMode(false);
        }
        if (form_.ActionsTransitions->TransitionPreviewRuns()) {
          form_.ActionsTransitions->StopTransition();
        } else {
          // Leaving fullscreen above may already have paused the clock, so Stop is told not to
          // turn back on finding it paused.
          Stop(true);
        }
      } else {
        logStep(6);
        ++mFrame;
        const int current = show_->getCurrentRenderSlide();
        // The timeline follows the slide being shown. Nothing is selected again when the slide is
        // already the current frame or effect, and a transition preview leaves the selection
        // alone.
        if (current >= 0 && current != form_.TimeLine->core().GetFrameIndex() && current != form_.TimeLine->core().GetEffectIndex() &&
            !form_.ActionsTransitions->TransitionPreviewRuns()) {
          form_.TimeLine->core().SelectFrame(current, false);
        }
      }
    }
  }
  if (TimerTag > 4) {
    logStep(7);
    form_.ActionsStoryBoard->UpdateStatusBar();
    const bool editButtons = form_.Image32Preview->isHidden() && !MovingTrackBar && !form_.ButtonFullscreen->isChecked() &&
                             (clock_->isPause() || form_.ActionsTransitions->TransitionPreviewRuns());
    if (form_.PanelButtonEdit->isVisibleTo(form_.PanelRight) != editButtons) {
      form_.PanelButtonEdit->setVisible(editButtons);
      form_.PanelStyleEdit->setVisible(editButtons);
    }
    TimerTag = 0;
    paintForTick();
  }
  const int interval = cadence_.afterTick(pumpReading(), updatedSlides);
  if (form_.TimerOpenGL.isActive() && form_.TimerOpenGL.interval() != interval) form_.TimerOpenGL.setInterval(interval);
  if (logged) AppLog().LogI("OpenGLTimer - Finish");
  LogTimer = false;
}

void TActionsOpenGL::WakePump() {
  cadence_.wake();
  // Input can come in quick bursts; setting an equal interval again would restart the wait each
  // time and hold the tick back.
  if (form_.TimerOpenGL.interval() != TPumpCadence::kBusyInterval) {
    form_.TimerOpenGL.setInterval(TPumpCadence::kBusyInterval);
  }
}

TPumpReading TActionsOpenGL::pumpReading() const {
  TPumpReading reading;
  reading.time = clock_->Get();
  reading.allTime = mAllTime;
  reading.playing = !clock_->isPause();
  reading.transitionPreview = form_.ActionsTransitions->TransitionPreviewRuns();
  reading.movingTrackBar = MovingTrackBar;
  reading.fullscreen = form_.ButtonFullscreen->isChecked();
  reading.editButtons = form_.PanelButtonEdit->isVisibleTo(form_.PanelRight);
  reading.frames = form_.TimeLine->core().FrameList().Count();
  reading.frameIndex = form_.TimeLine->core().GetFrameIndex();
  reading.showRound = show_->ChangeRound();
  return reading;
}

// The values a still frame is judged by: FormOnPaint records them for the frame it asks for, and
// paintForTick hands in fresh ones to learn whether another is needed. The callers check first
// that the render thread exists.
TFrameInputs TActionsOpenGL::frameInputs() const {
  const engine::TRenderViewport view = RenderThread->Viewport();
  return {show_ ? show_->ChangeRound() : 0, clock_ ? clock_->Get() : 0.0, view.windowWidth, view.windowHeight};
}

void TActionsOpenGL::paintForTick() {
  if (!RenderThread || !RenderThread->isStopped()) return;
  if (!cadence_.frameNeeded(frameInputs(), RenderThread->allPicturesLoaded())) return;
  FormOnPaint();
}

// Asks for a frame without testing whether anything changed, unlike paintForTick, but only while
// the thread is stopped.
void TActionsOpenGL::FormOnPaint() {
  if (!RenderThread || !RenderThread->isStopped()) return;
  cadence_.frameAsked(frameInputs());
  RenderThread->renderOneFrameAndStop();
}

void TActionsOpenGL::RenderAndStop() { FormOnPaint(); }

void TActionsOpenGL::DoExitSizeMove() {
  // The clock keeps its time: the bar and the picture stay together.
  FormOnPaint();
}

// Fits the player panel, in the show's aspect, into the room between the top and bottom bars, or
// into the full height when they are hidden, as in fullscreen. The aspect is handed on as whole
// numbers on a base of 160: 4:3 becomes 213 by 160.
void TActionsOpenGL::FormOnResize() {
  QWidget* right = form_.PanelRight;
  int top = 0;
  int bottom = right->height();
  if (form_.PanelPlayerTop->isVisibleTo(right) && form_.PanelPlayerBottom->isVisibleTo(right)) {
    top = form_.PanelPlayerTop->geometry().bottom() + 1;
    bottom = form_.PanelPlayerBottom->geometry().top();
  }
  const double aspect = show_ ? show_->GetAspect() : engine::AspectOfType(engine::kDefaultAspectType);
  const TRect area{0, top, right->width(), bottom};
  TRect fit = CalcFitRect(area, int(std::nearbyint(aspect * 160)), 160);
  fit.bottom -= 1;
  const QRect bounds(fit.left, fit.top, std::max(0, fit.width()), std::max(0, fit.height()));
  if (form_.PanelPlayer->geometry() != bounds) form_.PanelPlayer->setGeometry(bounds);
  if (RenderThread) RenderThread->Resize(bounds.width(), bounds.height());

  QWidget* edit = form_.PanelButtonEdit;
  QWidget* style = form_.PanelStyleEdit;
  const int left = (right->width() - edit->width() - style->width() - 10) / 2;
  const int bottomTop = form_.PanelPlayerBottom->geometry().top();
  // Centres the buttons between picture and bottom bar but keeps them at least 8 px above the bar,
  // if need be over the picture. With 40 px buttons and the space below the picture starting at
  // 500, a bar at 560 gives centre 510 and limit 512, so 510; a bar at 550 gives 505 and 502, so
  // 502.
  const int editTop = std::min(bounds.bottom() + 1 + (bottomTop - (bounds.bottom() + 1) - edit->height()) / 2,
                               bottomTop - edit->height() - 8);
  edit->move(left, editTop);
  style->move(left + edit->width() + 10, editTop);
}

// Taking hold of the bar pauses playback, because ChangeTrackBar seeks only on a paused clock, and
// PlayOnTrackBar tells ChangeTrackBarEnd to resume. A running transition preview is stopped
// instead and does not resume.
void TActionsOpenGL::ChangeTrackBarBegin() {
  WakePump();
  if (form_.ActionsTransitions->TransitionPreviewRuns()) {
    PlayOnTrackBar = false;
    form_.ActionsTransitions->StopTransition();
    return;
  }
  PlayOnTrackBar = MovingTrackBar = IsPlaying();
  if (PlayOnTrackBar) PlayPause(true, true);
}

void TActionsOpenGL::ChangeTrackBar() {
  // A running clock is not moved, so the positions UpdateTimer writes to the bar during playback
  // cannot come back as seeks.
  if (!clock_ || !show_ || !clock_->isPause() || form_.TimeLine->core().FrameList().Count() <= 0) return;
  form_.ActionsBrowser->HideImagePreview();
  const std::int64_t min = form_.TrackBar->core().GetMin();
  const std::int64_t max = form_.TrackBar->core().GetMax();
  const double t = TrackBarTime(form_.TrackBar->core().GetPosition(), show_->mAllTime.load(), min, max);
  clock_->SetTime(t);
  form_.TimeLine->core().SelectFrame(show_->GetSlideAtTime(t), false);
  FormOnPaint();
}

void TActionsOpenGL::ChangeTrackBarEnd() {
  MovingTrackBar = false;
  if (PlayOnTrackBar && !IsPlaying()) PlayPause(true, false);
}

bool TActionsOpenGL::IsPlaying() const { return clock_ && !clock_->isPause(); }

void TActionsOpenGL::PauseIfPlaying() {
  if (IsPlaying()) PlayPause(true, true);
}

// Toggles playback, except that Pause set to true forces a pause, as does a timeline without
// frames. BassPlay set to false starts the picture without music and leaves LastSlideIndex as it
// was.
void TActionsOpenGL::PlayPause(bool BassPlay, bool Pause) {
  if (!clock_ || !show_) return;
  WakePump();
  form_.ActionsBrowser->HideImagePreview();
  if (clock_->isPause() && !Pause && form_.TimeLine->core().FrameList().Count() > 0) {
    if (BassPlay) {
      const int current = show_->getCurrentRenderSlide();
      form_.TimeLine->core().SelectFrame(current, false);
      form_.ActionsMusic->Play(static_cast<long long>(std::floor(clock_->Get() * 1000.0)));
      LastSlideIndex = current;
    }
    if (RenderThread) RenderThread->Play();
    // Started last, so that no show time passes while the music and the render thread get going.
    clock_->Play();
  } else {
    form_.ActionsMusic->Pause();
    clock_->Pause();
    if (RenderThread) RenderThread->renderOneFrameAndStop();
  }
  form_.ButtonPlay->setChecked(!clock_->isPause());
}

// Ends playback in one of two ways. If the index of the slide where playback began is still within
// the timeline, the clock is only paused and that slide is selected again; otherwise clock, bar
// and selection go back to the start. Unless IngorePlaying is true, a preview that is already
// paused keeps its position.
void TActionsOpenGL::Stop(bool IngorePlaying) {
  if (!clock_ || !show_) return;
  WakePump();
  form_.ActionsBrowser->HideImagePreview();
  if (!IngorePlaying && !IsPlaying()) return;
  if (LastSlideIndex >= 0 && LastSlideIndex < form_.TimeLine->core().FrameList().Count()) {
    form_.ActionsMusic->Pause();
    clock_->Pause();
    if (RenderThread) RenderThread->renderOneFrameAndStop();
    form_.TimeLine->core().SelectFrame(LastSlideIndex, true);
  } else {
    form_.ActionsMusic->Pause();
    clock_->Stop();
    if (RenderThread) {
      RenderThread->JustStop();
      RenderThread->renderOneFrameAndStop();
    }
    form_.TrackBar->core().SetPosition(0);
    show_->SetSelectedSlide(0);
    form_.TimeLine->core().SelectFrame(0, false);
  }
  form_.ButtonPlay->setChecked(false);
}

// Sets the preview drawing again after PrepareEditor stopped it. Restore throws away the edited
// slides and refills the show from the copies kept there; without it the edited slides stay.
void TActionsOpenGL::StartRender(bool Restore) {
  if (!RenderThread || !show_) return;
  {
    // The show is its own lock, held across clearing and refilling so that a thread taking the
    // same lock does not meet a half-filled show.
    std::lock_guard lock(*show_);
    constexpr int gpu = engine::TSlideContainer::kPreviewGpu;
    if (Restore) {
      const int selected = show_->GetSelectedSlide();
      // The slides kept before the editor hold their pictures while the
      // edited ones go, until the restored copies hold them: a picture
      // that loses its last reference is decoded again when shown.
      SavedSlideShow->holdTextures(gpu, selected);
      ScopeExit handBack([&] { SavedSlideShow->releaseHeldTextures(gpu); });
      {
        // The index fits only once the slides are back, so it is set when this inner block ends,
        // before holdTextures reads it below.
        ScopeExit reselect([&] { show_->SetSelectedSlide(selected); });
        show_->Clear();
        appendCopies(*SavedSlideShow, *show_);
      }
      show_->holdTextures(gpu, show_->GetSelectedSlide());
    } else {
      // New references are taken before the old ones are handed back, so
      // the pictures that stay shown keep theirs throughout.
      show_->holdTextures(gpu, show_->GetSelectedSlide());
    }
  }
  // The restored copies replaced the slides the timeline's cells pointed
  // at: the cells point at the copies before anything reads them again.
  if (Restore && form_.ActionsStoryBoard) form_.ActionsStoryBoard->UpdateAttachSlides();
  const QColor colour = form_.PanelPlayer->palette().color(QPalette::Window);
  RenderThread->setClearColor({float(colour.red() / 255.0), float(colour.green() / 255.0), float(colour.blue() / 255.0)});
  RenderThread->CanPlayFrames();
  WakePump();
  form_.TimerOpenGL.start();
  mUpdateSlides = 1;
  const engine::TRenderViewport view = RenderThread->Viewport();
  show_->resize(view.x, view.y, view.width, view.height, view.windowWidth, view.windowHeight);
  RenderThread->renderOneFrameAndStop();
  mUpdatePos = 1;
}

// Stops the render thread, then sets copies of the slides aside for a later restore. The timer
// stays off until StartRender starts it.
void TActionsOpenGL::PrepareEditor() {
  if (!RenderThread || !show_) return;
  RenderThread->StopAll();
  {
    std::lock_guard lock(*show_);
    SavedSlideShow->Clear();
    appendCopies(*show_, *SavedSlideShow);
  }
  form_.TimerOpenGL.stop();
}

void TActionsOpenGL::ResumeAfterEditor() {
  // A paused preview draws its one frame and waits, as after any pause.
  if (!RenderThread) return;
  if (IsPlaying()) {
    RenderThread->Play();
  } else {
    RenderThread->renderOneFrameAndStop();
  }
}

// Returns 0 without stopping the preview when there is no editor to run or no slide to open, and
// otherwise the editor's result. Only mrOk marks the project as modified.
int TActionsOpenGL::ShowEditor(bool AudioPage) {
  context_.call(std::string("ActionsOpenGL.ShowEditor(") + (AudioPage ? "1" : "0") + ")");
  if (!show_ || !context_.runSlideEditor) return 0;
  controls::TTimeLineCore& timeline = form_.TimeLine->core();
  if (timeline.FrameList().Count() <= 0 || show_->Count() <= 0 || timeline.GetFrameIndex() == -1) return 0;
  PrepareEditor();
  int result = 0;
  {
    // Whatever the editor did, the timeline takes the slides' times and the
    // main preview draws again.
    ScopeExit resume([&] {
      form_.ActionsStoryBoard->UpdateTime();
      ResumeAfterEditor();
    });
    result = context_.runSlideEditor(form_, AudioPage);
    if (result == mrOk) {
      show_->UpdatePathList();
      form_.ActionsProject->IsModified = true;
    }
  }
  return result;
}

// Enters or leaves fullscreen and ties playback to it: entering starts playing, leaving pauses.
// PlayPause toggles, so it is called only when the state differs.
void TActionsOpenGL::SetFullscreenMode(bool Mode, int /*FromBegin*/) {
  WindowUpdatesOff updates(form_);
  QPalette palette = form_.PanelRight->palette();
  if (Mode) {
    OldFormPos = form_.pos();
    OldFormSize = QPoint(form_.width(), form_.height());
    OldFormState = form_.windowState();
    form_.menuBar()->hide();
    form_.showFullScreen();
    palette.setColor(QPalette::Window, Qt::black);
    form_.raise();
    form_.activateWindow();
    form_.ButtonFullscreen->setToolTip(QString::fromUtf8(texts::kFullscreenLeave));
  } else {
    form_.menuBar()->show();
    form_.setWindowState(OldFormState & ~Qt::WindowFullScreen);
    if (!(OldFormState & (Qt::WindowMaximized | Qt::WindowMinimized))) {
      form_.resize(OldFormSize.x(), OldFormSize.y());
      form_.move(OldFormPos);
    }
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    form_.ButtonFullscreen->setToolTip(QString::fromUtf8(texts::kFullscreenEnter));
  }
  form_.PanelRight->setPalette(palette);
  for (QWidget* widget : std::initializer_list<QWidget*>{form_.TimeLine, form_.StatusBar, form_.PageControl,
                                                         form_.PanelPlayerTop, form_.PanelPlayerBottom}) {
    widget->setVisible(!Mode);
  }
  form_.TimerFullscreen.stop();
  if (Mode != IsPlaying()) PlayPause(true, false);
  form_.ButtonFullscreen->setChecked(Mode);
  // Comes last, because the room for the picture depends on which panels are now shown.
  FormOnResize();
}

}  // namespace zt::app
