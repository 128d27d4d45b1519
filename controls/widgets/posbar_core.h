#pragma once
// The rules of the position bar, without Qt: a band over 64-bit values with a
// progress fill and a thumb picture that the user drags, and an optional cut
// mode in which two handle pictures mark a sub-range (cut begin, cut end) of
// at least MinCutSize.
//
// Along the track, value v sits at pixel round((v - Min) / (Max - Min) x T)
// (half to even) from the start offset S; the thumb's half width and the
// left handle's width make S, and the pictures' widths come off the control's
// width to make T. With Max = Min, or a track of no length, every value sits
// at pixel 0 and every pixel means Min. The cut range always stays on the
// track: CutBegin within Min .. Max - MinCutSize, CutEnd within
// Min + MinCutSize .. Max.
//
// The events always pass Position, also while a cut handle moves. Setting a
// value from code fires no event.

#include <cstdint>
#include <functional>

#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"

namespace zt::controls {

enum TMovingState { msNone, msProgress, msLeftCut, msRightCut };
enum TPosBarStyle { pbsGauge, pbsTrackBar };

struct TPoint64 {
  std::int64_t X = 0, Y = 0;
  friend bool operator==(const TPoint64&, const TPoint64&) = default;
};

using TPositionEvent = std::function<void(TMovingState MovingState, std::int64_t NewPosition)>;

enum class TPosbarButton { Left, Right, Middle };

// Which picture of the bar a setter writes.
enum class TPosbarPicture { ThumbImage, BgImage, CutLeftImage, CutRightImage };

inline constexpr int kPosbarDefaultWidth = 150;
inline constexpr int kPosbarDefaultHeight = 24;
inline constexpr int kPosbarMinSize = 3;

class TPosbarCore {
 public:
  // `repaint` asks the shell for a repaint; `resize` asks it for a new
  // height (the setters of Size and of the pictures change it).
  TPosbarCore(std::function<void()> repaint, std::function<void(int height)> resize);

  void setSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  std::int64_t GetMin() const { return FMin; }
  void SetMin(std::int64_t Value);
  std::int64_t GetMax() const { return FMax; }
  void SetMax(std::int64_t Value);
  std::int64_t GetPosition() const { return FPosition; }
  void SetPosition(std::int64_t Value);

  bool GetCutMode() const { return FCutMode; }
  void SetCutMode(bool Value);
  std::int64_t GetCutBegin() const { return FCutBegin; }
  void SetCutBegin(std::int64_t Value);
  std::int64_t GetCutEnd() const { return FCutEnd; }
  void SetCutEnd(std::int64_t Value);
  std::int64_t GetMinCutSize() const { return FMinCutSize; }
  void SetMinCutSize(std::int64_t Value);

  bool GetBarVisible() const { return FBarVisible; }
  void SetBarVisible(bool Value);
  bool GetVerticalOrientation() const { return FVertical; }
  void SetVerticalOrientation(bool Value);
  TPosBarStyle GetStyle() const { return FStyle; }
  void SetStyle(TPosBarStyle Value);

  raster::Color32 GetBackColor() const { return FBackColor; }
  void SetBackColor(raster::Color32 Value);
  raster::Color32 GetForeColor() const { return FForeColor; }
  void SetForeColor(raster::Color32 Value);
  raster::Color32 GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(raster::Color32 Value);
  // Band thickness, at least 3; the control grows to it.
  int GetSize() const { return FSize; }
  void SetSize(int Value);

  void setPicture(TPosbarPicture which, const raster::Bitmap32& value);
  const raster::Bitmap32& picture(TPosbarPicture which) const;

  TMovingState Moving() const { return FMoving; }
  // Where the handle pictures were drawn by the last paint.
  TPoint64 LastCutLeft() const { return FLastCutLeft; }
  TPoint64 LastCutRight() const { return FLastCutRight; }
  // The position's pixel along the track as of the last paint.
  std::int64_t CurrentPos() const { return FCurrentPos; }

  TPositionEvent OnChangePosBegin;
  TPositionEvent OnChangePosMoving;
  TPositionEvent OnChangePosEnd;
  std::function<void()> OnDblClick;

  // The geometry along the track, at the current size and pictures.
  int StartOffset() const;
  int TrackLength() const;
  std::int64_t ValueToPixel(std::int64_t v) const;
  // Limited to Min .. Max.
  std::int64_t PixelToValue(std::int64_t p) const;
  // The pointer's pixel along the track.
  std::int64_t PointerPixel(int x, int y) const;

  // `doubleClick`: the press completes a double click.
  void mouseDown(TPosbarButton button, int x, int y, bool doubleClick = false);
  void mouseMove(int x, int y);
  void mouseUp(int x, int y);

  // Paints the bar into dst (sized as the control) and stores the handles'
  // corners.
  void paint(raster::Bitmap32& dst);

 private:
  // A picture's extent along the track and across it.
  int along(const raster::Bitmap32& picture) const;
  int across(const raster::Bitmap32& picture) const;
  int extentAlong() const { return FVertical ? height_ : width_; }
  std::int64_t pointerAlong(int x, int y) const { return FVertical ? std::int64_t(height_) - y : x; }
  void cutCorners(int c, std::int64_t b, std::int64_t e);
  bool hits(const TPoint64& corner, const raster::Bitmap32& picture, int x, int y) const;
  // The along-track position of a handle's cut mark.
  std::int64_t leftMark() const;
  std::int64_t rightMark() const;
  void track(int x, int y);
  void setHeight(int height);
  void repaint() const;
  void repaintUnlessDragging() const;

  std::function<void()> repaint_;
  std::function<void(int)> resize_;
  int width_ = kPosbarDefaultWidth, height_ = kPosbarDefaultHeight;

  bool FVertical = false;
  bool FBarVisible = true;
  std::int64_t FCurrentPos = 0;
  std::int64_t FMin = 0, FMax = 100;
  std::int64_t FPosition = 50;
  std::int64_t FCutDxDy = 0;
  bool FCutMode = false;
  std::int64_t FCutBegin = 0, FCutEnd = 100;
  std::int64_t FMinCutSize = 0;
  raster::Bitmap32 FCutLeftImage, FCutRightImage, FBgImage, FThumbImage;
  TPoint64 FLastCutLeft, FLastCutRight;
  TPosBarStyle FStyle = pbsGauge;
  raster::Color32 FBackColor = raster::clWhite32;
  raster::Color32 FForeColor = raster::color32(128, 128, 128);
  raster::Color32 FBorderColor = raster::clBlack32;
  int FSize = 10;
  TPoint64 OldMousePos;
  TMovingState FMoving = msNone;
  std::int64_t FMovingPosition = 0;
};

}  // namespace zt::controls
