// The list of named controls the program writes for tests that drive it from
// outside: what it lists, where, the timeline's cells, and a file that
// follows the windows as they change.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/main/control_map.h"
#include "controls/widgets/storyboard_skin.h"
#include "controls/widgets/timeline.h"
#include "platform/ui/qt/qt_timers.h"
#include "support/offscreen_application.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

// Checks the text that ControlMap gives for the windows of this process, both as describe()
// returns it and as a live ControlMap object writes it to a file. The tests build small windows
// with fixed geometry, show them, and let processUntil run the event loop until the state they
// need is there; only then do they read the map. Expected lines come from rectLine, with positions
// taken through mapToGlobal, and are looked up by hasLine for a whole line or by lineOf for a
// name. The last test covers how the environment variable decides whether a map is made at all.
bool hasLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l == line) return true;
  }
  return false;
}

// The first line for a name, or an empty string when the name isn't listed. The space added to the
// name keeps "TimeLine.Frame1" from matching "TimeLine.Frame10". Being the first match matters
// where two controls share a name.
std::string lineOf(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind(name + " ", 0) == 0) return l;
  }
  return {};
}

// One line of the map: name, left, top, width, height, with single spaces. A 7 by 8 control at
// (305, 156) named Inner gives "Inner 305 156 7 8".
std::string rectLine(const std::string& name, QPoint topLeft, QSize size) {
  return name + " " + std::to_string(topLeft.x()) + " " + std::to_string(topLeft.y()) + " " +
         std::to_string(size.width()) + " " + std::to_string(size.height());
}

// Processes events until the condition holds or the limit runs out.
bool processUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    // The 20 ms bound one pass, so the condition and the time limit are looked at again even while
    // events keep coming.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A file that can't be opened reads as empty, so a caller polling before the first write just sees
// no lines and goes on waiting.
std::string contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ControlMapTest : public ::testing::Test {
 protected:
  // Qt needs the application object before the first widget is constructed.
  void SetUp() override { zt::testing::offscreenApplication(); }
};

TEST_F(ControlMapTest, ListsVisibleNamedWidgetsInScreenPixels) {
  QWidget window;
  window.setObjectName("ProbeWindow");
  window.setGeometry(100, 50, 400, 300);
  auto* button = new QPushButton("a", &window);
  button->setObjectName("ButtonA");
  button->setGeometry(10, 20, 80, 30);
  auto* panel = new QWidget(&window);  // unnamed: left out, its named child is listed
  panel->setGeometry(200, 100, 100, 100);
  auto* inner = new QWidget(panel);
  inner->setObjectName("Inner");
  // Relative to the panel at (200, 100), so inside the window this is (205, 106), the point
  // expected below.
  inner->setGeometry(5, 6, 7, 8);
  auto* hidden = new QWidget(&window);
  hidden->setObjectName("Hidden");
  // A child hidden explicitly stays hidden when its parent is shown, so the window's show()
  // doesn't bring it back.
  hidden->hide();
  window.show();
  ASSERT_TRUE(processUntil([&] { return window.isVisible(); }));

  const std::string map = ControlMap::describe();
  EXPECT_TRUE(hasLine(map, rectLine("ProbeWindow", window.mapToGlobal(QPoint(0, 0)), {400, 300}))) << map;
  EXPECT_TRUE(hasLine(map, rectLine("ButtonA", window.mapToGlobal(QPoint(10, 20)), {80, 30}))) << map;
  EXPECT_TRUE(hasLine(map, rectLine("Inner", window.mapToGlobal(QPoint(205, 106)), {7, 8}))) << map;
  EXPECT_EQ(lineOf(map, "Hidden"), "");
  EXPECT_LT(map.find("ProbeWindow "), map.find("ButtonA ")) << "a window comes before its controls";
}

// Both buttons are named ButtonSave, and lineOf takes the first match, so its result tells which
// window was listed first.
TEST_F(ControlMapTest, AModalDialogsControlsComeBeforeTheSameNamesOfTheWindowsBehindIt) {
  QWidget owner;
  owner.setObjectName("OwnerWindow");
  owner.setGeometry(100, 100, 400, 300);
  auto* ownerSave = new QPushButton("s", &owner);
  ownerSave->setObjectName("ButtonSave");
  ownerSave->setGeometry(10, 10, 80, 30);
  owner.show();
  owner.activateWindow();
  QDialog dialog(&owner);
  dialog.setObjectName("ModalDialog");
  dialog.setGeometry(300, 250, 200, 100);
  auto* dialogSave = new QPushButton("s", &dialog);
  dialogSave->setObjectName("ButtonSave");
  dialogSave->setGeometry(20, 30, 60, 25);
  // Modality has to be set before show(); Qt doesn't apply a change to a window already visible.
  dialog.setModal(true);
  dialog.show();
  ASSERT_TRUE(processUntil([&] { return dialog.isVisible() && QApplication::activeModalWidget() == &dialog; }));
  // The owner may still be the active window: the dialog takes the input.
  owner.activateWindow();
  QCoreApplication::processEvents();

  const std::string map = ControlMap::describe();
  EXPECT_EQ(lineOf(map, "ButtonSave"), rectLine("ButtonSave", dialog.mapToGlobal(QPoint(20, 30)), {60, 25})) << map;
  // The dialog still exists but is no longer visible, so the name must now lead to the owner's
  // button.
  dialog.hide();
  ASSERT_TRUE(processUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
  owner.activateWindow();
  ASSERT_TRUE(processUntil([&] { return QApplication::activeWindow() == &owner; }));
  EXPECT_EQ(lineOf(ControlMap::describe(), "ButtonSave"),
            rectLine("ButtonSave", owner.mapToGlobal(QPoint(10, 10)), {80, 30}));
}

TEST_F(ControlMapTest, ATimeLineAddsItsPaintedCells) {
  ui::QtTimerFactory timers;
  ui::SteadyTickClock clock;
  QWidget window;
  window.setGeometry(40, 30, 900, 200);
  // Declared after its parent window, so it is destroyed first and leaves the parent's children
  // before the parent deletes them.
  controls::TTimeLine timeLine(timers, clock, &window);
  timeLine.setObjectName("TimeLine");
  timeLine.setGeometry(0, 20, 900, 170);
  controls::TTimeLineCore& core = timeLine.core();
  controls::applyStoryBoardSkin(core, 1);
  for (int i = 0; i < 3; ++i) core.AddFrame(std::make_unique<controls::TFrame>(&core.FrameList()));
  window.show();
  timeLine.update();
  // The loop below walks CurrentFrames; with an empty list it would pass without checking a cell.
  ASSERT_TRUE(processUntil([&] { return core.CurrentFrames.size() == 3u; })) << core.CurrentFrames.size();

  const std::string map = ControlMap::describe();
  int previousX = -1;
  for (const controls::TFrameImageInfo& cell : core.CurrentFrames) {
    const std::string name = "TimeLine.Frame" + std::to_string(cell.Index);
    const raster::IntRect& r = cell.FrameRect;
    EXPECT_TRUE(hasLine(map, rectLine(name, timeLine.mapToGlobal(QPoint(r.left, r.top)), {r.width(), r.height()})))
        << name << "\n" << map;
    // Cutting off the name leaves the four numbers, of which the first is the screen x.
    std::istringstream fields(lineOf(map, name).substr(name.size()));
    int x = 0;
    fields >> x;
    EXPECT_GT(x, previousX) << "cells go left to right";
    previousX = x;
    EXPECT_NE(lineOf(map, "TimeLine.Effect" + std::to_string(cell.Index)), "");
  }
  // Three frames were added, with indexes 0 to 2, so a fourth cell must not appear.
  EXPECT_EQ(lineOf(map, "TimeLine.Frame3"), "");
}

TEST_F(ControlMapTest, MenusAddTheirItemsByNameWhereTheyAreDrawn) {
  QMainWindow window;
  window.setGeometry(60, 40, 500, 300);
  window.menuBar()->setObjectName("MainMenu");
  QMenu* file = window.menuBar()->addMenu("Файл");
  file->setObjectName("MenuFile");
  file->menuAction()->setObjectName("MenuFile");
  file->addAction("Открыть")->setObjectName("ItemOpen");
  file->addSeparator()->setObjectName("Sep1");
  file->addAction("unnamed");
  QAction* hidden = file->addAction("Скрытый");
  hidden->setObjectName("ItemHidden");
  hidden->setVisible(false);
  QMenu* recent = file->addMenu("Недавние проекты");
  // Only the submenu gets a name; its menuAction() stays unnamed, and the item is expected under
  // the menu's name.
  recent->setObjectName("ItemRecentProjects");
  window.show();
  ASSERT_TRUE(processUntil([&] { return window.isVisible(); }));
  // actionGeometry is relative to the menu bar, hence the mapToGlobal below.
  const QRect barItem = window.menuBar()->actionGeometry(file->menuAction());
  EXPECT_TRUE(hasLine(ControlMap::describe(),
                      rectLine("MainMenu.MenuFile", window.menuBar()->mapToGlobal(barItem.topLeft()), barItem.size())));

  // popup() returns at once, unlike exec(), so the test can go on and read the map while the menu
  // is open.
  file->popup(QPoint(200, 200));
  ASSERT_TRUE(processUntil([&] { return file->isVisible(); }));
  const std::string map = ControlMap::describe();
  for (QAction* item : {file->actions()[0], recent->menuAction()}) {
    const QRect r = file->actionGeometry(item);
    const std::string name = "MenuFile." + (item->objectName().isEmpty() ? recent->objectName() : item->objectName()).toStdString();
    EXPECT_TRUE(hasLine(map, rectLine(name, file->mapToGlobal(r.topLeft()), r.size()))) << map;
  }
  EXPECT_EQ(lineOf(map, "MenuFile.ItemHidden"), "");
  EXPECT_EQ(lineOf(map, "MenuFile.Sep1"), "");
  file->hide();
}

TEST_F(ControlMapTest, TheFileFollowsWindowsShownMovedAndHidden) {
  const std::string path = zt::testing::temporaryFolder() + "/controls.txt";
  QApplication* application = qApp;
  ControlMap map(*application, path);
  QWidget window;
  window.setObjectName("FollowedWindow");
  window.setGeometry(10, 10, 200, 100);
  auto* button = new QPushButton("b", &window);
  button->setObjectName("FollowedButton");
  button->setGeometry(0, 0, 50, 20);
  window.show();
  ASSERT_TRUE(processUntil([&] { return lineOf(contents(path), "FollowedButton") != ""; })) << contents(path);

  button->move(30, 40);
  const std::string moved = rectLine("FollowedButton", window.mapToGlobal(QPoint(30, 40)), {50, 20});
  EXPECT_TRUE(processUntil([&] { return hasLine(contents(path), moved); })) << contents(path);

  button->hide();
  EXPECT_TRUE(processUntil([&] { return lineOf(contents(path), "FollowedButton") == ""; })) << contents(path);
  // An empty file would also have no button line; the window's line shows that only the button has
  // gone.
  EXPECT_NE(lineOf(contents(path), "FollowedWindow"), "");
}

// The environment belongs to the whole process, so the variable is cleared first and again at the
// end, to keep it from reaching other tests.
TEST_F(ControlMapTest, IsMadeOnlyWhenTheVariableNamesAFile) {
  QApplication* application = qApp;
  ::unsetenv(kControlMapVariable);
  EXPECT_EQ(ControlMap::fromEnvironment(*application), nullptr);
  ::setenv(kControlMapVariable, "", 1);
  // A variable set to an empty string counts the same as one not set.
  EXPECT_EQ(ControlMap::fromEnvironment(*application), nullptr);
  ::setenv(kControlMapVariable, (zt::testing::temporaryFolder() + "/map.txt").c_str(), 1);
  EXPECT_NE(ControlMap::fromEnvironment(*application), nullptr);
  ::unsetenv(kControlMapVariable);
}

}  // namespace
}  // namespace zt::app
