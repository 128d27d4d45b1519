// A hook on a widget's events hands them to its function while the widget
// is whole, and no longer once the widget's destructors run: a focused edit
// destroyed loses its focus in the base class's destructor.

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main/event_hook.h"
#include "support/offscreen_application.h"

namespace zt::app {
namespace {

// What the hook's function saw of the edit at each focus loss.
struct Seen {
  int calls = 0;
  int notAnEdit = 0;
};

// A window of two edits, the first focused, its focus losses hooked.
struct EditWindow {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QLineEdit* first = new QLineEdit(window.get());
  QLineEdit* second = new QLineEdit(window.get());

  explicit EditWindow(Seen& seen) {
    second->move(0, 40);
    onEvent(first, {QEvent::FocusOut}, [&seen, edit = first](QEvent*) {
      ++seen.calls;
      if (qobject_cast<QLineEdit*>(edit) == nullptr) ++seen.notAnEdit;
    });
    window->show();
    QApplication::setActiveWindow(window.get());
    first->setFocus();
    QApplication::processEvents();
  }
};

TEST(EventHookTest, AFocusLossReachesTheFunctionOnlyWhileTheWidgetIsWhole) {
  zt::testing::offscreenApplication();
  const struct {
    const char* what;
    bool destroy;
    int calls;
  } cases[] = {
      {"the focus moves to the other edit", false, 1},
      {"the focused edit is destroyed", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Seen seen;
    EditWindow edits(seen);
    ASSERT_TRUE(edits.first->hasFocus());
    if (c.destroy) {
      delete edits.first;
    } else {
      edits.second->setFocus();
      QApplication::processEvents();
    }
    EXPECT_EQ(seen.calls, c.calls);
    EXPECT_EQ(seen.notAnEdit, 0);
  }
}

}  // namespace
}  // namespace zt::app
