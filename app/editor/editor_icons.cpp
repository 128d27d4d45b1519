#include "app/editor/editor_icons.h"

#include <QDir>
#include <QString>

// The resources live in a static library: nothing would pull their
// registration into the program unless it is called.
static void initEditorIcons() {
  static const bool done = [] {
    Q_INIT_RESOURCE(zt_editor_icons);
    return true;
  }();
  (void)done;
}

namespace zt::app {

QPixmap EditorPicture(int number) {
  initEditorIcons();
  switch (number) {
    case kListIconPhoto:
    case kListIconText:
    case kListIconShape:
    case kListIconClipart:
    case kCameraIconLayers:
    case kCameraIconCamera: return QPixmap(QStringLiteral(":/editor/%1.png").arg(number));
    default: return {};
  }
}

QIcon TextAlignIcon(int which) {
  static const char* const kNames[] = {"AlignLeft", "AlignCentre", "AlignRight"};
  if (which < 0 || which > 2) return {};
  initEditorIcons();
  return QIcon(QStringLiteral(":/editor/%1.png").arg(QString::fromLatin1(kNames[which])));
}

QIcon StyleButtonIcon() {
  initEditorIcons();
  return QIcon(QStringLiteral(":/editor/Style.png"));
}

}  // namespace zt::app
