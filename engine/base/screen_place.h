#pragma once
// Where a slide is drawn: the viewport (origin and size, in window pixels)
// inside the window, and the window's size. The UI thread stores a new place
// on every resize while a render thread reads it, so each value is atomic;
// the six are stored together by one routine, in one order.

#include <atomic>

namespace zt::engine {

struct TScreenPlace {
  std::atomic<int> x{0}, y{0};
  std::atomic<int> width{0}, height{0};
  std::atomic<int> windowWidth{0}, windowHeight{0};

  void store(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) {
    x.store(aX);
    y.store(aY);
    width.store(aWidth);
    height.store(aHeight);
    windowWidth.store(aWindowWidth);
    windowHeight.store(aWindowHeight);
  }
  void storeFrom(const TScreenPlace& other) {
    store(other.x.load(), other.y.load(), other.width.load(), other.height.load(), other.windowWidth.load(),
          other.windowHeight.load());
  }
};

}  // namespace zt::engine
