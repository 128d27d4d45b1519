#pragma once
// The rules of the drawn horizontal scroll bar, without Qt: its values, the
// thumb's geometry, dragging, the repeat stepping of a press beside the thumb
// and the painting from skin slices into a back buffer.
//
// The thumb is PageSize / Max of the width (at least as wide as its slices)
// and sits at Position / (Max - PageSize) of the free track. When the page
// covers the whole range (Max <= PageSize, Max 0) or the thumb fills the bar,
// the thumb lies over the whole track and drags and steps do nothing.
//
// The pointer's current position (for the hover look and the stepping) and
// the repeat timer are handed in, so the rules run on a manual clock in tests.

#include <functional>
#include <memory>

#include "controls/widgets/skin_picture.h"
#include "platform/raster/bitmap32.h"
#include "platform/ui/timer.h"

namespace zt::controls {

enum TScrollBarDragMode { sbdmNone, sbdmThumb, sbdmLeft, sbdmRight };

inline constexpr int kScrollRepeatInterval = 55;  // ms

struct TScrollBarSkin {
  raster::Bitmap32 BackgroundL, BackgroundC, BackgroundR;
  raster::Bitmap32 ThumbL, ThumbC, ThumbR, ThumbCenter;
  raster::Bitmap32 ThumbMoveL, ThumbMoveC, ThumbMoveR, ThumbMoveCenter;
  raster::Bitmap32 ThumbDownL, ThumbDownC, ThumbDownR, ThumbDownCenter;
};

// Which skin picture of the bar a setter writes.
enum class TScrollBarPicture {
  BackgroundL, BackgroundC, BackgroundR,
  ThumbL, ThumbC, ThumbR, ThumbCenter,
  ThumbMoveL, ThumbMoveC, ThumbMoveR, ThumbMoveCenter,
  ThumbDownL, ThumbDownC, ThumbDownR, ThumbDownCenter,
};

class TImageScrollBarCore {
 public:
  using PointerSource = std::function<Point()>;

  // `pointer` answers the pointer's current position in the bar's
  // coordinates; `repaint` asks the shell for a repaint.
  TImageScrollBarCore(ui::TimerFactory& timers, PointerSource pointer, std::function<void()> repaint);

  void setSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  int GetMax() const { return FMax; }
  void SetMax(int Value);
  int GetPosition() const { return FPosition; }
  // Limited to 0 .. Max; a change fires OnChange and repaints.
  void SetPosition(int Value);
  int GetPageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int GetLargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value);
  int GetSmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value);
  std::function<void()> OnChange;

  void setPicture(TScrollBarPicture which, const raster::Bitmap32& value);
  const TScrollBarSkin& skin() const { return skin_; }

  // The thumb at the current values and size.
  int ThumbX() const;
  int ThumbW() const;
  // The page covers the range or the thumb fills the bar.
  bool thumbFillsTrack() const;

  TScrollBarDragMode dragMode() const { return FDragMode; }
  bool repeating() const { return FTimerHelper->isActive(); }

  void mouseDown(int x, int y);
  void mouseMove(int x, int y);
  void mouseUp();

  // Paints the track and the thumb into dst, sized as the bar.
  void paint(raster::Bitmap32& dst) const;

 private:
  struct Thumb {
    int x, w;
    bool fills;
  };
  Thumb thumb() const;
  void tick();
  void changed();

  ui::TimerFactory& timers_;
  PointerSource pointer_;
  std::function<void()> repaint_;
  int width_ = 0, height_ = 0;

  int FMax = 100;
  int FPosition = 0;
  int FPageSize = 10;
  int FLargeChange = 10;
  int FSmallChange = 4;
  TScrollBarDragMode FDragMode = sbdmNone;
  Point FDragPoint;
  int grabOffset_ = 0;
  std::unique_ptr<ui::Timer> FTimerHelper;
  TScrollBarSkin skin_;
};

}  // namespace zt::controls
