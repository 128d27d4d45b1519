#pragma once
// The rules of the picture button, without Qt: which of its pictures it
// shows and when a press becomes a click.
//
// Two sets of four pictures (normal, pressed, hover, disabled); the second
// set is shown while Down (the toggled state) is true. A disabled button
// shows the set's disabled picture when it has one, else its normal one. The
// pressed look follows the pointer while the left button is held: it goes
// when the pointer leaves the button and comes back with it.

#include <functional>

#include "controls/widgets/skin_picture.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

inline constexpr int kImageButtonDefaultSize = 32;

enum class TImageButtonPicture {
  NormalImage, DownImage, MoveImage, DisabledImage,
  NormalImage2, DownImage2, MoveImage2, DisabledImage2,
};

class TImageButtonCore {
 public:
  explicit TImageButtonCore(std::function<void()> repaint);

  void setSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  bool enabled() const { return enabled_; }
  void setEnabled(bool value);

  void setPicture(TImageButtonPicture which, const raster::Bitmap32& value);
  const raster::Bitmap32& picture(TImageButtonPicture which) const;

  bool hovered() const { return FMoving; }
  bool pressed() const { return FDowning; }

  void mouseEnter();
  void mouseLeave();
  void mouseDown(bool leftHeld, int x, int y);
  // anyHeld: a mouse button or a modifier key is held.
  void mouseMove(bool anyHeld, bool leftHeld, int x, int y);
  // True when the release is a click: the left press began on the button and
  // the pointer is still over it.
  bool mouseUp(bool leftReleased, int x, int y);

  // The picture the button shows now.
  TImageButtonPicture shownPicture() const;
  // The shown picture at natural size, centred, into dst (sized as the button).
  void paint(raster::Bitmap32& dst) const;

 private:
  bool inside(int x, int y) const { return x >= 0 && x <= width_ && y >= 0 && y <= height_; }
  void changed();

  std::function<void()> repaint_;
  int width_ = kImageButtonDefaultSize, height_ = kImageButtonDefaultSize;
  bool FMoving = false;
  bool FDowning = false;
  bool FDown = false;
  bool enabled_ = true;
  bool leftPressedHere_ = false;
  raster::Bitmap32 pictures_[8];
};

}  // namespace zt::controls
