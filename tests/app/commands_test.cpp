// The command registry: items made from tables, found by name, put into
// their menus, reachable by shortcut anywhere in the window, and a handler
// that throws reported instead of escaping into Qt.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

#include <QPlainTextEdit>
#include <QPushButton>

#include "app/main/commands.h"
#include "app/start/form_exception.h"
#include "modal_script.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

// Each test gives a QMainWindow and its menu bar to a TCommandRegistry, fills the registry from
// small tables and checks the outcome through the QAction and QMenu objects it made. A menu has to
// be declared before a command, separator or submenu names it, since an unknown menu name throws.
// Handlers are run by triggering actions or by a simulated key press, and a ModalScript answers
// the report window that a throwing handler brings up.
class CommandRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { zt::testing::offscreenApplication(); }
};

TEST_F(CommandRegistryTest, TablesBecomeNamedItemsInTheirMenusInOrder) {
  QMainWindow window;
  TCommandRegistry commands(window, window.menuBar());
  commands.menu({"MenuFile", "Проект"});
  // Marked true, this menu stays out of the menu bar, so the bar ends up with a single entry.
  commands.menu({"PopupMenuTimeLine", "", true});
  int runs = 0;
  // The last field becomes the action's data, such as 3 for "3 сек."; a null handler is accepted.
  commands.add({{"ItemNewProject", "Новый проект", QKeySequence("Ctrl+N"), "MenuFile", [&] { ++runs; }},
                {"ItemSaveProject", "Сохранить проект", QKeySequence("Ctrl+S"), "MenuFile", nullptr},
                {"ItemTimeLength3", "3 сек.", {}, "PopupMenuTimeLine", nullptr, 3}});
  commands.addSeparator("MenuFile", "SepItem1");
  // The fourth field names the parent menu, which makes this a submenu of the popup.
  QMenu* lengths = commands.menu({"ItemTimeLength2", "Длительность показа", false, "PopupMenuTimeLine"});
  commands.add({{"ItemTimeLength2_5", "5 сек.", {}, "ItemTimeLength2", nullptr, 5}});

  ASSERT_NE(commands.action("ItemNewProject"), nullptr);
  EXPECT_EQ(commands.action("Unknown"), nullptr);
  EXPECT_EQ(commands.action("ItemNewProject")->text().toStdString(), "Новый проект");
  EXPECT_EQ(commands.action("ItemTimeLength3")->data().toInt(), 3);
  QMenu* file = commands.findMenu("MenuFile");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->title().toStdString(), "Проект");
  // Two commands and the separator; fatal, because the entries are indexed next.
  ASSERT_EQ(file->actions().size(), 3);
  EXPECT_EQ(file->actions()[0]->objectName(), "ItemNewProject");
  EXPECT_EQ(file->actions()[1]->objectName(), "ItemSaveProject");
  EXPECT_TRUE(file->actions()[2]->isSeparator());
  // Only the bar's menus are in the bar.
  EXPECT_EQ(window.menuBar()->actions().size(), 1);
  // Four commands, the separator and the submenu's own action make six; the two top-level menus
  // are not counted.
  EXPECT_EQ(commands.actions().size(), 6u);
  // A submenu answers to its name like a command.
  ASSERT_NE(commands.action("ItemTimeLength2"), nullptr);
  EXPECT_EQ(commands.action("ItemTimeLength2")->menu(), lengths);
  ASSERT_EQ(lengths->actions().size(), 1);
  EXPECT_EQ(lengths->actions()[0]->data().toInt(), 5);
  commands.setVisible("ItemTimeLength2", false);
  EXPECT_FALSE(commands.action("ItemTimeLength2")->isVisible());

  commands.action("ItemNewProject")->trigger();
  EXPECT_EQ(runs, 1);
  commands.setEnabled("ItemNewProject", false);
  EXPECT_FALSE(commands.isEnabled("ItemNewProject"));
  // Qt ignores trigger() on a disabled action, so the count stays at 1.
  commands.action("ItemNewProject")->trigger();
  EXPECT_EQ(runs, 1);
  commands.setEnabled("NoSuchItem", false);  // nothing happens
  EXPECT_FALSE(commands.isEnabled("NoSuchItem"));
}

TEST_F(CommandRegistryTest, AShortcutWorksWhereverTheFocusIsInTheWindow) {
  QMainWindow window;
  auto* inner = new QWidget(&window);
  window.setCentralWidget(inner);
  inner->setFocusPolicy(Qt::StrongFocus);
  TCommandRegistry commands(window, window.menuBar());
  int runs = 0;
  // The empty menu name puts the command in no menu, so the shortcut has to work through the
  // window alone.
  commands.add({{"ItemAddImages1", "Добавить фотографии", QKeySequence(Qt::Key_Insert), "", [&] { ++runs; }}});
  window.show();
  window.activateWindow();
  // Qt matches a window's shortcuts only while that window is active, so the key press has to wait
  // for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  inner->setFocus();
  QTest::keyClick(inner, Qt::Key_Insert);
  EXPECT_EQ(runs, 1);
}

TEST_F(CommandRegistryTest, MistakesInTheTablesAreRefusedAndAThrowingHandlerIsReported) {
  QMainWindow window;
  TCommandRegistry commands(window, window.menuBar());
  commands.menu({"MenuFile", "Проект"});
  commands.add({{"ItemA", "A", {}, "MenuFile", [] { throw std::runtime_error("broken"); }}});
  // An empty menu name is valid, so the repeated "ItemA" is the only reason left for the throw.
  EXPECT_THROW(commands.add({{"ItemA", "A again", {}, "", nullptr}}), std::logic_error);
  EXPECT_THROW(commands.add({{"ItemB", "B", {}, "MenuNone", nullptr}}), std::logic_error);
  EXPECT_THROW(commands.addSeparator("MenuNone", "SepX"), std::logic_error);
  EXPECT_THROW(commands.menu({"ItemSub", "Sub", false, "MenuNone"}), std::logic_error);

  // Reported in the error report, not thrown through Qt.
  std::string report;
  testing::ModalScript script;
  // Prepared before the trigger, because the report window opens inside it. The text is copied out
  // first, then the button closes the window so that trigger() can return.
  script.then("FormException", [&](QWidget& window) {
    report = static_cast<TFormException&>(window).Memo->toPlainText().toStdString();
    static_cast<TFormException&>(window).ButtonCancel->click();
  });
  commands.action("ItemA")->trigger();
  EXPECT_TRUE(script.done());
  EXPECT_NE(report.find("Message: broken"), std::string::npos) << report;
}

}  // namespace
}  // namespace zt::app
