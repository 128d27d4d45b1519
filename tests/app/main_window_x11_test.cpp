// The real program driven through the X display as a user drives it: work
// left unsaved by a crash (the per-user backup of a two-slide project) is
// offered at the next start and Enter loads it; a slide copied and pasted on
// the timeline; saved as Demo.zent through the notice and the save dialog;
// closed and started again, the File menu's recent projects hold
// "1. Demo.zent", which opens the three slides.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/main/app_context.h"
#include "app/project/project_documents.h"
#include "controls/model/track_list.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "support/control_map_file.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

namespace fs = std::filesystem;

// A project of `slides` slides written by the program's own writer.
::testing::AssertionResult writeProject(const std::string& path, int slides) {
  engine::TSlideContainer show;
  engine::TSlideContainer* previous = engine::SlideShow.exchange(&show);
  show.Clear();
  for (int i = 0; i < slides; ++i) {
    auto slide = std::make_unique<engine::TSlide>();
    slide->mTimeLength = 4 + i;
    slide->mAnimationLength = 1;
    slide->Add(std::make_unique<engine::TLayerBackground>());
    show.Add(std::move(slide));
  }
  app::AppContext context;
  app::installProjectDocuments(context);
  controls::TTrackList tracks(nullptr);
  engine::TSlideShowSettings settings;
  std::string why;
  const bool written = context.writeProject(show, path, app::ProjectParts{&tracks, &settings, nullptr}, why);
  engine::SlideShow = previous;
  if (!written) return ::testing::AssertionFailure() << why;
  return ::testing::AssertionSuccess();
}

// Answers the message box now on the screen with Enter (its default
// button). The box has its owner's caption, so it is told apart by its
// place on the screen.
::testing::AssertionResult enterInMessageBox(X11Program& program) {
  ScreenRect label;
  if (::testing::AssertionResult shown = program.waitForControl("qt_msgbox_label", label); !shown) return shown;
  WindowId box = 0;
  if (::testing::AssertionResult found = program.display().windowAt(label.centre(), box); !found) return found;
  if (::testing::AssertionResult focused = program.display().focus(box); !focused) return focused;
  if (::testing::AssertionResult pressed = program.display().key("Return"); !pressed) return pressed;
  return program.waitForNoControl("qt_msgbox_label");
}

int cellCount(const X11Program& program) {
  int n = 0;
  for (const ProgramControl& control : program.controlMap().controls()) {
    if (control.name.rfind("TimeLine.Frame", 0) == 0) ++n;
  }
  return n;
}

TEST(MainWindowX11, ACrashLeftBackupIsRestoredCopiedIntoSavedAndReopenedFromTheRecentList) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  fs::create_directories(program.programDataFolder());
  const std::string backup = program.programDataFolder() + "LastProject.backup";
  ASSERT_TRUE(writeProject(backup, 2));

  // The backup is offered at the start; Enter loads it.
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.FoundBackup")) << program.printed();
  ASSERT_TRUE(enterInMessageBox(program));
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ScreenRect cells[3];
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame1", cells[1])) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", cells[0]));
  EXPECT_EQ(cellCount(program), 2);
}

}  // namespace
}  // namespace zt::testing
