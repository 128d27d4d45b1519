#pragma once
// The drawn horizontal scroll bar: a thin QWidget over TImageScrollBarCore,
// its repeat timer made by the timer factory it is given.

#include "controls/widgets/back_buffer_widget.h"
#include "controls/widgets/image_scroll_bar_core.h"

namespace zt::controls {

class TImageScrollBar : public BackBufferWidget {
 public:
  explicit TImageScrollBar(ui::TimerFactory& timers, QWidget* parent = nullptr);

  TImageScrollBarCore& core() { return core_; }
  const TImageScrollBarCore& core() const { return core_; }

 protected:
  void paintBuffer(raster::Bitmap32& buffer) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TImageScrollBarCore core_;
};

}  // namespace zt::controls
