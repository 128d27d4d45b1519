#pragma once
// Types shared by the storyboard timeline (timeline_core.h) and its drawing
// blocks (storyboard_block.h): modes, the drag kinds, the event signatures,
// the record of one painted cell and the mouse and key arguments the shell
// hands in.

#include <functional>

#include "platform/raster/bitmap32.h"

namespace zt::controls {

class TFrame;
class TTimeLineCore;

// Which block list the timeline shows.
enum TTimeLineMode { tlmStoryBoard, tlmTimeLine };

// The drag kinds: slide cells dragged inside the control; a picture or slide
// template dragged in from outside, dropped between cells; a transition
// dragged in, dropped on a transition cell; an effect dragged in, dropped
// onto a slide cell.
enum TMovingMode { mmNone, mmFrameFromComponent, mmFrame, mmEffect, mmFrameWithBorder };

// What a point of the storyboard is over.
enum TStoryBoardMouseMode { sbmNone, sbmImage, sbmEffect, sbmHintFrame, sbmMusic, sbmMusicAdd };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys and buttons held during a mouse event, and whether a press is
// the second press of a double-click.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1u << 0;
inline constexpr TShiftState ssAlt = 1u << 1;
inline constexpr TShiftState ssCtrl = 1u << 2;
inline constexpr TShiftState ssLeft = 1u << 3;
inline constexpr TShiftState ssRight = 1u << 4;
inline constexpr TShiftState ssMiddle = 1u << 5;
inline constexpr TShiftState ssDouble = 1u << 6;

// The keys the timeline reacts to; everything else is kOtherKey.
enum TTimeLineKey { kKeyLeft, kKeyRight, kKeyDelete, kOtherKey };

// Events of the timeline; Sender is the timeline (OnSelectFrame passes the
// frame instead, see frame_list.h).
using TTimeLineNotifyEvent = std::function<void(TTimeLineCore* Sender)>;
using TOnFrameEvent = std::function<void(TTimeLineCore* Sender, int FrameIndex)>;
using TOnDblClickFrameEvent = std::function<void(TTimeLineCore* Sender, int FrameIndex)>;
using TOnMoveFramesEvent = std::function<void(TTimeLineCore* Sender, int FrameIndex, bool MovingComplete)>;

// One painted cell, in client pixels.
struct TFrameImageInfo {
  int Index = -1;                       // the frame's index
  raster::IntRect FrameRect;            // thumbnail box
  raster::IntRect FrameIndexRect;       // box of the slide number
  raster::IntRect FrameTimeRect;        // box of the slide duration
  raster::IntRect FrameStarButtonRect;  // the star (edit) button
  raster::IntRect FrameTextButtonRect;  // the text (sounds) button
  raster::IntRect EffectRect;           // transition picture box
  raster::IntRect EffectTimeRect;       // box of the transition duration
};

// The box of no cell: (-1, -1, -1, -1).
inline constexpr raster::IntRect kNoRect{-1, -1, -1, -1};

// Hover kinds under the mouse (CursorDragTag).
inline constexpr int kHoverNone = -1;
inline constexpr int kHoverDuration = 1;
inline constexpr int kHoverEffectDuration = 2;
inline constexpr int kHoverStarButton = 3;
inline constexpr int kHoverTextButton = 4;
inline constexpr int kHoverAddFrame = 5;

// Cursors the timeline asks for: the control's own (hover) and the screen's
// (during a drag).
enum TCursorKind { crDefault, crHandPoint, crDrag };

// Keys of the duration editor the timeline reacts to.
enum TEditorKey { ekEnter, ekEscape, ekOtherKey };

// Jobs of the timeline's auxiliary timer (its Tag).
inline constexpr int kHelperDragScroll = 1;
inline constexpr int kHelperLeftArrow = 2;
inline constexpr int kHelperRightArrow = 3;

}  // namespace zt::controls
