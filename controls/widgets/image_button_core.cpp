/*
 * Turns pointer, enabled and down state into one of the button's pictures. The mouse methods keep
 * two separate facts: FDowning, whether the pressed look applies now, and leftPressedHere_,
 * whether the left press began inside, which mouseUp needs to report a click. Apart from setSize,
 * state changes call the repaint callback, and paint then picks and draws the picture.
 */
#include "controls/widgets/image_button_core.h"

#include <algorithm>

namespace zt::controls {

TImageButtonCore::TImageButtonCore(std::function<void()> repaint) : repaint_(std::move(repaint)) {}

void TImageButtonCore::changed() {
  if (repaint_) repaint_();
}

void TImageButtonCore::setSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void TImageButtonCore::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  changed();
}

void TImageButtonCore::setEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  changed();
}

void TImageButtonCore::setPicture(TImageButtonPicture which, const raster::Bitmap32& value) {
  assignSkinPicture(pictures_[static_cast<int>(which)], value);
  changed();
}

const raster::Bitmap32& TImageButtonCore::picture(TImageButtonPicture which) const {
  return pictures_[static_cast<int>(which)];
}

void TImageButtonCore::mouseEnter() {
  FMoving = true;
  changed();
}

void TImageButtonCore::mouseLeave() {
  FMoving = false;
  changed();
}

void TImageButtonCore::mouseDown(bool leftHeld, int x, int y) {
  FDowning = leftHeld && inside(x, y);
  // A press without the left button held leaves the record of an earlier left press alone.
  if (leftHeld) leftPressedHere_ = FDowning;
  changed();
}

void TImageButtonCore::mouseMove(bool anyHeld, bool leftHeld, int x, int y) {
  if (!anyHeld) return;
  // Dragging out drops the pressed look and dragging back restores it; the pending click is
  // untouched.
  FDowning = leftHeld && inside(x, y);
  changed();
}

bool TImageButtonCore::mouseUp(bool leftReleased, int x, int y) {
  FDowning = false;
  changed();
  // Releasing another button keeps the pending click for the left one.
  if (!leftReleased) return false;
  const bool click = leftPressedHere_ && inside(x, y);
  leftPressedHere_ = false;
  return click;
}

TImageButtonPicture TImageButtonCore::shownPicture() const {
  using P = TImageButtonPicture;
  // Relies on the down state's pictures following the first four in the same order.
  const int set = FDown ? 4 : 0;
  const auto of = [set](P first) { return static_cast<P>(static_cast<int>(first) + set); };
  // Without a disabled picture a disabled button falls through to the normal one, as the cases
  // between need enabled_.
  if (!enabled_ && !picture(of(P::DisabledImage)).empty()) return of(P::DisabledImage);
  if (enabled_ && FDowning) return of(P::DownImage);
  if (enabled_ && FMoving) return of(P::MoveImage);
  return of(P::NormalImage);
}

void TImageButtonCore::paint(raster::Bitmap32& dst) const {
  const raster::Bitmap32& p = picture(shownPicture());
  drawSkinPicture(dst, centredOffset(width_, p.width()), centredOffset(height_, p.height()), p);
}

}  // namespace zt::controls
