#pragma once
// The shell of a drawn control: a QWidget that paints a raster back buffer
// the size of its client area and shows it in one step through a QImage over
// the same memory. The buffer starts transparent on every paint, so the
// parent's background shows where the control draws nothing.

#include <QWidget>

#include "controls/widgets/skin_picture.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

class BackBufferWidget : public QWidget {
 public:
  explicit BackBufferWidget(QWidget* parent = nullptr);

  // The last painted buffer (for probes).
  const raster::Bitmap32& backBuffer() const { return buffer_; }
  // The pointer's current position in this widget's coordinates.
  Point pointerPosition() const;

 protected:
  // Paints the control into `buffer`, already sized as the widget.
  virtual void paintBuffer(raster::Bitmap32& buffer) = 0;
  void paintEvent(QPaintEvent* event) override;

 private:
  raster::Bitmap32 buffer_;
};

}  // namespace zt::controls
