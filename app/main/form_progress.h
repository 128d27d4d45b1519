#pragma once
// The modal window long tasks run in. The caller hands it the task and shows
// it modally; 100 ms after the window was first shown the task runs, once,
// on the UI thread inside the window's modal loop. The task moves the
// progress bar, processes events now and then, watches Stop, and sets the
// window's modal result (mrOk 1 success, mrCancel 2 failure), which closes
// the window once the task has returned.
//
// Cancel, Escape and closing the window only set Stop (and a pending
// mrCancel) while the task runs; the result the task sets last decides.

#include <QDialog>
#include <QTimer>

#include <functional>

class QGroupBox;
class QProgressBar;
class QPushButton;

namespace zt::app {

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrClose = 11;
// The slide editor's "Добавить в презентацию" in its play-only mode.
inline constexpr int mrAddToShow = 10;

class TFormProgress : public QDialog {
 public:
  static constexpr int kClientWidth = 400;
  static constexpr int kClientHeight = 118;
  static constexpr int kStartDelayMs = 100;

  explicit TFormProgress(QWidget* owner = nullptr);

  // Runs the window modally; the modal result.
  int ShowModal();
  // How many progress windows are inside ShowModal now (timers that fire in
  // their modal loop keep off the show while one is).
  static int Showing() { return showing_; }
  // What the task sets when it ends.
  void SetModalResult(int result);
  int ModalResult() const { return modalResult_; }

  // ---- handlers
  void FormShow();
  void TimerEventTimer();
  void ButtonCancelClick();
  bool TaskRunning() const { return running_; }

  // True from creation until the task was armed at the first show.
  bool FirstActivate = true;
  bool Stop = false;
  void* Data = nullptr;
  int DataInt = -1;
  std::function<void(TFormProgress& sender)> OnProgressEvent;

  QGroupBox* GroupBox = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QTimer TimerEvent;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void finishIfResult();

  static inline int showing_ = 0;
  bool started_ = false;
  bool running_ = false;
  int modalResult_ = mrNone;
};

// The progress window being shown (null otherwise); the caller sets and
// clears it around ShowModal.
extern TFormProgress* FormProgress;

// The owner for a new progress window: the active modal window, else the
// active window, else the main window.
QWidget* ProgressOwner(QWidget* mainWindow);

}  // namespace zt::app
