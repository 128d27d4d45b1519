// A recording made in the recording dialog as a user makes it, with real X
// input, from SDL's disk capture driver whose "microphone" is a 440 Hz tone
// the test writes (paced in real time): "Начать запись", a name typed into
// the save dialog, stopped once the time shows two seconds, "Добавить к
// слайду"; the dialog gives that file, which decodes to the tone. And in
// each format, the program killed mid-recording leaves a file that plays.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "platform/settings/settings.h"
#include "support/eventually.h"
#include "support/x11_program.h"
#include "tone_microphone.h"

namespace zt::testing {
namespace {

// Starts the dialog program on the tone and records into `file` through
// the start button and the save dialog until the time shows two seconds.
void recordTwoSeconds(X11Program& program, const std::string& microphone, const std::string& file) {
  program.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILEIN", microphone}};
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Запись с микрофона")) << program.printed();
  ScreenRect start;
  ASSERT_TRUE(program.waitForControl("ButtonStartRecord", start)) << program.controlMap().text();
  ASSERT_TRUE(program.display().click(start.centre()));
  ASSERT_TRUE(program.answerFileDialog("Сохранить как", file));
  ASSERT_TRUE(program.waitForLogLine("I: Recording started: " + file)) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: Recording time 0:00:02")) << program.printed();
}

TEST(RecordingX11, ATwoSecondRecordingFromTheMicrophoneBecomesTheDialogsFile) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/recording";
  std::filesystem::create_directories(folder);
  const std::string microphone = folder + "/microphone.raw";
  ASSERT_TRUE(writeTone(microphone, 30));
  const std::string file = folder + "/take.mp3";

  X11Program program(X11Driver::kDefaultLimit, "zt_recording_dialog");
  recordTwoSeconds(program, microphone, file);
  if (::testing::Test::HasFatalFailure()) return;
  ScreenRect stop;
  ASSERT_TRUE(program.waitForControl("ButtonStopRecord", stop));
  ASSERT_TRUE(program.display().click(stop.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: Recording ended")) << program.printed();
  ASSERT_TRUE(program.waitForNoControl("ButtonStopRecord"));
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  ScreenRect add;
  ASSERT_TRUE(program.waitForControl("ButtonSave", add));
  ASSERT_TRUE(program.display().click(add.centre()));
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
  EXPECT_NE(program.printed().find("RecordFileName=" + file + "\n"), std::string::npos) << program.printed();

  // One to three seconds (the disk driver's pacing drifts on a loaded
  // machine) of the tone.
  const Decoded d = decode(file);
  EXPECT_GE(d.seconds, 1.0);
  EXPECT_LE(d.seconds, 3.0);
  EXPECT_NEAR(d.hertz, kToneHertz, 5.0);
  EXPECT_GT(d.rms, 0.1);
}

TEST(RecordingX11, AProgramKilledWhileRecordingLeavesAFileThatPlays) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = std::string(std::getenv("TMPDIR")) + "/killed";
  std::filesystem::create_directories(folder);
  const std::string microphone = folder + "/microphone.raw";
  ASSERT_TRUE(writeTone(microphone, 30));
  // The saved choice of format: WAV, MP3 and FLAC, mono at 44100 Hz.
  for (const auto& [choice, extension] : {std::pair{"0,0,1,4,0", ".wav"}, {"1,0,1,4,0", ".mp3"}, {"2,0,1,4,0", ".flac"}}) {
    X11Program program(X11Driver::kDefaultLimit, "zt_recording_dialog");
    {
      platform::Settings settings(program.settingsFile());
      ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
      settings.writeString("FormAudioParams", choice);
      ASSERT_TRUE(settings.closeKey().ok());
    }
    const std::string file = folder + "/take" + extension;
    recordTwoSeconds(program, microphone, file);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(::kill(program.pid(), SIGKILL), 0);
    ASSERT_TRUE(eventually([&] { return !program.running(); }));
    // Flushed at least once a second: a second or more plays.
    const Decoded d = decode(file);
    EXPECT_GE(d.seconds, 1.0) << extension;
    EXPECT_LE(d.seconds, 3.5) << extension;
    EXPECT_NEAR(d.hertz, kToneHertz, 5.0) << extension;
  }
}

}  // namespace
}  // namespace zt::testing
