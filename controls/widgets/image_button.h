#pragma once
// The picture button (32 x 32 at creation): a thin QWidget over
// TImageButtonCore. OnClick fires on a left release over the button after a
// left press on it.

#include <functional>

#include "controls/widgets/back_buffer_widget.h"
#include "controls/widgets/image_button_core.h"

namespace zt::controls {

class TImageButton : public BackBufferWidget {
 public:
  explicit TImageButton(QWidget* parent = nullptr);

  TImageButtonCore& core() { return core_; }
  const TImageButtonCore& core() const { return core_; }
  bool GetDown() const { return core_.GetDown(); }
  void SetDown(bool Value) { core_.SetDown(Value); }
  void setPicture(TImageButtonPicture which, const raster::Bitmap32& value) { core_.setPicture(which, value); }

  std::function<void()> OnClick;
  // Any press and release of the left button on the button (held arrows).
  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseUp;

 protected:
  void paintBuffer(raster::Bitmap32& buffer) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TImageButtonCore core_;
};

}  // namespace zt::controls
