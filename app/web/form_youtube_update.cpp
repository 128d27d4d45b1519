#include "app/web/form_youtube_update.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/ui_texts.h"
#include "app/web/core/youtube_parser.h"
#include "app/web/wait_for_work.h"
#include "app/web/web_texts.h"
#include "foundation/app_log.h"

namespace zt::app {

TFormYouTubeUpdate::TFormYouTubeUpdate(web::TYouTybeParser& list, QWidget* owner) : QDialog(owner), list_(list) {
  setObjectName("FormYouTubeUpdate");
  setWindowTitle(QString::fromUtf8(texts::kUpdateCaption));
  auto* layout = new QVBoxLayout(this);
  GroupBox = new QGroupBox(QString::fromUtf8(texts::kVideosUpdating), this);
  GroupBox->setObjectName("GroupBox");
  auto* group = new QVBoxLayout(GroupBox);
  auto* labels = new QHBoxLayout;
  LabelStartEnd = new QLabel(GroupBox);
  LabelStartEnd->setObjectName("LabelStartEnd");
  LabelPersent = new QLabel(GroupBox);
  LabelPersent->setObjectName("LabelPersent");
  labels->addWidget(LabelStartEnd);
  labels->addStretch(1);
  labels->addWidget(LabelPersent);
  group->addLayout(labels);
  GaugeProgress = new QProgressBar(GroupBox);
  GaugeProgress->setObjectName("GaugeProgress");
  GaugeProgress->setTextVisible(false);
  group->addWidget(GaugeProgress);
  layout->addWidget(GroupBox);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BtnCancel = new QPushButton(QString::fromUtf8(texts::kCancel), this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->setDefault(true);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);
  resize(420, 140);

  // FormCreate.
  Stop = false;
  FirstActive = true;
  LabelStartEnd->setText("0" + QString::fromUtf8(texts::kOf) + QString::number(list_.YouTubeElements.size()));
  LabelPersent->setText("0%");

  TimerUPD.setObjectName("TimerUPD");
  TimerUPD.setInterval(kStartDelayMs);
  TimerUPD.setSingleShot(true);
  connect(&TimerUPD, &QTimer::timeout, this, [this] { guarded([this] { TimerUPDTimer(); }); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { guarded([this] { BtnCancelClick(); }); });
  TimerUPD.start();
}

void TFormYouTubeUpdate::TimerUPDTimer() {
  TimerUPD.stop();
  if (!FirstActive) return;
  FirstActive = false;
  UpdateInfos();
}

void TFormYouTubeUpdate::UpdateInfos() {
  if (running_) return;
  std::vector<web::TYInfos>& videos = list_.YouTubeElements;
  if (videos.empty()) {
    done(mrCancel);
    return;
  }
  running_ = true;
  // The list outlives this window: it forgets the cancellation however the
  // run ends.
  struct Given {
    web::TYouTybeParser& list;
    ~Given() { list.SetCancellation(nullptr); }
  } given{list_};
  list_.SetCancellation(&cancel_);
  const int count = static_cast<int>(videos.size());
  GaugeProgress->setRange(0, count);
  GaugeProgress->setValue(0);
  for (int i = 0; i < count; ++i) {
    LabelStartEnd->setText(QString::number(i + 1) + QString::fromUtf8(texts::kOf) + QString::number(count));
    const double percent = std::nearbyint(double(i + 1) / count * 100.0);
    LabelPersent->setText(QString::number(static_cast<int>(percent)) + "%");
    // The entry is refreshed in a copy, so the list is never half-written
    // while the worker runs.
    web::TYInfos info = videos[std::size_t(i)];
    WaitForWork([&] { list_.GetYouTubeAllInfo(info, info.YID); });
    // A download broken off by Cancel leaves the video as it was.
    if (Stop) break;
    videos[std::size_t(i)] = std::move(info);
    GaugeProgress->setValue(i + 1);
    QCoreApplication::processEvents();
    if (Stop) break;
  }
  saved_ = list_.SaveAnaliticXML(list_.StatisticsFileName());
  if (!saved_) AppLog().LogW("YStatistics: " + list_.LastError());
  running_ = false;
  done(Stop ? mrCancel : mrOk);
}

void TFormYouTubeUpdate::BtnCancelClick() {
  Stop = true;
  cancel_.cancel();
  // Before the run the window just closes.
  if (!running_) done(mrCancel);
}

void TFormYouTubeUpdate::reject() {
  // Escape and the window's close button act as Cancel; a run under way
  // ends as soon as its download has been broken off.
  BtnCancelClick();
}

}  // namespace zt::app
