/*
 * Turns a position and a page size into a thumb on a track, and pointer moves back into positions.
 * A press picks the drag mode: on the thumb, moves set the position; beside it, the repeat timer
 * steps the position until the thumb reaches the pointer. The thumb's place is not stored but
 * worked out from the values on each use, so painting and hit tests agree.
 */
#include "controls/widgets/image_scroll_bar_core.h"

#include <algorithm>
#include <cmath>

namespace zt::controls {

TImageScrollBarCore::TImageScrollBarCore(ui::TimerFactory& timers, PointerSource pointer,
                                         std::function<void()> repaint)
    : timers_(timers), pointer_(std::move(pointer)), repaint_(std::move(repaint)), FTimerHelper(timers_.createTimer()) {
  // The interval and handler are set once here; mouseDown and mouseUp only start and stop the
  // timer.
  FTimerHelper->setInterval(kScrollRepeatInterval);
  FTimerHelper->setOnTimeout([this] { tick(); });
}

void TImageScrollBarCore::changed() {
  if (repaint_) repaint_();
}

void TImageScrollBarCore::setSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void TImageScrollBarCore::SetMax(int Value) {
  if (Value == FMax) return;
  FMax = Value;
  changed();
}

void TImageScrollBarCore::SetPosition(int Value) {
  // The lower limit is applied last, so a negative Max gives 0.
  Value = std::max(0, std::min(Value, FMax));
  if (Value == FPosition) return;
  FPosition = Value;
  // OnChange runs after the new value is stored, so a handler that reads the position gets the new
  // one.
  if (OnChange) OnChange();
  changed();
}

void TImageScrollBarCore::SetPageSize(int Value) {
  if (Value == FPageSize) return;
  FPageSize = Value;
  changed();
}

void TImageScrollBarCore::SetLargeChange(int Value) {
  if (Value == FLargeChange) return;
  FLargeChange = Value;
  changed();
}

void TImageScrollBarCore::SetSmallChange(int Value) {
  if (Value == FSmallChange) return;
  FSmallChange = Value;
  changed();
}

void TImageScrollBarCore::setPicture(TScrollBarPicture which, const raster::Bitmap32& value) {
  // The order must follow TScrollBarPicture, whose value is the index.
  raster::Bitmap32* const pictures[] = {
      &skin_.BackgroundL, &skin_.BackgroundC, &skin_.BackgroundR,
      &skin_.ThumbL,      &skin_.ThumbC,      &skin_.ThumbR,      &skin_.ThumbCenter,
      &skin_.ThumbMoveL,  &skin_.ThumbMoveC,  &skin_.ThumbMoveR,  &skin_.ThumbMoveCenter,
      &skin_.ThumbDownL,  &skin_.ThumbDownC,  &skin_.ThumbDownR,  &skin_.ThumbDownCenter,
  };
  assignSkinPicture(*pictures[static_cast<int>(which)], value);
}

// With Max 100, PageSize 10 and a width of 200 the thumb is 20 wide, if its slices need no more;
// Position 45 then puts it at 45 / 90 * 180 = 90.
TImageScrollBarCore::Thumb TImageScrollBarCore::thumb() const {
  // This also keeps zero and negative divisors out of the divisions below.
  if (FMax <= 0 || FMax <= FPageSize) return {0, width_, true};
  int w = static_cast<int>(std::nearbyint(double(FPageSize) / double(FMax) * double(width_)));
  // The thumb must hold its ends with either the middle slice or the grip between them, whichever
  // is wider.
  w = std::max(w, skin_.ThumbL.width() + skin_.ThumbC.width() + skin_.ThumbR.width());
  w = std::max(w, skin_.ThumbL.width() + skin_.ThumbCenter.width() + skin_.ThumbR.width());
  if (width_ - w <= 0) return {0, width_, true};
  const double x = double(FPosition) / double(FMax - FPageSize) * double(width_ - w);
  return {static_cast<int>(std::nearbyint(x)), w, false};
}

int TImageScrollBarCore::ThumbX() const { return thumb().x; }
int TImageScrollBarCore::ThumbW() const { return thumb().w; }
bool TImageScrollBarCore::thumbFillsTrack() const { return thumb().fills; }

void TImageScrollBarCore::mouseDown(int x, int y) {
  const Thumb t = thumb();
  if (t.fills) FDragMode = sbdmNone;
  else if (x >= t.x && x <= t.x + t.w) FDragMode = sbdmThumb;
  else FDragMode = x < t.x ? sbdmLeft : sbdmRight;
  FDragPoint = {x, y};
  // Where the thumb was grabbed, so that it does not jump to the pointer on the first move.
  grabOffset_ = x - t.x;
  FTimerHelper->stop();
  // A press beside the thumb moves nothing yet; the first step comes with the first tick.
  if (FDragMode == sbdmLeft || FDragMode == sbdmRight) FTimerHelper->start();
  changed();
}

void TImageScrollBarCore::mouseMove(int x, int /*y*/) {
  if (FDragMode == sbdmThumb) {
    const Thumb t = thumb();
    if (!t.fills) {
      // The inverse of thumb(): grabbed 5 px in and moved to x 125, with the numbers above, it
      // gives (125 - 5) / 180 * 90 = 60.
      const double p = double(x - grabOffset_) / double(width_ - t.w) * double(FMax - FPageSize);
      SetPosition(static_cast<int>(std::nearbyint(p)));
    }
  }
  // Repaints without a drag too, because the hover look depends on the pointer.
  changed();
}

void TImageScrollBarCore::mouseUp() {
  FTimerHelper->stop();
  FDragMode = sbdmNone;
  changed();
}

void TImageScrollBarCore::tick() {
  const Thumb t = thumb();
  if (t.fills) return;
  const int px = pointer_ ? pointer_().x : 0;
  // A quarter of LargeChange in whole numbers: 10 gives steps of 2.
  const int step = FLargeChange / 4;
  // The pointer is read afresh on each tick, so stepping pauses once the thumb reaches it and goes
  // on if it moves further away.
  if (FDragMode == sbdmLeft && t.x >= px) SetPosition(FPosition - step);
  else if (FDragMode == sbdmRight && t.x + t.w < px) SetPosition(FPosition + step);
}

void TImageScrollBarCore::paint(raster::Bitmap32& dst) const {
  drawSlicedStrip(dst, 0, width_, height_, skin_.BackgroundL, skin_.BackgroundC, skin_.BackgroundR);
  const Thumb t = thumb();
  const raster::Bitmap32 *l = &skin_.ThumbL, *c = &skin_.ThumbC, *r = &skin_.ThumbR, *grip = &skin_.ThumbCenter;
  // Without a pointer source the point lies outside the bar, so no hover look is shown.
  const Point p = pointer_ ? pointer_() : Point{-1, -1};
  // The dragged look comes first: it stays while the pointer is off the thumb.
  if (FDragMode == sbdmThumb) {
    l = &skin_.ThumbDownL, c = &skin_.ThumbDownC, r = &skin_.ThumbDownR, grip = &skin_.ThumbDownCenter;
  } else if (p.x >= t.x && p.x <= t.x + t.w && p.y >= 0 && p.y <= height_) {
    l = &skin_.ThumbMoveL, c = &skin_.ThumbMoveC, r = &skin_.ThumbMoveR, grip = &skin_.ThumbMoveCenter;
  }
  drawSlicedStrip(dst, t.x, t.x + t.w, height_, *l, *c, *r);
  drawSkinPicture(dst, t.x + centredOffset(t.w, grip->width()), centredOffset(height_, grip->height()), *grip);
}

}  // namespace zt::controls
