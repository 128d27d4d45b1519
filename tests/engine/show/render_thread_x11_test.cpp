// The render thread drawing a show into a GL panel of a Qt window on a real X
// display (run under xvfb-run), checked on a grab of the screen itself. The
// application object is made once per process on the xcb platform with a
// device pixel ratio of 2 (unless QT_SCALE_FACTOR says otherwise), so the
// viewport must be sized in physical pixels to fill the panel.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/show/render_thread.h"
#include "log_capture.h"
#include "platform/gl/panel_input.h"
#include "platform/gl/qt/gl_panel_widget.h"
#include "platform/gl/qt/gl_panel_window.h"
#include "platform/gl/qt/qt_window_context_provider.h"
#include "render_fixtures.h"
#include "support/x11_application.h"
#include "support/screen_probes.h"

namespace zt::engine {
namespace {

using namespace std::chrono_literals;
using testing::addBackground;
using testing::closeOrderly;
using testing::EngineWorld;
using testing::LogCapture;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

constexpr Rgb kWindow{30, 60, 220};
constexpr Rgb kBars{60, 60, 60};
constexpr Rgb kFirst{230, 30, 40};
constexpr Rgb kSecond{20, 200, 60};

TVector3 colour(Rgb c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f}; }

QApplication* application() { return zt::testing::x11Application(); }

// Processes Qt events until the condition holds or the (generous) limit runs
// out.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 30s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

using Probe = zt::testing::ScreenProbe<Rgb>;
using zt::testing::failingProbes;

// What the application's panel owner does with the panel's events: the
// render thread follows the drawable's size and redraws an uncovered panel.
class RenderPanelListener : public gl::PanelInputListener {
 public:
  explicit RenderPanelListener(TRenderThread& thread) : thread_(thread) {}
  void panelResized(gl::DrawableSize size) override { thread_.Resize(size.width, size.height); }
  void panelExposed(gl::DrawableSize size) override {
    thread_.Resize(size.width, size.height);
    if (thread_.isStopped()) thread_.renderOneFrameAndStop();
  }

 private:
  TRenderThread& thread_;
};

TEST(RenderThreadX11, TwoSlideShowIsDrawnLetterBoxedIntoThePanelOnTheScreen) {
  if (application() == nullptr) GTEST_SKIP() << "no X display (DISPLAY is not set): run under xvfb-run";
  LogCapture log;
  EngineWorld world;
  addBackground(world.slide(0), colour(kFirst));
  addBackground(world.addSlide(5), colour(kSecond));
  world.show->updateSlideTime();

  auto top = std::make_unique<QWidget>();
  top->setWindowTitle("Render thread test");
  QPalette palette = top->palette();
  palette.setColor(QPalette::Window, QColor(kWindow.r, kWindow.g, kWindow.b));
  top->setPalette(palette);
  top->setAutoFillBackground(true);
  top->setGeometry(60, 50, 320, 260);
  // A 4:3 panel: the 16:9 show leaves bars above and below.
  auto* panel = new gl::GlPanelWidget({}, top.get());
  panel->setGeometry(40, 30, 240, 180);
  gl::GlPanelWindow* window = panel->panelWindow();
  top->show();
  ASSERT_TRUE(waitFor([&] { return window->isExposed() && window->physicalSize().width > 0; }));
  const double ratio = window->devicePixelRatio();

  {
    TRenderThread thread(true, false, *world.show,
                         HandOverContext(std::make_unique<gl::QtWindowContextProvider>(*window)));
    thread.setClearColor(colour(kBars));
    RenderPanelListener listener(thread);
    window->setInputListener(&listener);
    const gl::DrawableSize size = window->physicalSize();
    EXPECT_EQ(size.width, gl::toPhysicalPixels(240, ratio));
    thread.Resize(size.width, size.height);
    thread.Start();
    ASSERT_TRUE(waitFor([&] { return thread.mWasCreate.load() == 1 || thread.Finished(); }));
    ASSERT_EQ(thread.mWasCreate.load(), 1) << "the render thread did not start";
    EXPECT_NE(thread.GpuParameters().find("Compatibility Profile"), std::string::npos);

    // The viewport fills the panel's width in physical pixels.
    const TRenderViewport view = thread.Viewport();
    EXPECT_EQ(view.width, size.width);
    EXPECT_EQ(view.windowHeight, size.height);
    EXPECT_GT(view.y, 0);

    const QRect area(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    const int barLogical = int(view.y / ratio);
    const auto probes = [&](Rgb picture) {
      std::vector<Probe> list;
      for (const double fx : {0.2, 0.5, 0.8}) {
        const int x = area.left() + int(area.width() * fx);
        list.push_back({QPoint(x, area.center().y()), picture, "the slide"});
        list.push_back({QPoint(x, area.top() + barLogical / 2), kBars, "the upper bar"});
        list.push_back({QPoint(x, area.bottom() - barLogical / 2), kBars, "the lower bar"});
      }
      list.push_back({QPoint(area.left() - 10, area.center().y()), kWindow, "left of the panel"});
      return list;
    };
    const auto screenShows = [&](const std::vector<Probe>& list) {
      std::string failures;
      waitFor([&] {
        failures = failingProbes(top->screen(), list);
        return failures.empty();
      });
      return failures;
    };

    EXPECT_EQ(screenShows(probes(kFirst)), "");

    // The second slide, by the change protocol of the preview.
    ASSERT_TRUE(thread.Stop());
    world.show->SetSelectedSlide(1);
    thread.renderOneFrameAndStop();
    EXPECT_EQ(screenShows(probes(kSecond)), "");
    EXPECT_TRUE(waitFor([&] { return thread.isStopped(); }));

    EXPECT_TRUE(closeOrderly(thread));
    window->setInputListener(nullptr);
  }
  EXPECT_TRUE(log.linesStartingWith("E: ").empty());
  EXPECT_EQ(log.lines().back(), "I: RenderThread Step 10");
  top.reset();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace zt::engine
