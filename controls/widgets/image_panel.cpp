/*
 * Gives the panel's three pictures and look flags to paintImagePanel when the back buffer is
 * painted.
 */
#include "controls/widgets/image_panel.h"

namespace zt::controls {

TImagePanel::TImagePanel(QWidget* parent) : BackBufferWidget(parent) {}

void TImagePanel::setPicture(TImagePanelPicture which, const raster::Bitmap32& value) {
  // The order must follow TImagePanelPicture, whose value is the index.
  raster::Bitmap32* const pictures[] = {&skin_.BackgroundL, &skin_.BackgroundC, &skin_.BackgroundR};
  assignSkinPicture(*pictures[static_cast<int>(which)], value);
}

void TImagePanel::paintBuffer(raster::Bitmap32& buffer) {
  paintImagePanel(buffer, buffer.width(), buffer.height(), skin_, look_);
}

}  // namespace zt::controls
