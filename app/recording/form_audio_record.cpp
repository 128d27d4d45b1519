// The recording dialog's behaviour: the saved choice of format, the enabled
// and shown parts for each state, starting a recording on a file the user
// names, pause, stop, the time shown and the end of a recording.

#include "app/recording/form_audio_record.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "foundation/app_log.h"
#include "foundation/form_placement.h"
#include "foundation/message_box.h"
#include "foundation/text_helpers.h"
#include "platform/settings/settings.h"

namespace zt::app {

namespace {

constexpr char kFormAudioParams[] = "FormAudioParams";
// The left margin of the pause and stop buttons from the panel's centre.
constexpr int kButtonMargin = 6;

// Windows colours, $BBGGRR: the label under the mouse $AA4000, else $FF8000;
// the time maroon, and red in odd seconds.
const QColor kCodecInfoHot(0x00, 0x40, 0xAA);
// The byte order is reversed for QColor: $FF8000 is blue FF, green 80, red 00, so the arguments
// are 00, 80, FF.
const QColor kCodecInfoCold(0x00, 0x80, 0xFF);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// The program's style sheet sets every widget's text colour, so a colour of
// one widget goes into its own sheet; the palette says it too, for whoever
// asks the widget.
void setTextColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  widget.setPalette(palette);
  // name() gives "#rrggbb", so kRed becomes "color: #ff0000;". This replaces the widget's whole
  // own sheet, so any other rule put there would be lost.
  widget.setStyleSheet(QString("color: %1;").arg(colour.name()));
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Why a recording ended, for the user.
std::string failureReason(const platform::Status& outcome) {
  // Other kinds of error have no sentence of their own, so the outcome's message then stands
  // alone, without a leading line break.
  std::string reason = outcome.kind == platform::ErrorKind::ReadFailed    ? texts::kRecordDeviceLost
                       : outcome.kind == platform::ErrorKind::WriteFailed ? texts::kRecordWriteFailed
                                                                          : "";
  if (!outcome.message.empty()) reason += (reason.empty() ? "" : "\n") + outcome.message;
  return reason;
}

}  // namespace

// buildParts must come first, since the later calls use its widgets. LoadAudioParams sets the
// combos and the panel, and UpdateRecordButtons then derives the summary, the enabled parts and
// the final height from them, even when no combo changed its index and so sent no signal.
TFormAudioRecord::TFormAudioRecord(AppContext& context, QWidget* owner)
    : QDialog(owner), encoderAvailable(&audio::soundFileFormatAvailable), context_(context) {
  setObjectName("FormAudioRecord");
  setWindowTitle(QString::fromUtf8(texts::kRecordCaption));
  buildParts();
  setFixedSize(kClientWidth, kHeightWithoutCodecPanel);
  // FormCreate.
  LoadAudioParams();
  FRecordFileName.clear();
  UpdateRecordButtons();
  LabelCodecInfoMouseLeave();
}

// The recorder goes first, by hand: it holds the address of FWavePauseFlag, and its callbacks
// write the progress atomics, which are declared after it and would otherwise be destroyed before
// it. The combos are child widgets, deleted later by the base class, so SaveAudioParams can still
// read them.
TFormAudioRecord::~TFormAudioRecord() {
  recorder_.reset();
  SaveAudioParams();
}

bool TFormAudioRecord::EncoderWorks() const { return recorder_ && recorder_->recording(); }

// The save and cancel buttons and reject() all end here, so this is the one place that has to stop
// a running recording before the dialog closes.
void TFormAudioRecord::done(int result) {
  guarded([this] {
    if (EncoderWorks()) ButtonStopRecordClick();
  });
  QDialog::done(result);
}

void TFormAudioRecord::reject() { done(mrCancel); }

// UpdateCodecControls changes the dialog's height when the format panel opens or closes; the
// resulting resize brings the foot buttons back to the bottom edge.
void TFormAudioRecord::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placeFootButtons();
  FormResize();
}

void TFormAudioRecord::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormResize();
}

// Centres the start button and sets pause and stop on either side of the centre. With a panel 396
// wide the centre is 198: start (190 wide) goes to 103, pause (130 wide) to 62, ending at 192, and
// stop to 204. Start can share the space because UpdateRecordButtons never shows it together with
// the other two.
void TFormAudioRecord::FormResize() {
  const int centre = PanelRecord->width() / 2;
  ButtonStartRecord->move(centre - ButtonStartRecord->width() / 2, ButtonStartRecord->y());
  ButtonPauseRecord->move(centre - kButtonMargin - ButtonPauseRecord->width(), ButtonPauseRecord->y());
  ButtonStopRecord->move(centre + kButtonMargin, ButtonStopRecord->y());
}

void TFormAudioRecord::ComboBoxCodecChange() { UpdateCodecControls(); }

void TFormAudioRecord::LabelCodecInfoClick() {
  // Moving, showing and resizing would otherwise be painted step by step. The ScopeExit turns
  // painting on again even if a step throws.
  setUpdatesEnabled(false);
  const ScopeExit unlock([this] { setUpdatesEnabled(true); });
  PanelCodecInfo->move(PanelCodecInfo->x(), kCodecPanelTop);
  // isHidden() tells the panel's own state, while isVisible() would be false for as long as the
  // dialog itself is not shown.
  PanelCodecInfo->setHidden(!PanelCodecInfo->isHidden());
  UpdateCodecControls();
}

void TFormAudioRecord::LabelCodecInfoMouseEnter() { setTextColour(*LabelCodecInfo, kCodecInfoHot); }

void TFormAudioRecord::LabelCodecInfoMouseLeave() { setTextColour(*LabelCodecInfo, kCodecInfoCold); }

// Starts from the defaults of TAudioParams and lets the saved text replace what it can, so a
// missing key, a missing value or an exception still gives a full set of valid indexes.
void TFormAudioRecord::LoadAudioParams() {
  TAudioParams params;
  try {
    const auto settings = context_.settings();
    if (OpenSettingsKey(settings.get())) {
      if (const auto text = settings->readString(kFormAudioParams)) ReadAudioParams(*text, params);
      (void)settings->closeKey();
    }
  } catch (...) {
    // The defaults stay.
  }
  // The combos' signals are already connected, so a changed index runs UpdateCodecControls here,
  // before the panel's visibility is set. The constructor's later refresh settles the height.
  ComboBoxCodec->setCurrentIndex(params.Codec);
  ComboBoxMode->setCurrentIndex(params.Mode);
  ComboBoxSample->setCurrentIndex(params.SampleRate);
  ComboBoxBitrate->setCurrentIndex(params.Bitrate);
  PanelCodecInfo->setHidden(!params.CodecPanelVisible);
}

void TFormAudioRecord::SaveAudioParams() {
  // This also runs from the destructor, where an escaping exception would end the program, so it
  // is caught here.
  try {
    TAudioParams params;
    params.Codec = ComboBoxCodec->currentIndex();
    params.Mode = ComboBoxMode->currentIndex();
    params.SampleRate = ComboBoxSample->currentIndex();
    params.Bitrate = ComboBoxBitrate->currentIndex();
    params.CodecPanelVisible = !PanelCodecInfo->isHidden();
    const auto settings = context_.settings();
    if (!OpenSettingsKey(settings.get())) return;
    settings->writeString(kFormAudioParams, AudioParamsText(params));
    (void)settings->closeKey();
  } catch (...) {
    // A choice that cannot be saved is the default next time.
  }
}

// Locks the format while a recording runs, and otherwise enables the parts and rewrites the
// summary. During a recording the summary is left alone, so it goes on describing the options the
// recording was started with.
void TFormAudioRecord::UpdateCodecControls() {
  QWidget* parts[] = {LabelCodec, LabelMode, LabelSample, LabelBitrate,
                      ComboBoxCodec, ComboBoxMode, ComboBoxSample, ComboBoxBitrate};
  if (EncoderWorks()) {
    for (QWidget* part : parts) part->setEnabled(false);
  } else {
    for (QWidget* part : parts) part->setEnabled(true);
    const bool bitrate = BitrateChosen(ComboBoxCodec->currentIndex());
    // Must follow the loop that enables everything, which would otherwise undo this for WAV and
    // FLAC.
    LabelBitrate->setEnabled(bitrate);
    ComboBoxBitrate->setEnabled(bitrate);
    LabelCodecInfo->setText(qt(CodecSummary(ComboBoxCodec->currentText().toStdString(),
                                            ComboBoxMode->currentText().toStdString(),
                                            ComboBoxSample->currentText().toStdString(),
                                            ComboBoxBitrate->currentText().toStdString(), bitrate)));
  }
  // Outside the branches, because the format panel can be opened and closed during a recording
  // too.
  setFixedSize(kClientWidth, PanelCodecInfo->isHidden() ? kHeightWithoutCodecPanel : kHeightWithCodecPanel);
}

// Brings the buttons in line with the recorder, the pause flag and the file on disk. It runs after
// every start attempt, pause, stop, progress report and end, so it must give the same result when
// repeated.
void TFormAudioRecord::UpdateRecordButtons() {
  // A failure while the buttons are refreshed leaves them as they were.
  try {
    // Set before the start button's text, which reads this state to choose between a first and a
    // new recording. A running recording does not block saving, since done() stops it first.
    ButtonSave->setEnabled(!FRecordFileName.empty() && IsRegularFile(FRecordFileName));
    const bool works = EncoderWorks();
    ButtonStopRecord->setVisible(works);
    ButtonPauseRecord->setVisible(works);
    ButtonStartRecord->setVisible(!works);
    ButtonStartRecord->setEnabled(!works);
    const bool paused = FWavePauseFlag.load() != 0;
    ButtonPauseRecord->setText(QString::fromUtf8(paused ? texts::kRecordResume : texts::kRecordPause));
    pauseImage_ = paused ? kImageResume : kImagePause;
    ButtonPauseRecord->setIcon(recordPicture(pauseImage_));
    ButtonStartRecord->setText(QString::fromUtf8(ButtonSave->isEnabled() ? texts::kRecordStartNew : texts::kRecordStart));
    // While a recording runs the colour belongs to FFEncoderProgress, which calls this function
    // last; setting maroon without the test would wipe out its red.
    if (!works) setTextColour(*LabelTime, kMaroon);
    UpdateCodecControls();
  } catch (...) {
  }
}

TAudioOutputOptions TFormAudioRecord::FillOutputOptions() const {
  // The qualified name is needed because the method hides the free function of the same name.
  // isEnabledTo(this) ignores whether the dialog itself is disabled and looks at the combo and the
  // panel around it.
  return zt::app::FillOutputOptions(ComboBoxCodec->currentIndex(), ComboBoxMode->currentIndex(),
                                    ComboBoxSample->currentText().toStdString(), ComboBoxBitrate->isEnabledTo(this),
                                    ComboBoxBitrate->currentText().toStdString());
}

void TFormAudioRecord::ButtonStartRecordClick() {
  // Declared first, so it runs last on every way out, after the cursor is restored. It also
  // enables the start button again when no recording came about.
  const ScopeExit refresh([this] { UpdateRecordButtons(); });
  const TAudioOutputOptions options = FillOutputOptions();
  {
    // The inner block ends the wait cursor before the save dialog opens.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
    if (!encoderAvailable || !encoderAvailable(options.Format)) {
      AppLog().LogW("Recording: the FFmpeg libraries have no " + options.AudioCodec + " encoder");
      context_.showMessageBox(texts::kRecordNoEncoder, MB_ICONINFORMATION);
      return;
    }
  }
  SaveDialogRequest request;
  request.parent = this;
  request.caption = texts::kRecordSaveCaption;
  request.filter = RecordSaveFilter(options.FileExt);
  request.files = DialogFiles::Music;
  request.proposedName = texts::kRecordDefaultName;
  // The suffix goes without its dot, ".mp3" as "mp3". An empty extension would make substr throw.
  request.defaultSuffix = options.FileExt.substr(1);
  request.confirmOverwrite = true;
  // Without a file dialog service the result is the same as when the user cancels.
  const std::optional<std::string> file =
      context_.fileDialogs ? context_.fileDialogs->saveFile(request) : std::nullopt;
  if (!file) return;
  ButtonStartRecord->setEnabled(false);
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const ScopeExit cursor([] { QApplication::restoreOverrideCursor(); });
  startRecording(*file, options);
}

// Creates the device and the recorder on first use and keeps both for later recordings. The
// recorder refers to the device, so device_ must stay declared before recorder_, which makes it
// outlive the recorder.
void TFormAudioRecord::startRecording(const std::string& file, const TAudioOutputOptions& options) {
  if (!device_ && context_.captureDevices) device_ = context_.captureDevices();
  if (!device_) {
    AppLog().LogW("Recording: no capture devices");
    context_.showMessageBox(texts::kRecordNoMicrophone, MB_ICONINFORMATION);
    return;
  }
  if (!recorder_) {
    audio::RecorderCallbacks callbacks;
    // The callbacks come on the recorder's worker, so these two touch no widget and just queue a
    // call to the UI thread.
    callbacks.progress = [this](std::int64_t micros) { queueProgress(micros); };
    callbacks.finished = [this](const platform::Status& outcome) { queueTerminate(outcome); };
    callbacks.log = [](int level, const std::string& line) {
      // A higher level is less severe: those above info are dropped, errors and worse are logged
      // as warnings, and the rest as information.
      if (level > audio::kCaptureLogInfo) return;
      // Strips the line breaks at the end: in "abc\n" the last other character is at 2, so 3
      // characters stay. For a line of nothing but breaks npos + 1 wraps to 0 and the text is
      // empty.
      const std::string text = "Recording: " + line.substr(0, line.find_last_not_of('\n') + 1);
      if (level <= audio::kCaptureLogError) AppLog().LogW(text);
      else AppLog().LogI(text);
    };
    recorder_ = std::make_unique<audio::AudioRecorder>(*device_, std::move(callbacks));
  }
  // A recording stopped while paused leaves the flag at 1, and without this the next one would
  // begin paused.
  FWavePauseFlag.exchange(0);
  const platform::Status started = recorder_->start(file, RecordingSettingsOf(options), &FWavePauseFlag);
  if (started.ok()) {
    // Set after a successful start only, so a failed attempt leaves the previous recording
    // available to the save button.
    FRecordFileName = file;
    shownTime_.clear();
    AppLog().LogI("Recording started: " + file);
    return;
  }
  AppLog().LogW("Recording: " + started.message);
  if (recorder_->deviceFailed()) {
    context_.showMessageBox(texts::kRecordNoMicrophone, MB_ICONINFORMATION);
  } else {
    context_.showMessageBox(texts::kRecordFileUnavailable, MB_ICONQUESTION | MB_OK);
  }
}

void TFormAudioRecord::ButtonPauseRecordClick() {
  // The recorder was given this flag's address in startRecording, so flipping it is the whole
  // request; the refresh then changes the button's text and picture.
  FWavePauseFlag.exchange(FWavePauseFlag.load() == 0 ? 1 : 0);
  UpdateRecordButtons();
}

void TFormAudioRecord::ButtonStopRecordClick() {
  if (recorder_) recorder_->stop();
  UpdateRecordButtons();
}

// Merges reports so that a busy UI thread does not pile up calls. If 100000, 200000 and 300000
// arrive before the queued call runs, that one call shows 300000.
void TFormAudioRecord::queueProgress(std::int64_t micros) {
  latestProgress_.store(micros);
  if (progressQueued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag is cleared before the value is read. In the reverse order, a report arriving
        // between the two would find the flag still set, queue nothing and never be shown.
        progressQueued_.store(false);
        guarded([this] { FFEncoderProgress(latestProgress_.load()); });
      },
      Qt::QueuedConnection);
}

void TFormAudioRecord::queueTerminate(const platform::Status& outcome) {
  // The outcome is captured by value, as the reference may be gone when the call runs. With `this`
  // as the context object, Qt drops calls still waiting when the dialog is destroyed.
  QMetaObject::invokeMethod(
      this, [this, outcome] { guarded([&] { FFEncoderTerminate(outcome); }); }, Qt::QueuedConnection);
}

void TFormAudioRecord::FFEncoderProgress(std::int64_t CurrentDuration) {
  const std::string text = RecordTimeText(CurrentDuration);
  LabelTime->setText(qt(text));
  setTextColour(*LabelTime, OddRecordSecond(CurrentDuration) ? kRed : kMaroon);
  // Reports come more often than the text changes, so comparing it keeps the log to one line for
  // each new second shown.
  if (text != shownTime_) {
    shownTime_ = text;
    AppLog().LogI("Recording time " + text);
  }
  // The refresh comes after the colour, so a report that arrives once the recording has ended
  // still leaves the time maroon.
  UpdateRecordButtons();
}

void TFormAudioRecord::FFEncoderTerminate(const platform::Status& outcome) {
  // Runs before the message box, which blocks until it is closed, so the dialog behind it already
  // shows that the recording is over.
  UpdateRecordButtons();
  if (outcome.ok()) {
    AppLog().LogI("Recording ended");
    return;
  }
  AppLog().LogW("Recording ended: " + outcome.message);
  context_.showMessageBox(std::string(texts::kRecordFailed) + "\n" + failureReason(outcome), MB_ICONWARNING);
}

std::string RecordFromMicrophone(AppContext& context, QWidget* owner) {
  TFormAudioRecord form(context, owner);
  if (form.exec() != mrOk) return {};
  // RecordFileName() returns a reference into the form; the return type copies the text before the
  // form is destroyed.
  return form.RecordFileName();
}

}  // namespace zt::app
