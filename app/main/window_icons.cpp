#include "app/main/window_icons.h"

#include <QString>

// The resources live in a static library: nothing would pull their
// registration into the program unless it is called.
static void initWindowIcons() {
  static const bool done = [] {
    Q_INIT_RESOURCE(zt_window_icons);
    return true;
  }();
  (void)done;
}

namespace zt::app {

QIcon WindowIcon(WindowPicture picture) {
  initWindowIcons();
  switch (picture) {
    case WindowPicture::FullScreen: return QIcon(QStringLiteral(":/window/FullScreen.png"));
    case WindowPicture::PhotoFit: return QIcon(QStringLiteral(":/window/PhotoFit.png"));
  }
  return {};
}

}  // namespace zt::app
