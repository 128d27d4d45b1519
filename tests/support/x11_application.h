#pragma once
// The one QApplication of a test program that shows real windows on the X
// display, at a device pixel ratio of 2 unless the caller chose one, so the
// physical-pixel paths are exercised. Null when there is no display. Made on
// first use and kept until the program ends.

#include <QApplication>

#include <cstdlib>

namespace zt::testing {

inline QApplication* x11Application() {
  static QApplication* app = []() -> QApplication* {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return nullptr;
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
    static int argc = 1;
    static char name[] = "zt_x11_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return app;
}

}  // namespace zt::testing
