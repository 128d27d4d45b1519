// The slide editor's value controls in the real program with real X input:
// a project of one dark slide with a light rectangle is opened, the editor
// goes into camera mode, the camera's zoom track bar is dragged to the right
// and the preview comes closer (the rectangle grows), a zoom typed into its
// spin edit takes the camera away (it shrinks), the lesson panel is closed
// and the slide saved. After a restart the lesson panel stays closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "editor_x11_panel.h"
#include "support/saved_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

int runWidth(const std::pair<int, int>& run) { return run.second - run.first + 1; }

::testing::AssertionResult clickNamed(X11Program& program, const std::string& name) {
  ScreenRect rect;
  if (auto found = program.waitForControl(name, rect); !found) return found << "\n" << program.controlMap().text();
  return program.display().click(rect.centre());
}

// Saves the editor and waits until the main window has the focus again.
::testing::AssertionResult saveAndClose(X11Program& program, const std::string& title) {
  if (auto r = clickNamed(program, "ButtonSave"); !r) return r;
  if (auto r = program.waitForLogLine("I: DlgEditor.SaveEnd"); !r) return r;
  if (auto r = program.waitForLogLine("I: DlgEditor - FormHideEnd"); !r) return r;
  return program.focusWindow(title + " - Zentavo");
}

// Ends the session (the termination signal): nothing is asked, and a
// changed project is kept in its automatic backup beside it, its own file
// left as it was.
::testing::AssertionResult endSession(X11Program& program, const std::string& project, bool changed) {
  const std::string before = readWhole(project);
  if (auto r = program.terminate(); !r) return r;
  int status = -1;
  if (auto r = program.waitForExit(status); !r) return r;
  if (status != 0) return ::testing::AssertionFailure() << "exit status " << status << "\n" << program.printed();
  if (readWhole(project) != before) return ::testing::AssertionFailure() << "the project file was written";
  const auto backup = std::filesystem::path(project).parent_path() / "show.backup";
  if (changed && !std::filesystem::exists(backup)) return ::testing::AssertionFailure() << "no backup " << backup;
  return ::testing::AssertionSuccess();
}

TEST(EditorWhole, ZoomTrackBarAndTypedZoomMoveThePreviewAndAClosedLessonPanelStaysClosed) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  std::string project;
  ScreenRect main;
  ASSERT_TRUE(startOnLightRectangle(program, "editor_whole", project, main));
  X11Driver& display = program.display();
  ScreenRect panel;
  ASSERT_TRUE(openEditor(program, main, panel));
  std::pair<int, int> shown;
  ASSERT_TRUE(waitForRun(display, panel, [](std::pair<int, int>) { return true; }, shown)) << "the editor shows the slide";
  ScreenRect lesson;
  ASSERT_TRUE(program.waitForControl("PanelLesson", lesson)) << "the lesson panel is there at first";

  // Camera mode: the camera's track bars and edits.
  ASSERT_TRUE(clickNamed(program, "ButtonCamera"));
  ScreenRect zoom;
  ASSERT_TRUE(program.waitForControl("TrackBarCameraScaleZ", zoom)) << program.controlMap().text();
  // Its handle stands in the middle (no zoom); dragged to the right end the
  // camera comes closer.
  const ScreenPoint handle = zoom.centre();
  ASSERT_TRUE(display.drag(handle, {zoom.x + zoom.width - 3, handle.y}, 16));
  std::pair<int, int> closer;
  ASSERT_TRUE(waitForRun(display, panel, [&](std::pair<int, int> r) { return runWidth(r) > runWidth(shown) * 9 / 8; },
                         closer))
      << "the rectangle grows from " << runWidth(shown) << " px";

  // A zoom typed into its spin edit: -30 % takes the camera away.
  ScreenRect zoomEdit;
  ASSERT_TRUE(program.waitForControl("EditCameraScaleZ", zoomEdit));
  ASSERT_TRUE(display.click({zoomEdit.x + 12, zoomEdit.y + zoomEdit.height / 2}));
  ASSERT_TRUE(display.key("ctrl+a"));
  ASSERT_TRUE(display.type("-30"));
  std::pair<int, int> away;
  ASSERT_TRUE(waitForRun(display, panel, [&](std::pair<int, int> r) { return runWidth(r) < runWidth(shown) * 9 / 10; },
                         away))
      << "the rectangle shrinks below " << runWidth(shown) << " px, from " << runWidth(closer);

  // Back to the layers: the page "Слайд" with the lesson panel, closed for good.
  ASSERT_TRUE(clickNamed(program, "ButtonCamera"));
  ASSERT_TRUE(clickNamed(program, "ButtonCloseLesson"));
  ASSERT_TRUE(program.waitForNoControl("PanelLesson"));
  ASSERT_TRUE(saveAndClose(program, "show"));
  ASSERT_TRUE(endSession(program, project, true));

  // ---- after a restart on the project: the backup the session's end kept
  // is offered, and Enter takes it.
  ASSERT_TRUE(program.start({project}));
  ScreenRect question;
  ASSERT_TRUE(program.waitForControl("qt_msgbox_label", question)) << program.controlMap().text();
  WindowId box = 0;
  ASSERT_TRUE(display.windowAt(question.centre(), box));
  ASSERT_TRUE(display.focus(box));
  ASSERT_TRUE(display.key("Return"));
  ASSERT_TRUE(program.waitForNoControl("qt_msgbox_label"));
  ASSERT_TRUE(program.focusWindow("show - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ASSERT_TRUE(program.waitForControl("PanelPlayer", main)) << program.controlMap().text();
  ASSERT_TRUE(openEditor(program, main, panel));
  ScreenRect layers;
  ASSERT_TRUE(program.waitForControl("ListBoxLayers", layers)) << "the page \"Слайд\" is shown";
  ASSERT_TRUE(program.waitForControl("ButtonSave", layers));
  for (const ProgramControl& control : program.controlMap().controls()) {
    EXPECT_NE(control.name, "PanelLesson") << "the lesson panel stays closed";
  }
  ASSERT_TRUE(clickNamed(program, "ButtonCancel"));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - FormHideEnd"));
  ASSERT_TRUE(program.focusWindow("show - Zentavo"));
  ASSERT_TRUE(endSession(program, project, false));
}

}  // namespace
}  // namespace zt::testing
