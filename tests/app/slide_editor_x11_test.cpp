// The slide editor in the real program with real X input: a project of one
// dark slide with a light rectangle is opened; a double click on the main
// preview opens the editor, the rectangle is dragged 120 px to the right on
// the editor's panel, a double click on the key-frame strip adds a key
// frame, and the slide is saved: the main preview shows it moved right by the
// same share of the picture. A second round drags it back left and closes
// with "Отмена" and "Нет": the rectangle stays where the first round left
// it, and the program has no thread besides those it had before the editor
// opened again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/layers/layer_adding.h"
#include "engine/layers/show_settings.h"
#include "engine/document/project_document.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/background_data.h"
#include "platform/raster/bitmap32.h"
#include "support/picture_files.h"
#include "editor_x11_panel.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

// How far from the selecting click a drag's press lands: beyond the
// distance within which two presses make a double click.
constexpr int kGripOffset = 16;

// The show's aspect (16:9) letter-boxed into a panel: the picture's width.
int pictureWidth(const ScreenRect& panel) { return std::min(panel.width, panel.height * 16 / 9); }

// The names of the program's threads, sorted.
std::vector<std::string> threadNames(pid_t pid) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // The sound output's device thread opens with the first pause of the
    // main preview, whoever asked for it: it is not the editor's.
    if (std::getline(comm, name) && name.find('$') == std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

::testing::AssertionResult waitForThreads(const X11Driver& display, pid_t pid, const std::vector<std::string>& expected) {
  const auto until = std::chrono::steady_clock::now() + display.limit();
  std::vector<std::string> now;
  do {
    now = threadNames(pid);
    // Threads of before may have ended since (a thread pool's idle workers
    // expire); none the editor started may be left.
    if (std::includes(expected.begin(), expected.end(), now.begin(), now.end()))
      return ::testing::AssertionSuccess();
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  std::string text = "threads now: ";
  for (const auto& name : now) text += name + " ";
  text += "; before: ";
  for (const auto& name : expected) text += name + " ";
  return ::testing::AssertionFailure() << text;
}

TEST(SlideEditorX11, ADraggedAndSavedLayerMovesInThePreviewAndCancelKeepsIt) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  std::string project;
  ScreenRect main;
  ASSERT_TRUE(startOnLightRectangle(program, "slide_editor", project, main));
  X11Driver& display = program.display();

  std::pair<int, int> before;
  ASSERT_TRUE(waitForRun(display, main, [&](std::pair<int, int> r) {
    return r.first > main.x + main.width / 4 && r.second < main.x + main.width * 3 / 4;
  }, before)) << "the rectangle in the middle of the preview";

  // ---- round 1: drag right, Save.
  ScreenRect panel;
  ASSERT_TRUE(openEditor(program, main, panel));
  std::pair<int, int> shown;
  ASSERT_TRUE(waitForRun(display, panel, [](std::pair<int, int>) { return true; }, shown))
      << "the editor shows the slide";
  const ScreenPoint centre{(shown.first + shown.second) / 2, panel.y + panel.height / 2};
  // A click selects the layer; the drag then moves it. The drag's press
  // lands away from the click, as a person's does: a second press at the
  // same spot soon after the first is a double click, not a drag.
  ASSERT_TRUE(display.click(centre));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - SelectedLayer 1"));
  const ScreenPoint grip{centre.x - kGripOffset, centre.y};
  ASSERT_TRUE(display.drag(grip, {grip.x + 120, grip.y}, 24));
  std::pair<int, int> dragged;
  ASSERT_TRUE(waitForRun(display, panel, [&](std::pair<int, int> r) { return std::abs(r.first - (shown.first + 120)) <= 4; },
                         dragged))
      << "the editor's panel follows the drag; the layer was shown from " << shown.first << " to " << shown.second;

  // A double click on the strip, off its marks, adds a key frame there.
  ScreenRect strip;
  ASSERT_TRUE(program.waitForControl("KeyFrameBrowser", strip));
  ASSERT_TRUE(display.doubleClick({strip.x + strip.width * 3 / 5, strip.y + 16}));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - AddKeyFrame 2"));
  if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB"); keep != nullptr && *keep != '\0') {
    raster::Bitmap32 editorScreen;
    if (display.grab(editorScreen)) (void)X11Driver::savePng(editorScreen, std::string(keep) + ".editor.png");
  }

  ScreenRect save;
  ASSERT_TRUE(program.waitForControl("ButtonSave", save));
  ASSERT_TRUE(display.click(save.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor.SaveEnd"));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - FormHideEnd"));
  ASSERT_TRUE(program.focusWindow("show - Zentavo"));
  const double share = 120.0 * pictureWidth(main) / pictureWidth(panel);
  std::pair<int, int> after;
  EXPECT_TRUE(waitForRun(display, main, [&](std::pair<int, int> r) {
    return std::abs(r.first - before.first - share) <= 4 && std::abs(r.second - before.second - share) <= 4;
  }, after)) << "moved right by " << share << " px in the main preview";

  // The sound device opens with the first use of a player, which the
  // editor's opening makes; its threads are the program's from then on, so
  // the second round is the one measured.
  const std::vector<std::string> threads = threadNames(program.pid());

  // ---- round 2: drag left, Cancel, No.
  ASSERT_TRUE(display.doubleClick({(after.first + after.second) / 2, main.y + main.height / 2}));
  ASSERT_TRUE(program.focusWindow("Редактор слайда"));
  ASSERT_TRUE(waitForEditorPanel(program, main, panel));
  ASSERT_TRUE(waitForRun(display, panel, [&](std::pair<int, int> r) { return std::abs(r.first - dragged.first) <= 4; },
                         shown))
      << "the editor opens on the saved slide";
  const ScreenPoint moved{(shown.first + shown.second) / 2, panel.y + panel.height / 2};
  ASSERT_TRUE(display.click(moved));
  const ScreenPoint movedGrip{moved.x + kGripOffset, moved.y};
  ASSERT_TRUE(display.drag(movedGrip, {movedGrip.x - 120, movedGrip.y}, 24));
  ASSERT_TRUE(waitForRun(display, panel, [&](std::pair<int, int> r) { return r.first < shown.first - 100; }, dragged));
  ScreenRect cancel;
  ASSERT_TRUE(program.waitForControl("ButtonCancel", cancel));
  ASSERT_TRUE(display.click(cancel.centre()));
  ScreenRect no;
  ASSERT_TRUE(program.waitForControl("MessageButtonNo", no)) << program.controlMap().text();
  ASSERT_TRUE(display.click(no.centre()));
  ASSERT_TRUE(program.waitForNoControl("ButtonCancel"));
  ASSERT_TRUE(program.focusWindow("show - Zentavo"));
  std::pair<int, int> kept;
  EXPECT_TRUE(waitForRun(display, main, [&](std::pair<int, int> r) { return std::abs(r.first - after.first) <= 2; }, kept))
      << "the rectangle stays where the first round left it";
  EXPECT_TRUE(waitForThreads(display, program.pid(), threads));

  // The saved edit left the project changed: the end of the session asks
  // nothing and keeps it in the backup.
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(project).parent_path() / "show.backup"));
}

}  // namespace
}  // namespace zt::testing
