// The real program driven through the X display: a project of three slides
// (6, 7 and 7 s, defaults 7 and 1 s) opened, Ctrl+P opens the project
// settings, the slide length becomes 4 and "Сохранить" closes the dialog;
// Ctrl+S writes the project: the first slide, which lasted default minus
// transition, now lasts 3 s and the others 4 s, and the default is 4 s.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main/app_context.h"
#include "app/project/project_documents.h"
#include "controls/model/track_list.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/raster/bitmap32.h"
#include "support/picture_files.h"
#include "settings_x11_steps.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

namespace fs = std::filesystem;

struct SavedShow {
  std::vector<double> lengths;
  float defaultTime = 0;
};

// Writes (lengths given) or reads (lengths empty) a project with the
// program's own writer and reader.
::testing::AssertionResult project(const std::string& path, SavedShow& data, bool write) {
  engine::TSlideContainer show;
  engine::TSlideContainer* previous = engine::SlideShow.exchange(&show);
  show.Clear();
  app::AppContext context;
  app::installProjectDocuments(context);
  controls::TTrackList tracks(nullptr);
  engine::TSlideShowSettings settings;
  std::string why;
  bool done = false;
  if (write) {
    for (double length : data.lengths) {
      auto slide = std::make_unique<engine::TSlide>();
      slide->mTimeLength = length;
      slide->mAnimationLength = 1;
      slide->Add(std::make_unique<engine::TLayerBackground>());
      show.Add(std::move(slide));
    }
    settings.DefaultTimeLength = data.defaultTime;
    settings.DefaultAnimationLength = 1;
    done = context.writeProject(show, path, app::ProjectParts{&tracks, &settings, nullptr}, why);
  } else {
    done = context.readProject(show, path, app::ProjectParts{&tracks, &settings, nullptr}, nullptr, why);
    data.lengths.clear();
    for (int i = 0; i < show.Count(); ++i) data.lengths.push_back(show.Get(i)->mTimeLength);
    data.defaultTime = settings.DefaultTimeLength;
  }
  engine::SlideShow = previous;
  if (!done) return ::testing::AssertionFailure() << why;
  return ::testing::AssertionSuccess();
}

// Reads the project until its default slide length is `time` or the limit
// passes.
::testing::AssertionResult waitForSavedDefault(const std::string& path, float time, std::chrono::milliseconds limit,
                                               SavedShow& data) {
  const auto until = std::chrono::steady_clock::now() + limit;
  do {
    if (project(path, data, false) && data.defaultTime == time) return ::testing::AssertionSuccess();
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  return ::testing::AssertionFailure() << "the project's default slide length stayed " << data.defaultTime;
}

TEST(ProjectSettingsX11, TheSlideLengthSetInTheSettingsReachesTheSlidesThatFollowedTheDefault) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  const std::string folder = temporaryFolder() + "/project_settings";
  fs::create_directories(folder);
  const std::string path = folder + "/Lengths.zent";
  SavedShow written{{6, 7, 7}, 7};
  ASSERT_TRUE(project(path, written, true));

  ASSERT_TRUE(program.start({path}));
  ASSERT_TRUE(program.focusWindow("Lengths - Zentavo")) << program.printed();
  ScreenRect cell;
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cell)) << program.controlMap().text();

  ASSERT_TRUE(setSlideLengthInTheSettings(program, "4"));

  ASSERT_TRUE(program.focusWindow("Lengths - Zentavo"));
  ASSERT_TRUE(program.display().key("ctrl+s"));
  SavedShow saved;
  ASSERT_TRUE(waitForSavedDefault(path, 4, program.display().limit(), saved));
  EXPECT_EQ(saved.lengths, (std::vector<double>{3, 4, 4}));
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

}  // namespace
}  // namespace zt::testing
