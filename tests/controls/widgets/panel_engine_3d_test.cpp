// The 3D panel on a real X display (run under xvfb-run): the render thread's
// window embedded in the panel hands its mouse, wheel and keys to the
// panel's handlers, arrows without their modifiers, and the focus stays.

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/widgets/panel_engine_3d.h"
#include "support/x11_application.h"

namespace zt::controls {
namespace {

// Null without an X display, which SetUp and TearDown both have to allow for.
QApplication* application() { return zt::testing::x11Application(); }

// Processes Qt events until the condition holds; the limit only keeps a
// broken test from hanging.
bool waitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    // On timeout the condition is asked once more, so one that came true during the last pass
    // still counts.
    if (std::chrono::steady_clock::now() >= end) return condition();
    // At most 20 ms of events per pass, so a steady stream of them cannot keep the condition and
    // the limit from being checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Writes a key event as text, such as "down 5 shift" for a key of value 5, so whole sequences
// compare as strings. Modifiers come in the fixed order shift, ctrl, alt, and expected strings
// must follow it.
std::string keyText(const char* what, const gl::PanelKeyEvent& e) {
  std::string text = std::string(what) + " " + std::to_string(int(e.key));
  if (e.modifiers.shift) text += " shift";
  if (e.modifiers.control) text += " ctrl";
  if (e.modifiers.alt) text += " alt";
  return text;
}

// Calls the conversion function directly, so it needs no display and runs even where the on-screen
// tests are skipped.
TEST(PanelEngine3DKeys, ArrowsLoseTheirModifiersOtherKeysKeepThem) {
  struct Case {
    gl::PanelKey key;
    bool cleared;
  };
  const Case cases[] = {
      {gl::PanelKey::Left, true},    {gl::PanelKey::Up, true},     {gl::PanelKey::Right, true},
      {gl::PanelKey::Down, true},    {gl::PanelKey::Delete, false}, {gl::PanelKey::Character, false},
      {gl::PanelKey::PageUp, false}, {gl::PanelKey::Home, false},
  };
  for (const Case& c : cases) {
    gl::PanelKeyEvent e;
    e.key = c.key;
    e.modifiers = {true, true, true, false};
    e.autoRepeat = true;
    const gl::PanelKeyEvent out = panelKeyDownEvent(e);
    EXPECT_EQ(out.key, c.key);
    EXPECT_TRUE(out.autoRepeat);
    // Compares with an empty modifier set: arrows must match it, while for the other keys it shows
    // that something was kept, not which modifiers.
    EXPECT_EQ(out.modifiers == gl::KeyModifiers{}, c.cleared) << int(c.key);
  }
}

class PanelEngine3DOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here also skips the test body, but TearDown still runs, with top_ and panel_ null.
    if (application() == nullptr) GTEST_SKIP() << "no X display (DISPLAY is not set): run under xvfb-run";
    top_ = std::make_unique<QWidget>();
    top_->setGeometry(60, 50, 320, 240);
    // The parent widget owns the panel and deletes it, so panel_ is only a plain pointer, valid
    // until top_ is reset.
    panel_ = new TPanelEngine3D(top_.get());
    panel_->setGeometry(40, 30, 200, 150);
    // The handlers are set before show(), so the first resize and paint are already recorded.
    panel_->OnKeyDown = [this](const gl::PanelKeyEvent& e) { events.push_back(keyText("down", e)); };
    panel_->OnKeyUp = [this](const gl::PanelKeyEvent& e) { events.push_back(keyText("up", e)); };
    panel_->OnMouseDown = [this](const gl::PanelMouseEvent& e) {
      events.push_back("press " + std::to_string(e.x) + "," + std::to_string(e.y));
    };
    panel_->OnDblClick = [this](const gl::PanelMouseEvent&) { events.push_back("double"); };
    panel_->OnMouseWheel = [this](const gl::PanelWheelEvent& e) { events.push_back("wheel " + std::to_string(e.deltaY)); };
    panel_->OnPaint = [this](gl::DrawableSize) { ++exposures; };
    panel_->OnResize = [this](gl::DrawableSize s) { lastSize = s; };
    top_->show();
    // Waits for both the exposed window and a paint that reached the panel's handler; input sent
    // earlier might meet a window that is not ready.
    ASSERT_TRUE(waitFor([&] { return panel_->panelWindow()->isExposed() && exposures > 0; }))
        << "the panel's window was never exposed";
  }
  void TearDown() override {
    // Destroys the panel while the members its handlers write to still exist. Left to the
    // destructor, events would go before top_, since members are destroyed in reverse order.
    top_.reset();
    if (application() != nullptr) QCoreApplication::processEvents();
  }

  std::unique_ptr<QWidget> top_;
  TPanelEngine3D* panel_ = nullptr;
  std::vector<std::string> events;
  int exposures = 0;
  gl::DrawableSize lastSize;
};

TEST_F(PanelEngine3DOnScreen, EventsOfTheWindowReachThePanelsHandlers) {
  gl::GlPanelWindow* w = panel_->panelWindow();
  // The handlers report device pixels while widget geometry is in logical ones, so expected sizes
  // and mouse positions are multiplied by this.
  const int ratio = int(w->devicePixelRatio());
  EXPECT_EQ(lastSize.width, 200 * ratio);
  EXPECT_EQ(lastSize.height, 150 * ratio);

  // The render side hears the window too.
  struct Surface : gl::PanelInputListener {
    int keys = 0;
    void panelKeyDown(const gl::PanelKeyEvent&) override { ++keys; }
  } surface;
  // The listener is a local object, so it is taken off again below before it goes out of scope.
  panel_->setSurfaceListener(&surface);

  // QTest presses the modifier first and releases it last, so each of these two calls gives four
  // key events.
  QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(w, Qt::Key_Delete, Qt::ControlModifier);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  // The angle delta of 120 is one notch of an ordinary wheel; the pixel delta stays empty.
  QWheelEvent wheel(QPointF(10, 20), w->mapToGlobal(QPointF(10, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &wheel);
  panel_->setSurfaceListener(nullptr);

  const std::string left = std::to_string(int(gl::PanelKey::Left));
  const std::string del = std::to_string(int(gl::PanelKey::Delete));
  const std::string shift = std::to_string(int(gl::PanelKey::Shift));
  const std::string control = std::to_string(int(gl::PanelKey::Control));
  // The arrow loses its shift on the way down but keeps it on the way up. The click adds only its
  // press, as no release handler is set.
  const std::vector<std::string> want = {
      "down " + shift + " shift", "down " + left, "up " + left + " shift", "up " + shift,
      "down " + control + " ctrl", "down " + del + " ctrl", "up " + del + " ctrl", "up " + control,
      "press " + std::to_string(10 * ratio) + "," + std::to_string(20 * ratio), "wheel 120",
  };
  EXPECT_EQ(events, want);
  // Counts key presses only: Shift, Left, Control and Delete.
  EXPECT_EQ(surface.keys, 4);
}

TEST_F(PanelEngine3DOnScreen, ArrowKeysKeepTheFocusOnThePanel) {
  QWidget* other = new QWidget(top_.get());
  // Makes the neighbour able to take the focus, so an arrow that moved it on would have somewhere
  // to go.
  other->setFocusPolicy(Qt::StrongFocus);
  other->setGeometry(250, 30, 40, 40);
  other->show();
  top_->activateWindow();
  panel_->setFocus();
  QCoreApplication::processEvents();
  // Keys that reach the panel's widget take the window's road.
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left}) QTest::keyClick(panel_, key);
  QCoreApplication::processEvents();
  // No arrow moved the focus on to the next widget.
  EXPECT_NE(QApplication::focusWidget(), other);
  EXPECT_FALSE(other->hasFocus());
  // Four keys with a down and an up each. It is an ASSERT because the lines below index into the
  // list; downs sit at even places, so 6 is the fourth key, Left.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[0], "down " + std::to_string(int(gl::PanelKey::Right)));
  EXPECT_EQ(events[6], "down " + std::to_string(int(gl::PanelKey::Left)));
}

}  // namespace
}  // namespace zt::controls
