#pragma once
// The picture panel: a background strip from three pictures (see
// image_panel_core.h) under a QWidget.

#include "controls/widgets/back_buffer_widget.h"
#include "controls/widgets/image_panel_core.h"

namespace zt::controls {

enum class TImagePanelPicture { BackgroundL, BackgroundC, BackgroundR };

class TImagePanel : public BackBufferWidget {
 public:
  explicit TImagePanel(QWidget* parent = nullptr);

  // Copies the picture; the panel repaints when its owner repaints.
  void setPicture(TImagePanelPicture which, const raster::Bitmap32& value);
  bool GetStretch() const { return look_.Stretch; }
  void SetStretch(bool Value) { look_.Stretch = Value; }
  bool GetNotStretchCenter() const { return look_.NotStretchCenter; }
  void SetNotStretchCenter(bool Value) { look_.NotStretchCenter = Value; }

 protected:
  void paintBuffer(raster::Bitmap32& buffer) override;

 private:
  TImagePanelSkin skin_;
  TImagePanelLook look_;
};

}  // namespace zt::controls
