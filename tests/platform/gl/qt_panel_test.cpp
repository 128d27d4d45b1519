// The Qt window backend on a real X display (run under xvfb-run). The
// application object is made once per process, on the xcb platform, with a
// device pixel ratio of 2 unless QT_SCALE_FACTOR says otherwise, so that
// logical and physical pixels differ and a mix-up between them shows.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gl/demo_render_loop.h"
#include "platform/gl/qt/gl_panel_widget.h"
#include "platform/gl/qt/gl_panel_window.h"
#include "platform/gl/qt/qt_window_context_provider.h"
#include "support/x11_application.h"
#include "support/screen_probes.h"

namespace zt::gl {
namespace {

using demo::DemoRenderLoop;
using demo::Rgb;
using namespace std::chrono_literals;

constexpr Rgb kLeft{230, 30, 40};
constexpr Rgb kRight{20, 200, 60};
constexpr Rgb kBackground{30, 60, 220};

// Generous: llvmpipe on a loaded machine can be slow to show a first frame.
constexpr auto kLimit = 30s;

QApplication* application() { return zt::testing::x11Application(); }

// Processes Qt events until the condition holds or the limit runs out.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = kLimit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

using Probe = zt::testing::ScreenProbe<Rgb>;
using zt::testing::failingProbes;

std::string sizeText(DrawableSize size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string modifierText(const KeyModifiers& m) {
  std::string text;
  if (m.shift) text += " shift";
  if (m.control) text += " ctrl";
  if (m.alt) text += " alt";
  if (m.meta) text += " meta";
  return text;
}

std::string buttonText(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return "L";
    case MouseButton::Right:
      return "R";
    case MouseButton::Middle:
      return "M";
    case MouseButton::Back:
      return "B";
    case MouseButton::Forward:
      return "F";
    case MouseButton::None:
      break;
  }
  return "-";
}

std::string heldText(std::uint8_t buttons) {
  std::string text;
  for (const MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle, MouseButton::Back,
                              MouseButton::Forward}) {
    if ((buttons & buttonBit(b)) != 0) text += buttonText(b);
  }
  return text.empty() ? "-" : text;
}

std::string keyText(const PanelKeyEvent& e) {
  std::string text;
  switch (e.key) {
    case PanelKey::Character:
      text = "char ";
      text += static_cast<char>(e.character);
      break;
    case PanelKey::Left:
      text = "Left";
      break;
    case PanelKey::Delete:
      text = "Delete";
      break;
    case PanelKey::F5:
      text = "F5";
      break;
    case PanelKey::Shift:
      text = "Shift";
      break;
    default:
      text = "key " + std::to_string(static_cast<int>(e.key));
      break;
  }
  return text + " text '" + e.text + "'" + modifierText(e.modifiers);
}

// Writes every event down as a line of text.
class RecordingListener : public PanelInputListener {
 public:
  std::vector<std::string> events;
  std::vector<DrawableSize> exposed;
  std::vector<DrawableSize> resized;
  bool recordMoves = true;

  void panelMouseDown(const PanelMouseEvent& e) override { mouse("down", e); }
  void panelMouseUp(const PanelMouseEvent& e) override { mouse("up", e); }
  void panelMouseMove(const PanelMouseEvent& e) override {
    if (recordMoves) mouse("move", e);
  }
  void panelDoubleClick(const PanelMouseEvent& e) override { mouse("double", e); }
  void panelWheel(const PanelWheelEvent& e) override {
    events.push_back("wheel " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
                     std::to_string(e.deltaX) + "," + std::to_string(e.deltaY) + " held " +
                     heldText(e.buttons) + modifierText(e.modifiers));
  }
  void panelKeyDown(const PanelKeyEvent& e) override { events.push_back("keydown " + keyText(e)); }
  void panelKeyUp(const PanelKeyEvent& e) override { events.push_back("keyup " + keyText(e)); }
  void panelMouseLeave() override { events.push_back("leave"); }
  void panelExposed(DrawableSize size) override { exposed.push_back(size); }
  void panelResized(DrawableSize size) override { resized.push_back(size); }

 private:
  void mouse(const char* what, const PanelMouseEvent& e) {
    events.push_back(std::string(what) + " " + buttonText(e.button) + " " + std::to_string(e.x) + "," +
                     std::to_string(e.y) + " held " + heldText(e.buttons) + modifierText(e.modifiers) +
                     (e.secondPress ? " second" : ""));
  }
};

class QtPanel : public ::testing::Test {
 protected:
  static constexpr QRect kTopGeometry{60, 50, 320, 240};
  static constexpr QRect kPanelGeometry{40, 30, 200, 150};

  void SetUp() override {
    if (application() == nullptr) GTEST_SKIP() << "no X display (DISPLAY is not set): run under xvfb-run";
    top_ = std::make_unique<QWidget>();
    top_->setWindowTitle("GL panel test");
    QPalette palette = top_->palette();
    palette.setColor(QPalette::Window, QColor(kBackground.r, kBackground.g, kBackground.b));
    top_->setPalette(palette);
    top_->setAutoFillBackground(true);
    top_->setGeometry(kTopGeometry);
    panel_ = new GlPanelWidget({}, top_.get());
    panel_->setGeometry(kPanelGeometry);
    window()->setInputListener(&listener_);
    top_->show();
    ASSERT_TRUE(waitFor([&] { return window()->isExposed() && !listener_.exposed.empty(); }))
        << "the panel's window was never exposed";
    ratio_ = window()->devicePixelRatio();
  }

  void TearDown() override {
    if (panel_ != nullptr) window()->setInputListener(nullptr);
    top_.reset();
    if (application() != nullptr) QCoreApplication::processEvents();
  }

  GlPanelWindow* window() const { return panel_->panelWindow(); }
  int physical(int logical) const { return toPhysicalPixels(logical, ratio_); }
  DrawableSize physicalSize(QSize logical) const {
    return {physical(logical.width()), physical(logical.height())};
  }

  // Probes in the middle band of the panel's left and right halves and
  // around the panel in the window.
  std::vector<Probe> panelProbes() const {
    const QRect panel(panel_->mapToGlobal(QPoint(0, 0)), panel_->size());
    std::vector<Probe> probes;
    for (const double fy : {0.25, 0.5, 0.75}) {
      const int y = panel.top() + int(panel.height() * fy);
      probes.push_back({QPoint(panel.left() + panel.width() / 4, y), kLeft, "left half"});
      probes.push_back({QPoint(panel.left() + panel.width() * 3 / 4, y), kRight, "right half"});
    }
    const QPoint topLeft = top_->mapToGlobal(QPoint(0, 0));
    probes.push_back({topLeft + QPoint(8, 8), kBackground, "window corner"});
    probes.push_back({QPoint(panel.left() - 10, panel.center().y()), kBackground, "left of the panel"});
    probes.push_back({QPoint(panel.center().x(), panel.bottom() + 12), kBackground, "under the panel"});
    return probes;
  }

  // Waits until the screen shows the probes; the last failures otherwise.
  std::string waitForScreen(const std::vector<Probe>& probes) {
    std::string failures;
    waitFor([&] {
      failures = failingProbes(top_->screen(), probes);
      return failures.empty();
    });
    return failures;
  }

  std::unique_ptr<QWidget> top_;
  GlPanelWidget* panel_ = nullptr;
  RecordingListener listener_;
  double ratio_ = 1;
};

TEST_F(QtPanel, RenderThreadDrawsIntoThePanelOnTheScreen) {
  QtWindowContextProvider provider(*window());
  DemoRenderLoop loop(provider, kLeft, kRight);
  loop.start();
  ASSERT_TRUE(waitFor([&] { return loop.started(); }));
  const DemoRenderLoop::StartReport report = loop.report();
  ASSERT_EQ(report.error, "");
  std::printf("GL_VERSION on the panel: %s\n", report.glVersion.c_str());
  EXPECT_NE(report.glVersion.rfind("OpenGL ES", 0), 0u) << report.glVersion;
  EXPECT_TRUE(report.rebound);
  EXPECT_TRUE(report.swapIntervalZeroAccepted);
  EXPECT_TRUE(report.swapIntervalOneAccepted);
  EXPECT_FALSE(report.verticalSyncAfterZero) << "swap interval 0 can never pace the swaps";

  ASSERT_TRUE(waitFor([&] { return loop.frames() >= 3 || loop.finished(); }));
  ASSERT_FALSE(loop.finished()) << "the loop ended by itself: a swap failed";
  // The viewport covers the drawable in physical pixels.
  EXPECT_EQ(sizeText(loop.lastViewport()), sizeText(physicalSize(kPanelGeometry.size())));
  EXPECT_EQ(sizeText(provider.drawableSize()), sizeText(physicalSize(kPanelGeometry.size())));

  EXPECT_EQ(waitForScreen(panelProbes()), "");

  EXPECT_TRUE(loop.stop(10s)) << "the render loop did not stop within its limit";
  EXPECT_TRUE(loop.finished());
  EXPECT_EQ(sizeText(provider.drawableSize()), "0x0") << "no size without a context";
}

TEST_F(QtPanel, DrawableSizeAndPictureFollowAResize) {
  QtWindowContextProvider provider(*window());
  DemoRenderLoop loop(provider, kLeft, kRight);
  loop.start();
  ASSERT_TRUE(waitFor([&] { return loop.started(); }));
  ASSERT_EQ(loop.report().error, "");
  ASSERT_EQ(waitForScreen(panelProbes()), "");

  // The old right-half probes; after the shrink they lie right of the panel.
  const QRect oldPanel(panel_->mapToGlobal(QPoint(0, 0)), panel_->size());
  const QPoint oldRight(oldPanel.left() + oldPanel.width() * 7 / 8, oldPanel.top() + oldPanel.height() / 4);

  listener_.resized.clear();
  const QSize newSize(110, 180);
  panel_->resize(newSize);
  const DrawableSize want = physicalSize(newSize);
  EXPECT_TRUE(waitFor([&] { return provider.drawableSize() == want && loop.lastViewport() == want; }))
      << "drawable " << sizeText(provider.drawableSize()) << ", viewport " << sizeText(loop.lastViewport())
      << ", want " << sizeText(want);
  ASSERT_FALSE(listener_.resized.empty());
  EXPECT_EQ(sizeText(listener_.resized.back()), sizeText(want));
  EXPECT_EQ(sizeText(window()->physicalSize()), sizeText(want));

  std::vector<Probe> probes = panelProbes();
  probes.push_back({oldRight, kBackground, "old right half"});
  EXPECT_EQ(waitForScreen(probes), "");
  EXPECT_TRUE(loop.stop(10s));
}

TEST_F(QtPanel, HiddenPanelKeepsTheLoopRunningAndShowsItsPictureAgain) {
  ASSERT_FALSE(listener_.exposed.empty());
  EXPECT_EQ(sizeText(listener_.exposed.back()), sizeText(physicalSize(kPanelGeometry.size())));
  QtWindowContextProvider provider(*window());
  DemoRenderLoop loop(provider, kLeft, kRight);
  loop.start();
  ASSERT_TRUE(waitFor([&] { return loop.started(); }));
  ASSERT_EQ(loop.report().error, "");
  ASSERT_EQ(waitForScreen(panelProbes()), "");

  const std::size_t exposures = listener_.exposed.size();
  top_->hide();
  ASSERT_TRUE(waitFor([&] { return !window()->isExposed(); }));
  // Frames go on while nothing shows them; their swaps are skipped, not
  // failed.
  const int framesWhenHidden = loop.frames();
  EXPECT_TRUE(waitFor([&] { return loop.frames() >= framesWhenHidden + 3 || loop.finished(); }));
  EXPECT_FALSE(loop.finished()) << "a swap of the hidden panel failed";

  top_->show();
  EXPECT_TRUE(waitFor([&] { return window()->isExposed() && listener_.exposed.size() > exposures; }))
      << "showing the window again reported no expose";
  EXPECT_EQ(waitForScreen(panelProbes()), "");
  EXPECT_TRUE(loop.stop(10s));
}

TEST_F(QtPanel, PanelDestroyedUnderARunningLoopEndsItsSwaps) {
  QtWindowContextProvider provider(*window());
  DemoRenderLoop loop(provider, kLeft, kRight);
  loop.start();
  ASSERT_TRUE(waitFor([&] { return loop.frames() >= 2 || loop.finished(); }));
  ASSERT_EQ(loop.report().error, "");
  delete panel_;
  panel_ = nullptr;
  // The loop stops at its first swap after the window went away.
  EXPECT_TRUE(waitFor([&] { return loop.finished(); })) << "swaps went on into a destroyed window";
  EXPECT_TRUE(loop.stop(10s));
}

TEST_F(QtPanel, MouseWheelAndKeysReachTheListenerInPhysicalPixels) {
  GlPanelWindow* w = window();
  const auto at = [&](int x, int y) {
    return std::to_string(physical(x)) + "," + std::to_string(physical(y));
  };
  listener_.events.clear();

  QTest::mouseMove(w, QPoint(30, 40));
  QTest::mousePress(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
  QTest::mouseMove(w, QPoint(35, 45));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(35, 45));
  QTest::mouseDClick(w, Qt::RightButton, Qt::ControlModifier, QPoint(50, 60));
  QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(50, 60));

  QWheelEvent wheel(QPointF(10, 20), w->mapToGlobal(QPointF(10, 20)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &wheel);

  QTest::keyClick(w, Qt::Key_Left);
  QTest::keyClick(w, Qt::Key_Delete, Qt::ShiftModifier);
  QTest::keyClick(w, Qt::Key_F5);
  QTest::keyClick(w, Qt::Key_B);
  QTest::keyClick(w, Qt::Key_7);

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w, &leave);

  const std::vector<std::string> want = {
      "move - " + at(30, 40) + " held -",
      "down L " + at(30, 40) + " held L shift",
      "move - " + at(35, 45) + " held L",
      "up L " + at(35, 45) + " held -",
      // A press elsewhere first moves the pointer there.
      "move - " + at(50, 60) + " held - ctrl",
      "down R " + at(50, 60) + " held R ctrl",
      "up R " + at(50, 60) + " held - ctrl",
      "down R " + at(50, 60) + " held R ctrl second",
      "double R " + at(50, 60) + " held R ctrl second",
      "up R " + at(50, 60) + " held - ctrl",
      // Long after the double click: a press of its own.
      "down R " + at(50, 60) + " held R",
      "up R " + at(50, 60) + " held -",
      "wheel " + at(10, 20) + " 0,-120 held - alt",
      "keydown Left text ''",
      "keyup Left text ''",
      // The modifier is a key of its own, pressed around the other.
      "keydown Shift text '' shift",
      "keydown Delete text '' shift",
      "keyup Delete text '' shift",
      "keyup Shift text ''",
      "keydown F5 text ''",
      "keyup F5 text ''",
      "keydown char B text 'b'",
      "keyup char B text 'b'",
      "keydown char 7 text '7'",
      "keyup char 7 text '7'",
      "leave",
  };
  EXPECT_EQ(listener_.events, want);
}

TEST_F(QtPanel, PanelCursorSetsTheWindowsPointerShape) {
  const struct {
    PanelCursor cursor;
    Qt::CursorShape shape;
  } cases[] = {
      {PanelCursor::SizeAll, Qt::SizeAllCursor},   {PanelCursor::PointingHand, Qt::PointingHandCursor},
      {PanelCursor::SizeNWSE, Qt::SizeFDiagCursor}, {PanelCursor::SizeNESW, Qt::SizeBDiagCursor},
      {PanelCursor::SizeNS, Qt::SizeVerCursor},     {PanelCursor::SizeWE, Qt::SizeHorCursor},
      {PanelCursor::Wait, Qt::WaitCursor},          {PanelCursor::Default, Qt::ArrowCursor},
  };
  for (const auto& c : cases) {
    window()->setPanelCursor(c.cursor);
    EXPECT_EQ(window()->panelCursor(), c.cursor);
    EXPECT_EQ(window()->cursor().shape(), c.shape) << int(c.cursor);
  }
}

TEST(QtPanelWithoutWindow, CreateFailsClearlyBeforeThePanelIsShown) {
  if (application() == nullptr) GTEST_SKIP() << "no X display (DISPLAY is not set): run under xvfb-run";
  GlPanelWidget panel;
  panel.resize(64, 48);
  QtWindowContextProvider provider(*panel.panelWindow());
  std::string error = "not run";
  DrawableSize size{-1, -1};
  ProcAddress address = reinterpret_cast<ProcAddress>(1);
  std::thread worker([&] {
    error = provider.create().message;
    size = provider.drawableSize();
    address = provider.getProcAddress("glGetString");
    provider.destroy();
  });
  worker.join();
  EXPECT_NE(error.find("show it"), std::string::npos) << error;
  EXPECT_EQ(sizeText(size), "0x0");
  EXPECT_EQ(address, nullptr);
}

}  // namespace
}  // namespace zt::gl
