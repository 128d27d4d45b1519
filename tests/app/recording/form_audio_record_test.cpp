// The recording dialog on the scripted capture device and the real
// recorder: its texts, combos, summary and heights, the saved choice, the
// save dialog, the four messages, recording with pause and stop, closing
// while recording, the entry point the slide editor calls, and a recording
// in every combination of the combos.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/main/form_progress.h"
#include "app/main/ui_texts.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "platform/settings/settings.h"
#include "recording_world.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;
using testing::decodedSeconds;
using testing::ModalScript;
using testing::RecordingWorld;
using testing::recordingPath;
using testing::sinePcm;
using testing::waitFor;

// Each test drives the real dialog through its own widgets and reads the outcome from four places:
// the widgets' state, the scripted capture device, the recorded message boxes and the written file
// decoded again. A RecordingWorld holds the fakes and makes the form; sound pushed into its device
// reaches the recorder, and progress comes back to the form as queued calls, so checks on the time
// label wait with waitFor. The saved choice of format lies outside the form, in the settings under
// this key. Where it matters, a test writes it before the dialog is made, because the combos take
// it from there.
constexpr char kSettingsKey[] = "\\Software\\Orvane Software\\Zentavo";

std::string text(const QLabel* label) { return label->text().toStdString(); }
std::string text(const QPushButton* button) { return button->text().toStdString(); }
// Reads the palette's text role, so a colour given to the label in another way, such as a style
// sheet, would not show up here.
QColor colour(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

// A missing key gives nullopt, which equals no string, so a choice that was never stored fails a
// comparison instead of passing for an empty one.
std::optional<std::string> savedParams() {
  platform::Settings settings;
  if (!settings.openKey(kSettingsKey, false)) return std::nullopt;
  return settings.readString("FormAudioParams");
}

// A failed ASSERT leaves only this helper; the calling test goes on with whatever choice was
// stored before.
void saveParams(const std::string& value) {
  platform::Settings settings;
  ASSERT_TRUE(settings.openKey(kSettingsKey, true));
  settings.writeString("FormAudioParams", value);
  ASSERT_TRUE(settings.closeKey().ok());
}

// Idle: start shown and enabled, pause and stop hidden, the format free.
void expectIdle(TFormAudioRecord& form) {
  EXPECT_FALSE(form.EncoderWorks());
  // isHidden reads the widget's own flag, so these checks also work on a form that was not shown.
  // isVisible would be false for every child of such a form.
  EXPECT_FALSE(form.ButtonStartRecord->isHidden());
  EXPECT_TRUE(form.ButtonStartRecord->isEnabled());
  EXPECT_TRUE(form.ButtonPauseRecord->isHidden());
  EXPECT_TRUE(form.ButtonStopRecord->isHidden());
  EXPECT_TRUE(form.ComboBoxCodec->isEnabled());
  // Dark red is also the colour of even seconds during a recording, so it does not prove idleness
  // by itself; the checks above do.
  EXPECT_EQ(colour(form.LabelTime), QColor(128, 0, 0));
}

TEST(FormAudioRecord, OpensWithItsTextsAndTheDefaultFormat) {
  RecordingWorld w;
  auto form = w.makeForm();
  EXPECT_EQ(form->windowTitle().toStdString(), "Запись с микрофона");
  EXPECT_EQ(text(form->LabelInfo), "Запись звука будет происходить с микрофона по умолчанию");
  EXPECT_EQ(text(form->LabelTime), "0:00:00");
  EXPECT_EQ(text(form->LabelCodec), "Формат:");
  EXPECT_EQ(text(form->LabelMode), "Режим:");
  EXPECT_EQ(text(form->LabelSample), "Частота:");
  EXPECT_EQ(text(form->LabelBitrate), "Битрейт:");
  EXPECT_EQ(text(form->ButtonStartRecord), "Начать запись");
  EXPECT_EQ(text(form->ButtonPauseRecord), "Пауза");
  EXPECT_EQ(form->PauseImage(), TFormAudioRecord::kImagePause);
  EXPECT_EQ(text(form->ButtonStopRecord), "Остановить");
  EXPECT_EQ(text(form->ButtonSave), "Добавить к слайду");
  EXPECT_EQ(text(form->ButtonCancel), "Отмена");
  // The order of the items matters as much as their texts: the tests and the saved choice refer to
  // them by index, so 44100 Гц is 1 and 128 Кбит is 4.
  const auto items = [](QComboBox* combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
    return out;
  };
  EXPECT_EQ(items(form->ComboBoxCodec), (std::vector<std::string>{"WAV", "MP3", "FLAC"}));
  EXPECT_EQ(items(form->ComboBoxMode), (std::vector<std::string>{"Моно", "Стерео"}));
  EXPECT_EQ(items(form->ComboBoxSample), (std::vector<std::string>{"48000 Гц", "44100 Гц", "32000 Гц", "22050 Гц"}));
  EXPECT_EQ(items(form->ComboBoxBitrate), (std::vector<std::string>{"320 Кбит", "256 Кбит", "192 Кбит", "160 Кбит",
                                                                    "128 Кбит", "96 Кбит", "64 Кбит", "48 Кбит"}));
  // MP3, mono, 44100 Hz, 128 kbit/s; the format panel hidden.
  EXPECT_EQ(text(form->LabelCodecInfo), "MP3 (Моно), 44100 Гц, 128 Кбит");
  EXPECT_TRUE(form->PanelCodecInfo->isHidden());
  // The form grows by the room the format panel needs: 273 closed and 344 open, 71 pixels more.
  EXPECT_EQ(form->height(), 273);
  EXPECT_FALSE(form->ButtonSave->isEnabled());
  expectIdle(*form);

  // The summary opens and closes the format panel; the close button closes it.
  form->show();
  // Showing a window may finish later than show() returns, so wait until it is on screen before
  // sending it mouse events and reading positions.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QTest::mouseClick(form->LabelCodecInfo, Qt::LeftButton);
  EXPECT_FALSE(form->PanelCodecInfo->isHidden());
  EXPECT_EQ(form->PanelCodecInfo->y(), 140);
  EXPECT_EQ(form->height(), 344);
  EXPECT_GT(form->ButtonSave->y(), form->PanelCodecInfo->geometry().bottom()) << "the panel covers no button";
  form->ButtonCloseCodec->click();
  EXPECT_TRUE(form->PanelCodecInfo->isHidden());
  EXPECT_EQ(form->height(), 273);
  // Both halves toggle the panel: from hidden, the click opens it and the double click closes it.
  // If the double click were ignored, the panel would stay open.
  QTest::mouseDClick(form->LabelCodecInfo, Qt::LeftButton);  // a click and a double click
  EXPECT_TRUE(form->PanelCodecInfo->isHidden());

  // The hover handlers are called directly, so the result does not depend on where the pointer is.
  form->LabelCodecInfoMouseEnter();
  EXPECT_EQ(colour(form->LabelCodecInfo), QColor(0, 64, 170));
  form->LabelCodecInfoMouseLeave();
  EXPECT_EQ(colour(form->LabelCodecInfo), QColor(0, 128, 255));

  // The pause and stop buttons sit either side of the start button's centre.
  const int centre = form->ButtonStartRecord->geometry().center().x();
  // One pixel of slack, because both the rectangle's centre and the halved width are rounded to
  // whole pixels.
  EXPECT_NEAR(centre, form->PanelRecord->width() / 2, 1);
  EXPECT_LT(form->ButtonPauseRecord->geometry().right(), centre);
  EXPECT_GT(form->ButtonStopRecord->x(), centre);
}

// Walks one form through the three codecs and compares the bit rate combo, the summary and the
// options made from them. Mode and sample rate are set once and must survive each change of codec.
TEST(FormAudioRecord, TheBitRateCountsOnlyForMp3) {
  RecordingWorld w;
  auto form = w.makeForm();
  form->ComboBoxCodec->setCurrentIndex(kCodecWav);
  form->ComboBoxMode->setCurrentIndex(kModeStereo);
  form->ComboBoxSample->setCurrentIndex(0);
  EXPECT_FALSE(form->ComboBoxBitrate->isEnabled());
  EXPECT_FALSE(form->LabelBitrate->isEnabled());
  EXPECT_EQ(text(form->LabelCodecInfo), "WAV (Стерео), 48000 Гц");
  TAudioOutputOptions o = form->FillOutputOptions();
  EXPECT_EQ(o.AudioCodec, "pcm_s16le");
  // Follows from the PCM format and not from the combo: 48000 samples * 16 bits * 2 channels =
  // 1536000 bits a second.
  EXPECT_EQ(o.AudioBitrate, 1536000);

  form->ComboBoxCodec->setCurrentIndex(kCodecMp3);
  // Index 2 is 192 Кбит, and a kilobit counts as 1000 bits here, hence 192000 below.
  form->ComboBoxBitrate->setCurrentIndex(2);
  EXPECT_TRUE(form->ComboBoxBitrate->isEnabled());
  EXPECT_EQ(text(form->LabelCodecInfo), "MP3 (Стерео), 48000 Гц, 192 Кбит");
  EXPECT_EQ(form->FillOutputOptions().AudioBitrate, 192000);

  form->ComboBoxCodec->setCurrentIndex(kCodecFlac);
  EXPECT_EQ(text(form->LabelCodecInfo), "FLAC (Стерео), 48000 Гц");
  o = form->FillOutputOptions();
  EXPECT_EQ(o.AudioCodec, "flac");
  EXPECT_EQ(o.FileExt, ".flac");
  // The combo still stands at 192 Кбит from the MP3 step, but for FLAC no rate is passed on.
  EXPECT_EQ(o.AudioBitrate, 0);
}

TEST(FormAudioRecord, TheChoiceOfFormatIsSavedAndReadBack) {
  RecordingWorld w;
  {
    // The inner scope destroys this dialog before the settings are read and the next dialog is
    // made, so nothing can carry over except through the settings.
    auto form = w.makeForm();
    form->ComboBoxCodec->setCurrentIndex(kCodecFlac);
    form->ComboBoxMode->setCurrentIndex(kModeStereo);
    form->ComboBoxSample->setCurrentIndex(0);
    form->ComboBoxBitrate->setCurrentIndex(3);
    form->LabelCodecInfoClick();
  }
  // The entries are the indices of codec, mode, sample rate and bit rate, then the format panel:
  // FLAC is 2, Стерео 1, 48000 Гц 0, 160 Кбит 3, and -1 stands for the panel opened by the click.
  EXPECT_EQ(savedParams(), "2,1,0,3,-1");
  {
    auto form = w.makeForm();
    EXPECT_EQ(form->ComboBoxCodec->currentIndex(), kCodecFlac);
    EXPECT_EQ(form->ComboBoxMode->currentIndex(), kModeStereo);
    EXPECT_EQ(form->ComboBoxSample->currentIndex(), 0);
    EXPECT_EQ(form->ComboBoxBitrate->currentIndex(), 3);
    EXPECT_FALSE(form->PanelCodecInfo->isHidden());
    EXPECT_EQ(form->height(), 344);
    EXPECT_EQ(text(form->LabelCodecInfo), "FLAC (Стерео), 48000 Гц");
  }
  // Four entries are not a saved choice: the defaults.
  saveParams("0,1,2,3");
  // Read entry by entry, the short string would give WAV, stereo and 32000 Hz. The MP3 summary
  // shows that the whole string was dropped, not just its missing end.
  auto form = w.makeForm();
  EXPECT_EQ(text(form->LabelCodecInfo), "MP3 (Моно), 44100 Гц, 128 Кбит");
  EXPECT_TRUE(form->PanelCodecInfo->isHidden());
}

TEST(FormAudioRecord, ACancelledSaveDialogChangesNothing) {
  RecordingWorld w;
  auto form = w.makeForm();
  // No answer was queued in saveAnswers, and the scripted dialog takes that as a cancel.
  form->ButtonStartRecord->click();
  ASSERT_EQ(w.dialogs().asked.size(), 1u);
  // Used only before the second click, which adds another entry to the list this refers into; the
  // later checks index the list afresh.
  const auto& asked = w.dialogs().asked[0];
  EXPECT_EQ(asked.kind, "save");
  EXPECT_EQ(asked.filter, "Аудио в формате MP3 (*.mp3)");
  EXPECT_EQ(asked.proposedName, "Запись");
  EXPECT_EQ(asked.defaultSuffix, "mp3");
  EXPECT_TRUE(w.boxes().empty());
  // The capture backend is made only after a file has been chosen, so a cancel never touches the
  // microphone.
  EXPECT_EQ(w.devicesMade, 0);
  EXPECT_FALSE(w.device.isOpen());
  EXPECT_TRUE(form->RecordFileName().empty());
  EXPECT_EQ(text(form->ButtonStartRecord), "Начать запись");
  expectIdle(*form);

  // The filter and suffix follow the codec chosen at the moment of the click, not the one the
  // dialog opened with.
  form->ComboBoxCodec->setCurrentIndex(kCodecWav);
  form->ButtonStartRecord->click();
  ASSERT_EQ(w.dialogs().asked.size(), 2u);
  EXPECT_EQ(w.dialogs().asked[1].filter, "Аудио в формате WAV (*.wav)");
  EXPECT_EQ(w.dialogs().asked[1].defaultSuffix, "wav");
}

// Each row breaks one precondition of a recording and leaves the others intact, so the message can
// be put down to that one cause. Whatever the cause, the form must end idle, with no file name, no
// file and a closed device.
TEST(FormAudioRecord, EachFailureBeforeARecordingHasItsMessageAndLeavesNoFile) {
  struct Case {
    const char* name;
    int devices;
    const char* openFailure;
    bool encoder;
    const char* file;
    const char* message;
    unsigned flags;
    // False only for the missing encoder: that check comes before the save dialog, while the
    // device and the file are tried after it.
    bool saveAsked;
  } cases[] = {
      {"no encoder", 1, "", false, "a.mp3", "Не удалось загрузить модули FFmpeg.", MB_ICONINFORMATION, false},
      {"no device", 0, "", true, "b.mp3", "Не удалось запустить запись с микрофона, возможно он не подключен.",
       MB_ICONINFORMATION, true},
      {"no sound server", 1, "the sound server is not running", true, "c.mp3",
       "Не удалось запустить запись с микрофона, возможно он не подключен.", MB_ICONINFORMATION, true},
      {"unwritable", 1, "", true, "no-such-folder/d.mp3",
       "Запись в указанный файл недоступна. Возможно он открыт в другой программе, либо нет доступа на запись "
       "данных.",
       MB_ICONQUESTION | MB_OK, true},
  };
  for (const Case& c : cases) {
    // A fresh world for each row, so the counts of boxes and dialogs below are absolute.
    RecordingWorld w(c.devices);
    // Set up before the click, since the start button is what opens the device.
    if (*c.openFailure) w.device.failOpening(c.openFailure);
    auto form = w.makeForm();
    if (!c.encoder) form->encoderAvailable = [](audio::SoundFileFormat) { return false; };
    const std::string path = recordingPath(c.file);
    // Queued for every row, even the one that must not ask: there the answer stays unused and the
    // count of dialogs asked is 0.
    w.dialogs().saveAnswers.push_back(path);
    form->ButtonStartRecord->click();
    ASSERT_EQ(w.boxes().size(), 1u) << c.name;
    EXPECT_EQ(w.boxes()[0].text, c.message) << c.name;
    EXPECT_EQ(w.boxes()[0].flags, c.flags) << c.name;
    EXPECT_EQ(w.dialogs().asked.size(), c.saveAsked ? 1u : 0u) << c.name;
    // Holds for the rows that fail on the device too, where a valid path had already been chosen.
    EXPECT_FALSE(fs::exists(path)) << c.name;
    EXPECT_FALSE(w.device.isOpen()) << c.name;
    EXPECT_TRUE(form->RecordFileName().empty()) << c.name;
    EXPECT_FALSE(form->ButtonSave->isEnabled()) << c.name;
    expectIdle(*form);
  }
}

// Follows one take through the whole cycle. Of the sound fed, 1.5 s goes in before the pause, 1 s
// is dropped during it and 0.5 s follows, so the file must hold 2 s. A failed second start then
// must not disturb that take.
TEST(FormAudioRecord, RecordsPausesResumesAndStops) {
  RecordingWorld w;
  auto form = w.makeForm();
  form->ComboBoxCodec->setCurrentIndex(kCodecWav);
  form->ComboBoxMode->setCurrentIndex(kModeStereo);
  const std::string path = recordingPath("take.wav");
  // Returns true only once sound is being taken; without that, the waits below would run out one
  // after another.
  ASSERT_TRUE(w.startRecording(*form, path));
  EXPECT_EQ(form->RecordFileName(), path);
  // Recording: stop and pause shown, start hidden, the format fixed.
  EXPECT_TRUE(form->ButtonStartRecord->isHidden());
  EXPECT_FALSE(form->ButtonStopRecord->isHidden());
  EXPECT_FALSE(form->ButtonPauseRecord->isHidden());
  // The element type is spelled out because combos and labels are different pointer types, from
  // which no common list type can be deduced.
  for (QWidget* part : std::initializer_list<QWidget*>{form->ComboBoxCodec, form->ComboBoxMode, form->ComboBoxSample,
                                                       form->ComboBoxBitrate, form->LabelCodec, form->LabelBitrate})
    EXPECT_FALSE(part->isEnabled()) << part->objectName().toStdString();
  EXPECT_EQ(text(form->LabelCodecInfo), "WAV (Стерео), 44100 Гц");
  EXPECT_TRUE(form->ButtonSave->isEnabled()) << "the file is there from the start";

  // 66150 stereo frames at 44100 Hz are 1.5 s, and the label shows whole seconds, so it must read
  // 0:00:01. The channels and rate fed match the chosen mode and sample rate.
  ASSERT_TRUE(w.feed(sinePcm(44100 + 22050, 2, 44100)));
  ASSERT_TRUE(waitFor([&] { return text(form->LabelTime) == "0:00:01"; })) << text(form->LabelTime);
  EXPECT_EQ(colour(form->LabelTime), QColor(255, 0, 0)) << "red in odd seconds";

  form->ButtonPauseRecord->click();
  EXPECT_EQ(text(form->ButtonPauseRecord), "Возобновить");
  EXPECT_EQ(form->PauseImage(), TFormAudioRecord::kImageResume);
  // feed returns only when the device has delivered everything, so this second is over before the
  // resume; sound still waiting then could end up in the file.
  ASSERT_TRUE(w.feed(sinePcm(44100, 2, 44100)));  // dropped
  form->ButtonPauseRecord->click();
  EXPECT_EQ(text(form->ButtonPauseRecord), "Пауза");
  EXPECT_EQ(form->PauseImage(), TFormAudioRecord::kImagePause);
  // The position is in microseconds: 307000000 is 307 s, that is 5 minutes 7 seconds, and odd, so
  // red. The next call, 308 s, is even and gives dark red.
  form->FFEncoderProgress(307000000);
  EXPECT_EQ(text(form->LabelTime), "0:05:07");
  EXPECT_EQ(colour(form->LabelTime), QColor(255, 0, 0));
  form->FFEncoderProgress(308000000);
  EXPECT_EQ(colour(form->LabelTime), QColor(128, 0, 0));

  ASSERT_TRUE(w.feed(sinePcm(22050, 2, 44100)));
  // The label falls back from the 308 s reported by hand to the real 1.5 + 0.5 = 2 s: it shows the
  // latest position reported, not the highest.
  ASSERT_TRUE(waitFor([&] { return text(form->LabelTime) == "0:00:02"; })) << text(form->LabelTime);
  form->ButtonStopRecord->click();
  expectIdle(*form);
  EXPECT_FALSE(w.device.isOpen());
  EXPECT_EQ(text(form->ButtonStartRecord), "Начать новую запись");
  EXPECT_TRUE(form->ButtonSave->isEnabled());
  EXPECT_TRUE(w.boxes().empty());
  // Two seconds: the paused one is not in the file.
  EXPECT_DOUBLE_EQ(decodedSeconds(path), 2.0);

  // A new recording whose file cannot be made keeps the last one's name.
  w.dialogs().saveAnswers.push_back(recordingPath("no-such-folder/x.wav"));
  // The codec is still WAV and the device works, so the folder that does not exist is the only
  // thing that can fail.
  form->ButtonStartRecord->click();
  // The form must go on naming the finished take, since that is the file it would hand over.
  EXPECT_EQ(form->RecordFileName(), path);
  ASSERT_EQ(w.boxes().size(), 1u);
  EXPECT_EQ(text(form->ButtonStartRecord), "Начать новую запись");
}

TEST(FormAudioRecord, ADeviceThatGoesAwayEndsTheRecordingWithTheReasonAndKeepsTheFile) {
  RecordingWorld w;
  auto form = w.makeForm();
  form->ComboBoxCodec->setCurrentIndex(kCodecFlac);
  const std::string path = recordingPath("lost.flac");
  ASSERT_TRUE(w.startRecording(*form, path));
  // push and pushFailure are used without waiting between them: the failure stands behind the
  // sound in the device's queue, so the half second is delivered before the device is lost.
  w.device.push(sinePcm(22050, 1, 44100));
  w.device.pushFailure("the microphone was unplugged");
  ASSERT_TRUE(waitFor([&] { return !w.boxes().empty(); }));
  const MessageBoxRequest& box = w.boxes()[0];
  EXPECT_EQ(box.flags, MB_ICONWARNING);
  // rfind with position 0 tries only the start of the text, so this checks a prefix. The device's
  // own reason may stand anywhere in the message.
  EXPECT_EQ(box.text.rfind("В процессе записи произошла ошибка\nМикрофон отключен или перестал передавать звук.", 0), 0u)
      << box.text;
  EXPECT_NE(box.text.find("the microphone was unplugged"), std::string::npos) << box.text;
  expectIdle(*form);
  EXPECT_TRUE(form->ButtonSave->isEnabled());
  // 22050 frames at 44100 Hz. FLAC keeps the exact length, so there is no tolerance as for MP3.
  EXPECT_DOUBLE_EQ(decodedSeconds(path), 0.5);
}

// The window's close and the cancel button must behave alike: stop the recorder, finish the file,
// keep its name and give mrCancel, all without a question or message.
TEST(FormAudioRecord, ClosingWhileRecordingStopsAndKeepsTheFile) {
  for (const bool viaCancel : {false, true}) {
    RecordingWorld w;
    auto form = w.makeForm();
    form->show();
    const std::string path = recordingPath(viaCancel ? "cancelled.mp3" : "closed.mp3");
    ASSERT_TRUE(w.startRecording(*form, path));
    // The device has delivered the whole second before the form closes, so the lower bound of 1.0
    // below fails if closing drops sound that the encoder still holds.
    ASSERT_TRUE(w.feed(sinePcm(44100, 1, 44100)));
    if (viaCancel) form->ButtonCancel->click();
    else form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), mrCancel);
    EXPECT_FALSE(form->EncoderWorks());
    EXPECT_FALSE(w.device.isOpen());
    EXPECT_EQ(form->RecordFileName(), path);
    const double seconds = decodedSeconds(path);
    EXPECT_GE(seconds, 1.0);
    // MP3 is made of whole frames of 1152 samples, so the file may run over by up to two of them:
    // 2304 / 44100 is about 0.052 s.
    EXPECT_LE(seconds, 1.0 + 2 * 1152.0 / 44100);
    EXPECT_TRUE(w.boxes().empty());
  }
}

// The slide editor's call: the file when "Добавить к слайду" closed the
// dialog, nothing when it was cancelled (the file stays).
TEST(FormAudioRecord, TheEntryPointGivesTheRecordedFileOnlyWhenAdded) {
  for (const bool add : {true, false}) {
    RecordingWorld w;
    const std::string path = recordingPath(add ? "added.wav" : "dropped.wav");
    // Stored before the call, because the entry point makes its own form and the test cannot set
    // the combos first. WAV also keeps the length exact.
    saveParams("0,0,1,4,0");  // WAV
    ModalScript script;
    // The step has to be in place before RecordFromMicrophone, which returns only when the dialog
    // has closed; everything done to the dialog happens inside this step.
    script.then("FormAudioRecord", [&](QWidget& dialog) {
      auto& form = static_cast<TFormAudioRecord&>(dialog);
      ASSERT_TRUE(w.startRecording(form, path));
      ASSERT_TRUE(w.feed(sinePcm(11025, 1, 44100)));
      (add ? form.ButtonSave : form.ButtonCancel)->click();
    });
    const std::string got = RecordFromMicrophone(w.world.context, nullptr);
    // In the cancelled case an empty result would also fit a dialog that never opened, so check
    // that the step ran.
    EXPECT_TRUE(script.done());
    EXPECT_EQ(got, add ? path : std::string());
    // 11025 / 44100 = 0.25 s in both cases: cancelling withholds the name but does not delete the
    // file.
    EXPECT_DOUBLE_EQ(decodedSeconds(path), 0.25);
    EXPECT_FALSE(w.device.isOpen());
  }
}

// Every format, mode, sample rate and (for MP3) bit rate records a file of
// the sound given.
TEST(FormAudioRecord, EveryCombinationOfTheCombosRecords) {
  // One form makes all the recordings in a row, so this also checks that a stopped recording
  // leaves the form ready for another one in a different format.
  RecordingWorld w;
  auto form = w.makeForm();
  int recordings = 0;
  for (int codec = 0; codec < kCodecCount; ++codec) {
    for (int mode = 0; mode < kModeCount; ++mode) {
      for (int rate = 0; rate < kSampleRateCount; ++rate) {
        // The bit rate affects only MP3, so the other codecs run once, with index 0.
        for (int bitrate = 0; bitrate < (codec == kCodecMp3 ? kBitrateCount : 1); ++bitrate) {
          form->ComboBoxCodec->setCurrentIndex(codec);
          form->ComboBoxMode->setCurrentIndex(mode);
          form->ComboBoxSample->setCurrentIndex(rate);
          form->ComboBoxBitrate->setCurrentIndex(bitrate);
          const TAudioOutputOptions o = form->FillOutputOptions();
          const std::string what = text(form->LabelCodecInfo);
          // The running number keeps the names apart and counts the recordings for the check at
          // the end.
          const std::string path = recordingPath("combo-" + std::to_string(recordings++) + o.FileExt);
          ASSERT_TRUE(w.startRecording(*form, path)) << what;
          // A quarter of a second in the chosen format. The division drops a remainder at 22050
          // Hz: 5512 frames instead of 5512.5, or 0.24998 s, well inside the tolerance of 1e-3.
          ASSERT_TRUE(w.feed(sinePcm(o.AudioSampleRate / 4, o.AudioChannels, o.AudioSampleRate))) << what;
          form->ButtonStopRecord->click();
          // The streamed text is evaluated only when the check fails, so boxes()[0] is read only
          // when there is a box.
          ASSERT_TRUE(w.boxes().empty()) << what << ": " << w.boxes()[0].text;
          const double seconds = decodedSeconds(path);
          if (codec == kCodecMp3) {
            EXPECT_GE(seconds, 0.25 - 1e-3) << what;
            // The two frames of padding weigh more at low rates: at 22050 Hz they are about 0.104
            // s, so up to 0.355 s passes.
            EXPECT_LE(seconds, 0.25 + 2 * 1152.0 / o.AudioSampleRate + 1e-3) << what;
          } else {
            EXPECT_NEAR(seconds, 0.25, 1e-3) << what;
          }
          fs::remove(path);
        }
      }
    }
  }
  // Two modes, four rates, and eight MP3 bit rates plus one run each for WAV and FLAC: 80. The
  // literals make a changed combo constant show up here.
  EXPECT_EQ(recordings, 2 * 4 * (8 + 1 + 1));
}

}  // namespace
}  // namespace zt::app
