#pragma once
// The microphone recording dialog: it records from the default microphone
// into a WAV, MP3 or FLAC file the user names, with pause and stop, and
// gives the file to the slide editor, which uses it as the slide's sound.
//
//   const std::string file = RecordFromMicrophone(context, editor);
//   if (!file.empty()) ... the slide's sound is `file`
//
// The recording runs on the recorder's worker (platform/audio); its progress
// and its end reach the dialog as calls queued to the UI thread. The pause
// flag is shared with the capture and flipped here only by exchange.
// Closing the dialog in any way stops a recording and keeps its file.

#include <QDialog>
#include <QIcon>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/recording/audio_record_options.h"
#include "platform/audio/capture_backend.h"
#include "platform/audio/ffmpeg/audio_recorder.h"
#include "platform/shell/status.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zt::app {

class AppContext;

class TFormAudioRecord : public QDialog {
 public:
  static constexpr int kClientWidth = 420;
  static constexpr int kHeightWithCodecPanel = 344;
  static constexpr int kHeightWithoutCodecPanel = 273;
  static constexpr int kCodecPanelTop = 140;
  // The pictures of the pause button: resume while paused, pause while not.
  static constexpr int kImageResume = 2;
  static constexpr int kImagePause = 3;

  TFormAudioRecord(AppContext& context, QWidget* owner);
  // FormDestroy: a running recording is stopped and the choices saved.
  ~TFormAudioRecord() override;

  // The file of the last recording started; empty before the first.
  const std::string& RecordFileName() const { return FRecordFileName; }
  // True while a recording runs (also while it is paused).
  bool EncoderWorks() const;
  // True once the running recording takes sound (what comes before is
  // dropped).
  bool Capturing() const { return recorder_ && recorder_->capturing(); }
  // The picture the pause button shows (kImageResume or kImagePause).
  int PauseImage() const { return pauseImage_; }

  void FormResize();
  void ComboBoxCodecChange();
  void LabelCodecInfoClick();
  void LabelCodecInfoMouseEnter();
  void LabelCodecInfoMouseLeave();
  void ButtonStartRecordClick();
  void ButtonPauseRecordClick();
  void ButtonStopRecordClick();
  // The recorder's progress in microseconds, on the UI thread.
  void FFEncoderProgress(std::int64_t CurrentDuration);
  // The recording ended (stopped, the device gone, the disk full).
  void FFEncoderTerminate(const platform::Status& outcome);

  void LoadAudioParams();
  void SaveAudioParams();
  void UpdateCodecControls();
  void UpdateRecordButtons();
  TAudioOutputOptions FillOutputOptions() const;

  // FormClose: whatever closes the dialog stops the recording first.
  void done(int result) override;
  // Escape and the window's close give mrCancel.
  void reject() override;

  // Whether the linked FFmpeg libraries can write a format (tests replace it).
  std::function<bool(audio::SoundFileFormat)> encoderAvailable;

  QLabel* LabelInfo = nullptr;
  QWidget* PanelRecord = nullptr;
  QLabel* LabelTime = nullptr;
  QPushButton* ButtonStartRecord = nullptr;
  QPushButton* ButtonPauseRecord = nullptr;
  QPushButton* ButtonStopRecord = nullptr;
  QLabel* LabelCodecInfo = nullptr;
  QWidget* PanelCodecInfo = nullptr;
  QPushButton* ButtonCloseCodec = nullptr;
  QLabel* LabelCodec = nullptr;
  QLabel* LabelMode = nullptr;
  QLabel* LabelSample = nullptr;
  QLabel* LabelBitrate = nullptr;
  QComboBox* ComboBoxCodec = nullptr;
  QComboBox* ComboBoxMode = nullptr;
  QComboBox* ComboBoxSample = nullptr;
  QComboBox* ComboBoxBitrate = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildParts();
  void placeFootButtons();
  static QIcon recordPicture(int image);
  // Starts the recorder on the chosen file; false with the message shown.
  void startRecording(const std::string& file, const TAudioOutputOptions& options);
  void queueProgress(std::int64_t micros);
  void queueTerminate(const platform::Status& outcome);

  AppContext& context_;
  std::unique_ptr<audio::CaptureBackend> device_;
  std::unique_ptr<audio::AudioRecorder> recorder_;
  std::string FRecordFileName;
  std::atomic<int> FWavePauseFlag{0};
  int pauseImage_ = kImagePause;
  // The latest progress from the worker, and whether a call to show it is
  // queued already (the worker reports after every piece of sound).
  std::atomic<std::int64_t> latestProgress_{0};
  std::atomic<bool> progressQueued_{false};
  std::string shownTime_;
};

// Shows the recording dialog modally over `owner`; the file recorded when
// the user closed it with "Добавить к слайду", else empty.
std::string RecordFromMicrophone(AppContext& context, QWidget* owner);

}  // namespace zt::app
