#pragma once
// The one QApplication of a widget test program on Qt's offscreen platform
// with its screen pinned to a size (the default offscreen screen is 800 x
// 800). The first call decides the size for the whole process; CTest runs
// every test in a process of its own, so a test asks for its size and skips
// when an earlier test of the same run made another.

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace zt::testing {

inline QApplication& pinnedScreenApplication(int width, int height) {
  static QApplication* app = [width, height] {
    const std::string config = (std::filesystem::temp_directory_path() /
                                ("zt_offscreen_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
                                 std::to_string(::getpid()) + ".json"))
                                   .string();
    {
      std::ofstream out(config);
      out << R"({"screens": [{"name": "pinned", "x": 0, "y": 0, "width": )" << width << R"(, "height": )" << height
          << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    }
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config));
    static int argc = 1;
    static char name[] = "zt_gui_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The primary screen's size is width x height.
inline bool screenIs(int width, int height) {
  const QScreen* screen = QApplication::primaryScreen();
  return screen != nullptr && screen->size() == QSize(width, height);
}

}  // namespace zt::testing
