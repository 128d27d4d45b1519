/*
 * Runs one update check per window and shows its outcome. FormActivate starts the worker, which
 * fetches the list and queues ShowResult to the UI thread; ShowResult then picks the panel to
 * show. The window's flags are touched on the UI thread only, while the worker shares just the
 * cancellation and the finished flag with it. A check from the menu has its window open from the
 * start, whereas the check at program start keeps it hidden until ShowResult finds a newer version
 * and opens it.
 */
#include "app/web/form_update.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/web/web_texts.h"
#include "foundation/app_log.h"
#include "foundation/identity.h"
#include "platform/http/http_client.h"
#include "platform/settings/settings.h"

namespace zt::app {

// Becomes null by itself when the window is destroyed; creating another window through the entry
// points below replaces the one held here.
QPointer<TFormUpdate> FormUpdate;

// ---- THttpThread

THttpThread::~THttpThread() {
  // Cancelling first keeps the join short. The join is required, since destroying a std::thread
  // that is still joinable ends the program.
  Cancel();
  if (thread_.joinable()) thread_.join();
}

void THttpThread::Start(QPointer<TFormUpdate> form, std::shared_ptr<platform::HttpClient> client, std::string url,
                        platform::HttpLimits limits) {
  // The thread stays joinable after its work is done, until the destructor joins it, so one object
  // runs one check at most and a second Start does nothing.
  if (thread_.joinable()) return;
  cancel_ = std::make_shared<platform::HttpCancellation>();
  finished_ = std::make_shared<std::atomic<bool>>(false);
  // The worker gets its own copies of the shared pointers, the address and the limits, so it reads
  // no member of this object. The QPointer is only carried along here and is not looked into on
  // this thread.
  thread_ = std::thread([form, client = std::move(client), url = std::move(url), limits, cancel = cancel_,
                         finished = finished_] {
    // FetchUpdateList catches everything: no exception leaves the thread.
    web::UpdateListFetch fetch;
    if (client) {
      fetch = web::FetchUpdateList(*client, url, limits, cancel.get());
    } else {
      fetch.Err = "no HTTP client";
    }
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to queue to: the result is dropped, but
    // the check still counts as finished.
    if (application == nullptr) {
      *finished = true;
      return;
    }
    // The call runs on the UI thread; the window may be gone by then.
    QMetaObject::invokeMethod(
        application,
        [form, fetch = std::move(fetch)] {
          // The test and the call both run on the UI thread, where the window is also destroyed,
          // so it cannot vanish between them.
          if (form) guarded([&] { form->ShowResult(fetch); });
        },
        Qt::QueuedConnection);
    *finished = true;
  });
}

void THttpThread::Cancel() {
  // Before Start there is no cancellation object yet, and the call does nothing.
  if (cancel_) cancel_->cancel();
}

// ---- TFormUpdate

TFormUpdate::TFormUpdate(AppContext& context, QWidget* owner) : QDialog(owner), context_(context) {
  // FormCreate.
  setObjectName("FormUpdate");
  setWindowTitle(QString::fromUtf8(texts::kUpdateCaption));
  buildControls();
  PanelClient->hide();
  PanelCheck->show();
  cancelled_ = false;
  FirstActive = true;
  resize(kFormWidth, kFormHeight);
}

// Asks the transfer to stop; the join follows when the member UpdateThread is destroyed, after
// this body, so the destructor returns only once the worker has ended.
TFormUpdate::~TFormUpdate() { UpdateThread.Cancel(); }

void TFormUpdate::buildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  PanelCheck = new QWidget(this);
  PanelCheck->setObjectName("PanelCheck");
  auto* check = new QVBoxLayout(PanelCheck);
  check->setContentsMargins(16, 16, 16, 16);
  auto* checkRow = new QHBoxLayout;
  ImageCheck = new QLabel(PanelCheck);
  ImageCheck->setObjectName("ImageCheck");
  ImageCheck->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(48, 48));
  LabelCheck = new QLabel(QString::fromUtf8(texts::kUpdateChecking), PanelCheck);
  LabelCheck->setObjectName("LabelCheck");
  checkRow->addWidget(ImageCheck);
  checkRow->addWidget(LabelCheck, 1);
  check->addLayout(checkRow, 1);
  ButtonCancel = new QPushButton(QString::fromUtf8(texts::kUpdateCancel), PanelCheck);
  ButtonCancel->setObjectName("ButtonCancel");
  auto* checkButtons = new QHBoxLayout;
  checkButtons->addStretch(1);
  checkButtons->addWidget(ButtonCancel);
  check->addLayout(checkButtons);
  layout->addWidget(PanelCheck);

  PanelClient = new QWidget(this);
  PanelClient->setObjectName("PanelClient");
  auto* client = new QVBoxLayout(PanelClient);
  client->setContentsMargins(16, 16, 16, 16);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(kVersionGap);
  LabelTitle = new QLabel(QString::fromUtf8(kProductTitle.data(), int(kProductTitle.size())), PanelClient);
  LabelTitle->setObjectName("LabelTitle");
  QFont big = LabelTitle->font();
  // The title is scaled from the style's own font size, so 10 points become 16; the version label
  // takes the same font to match it.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  LabelTitle->setFont(big);
  LabelVersion = new QLabel(QString::fromUtf8(kVersionText.data(), int(kVersionText.size())), PanelClient);
  LabelVersion->setObjectName("LabelVersion");
  LabelVersion->setFont(big);
  LabelVersion->setTextFormat(Qt::PlainText);
  titleRow->addWidget(LabelTitle);
  titleRow->addWidget(LabelVersion);
  titleRow->addStretch(1);
  client->addLayout(titleRow);
  LabelText = new QLabel(QString::fromUtf8(texts::kUpdateAvailable), PanelClient);
  LabelText->setObjectName("LabelText");
  client->addWidget(LabelText);
  for (std::size_t i = 0; i < Labels.size(); ++i) {
    Labels[i] = new QLabel(PanelClient);
    // Object names count from 1 and the array from 0: Labels[0] is "Label1".
    Labels[i]->setObjectName(QString("Label%1").arg(i + 1));
    // The notes come from the web: never taken for rich text.
    Labels[i]->setTextFormat(Qt::PlainText);
    Labels[i]->setWordWrap(true);
    client->addWidget(Labels[i]);
  }
  client->addStretch(1);
  auto* clientButtons = new QHBoxLayout;
  clientButtons->addStretch(1);
  ButtonClose = new QPushButton(QString::fromUtf8(texts::kUpdateLater), PanelClient);
  ButtonClose->setObjectName("ButtonClose");
  ButtonDownload = new QPushButton(QString::fromUtf8(texts::kUpdateDownload), PanelClient);
  ButtonDownload->setObjectName("ButtonDownload");
  ButtonDownload->setDefault(true);
  clientButtons->addWidget(ButtonClose);
  clientButtons->addWidget(ButtonDownload);
  client->addLayout(clientButtons);
  layout->addWidget(PanelClient);

  connect(ButtonCancel, &QPushButton::clicked, this, [this] { guarded([this] { ButtonCancelClick(); }); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { guarded([this] { ButtonCloseClick(); }); });
  connect(ButtonDownload, &QPushButton::clicked, this, [this] { guarded([this] { ButtonDownloadClick(); }); });
}

void TFormUpdate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first show activates the window (under a display without a window
  // manager activation may never come, so it is not waited for).
  guarded([this] { FormActivate(); });
}

void TFormUpdate::FormActivate() {
  // Keeps the check to one run. A hidden window is activated directly by CheckUpdatesOnStart, and
  // when ShowResult later opens it, showEvent comes here again and must not start another check.
  if (!FirstActive) return;
  FirstActive = false;
  AppLog().LogI("FormUpdate.Check");
  UpdateThread.Start(QPointer<TFormUpdate>(this), context_.http, web::UpdateListUrl(context_.webHosts), limits);
}

void TFormUpdate::ButtonCancelClick() {
  // Set before close(), so that a result already waiting in the event queue is dropped by
  // ShowResult.
  cancelled_ = true;
  close();
}

void TFormUpdate::ButtonCloseClick() { close(); }

void TFormUpdate::ButtonDownloadClick() {
  const std::string url = web::DownloadPageUrl(context_.webHosts);
  if (!url.empty() && context_.openUrl) (void)context_.openUrl(url);
}

void TFormUpdate::done(int result) {
  // Escape ends the dialog through here without a close event, so the flag and the cancellation
  // are needed both here and in closeEvent. Running both is harmless, as each only repeats the
  // same step.
  closed_ = true;
  UpdateThread.Cancel();
  QDialog::done(result);
}

void TFormUpdate::closeEvent(QCloseEvent* event) {
  // Closing a hidden window does not lead to done(), so the state is set here as well.
  closed_ = true;
  UpdateThread.Cancel();
  QDialog::closeEvent(event);
}

void TFormUpdate::showCheckText(const char* text) {
  LabelCheck->setText(QString::fromUtf8(text));
  ButtonCancel->setText(QString::fromUtf8(texts::kUpdateClose));
  PanelClient->hide();
  PanelCheck->show();
  adjustSize();
}

void TFormUpdate::ShowResult(const web::UpdateListFetch& fetch) {
  // Cancelling the transfer cannot take back a call that is already queued, so a late result is
  // turned away here, before it can reach the settings or reopen the window.
  if (cancelled_ || closed_) return;
  resultShown_ = true;
  auto settings = context_.settings();
  const web::UpdateVerdict verdict = web::ConcludeUpdateCheck(fetch, *settings, context_.Now());
  outcome_ = verdict.outcome;
  switch (verdict.outcome) {
    // This case and the next return without opening the window, so a check at program start that
    // fails or finds nothing new stays unseen.
    case web::UpdateOutcome::CheckFailed:
      AppLog().LogW("FormUpdate: " + fetch.Err);
      showCheckText(texts::kUpdateCheckFailed);
      return;
    case web::UpdateOutcome::UpToDate:
      showCheckText(texts::kUpdateUpToDate);
      return;
    case web::UpdateOutcome::NewerVersion:
      break;
  }
  LabelVersion->setText(QString::fromStdString(verdict.version));
  // Stops at the shorter of the two: with five labels, seven notes show the first five, and two
  // notes leave the last three labels empty.
  for (std::size_t i = 0; i < Labels.size() && i < verdict.notes.size(); ++i) {
    Labels[i]->setText(QString::fromUtf8(texts::kUpdateNoteBullet) + QString::fromStdString(verdict.notes[i]));
  }
  PanelCheck->hide();
  PanelClient->show();
  // A window already on screen just changes its panel. A hidden one is opened modally, and this
  // call then returns only when the user closes it.
  if (!isVisible()) exec();
}

// ---- entry points

void ShowUpdateCheck(AppContext& context, QWidget* owner) {
  auto* form = new TFormUpdate(context, owner);
  FormUpdate = form;
  // Returns once the window is closed. The delete after it waits for the worker, whose transfer
  // closing has already cancelled.
  form->exec();
  delete form;
}

TFormUpdate* CheckUpdatesOnStart(AppContext& context, QWidget* owner) {
  auto settings = context.settings();
  if (!web::UpdateCheckDue(*settings, context.Now())) return nullptr;
  auto* form = new TFormUpdate(context, owner);
  FormUpdate = form;
  // Starts the check without showing the window. The caller gets the window back while the
  // download is still running, and the result arrives later through the event loop.
  form->FormActivate();
  return form;
}

}  // namespace zt::app
