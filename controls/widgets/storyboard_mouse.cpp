// Mouse presses, moves and releases of the storyboard block: the hit test,
// selection by click, Shift and Ctrl, double-clicks, the music bar's presses,
// dragging slide cells to a new place, the drop index and markers of every
// drag kind, and the picture of the drag window.

#include <algorithm>
#include <cstdlib>

#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/timeline_core.h"
#include "platform/raster/draw.h"

namespace zt::controls {

using raster::Bitmap32;
using raster::IntRect;
using SP = TStoryBoardPicture;

namespace {

// A negative d shrinks the rectangle, which the drop markers use for their inner ring.
IntRect inflated(IntRect r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

}  // namespace

// Finds what lies under a point from the current geometry and scroll position. Both edges of a
// cell count as inside and cells are tried from the left, so a shared edge belongs to the left
// cell. The hit point is measured from the thumbnail's top left corner, which lets a drag keep the
// grabbed spot under the cursor.
TStoryBoardHit TStoryBoardBlock::HitTestAt(int X, int Y) {
  TTimeLineCore& t = *FParent;
  const TStoryBoardGeometry g = geometry();
  const int n = t.FrameList().Count();
  const int scroll = t.scrollPosition();
  TStoryBoardHit hit;
  if (g.T <= Y && Y <= g.T + g.CH) {
    const int first = g.firstVisible(scroll), last = g.lastVisible(scroll, n);
    for (int i = first; i <= last; ++i) {
      const int Q = g.Q(i, scroll);
      if (Q <= X && X <= Q + g.C) {
        // With LR 4 and FW 219, offsets 0 to 223 from Q are the image and the rest of the cell is
        // the transition.
        hit.kind = X <= Q + g.LR + g.FW ? sbmImage : sbmEffect;
        hit.index = i;
        hit.point = {X - Q - g.LR, Y - g.T};
        return hit;
      }
    }
    // Placeholders follow the last frame, so they are tried only when that frame is in view.
    // Without frames both sides are -1 and the test still passes.
    if (last >= n - 1) {
      int Q = placeholderStart(g, scroll);
      for (int k = 0; k <= g.emptyCells(n); ++k, Q += g.C) {
        if (Q <= X && X <= Q + g.C) {
          hit.kind = sbmHintFrame;
          return hit;
        }
      }
    }
  } else if (FMusicBarVisible && g.T + g.CH + g.MB <= Y && Y <= g.T + g.CH + g.MB + g.MS) {
    // The button lies within the bar's band, so it has to be tried before the tracks. Its
    // rectangle is the one the latest PaintMusicBar stored.
    if (FTrackAddButtonRect.contains(X, Y)) {
      hit.kind = sbmMusicAdd;
      return hit;
    }
    hit.kind = sbmMusic;
    // Refreshes PaintX and PaintW, which the loop below compares with the pointer.
    LayoutMusicTracks();
    const TTrackList& tracks = t.TrackList();
    // Track positions count from the end of the left arrow in unscrolled content, so the pointer
    // is moved into that space first.
    const double x = double(X) + scroll - g.AW;
    for (int k = 0; k < tracks.Count(); ++k) {
      const TMusicTrack& track = *tracks.GetTrack(k);
      if (track.PaintX <= x && x <= track.PaintX + track.PaintW) {
        hit.index = k;
        break;
      }
    }
  }
  return hit;
}

// Records the press for MouseMove and MouseUp: its place, the kind and index of what was hit, and
// the grabbed point. Any drag still running is ended first. Selection happens here on the press,
// except that narrowing a selection to one frame waits for the release.
void TStoryBoardBlock::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TTimeLineCore& t = *FParent;
  SetMovingMode(mmNone);
  FMouseDown = {X, Y};
  FMouseScrollPos = t.scrollPosition();
  const TStoryBoardHit hit = HitTestAt(X, Y);
  FMovingPoint = hit.point;
  FMouseMode = hit.kind;
  FMouseIndex = hit.index;

  if (FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd) {
    t.DeselectAll(-1);
    TracksMouseDown(Button, Shift, X, Y);
    // The Shift anchor goes together with the frame selection, so a later Shift click starts a new
    // range.
    FMouseFrameLast = -1;
    return;
  }
  t.DeselectTracks();

  if (Shift & ssDouble) {
    if (Button != mbLeft) return;
    if (FMouseIndex != -1 && FMouseMode != sbmHintFrame) {
      // Cleared before the event, so that the moves and the release that follow the double-click
      // neither start a drag nor count as a click.
      FMouseMode = sbmNone;
      if (t.OnDblClickFrame) t.OnDblClickFrame(&t, FMouseIndex);
    } else if (FMouseIndex == -1 && FMouseMode == sbmHintFrame) {
      FMouseMode = sbmNone;
      if (t.OnDblClickHintFrame) t.OnDblClickHintFrame(&t);
    }
    return;
  }

  const bool shift = (Shift & ssShift) != 0, ctrl = (Shift & ssCtrl) != 0;
  if (FMouseIndex == -1 && FMouseMode == sbmNone) {
    if (!shift && !ctrl) {
      t.DeselectAll(-1);
      FMouseFrameLast = -1;
    }
    return;
  }
  TFrameList& frames = t.FrameList();
  TFrame* frame = frames.GetFrame(FMouseIndex);
  if (!frame) return;  // a placeholder

  if (shift) {
    // A range from the anchor, selected without events, then one event for
    // the frame under the mouse.
    t.DeselectAll(-1);
    // The anchor stays put over repeated Shift clicks: with anchor 5, a click on 2 selects 2 to 5
    // and a following click on 7 selects 5 to 7.
    if (FMouseFrameLast == -1) FMouseFrameLast = FMouseIndex;
    const int from = std::min(FMouseIndex, FMouseFrameLast), to = std::max(FMouseIndex, FMouseFrameLast);
    for (int i = from; i <= to; ++i) {
      TFrame* f = frames.GetFrame(i);
      if (!f) continue;
      f->SetOnSelect(nullptr);
      f->SetSelect(true);
      f->SetOnSelect(t.GetOnSelectFrame());
    }
    // The loop has put the handler back on this frame, which is always inside the range, so it can
    // be read from the frame here.
    if (const TFrameNotifyEvent& onSelect = frame->GetOnSelect()) onSelect(frame);
  } else if (ctrl) {
    frame->SetSelect(!frame->GetSelect());
    // The anchor moves here even when the click has just deselected the frame.
    FMouseFrameLast = FMouseIndex;
  } else {
    // A press on a frame that is already selected leaves the others selected, so that a drag can
    // move them together. MouseUp drops them if no drag came of it.
    if (!frame->GetSelect()) {
      t.DeselectAll(-1);
      if (FMouseMode == sbmEffect) frame->SetSelectEffect(true);
      else frame->SetSelect(true);
    } else if (FMouseMode == sbmEffect) {
      frame->SetSelectEffect(true);
    } else {
      // Back from the transition to the slide: the event fires again.
      if (frame->GetSelectEffect()) {
        frame->SetOnSelect(nullptr);
        frame->SetSelect(false);
        frame->SetOnSelect(t.GetOnSelectFrame());
      }
      frame->SetSelect(true);
    }
    FMouseFrameLast = FMouseIndex;
  }
}

void TStoryBoardBlock::MouseMove(TShiftState Shift, int X, int Y) {
  TTimeLineCore& t = *FParent;
  if (FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd) {
    TracksMouseMove(Shift, X, Y);
    return;
  }
  if (FMouseMode != sbmImage && FMouseMode != sbmEffect) return;
  // The threshold guards only the start of a drag. Once a mode is set, coming back near the press
  // point does not end it.
  if (FMovingMode == mmNone && std::abs(X - FMouseDown.x) < kDragThreshold &&
      std::abs(Y - FMouseDown.y) < kDragThreshold) {
    return;
  }
  if (t.mouseButton() != mbLeft) return;
  // X is held within the control so that the markers always have a column to compare with. Y stays
  // as it is, because MouseUp reads from it whether the drop fell outside.
  FMovingPos = {std::clamp(X, 0, std::max(0, t.Width())), Y};
  // The grabbed point stays under the cursor; placed before the window first
  // shows, so it never appears elsewhere for a move.
  TDragWindowState& window = t.dragWindow();
  const Point cursor = t.globalPointerNow();
  window.topLeft = {cursor.x - FMovingPoint.x - 4, cursor.y - FMovingPoint.y - 4};
  if (window.created) t.dragWindowChanged();
  // Only the first call of a drag does any work; on later moves the mode is unchanged and the call
  // returns at once.
  SetMovingMode(mmFrameFromComponent);
}

void TStoryBoardBlock::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TTimeLineCore& t = *FParent;
  if (FMouseMode == sbmMusic || FMouseMode == sbmMusicAdd) {
    // The kind stays: the context menu asks for it.
    TracksMouseUp(Button, Shift, X, Y);
    return;
  }
  const bool onCell = FMouseMode == sbmImage || FMouseMode == sbmEffect;
  // Clicks with Shift or Ctrl are left out, because their selection was completed on the press and
  // must survive the release.
  if (onCell && FMovingMode == mmNone && Button == mbLeft && (Shift & (ssShift | ssCtrl)) == 0) {
    // A plain click inside a selection keeps only the clicked frame.
    t.DeselectAll(FMouseIndex);
  }
  if (onCell && FMovingMode != mmNone) {
    TDragWindowState& window = t.dragWindow();
    const auto hideWindow = [&] {
      if (!window.visible) return;
      window.visible = false;
      t.dragWindowChanged();
    };
    if (0 <= FMovingPos.y && FMovingPos.y <= t.Height()) {
      int b = GetMovingIndex();
      // Taking the dragged frame out moves the later ones down by one, so a target beyond it is
      // lowered: frame 2 dropped at 5 goes to 4.
      if (FMouseIndex < b) --b;
      b = std::max(std::min(b, t.FrameList().Count() - 1), 0);
      t.SetFrameIndex(b);
      FMouseFrameLast = b;
      t.MoveSelection(FMouseIndex, b);
      if (t.OnMoveFrames) {
        // The handler gets the index from before the move, and true for a drop within the
        // control's height. For a drop above or below it nothing is moved here and the handler
        // gets false.
        t.OnMoveFrames(&t, FMouseIndex, true);
        hideWindow();
      }
    } else if (t.OnMoveFrames) {
      hideWindow();
      t.OnMoveFrames(&t, FMouseIndex, false);
    }
  }
  // Also hides the drag window when no move handler is set, since hideWindow has not run in that
  // case.
  SetMovingMode(mmNone);
  FMouseIndex = -1;
  FMouseMode = sbmNone;
}

void TStoryBoardBlock::TracksMouseDown(TMouseButton Button, TShiftState Shift, int, int) {
  TTimeLineCore& t = *FParent;
  if (FMouseIndex != -1 && FMouseMode == sbmMusic) {
    if (TMusicTrack* track = t.TrackList().GetTrack(FMouseIndex)) track->SetSelect(true);
  }
  // A double press beside the tracks asks for a new track, while one on a track raises its own
  // event.
  if ((Shift & ssDouble) && Button == mbLeft) {
    if (FMouseIndex == -1) {
      if (t.OnAddTrackClick) t.OnAddTrackClick(&t);
    } else if (t.OnTracksDblClick) {
      t.OnTracksDblClick(&t);
    }
  }
}

void TStoryBoardBlock::TracksMouseUp(TMouseButton, TShiftState Shift, int X, int Y) {
  TTimeLineCore& t = *FParent;
  // The press must have begun on the add button and the release must still be on it. Releases
  // marked as double are skipped, because TracksMouseDown has already raised the event.
  if ((Shift & ssDouble) == 0 && FMouseIndex == -1 && FMouseMode == sbmMusicAdd &&
      FTrackAddButtonRect.contains(X, Y) && t.OnAddTrackClick) {
    t.OnAddTrackClick(&t);
  }
}

// Switches the cursor, the helper timer and the drag window together, so that they cannot disagree
// with FMovingMode. Setting the same mode again does nothing, which keeps the picture from being
// repainted on every mouse move.
void TStoryBoardBlock::SetMovingMode(TMovingMode Mode) {
  if (Mode == FMovingMode) return;
  TTimeLineCore& t = *FParent;
  t.SetScreenCursor(Mode != mmNone ? crDrag : crDefault);
  FMovingMode = Mode;
  t.timerHelperTag = kHelperDragScroll;
  if (Mode != mmNone) {
    t.timerHelper().setInterval(kHelperTimerInterval);
    t.timerHelper().start();
  } else {
    t.timerHelper().stop();
  }
  TDragWindowState& window = t.dragWindow();
  window.created = true;
  // The window changes only when a frame drag begins or when a drag ends with it still showing.
  // The other drag modes leave it alone.
  if (Mode == mmFrameFromComponent || (Mode == mmNone && window.visible)) {
    if (Mode == mmFrameFromComponent) PaintDragFrame(FMouseIndex, window.picture);
    else window.picture.setSize(0, 0);
    window.visible = Mode == mmFrameFromComponent;
    t.dragWindowChanged();
  }
}

// Paints the cell on a ground of the transparent colour. Without a frame at Index the bitmap keeps
// its former content.
void TStoryBoardBlock::PaintDragFrame(int Index, Bitmap32& Bitmap) {
  TTimeLineCore& t = *FParent;
  if (!t.FrameList().GetFrame(Index)) return;
  const TStoryBoardGeometry g = geometry();
  Bitmap.setSize(FrameSelect.width(), FrameSelect.height());
  Bitmap.clear(kDragTransparentColor);
  PaintSlide(Bitmap, g, Index, g.OB, g.OB, Point{-1, -1});
}

// Draws the marker for one cell, whose band begins at Q, if the pointer is over it. Dragged slides
// are marked by a bar between cells, the other modes by a frame two pixels thick.
void TStoryBoardBlock::PaintDropMarker(Bitmap32& Buffer, const TStoryBoardGeometry& g, int Q, int Y0, const IntRect& P) {
  const int X = FMovingPos.x, C = g.C, LR = g.LR, T = g.T, CH = g.CH;
  const int X0 = Q + LR, A = Q + LR / 2;
  switch (FMovingMode) {
    case mmFrameFromComponent:
    case mmFrame:
      // The left half is tried first, so the cell is split at C / 2 although the second test
      // begins at C / 3. The right bar lies one cell width further on, exactly where the next cell
      // would draw its left one.
      if (Q <= X && X <= Q + C / 2) {
        raster::fillRect(Buffer, IntRect{A - 2, Y0 - T / 2, A, Y0 + CH + T / 2}, raster::clWhite32);
      } else if (Q + C / 3 < X && X <= Q + C) {
        raster::fillRect(Buffer, IntRect{A + C - 2, Y0 - T / 2, A + C, Y0 + CH + T / 2}, raster::clWhite32);
      }
      break;
    case mmFrameWithBorder:
      if (Q <= X && X <= Q + C) {
        const IntRect r{A, Y0 - T / 3, X0 + LR / 2 + g.FW, Y0 + CH + T / 3};
        raster::frameRect(Buffer, r, raster::clWhite32);
        raster::frameRect(Buffer, inflated(r, -1), raster::clWhite32);
      }
      break;
    case mmEffect:
      // The right edge is excluded, so two neighbouring cells are never marked at once.
      if (Q <= X && X < Q + C) {
        const IntRect box = inflated(IntRect{P.left, P.top, P.right, P.bottom + pic(SP::EffectPanL).height()}, g.OB);
        raster::frameRect(Buffer, box, raster::clWhite32);
        raster::frameRect(Buffer, inflated(box, 1), raster::clWhite32);
      }
      break;
    case mmNone:
      break;
  }
}

}  // namespace zt::controls
