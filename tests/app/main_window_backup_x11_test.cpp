// The real program driven through the X display as a user drives it: work
// left unsaved by a crash (the per-user backup of a two-slide project) is
// offered at the next start and Enter loads it; a slide copied and pasted on
// the timeline; saved as Demo.zent through the notice and the save dialog;
// closed and started again, the File menu's recent projects hold
// "1. Demo.zent", which opens the three slides. The end of a session writes
// a modified project to its backup and waits for no answer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/main/app_context.h"
#include "app/project/project_documents.h"
#include "controls/model/track_list.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/raster/bitmap32.h"
#include "support/control_map_file.h"
#include "support/picture_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

namespace fs = std::filesystem;

// The File menu's item on the menu bar.
constexpr char kFileMenuItem[] = "MainMenu.MenuFile";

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

// The first control listed whose name ends with the suffix.
::testing::AssertionResult waitForControlEndingWith(X11Program& program, const std::string& suffix,
                                                   ScreenRect& rect) {
  const auto until = std::chrono::steady_clock::now() + program.display().limit();
  do {
    for (const ProgramControl& control : program.controlMap().controls()) {
      const std::string& n = control.name;
      if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
        rect = control.rect;
        return ::testing::AssertionSuccess();
      }
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  return ::testing::AssertionFailure() << "no control ending with " << suffix << ":\n" << program.controlMap().text();
}

// Opens recent project k through the File menu's "Недавние проекты" with the
// mouse, as a user does.
::testing::AssertionResult openRecentProject(X11Program& program, int k) {
  ScreenRect rect;
  if (auto found = program.waitForControl(kFileMenuItem, rect); !found) return found;
  if (auto clicked = program.display().click(rect.centre()); !clicked) return clicked;
  if (auto found = waitForControlEndingWith(program, ".ItemRecentProjects", rect); !found) return found;
  if (auto clicked = program.display().click(rect.centre()); !clicked) return clicked;
  std::string item = "ItemRecentProjects.ItemRecentProject";
  item += std::to_string(k);
  if (auto found = program.waitForControl(item, rect); !found) return found;
  return program.display().click(rect.centre());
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

  // The second slide copied and pasted behind itself on the timeline.
  ASSERT_TRUE(program.display().click(cells[1].centre()));
  ASSERT_TRUE(program.display().key("ctrl+c"));
  ASSERT_TRUE(program.display().key("ctrl+v"));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cells[2])) << program.controlMap().text();
  EXPECT_EQ(cellCount(program), 3);

  // Saved as Demo.zent: the notice of the first save, then the dialog; the
  // backup goes with the save.
  const std::string folder = temporaryFolder() + "/main_window";
  fs::create_directories(folder);
  const std::string project = folder + "/Demo.zent";
  fs::remove(project);
  ASSERT_TRUE(program.display().key("ctrl+s"));
  ASSERT_TRUE(program.focusWindow("Сохранение проекта"));
  ASSERT_TRUE(program.display().key("Return"));
  ASSERT_TRUE(program.answerFileDialog("Сохранить проект", project));
  ASSERT_TRUE(program.focusWindow("Demo - Zentavo")) << "the caption names the saved project";
  EXPECT_TRUE(fs::exists(project));
  EXPECT_FALSE(fs::exists(backup));

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();

  // Started again: nothing to restore; the recent list opens the project.
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END")) << program.printed();
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  EXPECT_EQ(cellCount(program), 0);
  ASSERT_TRUE(openRecentProject(program, 1));
  ASSERT_TRUE(program.focusWindow("Demo - Zentavo"));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cells[2])) << program.controlMap().text();
  EXPECT_EQ(cellCount(program), 3);
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB"); keep != nullptr && *keep != '\0') {
    EXPECT_TRUE(X11Driver::savePng(screen, keep));
  }
  ASSERT_TRUE(program.terminate());
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

// The file's bytes.
std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sends the termination signal and waits for the end: status 0 within two
// seconds.
void terminateAtOnce(X11Program& program) {
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2)) << program.printed();
}

// The end of a session asks nobody: a modified project is written to its
// backup and the program ends at once; with the backup question up it ends
// at once too, the question unanswered; the next start offers the backup.
// The project's own file is never written.
TEST(MainWindowX11, TheEndOfASessionKeepsTheWorkInTheBackupAndWaitsForNoAnswer) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  const std::string folder = temporaryFolder() + "/session_end";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string project = folder + "/Demo.zent", backup = folder + "/Demo.backup";
  ASSERT_TRUE(writeProject(project, 3));
  const std::string saved = bytesOf(project);

  // Modified (a slide copied and pasted), then the session ends.
  ASSERT_TRUE(program.start({project}));
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END")) << program.printed();
  ASSERT_TRUE(program.focusWindow("Demo - Zentavo"));
  ScreenRect cell;
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cell)) << program.controlMap().text();
  ASSERT_TRUE(program.display().click(cell.centre()));
  ASSERT_TRUE(program.display().key("ctrl+c"));
  ASSERT_TRUE(program.display().key("ctrl+v"));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame3", cell)) << program.controlMap().text();
  terminateAtOnce(program);
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(bytesOf(project), saved);

  // Opened again: the backup question is up when the session ends.
  ASSERT_TRUE(program.start({project}));
  ASSERT_TRUE(program.waitForLogLine("I: ActionsProject.LoadProject " + project)) << program.printed();
  ASSERT_TRUE(program.waitForControl("qt_msgbox_label", cell)) << program.controlMap().text();
  terminateAtOnce(program);
  EXPECT_TRUE(fs::exists(backup)) << "the question was not answered for the user";
  EXPECT_EQ(bytesOf(project), saved);

  // Started on its own, the program offers the backup; Enter loads it.
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.FoundBackup")) << program.printed();
  ASSERT_TRUE(enterInMessageBox(program));
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ASSERT_TRUE(program.focusWindow("Demo - Zentavo"));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame3", cell)) << program.controlMap().text();
  EXPECT_EQ(cellCount(program), 4);
  EXPECT_EQ(bytesOf(project), saved);
  terminateAtOnce(program);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zt::testing
