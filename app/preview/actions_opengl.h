#pragma once
// The live preview of the main window: it makes the engine's process-wide
// objects (the show, clock 0, the texture managers and geometry containers
// of both GPU slots, the loader thread) and the main render thread on
// PanelPlayer, pumps the player bar from the clock, plays, pauses, stops,
// seeks from the position bar, switches full-screen play, and frees it all.

#include <QPoint>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/main/app_context.h"
#include "app/preview/preview_render_thread.h"
#include "app/preview/pump_cadence.h"

class QLabel;
class QObject;

namespace zt::engine {
class TGeometryContainer;
class TLoadThread;
class TMyTimer;
class TSlide;
class TSlideContainer;
}  // namespace zt::engine

namespace zt::app {

class AppContext;
class MainForm;

// The position bar's range: position p stands for p / 100000 of the show.
inline constexpr std::int64_t kTrackBarMax = 100000;

// The bar position of show time t in a show of allTime seconds (0 for a show
// of no length).
std::int64_t TrackBarPosition(double t, double allTime, std::int64_t min = 0, std::int64_t max = kTrackBarMax);
// The show time of a bar position.
double TrackBarTime(std::int64_t position, double allTime, std::int64_t min = 0, std::int64_t max = kTrackBarMax);
// The player's time text: minutes always two digits, with milliseconds and,
// for shows above an hour, hours.
std::string PlayerTimeText(double seconds, bool withHours, bool withMs = true);

// A complete copy of a slide that shares nothing with it: its layers and,
// unlike TSlide::Copy, its preview picture too (a slide's picture may be its
// timeline cell's, which the copy can outlive). The snapshot of the show and
// the slide clipboard hold such copies.
std::unique_ptr<engine::TSlide> SnapshotCopy(const engine::TSlide& slide);
// The slide's index in the show, -1 when it is none of its slides.
int IndexOfSlide(const engine::TSlideContainer& show, const engine::TSlide* slide);

class TActionsOpenGL {
 public:
  explicit TActionsOpenGL(MainForm& form);
  ~TActionsOpenGL();
  TActionsOpenGL(const TActionsOpenGL&) = delete;
  TActionsOpenGL& operator=(const TActionsOpenGL&) = delete;

  // The show, the clock, the texture and geometry managers and the loader
  // thread; the render thread and its GL context come with
  // StartRenderThread, once the window has been painted.
  void CreateOpenGL();
  // Makes the render thread on the panel (once; PreviewError says why there
  // is none) and starts it once the panel's native window exists (after the
  // main window's first paint); nothing when there is no thread or it runs.
  void StartRenderThread();
  void DestroyOpenGL();
  void ActiveteOpenGL();
  void DeativateOpenGL() {}

  void UpdateTimer();
  // Something changed that the pump reads: it ticks every millisecond again
  // (a stopped pump stays stopped).
  void WakePump();
  // The pump polls slowly: nothing it reads has moved for a while.
  bool PumpIdle() const { return cadence_.idle(); }
  void UpdateRamkaLayers();
  void FormOnPaint();
  void FormOnResize();
  // The end of a move or resize of the main window: the frame is drawn again
  // at the clock's time.
  void DoExitSizeMove();

  void ChangeTrackBarBegin();
  void ChangeTrackBar();
  void ChangeTrackBarEnd();

  void StartRender(bool Restore);
  bool IsPlaying() const;
  void PauseIfPlaying();
  void PlayPause(bool BassPlay, bool Pause);
  void Stop(bool IngorePlaying);
  void RenderAndStop();
  void PrepareEditor();
  // After the slide editor: a playing preview plays on, a paused one draws
  // its one frame and waits.
  void ResumeAfterEditor();
  // Opens the slide editor on the selected slide (with AudioPage on its
  // sounds page); nothing without a selected cell or slides. Gives the
  // editor's modal result, 0 when it did not open.
  int ShowEditor(bool AudioPage);
  void SetFullscreenMode(bool Mode, int FromBegin = 0);

  // The clock of slot 0 (null before CreateOpenGL).
  engine::TMyTimer* Clock() const { return clock_.get(); }
  engine::TSlideContainer* Show() const { return show_.get(); }
  // Why the preview could not be made (empty when it was).
  const std::string& PreviewError() const { return previewError_; }

  std::atomic<int> mUpdateSlides{0};
  double mAllTime = 0;
  std::atomic<int> mUpdatePos{0};
  int mFrame = 0;
  std::unique_ptr<engine::TLoadThread> LoadThread;
  std::unique_ptr<IRenderThread> RenderThread;
  std::unique_ptr<engine::TSlideContainer> SavedSlideShow;
  bool LogTimer = false;
  bool MovingTrackBar = false;
  bool PlayOnTrackBar = false;
  int LastSlideIndex = -1;
  QPoint OldFormPos;
  QPoint OldFormSize;
  Qt::WindowStates OldFormState;
  int TimerTag = 0;

 private:
  void CreateRenderThread();
  void logStep(int step);
  // The tick's frame: a paused preview draws only when what it shows moved.
  void paintForTick();
  TFrameInputs frameInputs() const;
  TPumpReading pumpReading() const;
  void setLabel(QLabel* label, const std::string& text);

  MainForm& form_;
  AppContext& context_;
  std::unique_ptr<engine::TSlideContainer> show_;
  std::unique_ptr<engine::TMyTimer> clock_;
  std::unique_ptr<engine::TGeometryContainer> geometry_[2];
  bool threadStarted_ = false;
  TPumpCadence cadence_;
  // Wakes the pump at a person's input anywhere in the program.
  std::unique_ptr<QObject> inputWaker_;
  bool renderThreadMade_ = false;
  std::string previewError_;
};

}  // namespace zt::app
