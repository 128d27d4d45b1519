#pragma once
// The main window's own pictures, compiled into the program as Qt resources
// (drawn at build time by tools/make_editor_icons).

#include <QIcon>

namespace zt::app {

enum class WindowPicture { FullScreen, PhotoFit };

QIcon WindowIcon(WindowPicture picture);

}  // namespace zt::app
