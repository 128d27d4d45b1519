#pragma once
// The storyboard block of the timeline: a row of slide cells (thumbnail,
// number, star and text buttons, duration), a transition cell after each
// slide (the transition's picture and duration), faded placeholder cells
// after the last slide, and under them the music bar with the project's
// soundtrack laid out against the slides' timing.
//
// It lays the cells out from the timeline's size and margins
// (storyboard_geometry.h), builds the composite cell pictures from
// three-slice skin pictures at every resize, paints the visible cells only
// (their thumbnails unpacked through a small cache), records them in the
// timeline's CurrentFrames, and keeps the drag state of the mouse.

#include <array>
#include <string>

#include "controls/model/frame_list.h"
#include "controls/model/track_list.h"
#include "controls/widgets/custom_block.h"
#include "controls/widgets/skin_picture.h"
#include "controls/widgets/storyboard_geometry.h"
#include "controls/widgets/storyboard_pictures.h"
#include "controls/widgets/text_painter.h"
#include "controls/widgets/thumbnail_cache.h"

namespace zt::controls {

// Colours of the storyboard (0xAARRGGBB).
inline constexpr raster::Color32 kNoEffectPictureColor = raster::color32(127, 127, 127);
inline constexpr raster::Color32 kCellOutlineColor = raster::color32(27, 27, 27);
inline constexpr raster::Color32 kSlideNumberColor = raster::color32(255, 217, 138);
inline constexpr raster::Color32 kDragTransparentColor = raster::color32(166, 202, 240);

// Master alpha of the faded pictures.
inline constexpr std::uint8_t kPlaceholderAlpha = 40;
inline constexpr std::uint8_t kFirstPlaceholderAlpha = 140;
inline constexpr std::uint8_t kFadedMusicAlpha = 80;

// The music bar's labels and hint.
TextFont musicBarFont();

// The pixel spans of the music bar's time scale: a slide part is the width of
// a slide's frame picture, a transition part the gap between two frames.
struct TMusicSpans {
  float SS = 0;  // FW + 2 OB
  float ES = 0;  // EW + 2 LR - 2 OB
  float C = 0;   // SS + ES
  float OB = 0;
};

// Lays the tracks end to end against the frames' durations, writing each
// track's PaintX, PaintW and IsFullShow. Standard timing gives each slide's
// Duration to its frame picture and each transition's EffectDuration to the
// gap after it; overlapping timing (LumaretProMode) gives a whole cell to a
// frame's Duration less the preceding transition. Without frames nothing
// changes.
void LayoutMusicTracks(const TFrameList& frames, TTrackList& tracks, const TMusicSpans& spans, bool LumaretProMode);

// The label of a track piece B pixels wide: the name itself when it fits,
// else shortened with "..." (never below one character and "...").
std::string shortenTrackName(TextPainter& text, const TextFont& font, std::string name, int boxWidth);

// What a point of the storyboard is over: the kind, the frame (or track)
// index, -1 for none, and the point relative to the thumbnail's top-left
// corner.
struct TStoryBoardHit {
  TStoryBoardMouseMode kind = sbmNone;
  int index = -1;
  Point point;
};

// The drag threshold: a press moves this far in X or Y before it drags.
inline constexpr int kDragThreshold = 4;

class TStoryBoardBlock final : public TCustomBlock {
 public:
  explicit TStoryBoardBlock(TTimeLineCore* Parent);
  ~TStoryBoardBlock() override;

  std::string_view ClassName() const override { return "TStoryBoardBlock"; }
  int GetHeigth() override;
  int GetWidth() override;
  void Resize() override;
  bool HitTest(int, int) override { return true; }
  void Paint(int Top, raster::Bitmap32& Buffer) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // The skin pictures; writing copies the picture. Composites follow at the
  // next Resize, the pictures drawn directly at the next paint.
  const raster::Bitmap32& GetPicture(TStoryBoardPicture which) const {
    return FPictures[static_cast<int>(which)];
  }
  void SetPicture(TStoryBoardPicture which, const raster::Bitmap32& Value);

  // The geometry at the timeline's current size, margins and pictures.
  TStoryBoardGeometry geometry() const;
  int GetCellWidth() const { return geometry().C; }
  int GetEmptyCellCount() const;
  // A size for thumbnails: (FW - LR, TH).
  Point GetPreviewFrameSize() const;

  // Scrolls cell Index into view; nothing outside the frames.
  void MoveToFrame(int Index);
  // Selection from code: Index clamped, the others deselected, the frame
  // selected (its event always fires with CallEvent, never without), scrolled
  // into view. False without frames.
  bool SelectFrame(int Index, bool CallEvent);
  // The same for the transition cell after the slide cell Index: the frame
  // is selected with its transition mark.
  bool SelectEffect(int Index, bool CallEvent);
  // Selects track Index (clamped) alone, deselects the frames, lays the
  // tracks out and scrolls the track into view. False without tracks.
  bool SelectMusic(int Index);

  TStoryBoardHit HitTestAt(int X, int Y);
  void TracksMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void TracksMouseMove(TShiftState, int, int) {}
  void TracksMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The picture of slide cell Index for the drag window: the cell on opaque
  // sky blue (the window's transparent colour). Nothing outside the frames.
  void PaintDragFrame(int Index, raster::Bitmap32& Bitmap);
  int GetMouseIndex() const { return FMouseIndex; }
  Point GetMovingPoint() const { return FMovingPoint; }

  // Lays the tracks out at the current geometry (LayoutMusicTracks).
  void LayoutMusicTracks();

  bool GetMusicBarVisible() const { return FMusicBarVisible; }
  void SetMusicBarVisible(bool Value) { FMusicBarVisible = Value; }

  TMovingMode GetMovingMode() const { return FMovingMode; }
  void SetMovingMode(TMovingMode Mode);
  Point GetMovingPos() const { return FMovingPos; }
  void SetMovingPos(Point Value) { FMovingPos = Value; }
  // The drop index of the current drag at its position; -1 for none.
  int GetMovingIndex();

  int GetMouseFrameLast() const { return FMouseFrameLast; }
  void SetMouseFrameLast(int Value) { FMouseFrameLast = Value; }
  TStoryBoardMouseMode GetMouseMode() const { return FMouseMode; }
  // The add button of the music bar as last painted; kNoRect for none.
  const raster::IntRect& GetTrackAddButtonRect() const { return FTrackAddButtonRect; }

  // The composite pictures built by Resize.
  const raster::Bitmap32& frameNormal() const { return FrameNormal; }
  const raster::Bitmap32& frameSelect() const { return FrameSelect; }
  const raster::Bitmap32& framePanel() const { return FramePanel; }
  const raster::Bitmap32& frameMove() const { return FrameMove; }
  const raster::Bitmap32& effectNormal() const { return EffectNormal; }
  const raster::Bitmap32& effectSelect() const { return EffectSelect; }
  const raster::Bitmap32& effectPanel() const { return EffectPanel; }
  const raster::Bitmap32& effectMove() const { return EffectMove; }
  // The unpacked thumbnails of the cells painted last.
  const TThumbnailCache& cellPictures() const { return FCellPictures; }

 private:
  const raster::Bitmap32& pic(TStoryBoardPicture which) const { return GetPicture(which); }
  // SelectFrame and SelectEffect: Transition selects the transition cell.
  bool selectCell(int Index, bool CallEvent, bool Transition);
  void PaintBackground(raster::Bitmap32& Buffer, const TStoryBoardGeometry& g, int scroll);
  void PaintCell(raster::Bitmap32& Buffer, const TStoryBoardGeometry& g, int i, int Q, int Y0, bool multi,
                 Point M);
  // The slide part of a cell at X, Y0 (its background, thumbnail, panel,
  // buttons and texts); gives the boxes of the cell record.
  TFrameImageInfo PaintSlide(raster::Bitmap32& Buffer, const TStoryBoardGeometry& g, int i, int X, int Y0, Point M);
  void PaintDropMarker(raster::Bitmap32& Buffer, const TStoryBoardGeometry& g, int Q, int Y0,
                       const raster::IntRect& P);
  // The left edge of the band after the last visible cell.
  int placeholderStart(const TStoryBoardGeometry& g, int scroll) const;
  void PaintPlaceholders(raster::Bitmap32& Buffer, const TStoryBoardGeometry& g, int Q, int Y0);
  void PaintMusicBar(int Top, raster::Bitmap32& Buffer);
  void PaintMusicLabel(raster::Bitmap32& Buffer, const std::string& fileName, raster::IntRect B, double q,
                       raster::Color32 color);

  std::array<raster::Bitmap32, kStoryBoardPictureCount> FPictures;
  Point FMouseDown;
  int FMouseScrollPos = 0;
  int FMouseIndex = -1;
  int FMouseFrameLast = -1;
  TStoryBoardMouseMode FMouseMode = sbmNone;
  TMovingMode FMovingMode = mmNone;
  Point FMovingPos;
  Point FMovingPoint;
  raster::Bitmap32 FrameNormal, FrameSelect, FramePanel, FrameMove;
  raster::Bitmap32 EffectNormal, EffectSelect, EffectPanel, EffectMove;
  bool FMusicBarVisible = true;
  raster::IntRect FTrackAddButtonRect = kNoRect;
  TThumbnailCache FCellPictures;
};

}  // namespace zt::controls
