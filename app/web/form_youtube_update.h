#pragma once
// The window "Обновление" that refreshes every tracked video: for each
// entry in list order it shows "<i> из <count>" and the per cent, fetches
// the video's feeds (on a worker, while the window keeps answering) and
// moves the bar; Cancel ("Отмена", also Escape) sets Stop and breaks off
// the download under way, whose video keeps what it held before; the run
// ends there. Then the whole list is saved to the
// statistics document and the window closes. The run starts once, when
// TimerUPD fires one second after the window was made.

#include <QDialog>
#include <QTimer>

#include "platform/http/http_client.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zt::app {

namespace web {
class TYouTybeParser;
}

class TFormYouTubeUpdate : public QDialog {
 public:
  static constexpr int kStartDelayMs = 1000;

  TFormYouTubeUpdate(web::TYouTybeParser& list, QWidget* owner);

  // ---- handlers
  void TimerUPDTimer();
  void UpdateInfos();
  void BtnCancelClick();

  bool Stop = false;
  bool FirstActive = true;
  // Whether the list was saved at the end of the run.
  bool saved() const { return saved_; }

  QGroupBox* GroupBox = nullptr;
  QLabel* LabelStartEnd = nullptr;
  QLabel* LabelPersent = nullptr;
  QProgressBar* GaugeProgress = nullptr;
  QPushButton* BtnCancel = nullptr;
  QTimer TimerUPD;

  void reject() override;

 private:
  web::TYouTybeParser& list_;
  platform::HttpCancellation cancel_;  // given to the downloads of the run
  bool running_ = false;
  bool saved_ = false;
};

}  // namespace zt::app
