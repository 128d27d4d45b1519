#pragma once
// The one QApplication of a widget test program, on Qt's offscreen platform
// (no display, no window manager). Made on first use and kept until the
// program ends.

#include <QApplication>

namespace zt::testing {

inline QApplication& offscreenApplication() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zt_gui_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace zt::testing
