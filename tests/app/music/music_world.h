#pragma once
// The main window with sound on a null output: the players mix only when
// the test moves the output, their fade ticks run on manual timers, and the
// files they open are decoded for real (small WAV files the tests write,
// some of them named .mp3, which the decoder reads by their content).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main/main_form.h"
#include "app/music/actions_music.h"
#include "app/preview/actions_opengl.h"
#include "app/start/frame_start.h"
#include "app_fakes.h"
#include "controls/widgets/timeline.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "platform/audio/null_output.h"
#include "platform/ui/manual_timers.h"
#include "support/offscreen_application.h"
#include "support/sound_files.h"

namespace zt::app::testing {

class NullOutputAudio final : public audio::AudioBackend {
 public:
  platform::Status acquireOutput(std::shared_ptr<audio::Mixer>& mixer) override { return output.acquire(mixer); }
  platform::Status openSource(const std::string& path, std::unique_ptr<audio::PcmSource>& source) override {
    return audio::openAudioFile(path, source);
  }
  // Plays ms of sound and lets the end handlers that fell due run.
  bool play(std::int64_t ms) {
    output.advanceMs(ms, 256);
    return output.mixer()->syncThread().waitIdle(std::chrono::seconds(10));
  }
  audio::NullOutput output;
};

class MusicPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::offscreenApplication();
    folder = std::filesystem::temp_directory_path() /
             ("zt_music_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "Audio" / "Music");
    std::filesystem::create_directories(folder / "Audio" / "Transitions");
    const char* home = std::getenv("ZENTAVO_HOME");
    savedHome = home ? home : "";
    ::setenv("ZENTAVO_HOME", folder.c_str(), 1);
    world = std::make_unique<FakeWorld>();
    world->context.audio = audio;
    world->context.uiTimers = timers;
    world->context.tickClock = timers;
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    form->FrameStart->HideFrame();
    music = form->ActionsMusic.get();
  }
  void TearDown() override {
    form.reset();
    world.reset();
    if (savedHome.empty()) ::unsetenv("ZENTAVO_HOME");
    else ::setenv("ZENTAVO_HOME", savedHome.c_str(), 1);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  // A sound file of ms milliseconds under the test's folder.
  std::string soundFile(const std::string& relative, std::int64_t ms, int hertz = 440) {
    const std::filesystem::path path = folder / relative;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(zt::test::writeSineWav(path.string(), ms * 441 / 10, 0.5, hertz)) << relative;
    return path.string();
  }
  controls::TTimeLineCore& timeline() { return form->TimeLine->core(); }
  controls::TTrackList& tracks() { return timeline().TrackList(); }

  std::shared_ptr<NullOutputAudio> audio = std::make_shared<NullOutputAudio>();
  std::shared_ptr<ui::ManualTimers> timers = std::make_shared<ui::ManualTimers>();
  std::filesystem::path folder;
  std::string savedHome;
  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  TActionsMusic* music = nullptr;
};

}  // namespace zt::app::testing
