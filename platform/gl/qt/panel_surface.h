#pragma once
// What a panel's window shares with the context provider of its render
// thread. The UI thread creates and destroys the native window; the render
// thread binds its context to it and swaps. The lock is held by the render
// thread only for the duration of a bind or a swap, and by the UI thread while
// it announces or withdraws the native window, so the window is never
// destroyed in the middle of either.

#include <QSurfaceFormat>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/gl/context_provider.h"

class QWindow;

namespace zt::gl {

class PanelSurface {
 public:
  explicit PanelSurface(const QSurfaceFormat& format) : format_(format) {}

  // The format the window was created with; fixed before it is shown.
  const QSurfaceFormat& format() const { return format_; }

  std::mutex& lock() { return lock_; }
  // The window while its native surface exists, nullptr otherwise. Read and
  // written under lock().
  QWindow* window = nullptr;

  // Whether the window is exposed (visible on the screen); any thread.
  std::atomic<bool> exposed{false};

  // The drawable's size in physical pixels, both halves in one word so that
  // a reader never sees the width of one size with the height of another.
  void setSize(DrawableSize size) {
    size_.store((std::uint64_t(std::uint32_t(size.width)) << 32) | std::uint32_t(size.height),
                std::memory_order_release);
  }
  DrawableSize size() const {
    const std::uint64_t packed = size_.load(std::memory_order_acquire);
    return {static_cast<int>(std::uint32_t(packed >> 32)), static_cast<int>(std::uint32_t(packed))};
  }

 private:
  const QSurfaceFormat format_;
  std::mutex lock_;
  std::atomic<std::uint64_t> size_{0};
};

}  // namespace zt::gl
