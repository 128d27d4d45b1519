#pragma once
// A list of the named controls on the screen, for tests that drive the
// running program from outside as a user does. When the environment variable
// ZENTAVO_CONTROL_MAP names a file, the program keeps that file describing
// its visible windows: one line per visible widget with an objectName (Qt's
// own parts too, such as "qt_tabwidget_tabbar"),
// "<objectName> <x> <y> <width> <height>" in the screen's device pixels,
// the active window's widgets first, each window before its children. A
// timeline adds its painted cells as
// "<name>.Frame<i>" (the thumbnail of slide i), "<name>.Effect<i>" (the
// transition after it) and "<name>.AddFrame" (the empty hint cell); a
// thumbnail view adds its visible cells as "<name>.Item<i>".
//
// The file is rewritten soon after a widget is shown, hidden, moved or
// resized, or a timeline or a thumbnail view is painted, and only when its
// text changed; it is replaced through a temporary file and a rename, so a
// reader never sees a part of it. Without the variable nothing is watched.

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class QApplication;

namespace zt::app {

inline constexpr char kControlMapVariable[] = "ZENTAVO_CONTROL_MAP";

class ControlMap final : public QObject {
 public:
  // Watches every widget of the application and writes to path.
  ControlMap(QApplication& application, std::string path);
  ~ControlMap() override;

  // The map's text for the widgets as they are now.
  static std::string describe();
  // Writes the map now when its text changed; false when that failed.
  bool writeNow();

  // The program's map: made when the variable names a file, else null.
  static std::unique_ptr<ControlMap> fromEnvironment(QApplication& application);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QApplication& application_;
  std::string path_;
  std::string written_;
  QTimer pending_;
};

}  // namespace zt::app
