// The X driver of the x11 tests with the real program and with the
// program's file dialogs: the program started with its own folders is found
// by its caption, focused, listed control by control, grabbed and ended by
// the termination signal; a file dialog is answered by typing as a user does.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/main/control_map.h"
#include "app/main/file_dialogs_qt.h"
#include "app/main/picture_filter.h"
#include "platform/raster/color.h"
#include "platform/ui/qt/dark_style.h"
#include "support/as_a_user.h"
#include "support/control_map_file.h"
#include "support/eventually.h"
#include "support/picture_files.h"
#include "support/x11_application.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

TEST(ProgramX11Driver, FindsFocusesListsAndGrabsTheProgramAndEndsItWithTheTerminationSignal) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  X11Program program;
  // Not a first run, which would open the product's site.
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  // The working area at start, not the start page.
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  ASSERT_TRUE(program.start());
  WindowId window = 0;
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo", &window)) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: MainForm.FormCreate.End"));

  // The window as the window manager has made it (maximized), laid out for
  // that size: the controls are where a person sees them.
  ScreenRect form, panel, timeLine;
  ASSERT_TRUE(program.waitForWindowControl(window, "MainForm", form));
  ASSERT_TRUE(program.waitForControl("PanelPlayer", panel));
  ASSERT_TRUE(program.waitForControl("TimeLine", timeLine));
  EXPECT_EQ(program.controlMap().controls().front().name, "MainForm") << "the focused window comes first";
  EXPECT_TRUE(form.contains(panel.centre()));
  EXPECT_TRUE(form.contains(timeLine.centre()));
  EXPECT_GT(timeLine.y, panel.y) << "the storyboard lies below the preview";
  // The empty storyboard's hint cell, one of the timeline's painted cells.
  ScreenRect hint;
  ASSERT_TRUE(program.waitForControl("TimeLine.AddFrame", hint));
  EXPECT_TRUE(timeLine.contains(hint.centre()));
  EXPECT_GT(hint.width, 0);

  raster::Bitmap32 screen;
  ASSERT_TRUE(program.display().grab(screen));
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  ASSERT_TRUE(X11Driver::savePng(screen, program.dataHome() + "/screen.png"));
  EXPECT_GE(screen.width(), form.x + form.width);
  EXPECT_GE(screen.height(), form.y + form.height);
  // The first page's ready slides are an empty list in the style's colour
  // of lists; the window's own grab shows the same there; the window
  // manager's title bar lies above the window, in another colour.
  ScreenRect pages, collages;
  ASSERT_TRUE(program.waitForControl("PageControl", pages));
  ASSERT_TRUE(program.waitForControl("BrowserCollages", collages));
  EXPECT_TRUE(pages.contains(collages.centre()));
  EXPECT_TRUE(X11Driver::shows(screen, collages.centre(), ui::dark::kBase, 3));
  raster::Bitmap32 own;
  ASSERT_TRUE(program.display().grabWindow(window, own));
  ASSERT_EQ(own.width(), form.width);
  ASSERT_EQ(own.height(), form.height);
  EXPECT_TRUE(X11Driver::shows(own, {collages.centre().x - form.x, collages.centre().y - form.y}, ui::dark::kBase, 3));
  ASSERT_GT(form.y, 2) << "no title bar above the window";
  EXPECT_FALSE(X11Driver::shows(screen, {form.x + form.width / 2, form.y - 3}, ui::dark::kWindow, 3));

  // A click on the fourth of the five tabs shows the Create page's first
  // button.
  // The five tabs share the bar's width, as a person sees them.
  ScreenRect tabs, label;
  const bool spread = eventually([&] {
    for (const ProgramControl& control : program.controlMap().controls()) {
      if (control.name == "PageControlTabs") {
        tabs = control.rect;
        return tabs.width >= pages.width * 9 / 10;
      }
    }
    return false;
  }, program.display().limit());
  ASSERT_TRUE(spread) << tabs.width << " of " << pages.width << "\n" << program.controlMap().text();
  ASSERT_TRUE(program.controlMap().text().find("ButtonSave1 ") == std::string::npos);
  ASSERT_TRUE(program.display().click({tabs.x + pages.width * 7 / 10, tabs.y + tabs.height / 2}));
  ASSERT_TRUE(program.waitForControl("ButtonSave1", label));
  EXPECT_TRUE(pages.contains(label.centre()));

  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
  const std::vector<std::string> log = program.logLines();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.back(), "APPEND");
  EXPECT_EQ(log[log.size() - 2], "I: Application.End");
  EXPECT_NE(std::find(log.begin(), log.end(), "I: Application.CloseRequest"), log.end());
}

// A pad that keeps the mouse events it gets, in its own pixels.
class Pad final : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<std::string> events;
  QPoint pressedAt, releasedAt;
  int moves = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    events.push_back("press");
    pressedAt = event->position().toPoint();
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { events.push_back("double"); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) ++moves;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    events.push_back("release");
    releasedAt = event->position().toPoint();
  }
};

// Windows of this test program, listed in a control map as the program's
// are, and a driver for the user.
class InThisProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
    application = x11Application();
    ASSERT_NE(application, nullptr);
    map = std::make_unique<app::ControlMap>(*application, mapPath);
  }
  QApplication* application = nullptr;
  const std::string mapPath = temporaryFolder() + "/controls.txt";
  std::unique_ptr<app::ControlMap> map;
  const X11Driver display;
  const ControlMapFile controls{mapPath, display.limit()};
};

TEST_F(InThisProgram, TheDriverTypesPressesKeysClicksDoubleClicksAndDragsAsAUser) {
  QWidget window;
  window.setWindowTitle("Driver probe");
  window.setObjectName("ProbeWindow");
  window.setGeometry(60, 60, 500, 300);
  auto* field = new QLineEdit(&window);
  field->setObjectName("Field");
  field->setGeometry(10, 10, 300, 30);
  auto* pad = new Pad(&window);
  pad->setObjectName("Pad");
  pad->setGeometry(10, 60, 400, 200);
  window.show();

  ScreenRect padRect;
  const ::testing::AssertionResult done = asAUser(*application, [&]() -> ::testing::AssertionResult {
    WindowId id = 0;
    ScreenRect fieldRect;
    if (auto r = display.waitForWindow("Driver probe", id, ::getpid()); !r) return r;
    if (auto r = display.focus(id); !r) return r;
    if (auto r = controls.waitForControl("Field", fieldRect); !r) return r;
    if (auto r = controls.waitForControl("Pad", padRect); !r) return r;
    if (auto r = display.click(fieldRect.centre()); !r) return r;
    if (auto r = display.type("draft"); !r) return r;
    if (auto r = display.key("ctrl+a"); !r) return r;
    if (display.type("Фото")) return ::testing::AssertionFailure() << "text that is not ASCII was typed";
    if (auto r = display.type("/tmp/Photo 1 (copy).jpg"); !r) return r;
    if (auto r = display.doubleClick(padRect.centre()); !r) return r;
    return display.drag({padRect.x + 20, padRect.y + 20}, {padRect.x + 220, padRect.y + 120}, 5);
  });
  ASSERT_TRUE(done);
  const std::vector<std::string> clicks = {"press", "release", "double", "release", "press", "release"};
  EXPECT_TRUE(untilShown([&] { return pad->events.size() >= clicks.size(); })) << pad->events.size();
  EXPECT_EQ(field->text().toStdString(), "/tmp/Photo 1 (copy).jpg");
  EXPECT_TRUE(window.isActiveWindow());
  EXPECT_EQ(pad->events, clicks);
  // The drag went from (20, 20) to (220, 120) device pixels in steps.
  const double ratio = pad->devicePixelRatioF();
  EXPECT_NEAR(pad->pressedAt.x() * ratio, 20, 2);
  EXPECT_NEAR(pad->pressedAt.y() * ratio, 20, 2);
  EXPECT_NEAR(pad->releasedAt.x() * ratio, 220, 2);
  EXPECT_NEAR(pad->releasedAt.y() * ratio, 120, 2);
  EXPECT_GE(pad->moves, 1);
}

TEST_F(InThisProgram, AFileDialogIsAnsweredByTypingTheFilesAsAUserDoes) {
  const std::vector<std::string> photos = {pictureFile("one.jpg", 64, 48, 0xFFE61E28u),
                                           pictureFile("two.png", 64, 48, 0xFF14C83Cu),
                                           pictureFile("three.jpg", 64, 48, 0xFF1E50E6u)};
  for (const std::string& photo : photos) ASSERT_FALSE(photo.empty());

  std::vector<std::string> chosen;
  // The dialog runs on this thread: the user starts when it is up.
  QTimer::singleShot(0, application, [&] {
    auto dialogs = app::makeQtFileDialogs();
    // It opens somewhere else than the photos' folder.
    chosen = dialogs->openFiles({nullptr, "Добавить фотографии", app::pictureOpenFilter(), "/"});
  });
  const ::testing::AssertionResult answered = asAUser(*application, [&] {
    return answerFileDialog(display, controls, ::getpid(), "Добавить фотографии", quotedFileList(photos));
  });
  EXPECT_TRUE(answered);
  EXPECT_EQ(chosen, photos);
}

TEST_F(InThisProgram, AUserWhoseStepsFailLeavesNoDialogHoldingTheTest) {
  int shown = -1;
  // A dialog runs its own event loop on this thread, which the user's steps
  // were to end and did not.
  QTimer::singleShot(0, application, [&] {
    QDialog dialog;
    dialog.setWindowTitle("Unanswered");
    shown = dialog.exec();
  });
  const ::testing::AssertionResult answered = asAUser(*application, [&]() -> ::testing::AssertionResult {
    WindowId id = 0;
    if (auto r = display.waitForWindow("Unanswered", id, ::getpid()); !r) return r;
    return ::testing::AssertionFailure() << "the user did not answer";
  });
  EXPECT_FALSE(answered);
  EXPECT_EQ(std::string(answered.message()), "the user did not answer");
  EXPECT_EQ(shown, QDialog::Rejected);
}

}  // namespace
}  // namespace zt::testing
