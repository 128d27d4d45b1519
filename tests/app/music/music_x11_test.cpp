// The real program plays a show's soundtrack: a project with a slide and a
// sine soundtrack, made and saved here, is opened by the program with SDL's
// disk output; once play is pressed the output file holds the soundtrack's
// sound from its start (a fade-in of the 440 Hz sine, in tune).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/main/main_form.h"
#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "app/storyboard/actions_story_board.h"
#include "app_fakes.h"
#include "support/picture_files.h"
#include "support/sound_files.h"
#include "support/x11_application.h"
#include "support/x11_program.h"

namespace zt::app {
namespace {

using zt::testing::ScreenRect;
using zt::testing::X11Driver;
using zt::testing::X11Program;

constexpr int kRate = 44100;

// The output's samples (stereo floats) as far as written.
std::vector<float> readSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// The first frame whose left sample is not silence, -1 when none.
std::int64_t firstSound(const std::vector<float>& samples) {
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
    if (std::fabs(samples[i]) > 1e-4f) return static_cast<std::int64_t>(i / 2);
  return -1;
}

// Waits (polling, no sleep of a fixed length) until the output holds
// `seconds` of sound after its first sound.
::testing::AssertionResult waitForSound(const std::string& path, double seconds, std::vector<float>& samples,
                                        std::int64_t& onset, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    samples = readSamples(path);
    onset = firstSound(samples);
    if (onset >= 0 && static_cast<double>(samples.size() / 2 - onset) >= seconds * kRate)
      return ::testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= until)
      return ::testing::AssertionFailure() << "the output holds " << samples.size() / 2 << " frames, sound from "
                                           << onset;
    std::this_thread::yield();
  }
}

TEST(MusicX11, MusicPlaysWithTheShowFromItsStart) {
  if (zt::testing::x11Application() == nullptr) GTEST_SKIP() << "no X display";
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = zt::testing::temporaryFolder() + "/music_plays";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string song = folder + "/song.wav";
  ASSERT_TRUE(zt::test::writeSineWav(song, 8 * kRate, 0.5, 440));
  const std::string project = folder + "/music.zent";

  // The project: one photo and the soundtrack, saved by the program's own
  // writer.
  {
    testing::FakeWorld world;
    installProjectDocuments(world.context);
    MainForm form(world.context);
    form.show();
    form.FormActivate();
    form.TimerOnActivateTimer();
    ASSERT_TRUE(form.ActionsStoryBoard->AddImages({zt::testing::pictureFile("music_plays.jpg", 320, 180, 0xFF2846E6u)}));
    ASSERT_TRUE(form.ActionsStoryBoard->AddTracks({song}));
    world.dialogs->saveAnswers = {project};
    ASSERT_TRUE(form.ActionsProject->SaveProject(true, false));
  }
  ASSERT_TRUE(std::filesystem::exists(project));

  const std::string output = folder + "/output.raw";
  X11Program program;
  program.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}};
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  ASSERT_TRUE(program.start({project}));
  ASSERT_TRUE(program.focusWindow("music - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ScreenRect play;
  ASSERT_TRUE(program.waitForControl("ButtonPlay", play));
  // Nothing sounds before play.
  EXPECT_LT(firstSound(readSamples(output)), 0);
  ASSERT_TRUE(program.display().click(play.centre()));

  std::vector<float> samples;
  std::int64_t onset = -1;
  ASSERT_TRUE(waitForSound(output, 2.0, samples, onset, program.display().limit())) << program.printed();
  // The sound from its start: it fades in (the soundtrack's 3 s fade) ...
  auto level = [&samples, onset](double from, double to) {
    double peak = 0;
    for (auto f = onset + static_cast<std::int64_t>(from * kRate); f < onset + static_cast<std::int64_t>(to * kRate); ++f)
      peak = std::max(peak, static_cast<double>(std::fabs(samples[static_cast<std::size_t>(2 * f)])));
    return peak;
  };
  EXPECT_LT(level(0.0, 0.1), level(1.5, 2.0));
  EXPECT_GT(level(1.5, 2.0), 0.05);
  // ... and is the soundtrack's 440 Hz: count the rising zero crossings of
  // one second.
  int crossings = 0;
  for (auto f = onset + kRate / 2; f < onset + kRate * 3 / 2; ++f) {
    const float a = samples[static_cast<std::size_t>(2 * f)], b = samples[static_cast<std::size_t>(2 * f + 2)];
    if (a < 0 && b >= 0) ++crossings;
  }
  EXPECT_NEAR(crossings, 440, 5);

  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

}  // namespace
}  // namespace zt::app
