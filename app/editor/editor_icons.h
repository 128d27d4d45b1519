#pragma once
// The editor's own pictures, compiled into the program as Qt resources
// (drawn at build time by tools/make_editor_icons).

#include <QIcon>
#include <QPixmap>

namespace zt::app {

// The layer list's pictures by their numbers: 9 photo, 10 text, 11 shape,
// 12 clip-art.
inline constexpr int kListIconPhoto = 9;
inline constexpr int kListIconText = 10;
inline constexpr int kListIconShape = 11;
inline constexpr int kListIconClipart = 12;
// The camera button's pictures: 19 back to the layers, 20 the camera.
inline constexpr int kCameraIconLayers = 19;
inline constexpr int kCameraIconCamera = 20;

// The picture of that number (a null pixmap for a number without one).
QPixmap EditorPicture(int number);
// The text pages' alignment pictures: 0 left, 1 centre, 2 right.
QIcon TextAlignIcon(int which);
// The picture of the toolbar's style button.
QIcon StyleButtonIcon();

}  // namespace zt::app
