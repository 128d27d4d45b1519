#pragma once
// The update window "Обновление" and its worker.
//
// The window first shows its check panel (PanelCheck: a picture,
// LabelCheck "Проверка наличия обновлений..." and ButtonCancel "Отмена");
// its first activation starts THttpThread, which downloads and decodes the
// update list on a thread of its own and hands the result to the UI thread
// through a queued call that holds only a QPointer to the window. The
// result is dropped when the window is gone, was closed or was cancelled
// meanwhile. Closing or destroying the window breaks the transfer off.
//
// ShowResult then tells: a failed check ("Не удалось проверить
// обновления...", CheckUpdates left as it was, so the next start checks
// again), no newer version ("Вы используете самую последнюю версию."), both
// with "Закрыть" on the button and the window sized to its content; or a
// newer version on the result panel (PanelClient: LabelTitle, LabelVersion
// 8 pixels right of it, LabelText, the change notes in Label1 .. Label5
// with "• " before them, shown as plain text since the list comes from the
// web, ButtonClose "Напомнить позже" and ButtonDownload "Скачать
// обновление", which opens the site's download page).
//
// Two ways in: ShowUpdateCheck, the main window's "Проверить
// обновление..." (the window is shown modally at once and freed after),
// and CheckUpdatesOnStart, the tick of its TimerCheckUpdates (the window
// stays hidden unless a newer version is found, and lives until its owner
// goes).

#include <QDialog>
#include <QPointer>

#include <array>
#include <atomic>
#include <memory>
#include <thread>

#include "app/web/core/update_check.h"

class QLabel;
class QPushButton;
class QWidget;

namespace zt::platform {
class HttpCancellation;
}

namespace zt::app {

class AppContext;
class TFormUpdate;

// The worker of one check: it only downloads and decodes, then queues
// ShowResult to the window's thread.
class THttpThread {
 public:
  THttpThread() = default;
  // Breaks the transfer off and waits for the thread.
  ~THttpThread();
  THttpThread(const THttpThread&) = delete;
  THttpThread& operator=(const THttpThread&) = delete;

  void Start(QPointer<TFormUpdate> form, std::shared_ptr<platform::HttpClient> client, std::string url,
             platform::HttpLimits limits);
  // Ends the transfer under way; its result is then a failure.
  void Cancel();
  bool Started() const { return thread_.joinable(); }
  // Whether the thread has handed its result over (queued it).
  bool Finished() const { return finished_ && *finished_; }

 private:
  std::shared_ptr<platform::HttpCancellation> cancel_;
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;
};

class TFormUpdate : public QDialog {
 public:
  static constexpr int kFormWidth = 460;
  static constexpr int kFormHeight = 300;
  static constexpr int kVersionGap = 8;

  TFormUpdate(AppContext& context, QWidget* owner);
  ~TFormUpdate() override;

  // ---- handlers
  void FormActivate();
  void ButtonCancelClick();
  void ButtonCloseClick();
  void ButtonDownloadClick();
  // On the UI thread, with what the worker fetched.
  void ShowResult(const web::UpdateListFetch& fetch);

  // Set by ButtonCancel: a result that comes after is dropped.
  bool Cancelled() const { return cancelled_; }
  bool FirstActive = true;
  // The limits of the download (tests shorten the time-outs).
  platform::HttpLimits limits = web::UpdateListLimits();
  // The outcome ShowResult last showed (CheckFailed until one came).
  web::UpdateOutcome outcome() const { return outcome_; }
  bool resultShown() const { return resultShown_; }
  // Whether the worker has handed its result over.
  bool checkFinished() const { return UpdateThread.Finished(); }

  QWidget* PanelCheck = nullptr;
  QLabel* ImageCheck = nullptr;
  QLabel* LabelCheck = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QWidget* PanelClient = nullptr;
  QLabel* LabelTitle = nullptr;
  QLabel* LabelVersion = nullptr;
  QLabel* LabelText = nullptr;
  std::array<QLabel*, web::kMaxUpdateNotes> Labels{};  // Label1 .. Label5
  QPushButton* ButtonClose = nullptr;
  QPushButton* ButtonDownload = nullptr;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void showCheckText(const char* text);

  AppContext& context_;
  THttpThread UpdateThread;
  bool cancelled_ = false;
  bool closed_ = false;
  bool resultShown_ = false;
  web::UpdateOutcome outcome_ = web::UpdateOutcome::CheckFailed;
};

// The window of the check running now (null when none).
extern QPointer<TFormUpdate> FormUpdate;

// "Проверить обновление...": the window shown modally, freed when closed.
void ShowUpdateCheck(AppContext& context, QWidget* owner);

// TimerCheckUpdates: when the check is due (CheckUpdates missing or 5 or
// more whole days from the context's clock, either way), a hidden window
// owned by `owner` starts it; that window, else null.
TFormUpdate* CheckUpdatesOnStart(AppContext& context, QWidget* owner);

}  // namespace zt::app
