// A recording from the microphone becomes the slide's sound in the real
// program, driven through the X display as a user drives it, with SDL's
// disk capture driver whose "microphone" is a 440 Hz tone the test writes
// (paced in real time): a project of one slide is opened, the slide editor
// opened on it, its page "Звуки", "Запись с микрофона", "Начать запись", a
// name typed into the save dialog, stopped once the time shows two
// seconds, "Добавить к слайду", the editor's "Сохранить" and Ctrl+S: the
// saved project's slide sound is that file, and it decodes to the tone.
// And the program killed while it records leaves a file that plays.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "controls/model/track_list.h"
#include "engine/document/project_document.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "editor_x11_panel.h"
#include "recording/tone_microphone.h"
#include "support/eventually.h"
#include "support/picture_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

// The sound file of the saved project's first slide (empty when it cannot
// be read).
std::string savedSlideSound(const std::string& path) {
  engine::TSlideContainer show;
  engine::TSlideContainer* previous = engine::SlideShow.exchange(&show);
  controls::TTrackList tracks(nullptr);
  engine::TSlideShowSettings settings;
  std::string sound;
  if (engine::LoadSlideShow(path, &tracks, &settings, nullptr, false) && show.Count() > 0)
    sound = show.Get(0)->AudioParams.SlideTrack.FileName();
  engine::SlideShow = previous;
  return sound;
}

// The program on the project with the tone as its microphone, the editor
// opened on the slide's sounds page, a recording into `file` started from
// "Запись с микрофона" and running until the time shows two seconds.
void recordFromTheEditor(X11Program& program, const std::string& project, const std::string& microphone,
                         const std::string& file) {
  program.environment = {{"SDL_AUDIODRIVER", "disk"},
                         {"SDL_DISKAUDIOFILEIN", microphone},
                         {"SDL_DISKAUDIOFILE", file + ".output.raw"}};
  ScreenRect main, panel;
  ASSERT_TRUE(startOnProject(program, project, "show", main));
  X11Driver& display = program.display();
  ASSERT_TRUE(openEditor(program, main, panel));

  // The page "Звуки", the last of the editor's four tabs.
  ScreenRect slidePage;
  ASSERT_TRUE(program.waitForControl("PageSlide", slidePage)) << program.controlMap().text();
  std::optional<ScreenRect> bar;
  // The tab bar just above the editor's pages.
  EXPECT_TRUE(eventually([&] {
    for (const ProgramControl& control : program.controlMap().controls()) {
      const ScreenRect& r = control.rect;
      if (control.name == "qt_tabwidget_tabbar" && std::abs(r.x - slidePage.x) <= 4 && r.y < slidePage.y &&
          r.y + r.height >= slidePage.y - 4) {
        bar = r;
        return true;
      }
    }
    return false;
  }, display.limit()));
  ASSERT_TRUE(bar) << program.controlMap().text();
  const ScreenRect tabs = *bar;
  ASSERT_TRUE(display.click({tabs.x + tabs.width * 7 / 8, tabs.y + tabs.height / 2}));
  ScreenRect record;
  ASSERT_TRUE(program.waitForControl("ButtonRecordAudio", record)) << program.controlMap().text();
  ASSERT_TRUE(display.click(record.centre()));

  ASSERT_TRUE(program.focusWindow("Запись с микрофона")) << program.printed();
  ScreenRect start;
  ASSERT_TRUE(program.waitForControl("ButtonStartRecord", start)) << program.controlMap().text();
  ASSERT_TRUE(display.click(start.centre()));
  ASSERT_TRUE(program.answerFileDialog("Сохранить как", file));
  ASSERT_TRUE(program.waitForLogLine("I: Recording started: " + file)) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: Recording time 0:00:02")) << program.printed();
}

struct Files {
  std::string project, microphone, take;
};

Files prepare(const std::string& name) {
  const std::string folder = temporaryFolder() + "/" + name;
  std::filesystem::create_directories(folder);
  Files files{folder + "/show.zent", folder + "/microphone.raw", folder + "/take.mp3"};
  EXPECT_TRUE(writeDarkSlideProject(files.project));
  EXPECT_TRUE(writeTone(files.microphone, 30));
  return files;
}

TEST(EditorRecordingX11, ARecordingMadeFromTheSoundsPageIsTheSavedSlidesSound) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const Files files = prepare("editor_recording");
  X11Program program;
  recordFromTheEditor(program, files.project, files.microphone, files.take);
  if (::testing::Test::HasFatalFailure()) return;
  X11Driver& display = program.display();

  ScreenRect stop;
  ASSERT_TRUE(program.waitForControl("ButtonStopRecord", stop));
  ASSERT_TRUE(display.click(stop.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: Recording ended")) << program.printed();
  // The editor under the dialog has a "ButtonSave" of its own, listed first
  // whenever the dialog is not the active window: the dialog's is the one
  // nearest its stop button.
  ScreenRect add;
  ASSERT_TRUE(program.waitForControl("ButtonSave", add));
  long nearest = -1;
  for (const ProgramControl& control : program.controlMap().controls()) {
    if (control.name != "ButtonSave") continue;
    const long dx = control.rect.centre().x - stop.centre().x, dy = control.rect.centre().y - stop.centre().y;
    if (nearest < 0 || dx * dx + dy * dy < nearest) {
      nearest = dx * dx + dy * dy;
      add = control.rect;
    }
  }
  ASSERT_TRUE(display.click(add.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - the recording is the slide's sound: " + files.take))
      << program.printed();

  // The editor shows the recording as the slide's sound.
  ASSERT_TRUE(program.waitForNoControl("ButtonStopRecord"));
  ASSERT_TRUE(program.focusWindow("Редактор слайда"));
  ScreenRect name;
  ASSERT_TRUE(program.waitForControl("ButtonPlayAudioSlide", name)) << program.controlMap().text();
  raster::Bitmap32 screen;
  ASSERT_TRUE(display.grab(screen));
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  ScreenRect save;
  ASSERT_TRUE(program.waitForControl("ButtonSave", save));
  ASSERT_TRUE(display.click(save.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor.SaveEnd")) << program.printed();
  ASSERT_TRUE(program.focusWindow("show - Zentavo"));
  ASSERT_TRUE(display.key("ctrl+s"));
  std::string sound;
  EXPECT_TRUE(eventually([&] {
    sound = savedSlideSound(files.project);
    return sound == files.take;
  })) << "the saved slide's sound: " << sound;

  // One to three seconds (the disk driver's pacing drifts on a loaded
  // machine) of the tone.
  const Decoded d = decode(files.take);
  EXPECT_GE(d.seconds, 1.0);
  EXPECT_LE(d.seconds, 3.0);
  EXPECT_NEAR(d.hertz, kToneHertz, 5.0);
  EXPECT_GT(d.rms, 0.1);

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

TEST(EditorRecordingX11, AProgramKilledWhileTheEditorRecordsLeavesAFileThatPlays) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const Files files = prepare("editor_recording_killed");
  X11Program program;
  recordFromTheEditor(program, files.project, files.microphone, files.take);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(::kill(program.pid(), SIGKILL), 0);
  ASSERT_TRUE(eventually([&] { return !program.running(); }));
  // Flushed at least once a second: a second or more plays.
  const Decoded d = decode(files.take);
  EXPECT_GE(d.seconds, 1.0);
  EXPECT_LE(d.seconds, 3.5);
  EXPECT_NEAR(d.hertz, kToneHertz, 5.0);
}

}  // namespace
}  // namespace zt::testing
