#include "gl/demo_render_loop.h"

#include <GL/gl.h>

#include "platform/gl/frame_limiter.h"
#include "platform/gl/gl_entry_points.h"

namespace zt::gl::demo {

DemoRenderLoop::DemoRenderLoop(ContextProvider& provider, Rgb left, Rgb right)
    : provider_(provider), left_(left), right_(right) {}

DemoRenderLoop::~DemoRenderLoop() {
  stopRequested_.store(true);
  if (thread_.joinable()) thread_.join();
}

void DemoRenderLoop::start() { thread_ = std::thread([this] { run(); }); }

bool DemoRenderLoop::stop(std::chrono::milliseconds limit) {
  stopRequested_.store(true);
  std::unique_lock<std::mutex> lock(lock_);
  if (!finishedChanged_.wait_for(lock, limit, [this] { return finished_.load(); })) return false;
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  return true;
}

DemoRenderLoop::StartReport DemoRenderLoop::report() const {
  std::lock_guard<std::mutex> lock(lock_);
  return report_;
}

DrawableSize DemoRenderLoop::lastViewport() const {
  const std::uint64_t packed = viewport_.load();
  return {static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu)};
}

void DemoRenderLoop::run() {
  StartReport report;
  report.error = provider_.create().message;
  if (report.error.empty()) {
    report.glVersion = readGlInfo(provider_).version;
    provider_.doneCurrent();
    report.rebound = provider_.makeCurrent().ok();
    report.swapIntervalZeroAccepted = provider_.setSwapInterval(0).ok();
    report.verticalSyncAfterZero = provider_.hasVerticalSync();
    report.swapIntervalOneAccepted = provider_.setSwapInterval(1).ok();
    if (!report.rebound) report.error = "makeCurrent failed after doneCurrent";
  }
  {
    std::lock_guard<std::mutex> lock(lock_);
    report_ = report;
  }
  started_.store(true);

  if (report.error.empty()) {
    FrameLimiter limiter(provider_.hasVerticalSync() ? 0.0 : 60.0);
    while (!stopRequested_.load()) {
      const DrawableSize size = provider_.drawableSize();
      glViewport(0, 0, size.width, size.height);
      glClearColor(left_.r / 255.0f, left_.g / 255.0f, left_.b / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0, 1, 0, 1, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glColor3ub(GLubyte(right_.r), GLubyte(right_.g), GLubyte(right_.b));
      glRectf(0.5f, 0.0f, 1.0f, 1.0f);
      glFlush();
      if (!provider_.swapBuffers().ok()) break;
      viewport_.store((std::uint64_t(std::uint32_t(size.width)) << 32) | std::uint32_t(size.height));
      frames_.fetch_add(1);
      limiter.frameDone();
    }
  }
  provider_.destroy();
  {
    std::lock_guard<std::mutex> lock(lock_);
    finished_.store(true);
  }
  finishedChanged_.notify_all();
}

}  // namespace zt::gl::demo
