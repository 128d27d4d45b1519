#include "app/main/form_progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"

namespace zt::app {

TFormProgress* FormProgress = nullptr;

QWidget* ProgressOwner(QWidget* mainWindow) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return mainWindow;
}

TFormProgress::TFormProgress(QWidget* owner) : QDialog(owner) {
  // FormCreate.
  setObjectName("FormProgress");
  setWindowTitle(QString::fromUtf8(texts::kProgressCaption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  GroupBox = new QGroupBox(QString::fromUtf8(texts::kProgressGroup), this);
  GroupBox->setObjectName("GroupBox");
  auto* groupLayout = new QVBoxLayout(GroupBox);
  ProgressBar = new QProgressBar(GroupBox);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setRange(0, 100);
  groupLayout->addWidget(ProgressBar);
  layout->addWidget(GroupBox);
  ButtonCancel = new QPushButton(QString::fromUtf8(texts::kProgressCancel), this);
  ButtonCancel->setObjectName("ButtonCancel");
  ButtonCancel->setDefault(true);
  ButtonCancel->setAutoDefault(true);
  layout->addWidget(ButtonCancel, 0, Qt::AlignHCenter);
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { guarded([this] { ButtonCancelClick(); }); });

  TimerEvent.setObjectName("TimerEvent");
  TimerEvent.setInterval(kStartDelayMs);
  TimerEvent.setSingleShot(true);
  connect(&TimerEvent, &QTimer::timeout, this, [this] { TimerEventTimer(); });
  Data = nullptr;
  DataInt = -1;
}

int TFormProgress::ShowModal() {
  ++showing_;
  ScopeExit shown([] { --showing_; });
  // The keyboard goes back to the window the progress ran over. A window
  // manager gives the focus back to a closed window's owner only when it
  // knows of no other to give it to; after a message box the task showed,
  // or when the window ran before its owner was ever activated, it may
  // give it to none.
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  ScopeExit giveBack([owner] {
    if (owner != nullptr && owner->isVisible()) owner->activateWindow();
  });
  return exec();
}

void TFormProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFormProgress::FormShow() {
  // The task starts once, one delay after the first show; later shows (the
  // window hidden and shown again around a nested box) change nothing.
  if (started_) return;
  started_ = true;
  Stop = false;
  ProgressBar->setValue(0);
  FirstActivate = false;
  TimerEvent.start();
}

void TFormProgress::TimerEventTimer() {
  TimerEvent.stop();
  if (!OnProgressEvent || running_) return;
  running_ = true;
  {
    ScopeExit done([this] { running_ = false; });
    guarded([this] { OnProgressEvent(*this); });
  }
  finishIfResult();
}

void TFormProgress::SetModalResult(int result) {
  modalResult_ = result;
  if (!running_) finishIfResult();
}

void TFormProgress::finishIfResult() {
  if (modalResult_ != mrNone && isVisible()) done(modalResult_);
}

void TFormProgress::ButtonCancelClick() {
  Stop = true;
  ButtonCancel->setEnabled(false);
  SetModalResult(mrCancel);
}

void TFormProgress::reject() {
  // Escape is the Cancel button, and does nothing while it is disabled.
  if (ButtonCancel->isEnabled()) ButtonCancelClick();
}

void TFormProgress::closeEvent(QCloseEvent* event) {
  Stop = true;
  ButtonCancel->setEnabled(false);
  event->ignore();
  SetModalResult(mrCancel);
}

}  // namespace zt::app
