#pragma once
// The window that follows the mouse while slide cells are dragged inside the
// timeline: frameless, on top, half transparent, never taking the focus, with
// the sky-blue pixels of its picture see-through. A press on it hides it.
//
// Where a client cannot place a top-level window (Wayland), the same picture
// is drawn as an overlay child of the timeline instead, placed by mapping the
// requested screen position into the timeline.

#include <QImage>
#include <QWidget>

#include "platform/raster/bitmap32.h"

namespace zt::controls {

inline constexpr int kDragWindowOpacity = 125;  // of 255

class TFormTimeLineMoving : public QWidget {
 public:
  // A top-level window owned by `owner`, or an overlay child of it.
  TFormTimeLineMoving(QWidget* owner, bool overlay);

  bool isOverlay() const { return overlay_; }
  // The picture, sky blue made transparent; the window takes its size.
  void setPicture(const raster::Bitmap32& picture);
  const QImage& picture() const { return image_; }
  // Places the window's top-left corner at a screen point.
  void moveToScreen(QPoint topLeft);
  // The screen point last asked for.
  QPoint requestedTopLeft() const { return requested_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool overlay_;
  QImage image_;
  QPoint requested_;
};

// True where the window system lets no client place its own windows.
bool windowsCannotBePlaced();

}  // namespace zt::controls
