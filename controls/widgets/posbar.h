#pragma once
// The position bar: a thin QWidget over TPosbarCore. A new bar is 150 x 24
// pixels; its height follows the core (Size and the pictures set it).

#include "controls/widgets/back_buffer_widget.h"
#include "controls/widgets/posbar_core.h"

namespace zt::controls {

class TPosbar : public BackBufferWidget {
 public:
  explicit TPosbar(QWidget* parent = nullptr);

  TPosbarCore& core() { return core_; }
  const TPosbarCore& core() const { return core_; }

 protected:
  void paintBuffer(raster::Bitmap32& buffer) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPosbarCore core_;
};

}  // namespace zt::controls
