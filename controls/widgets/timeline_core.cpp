/*
 * Keeps the frames, tracks and drawing blocks of a storyboard timeline in step with its scroll
 * range, selection and back buffer. Operations such as AddFrame and DelFrame change the frame
 * list, then recompute the scroll range and request a throttled repaint; Paint later clears the
 * buffer, lets the current mode's blocks draw and derives the arrow buttons from the scroll bar. A
 * press picks the block under the mouse, and the moves and release that follow go to that same
 * block. Star and text buttons are armed on press and fire on release, tested against the cells of
 * the last paint.
 */
#include "controls/widgets/timeline_core.h"

#include <algorithm>
#include <cstdlib>

#include "controls/widgets/skin_picture.h"
#include "controls/widgets/storyboard_block.h"

namespace zt::controls {

// The later initializers read services_, not the parameter, which has been moved from by then;
// services_ is declared first in the class, so it is ready for them.
TTimeLineCore::TTimeLineCore(TTimeLineServices services)
    : services_(std::move(services)),
      FFrameList(std::make_unique<TFrameList>(this)),
      FTrackList(std::make_unique<TTrackList>(this)),
      FTimerHelper(services_.timers.createTimer()),
      balloon_(services_.timers) {
  if (FStoryBoard.Count() == 0) FStoryBoard.AddBlock(std::make_unique<TStoryBoardBlock>(this));
  FTimerHelper->setInterval(kHelperTimerInterval);
  FTimerHelper->setOnTimeout([this] { TimerHelperTimer(); });
  timerHelperTag = kHelperDragScroll;
  balloon_.onChange = [this] { shellChanged(); };
  services_.scrollBar.SetSmallChange(kTimeLineSmallChange);
  // The scroll bar is only referenced, yet its callback captures this object, so the destructor
  // has to unhook it.
  services_.scrollBar.OnChange = [this] { ScrollBarChange(); };
}

// Keeps position + page within the maximum: with maximum 1000 and page 300, position 750 is set
// back to 700. A position that fits repaints at once, past the throttle, so the cells follow the
// thumb.
void TTimeLineCore::ScrollBarChange() {
  if (onScrollTakeFocus) onScrollTakeFocus();
  TImageScrollBarCore& bar = services_.scrollBar;
  // The page never runs past the content.
  if (bar.GetPosition() + bar.GetPageSize() > bar.GetMax()) bar.SetPosition(bar.GetMax() - bar.GetPageSize());
  else InvalidateComponent(false);
}

// The timer and the callbacks are silenced first, so that nothing calls back into the timeline
// while its lists are being torn down.
TTimeLineCore::~TTimeLineCore() {
  FTimerHelper->stop();
  balloon_.onChange = nullptr;
  services_.scrollBar.OnChange = nullptr;
  // The blocks and frames go before the lists they point at.
  FStoryBoard.Clear();
  FTimeLine.Clear();
  FFrameList.reset();
  FTrackList.reset();
}

// ---- size, painting ----

void TTimeLineCore::setSize(int width, int height) {
  // Negative sizes count as 0, so the buffer and the page size are not asked for a negative
  // extent.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Resize();
}

// Marks the back buffer stale even when the size is unchanged, as after a ratio change. The blocks
// of both modes are laid out, because SetMode only requests a repaint.
void TTimeLineCore::Resize() {
  bufferResized_ = true;
  rescale();
  for (TTimeLineMode mode : {tlmStoryBoard, tlmTimeLine}) {
    TBlockItems& list = blocks(mode);
    for (int i = 0; i < list.Count(); ++i) list.GetBlock(i)->Resize();
  }
}

// Const because GetBuffer reads through it; the buffer and its flag are mutable. It returns early
// only when no resize came since the last paint or read, which keeps the painted pixels.
void TTimeLineCore::makeBuffer() const {
  if (!bufferResized_ && Buffer.width() == width_ && Buffer.height() == height_) return;
  Buffer.setSize(width_, height_);
  bufferResized_ = false;
}

void TTimeLineCore::Paint() {
  // Every pixel is cleared below: the new size needs no fill of its own.
  if (Buffer.width() != width_ || Buffer.height() != height_) Buffer.setSizeForOverwrite(width_, height_);
  // Without this the next GetBuffer would take the buffer for stale and set its size again, losing
  // what is painted here.
  bufferResized_ = false;
  Buffer.clear();
  currentBlocks().Paint(Buffer);
  UpdateArrowButtons();
}

// ---- properties ----

void TTimeLineCore::SetMode(TTimeLineMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  InvalidateComponent(true);
}

void TTimeLineCore::SetStoryBoardRatioX(int Value) {
  FStoryBoardRatio.x = Value;
  Resize();
}

void TTimeLineCore::SetStoryBoardRatioY(int Value) {
  FStoryBoardRatio.y = Value;
  Resize();
}

// Without a storyboard block the bar counts as visible.
bool TTimeLineCore::GetMusicBarVisible() const {
  const TStoryBoardBlock* b = StoryBoard();
  return b ? b->GetMusicBarVisible() : true;
}

void TTimeLineCore::SetMusicBarVisible(bool Value) {
  if (TStoryBoardBlock* b = StoryBoard()) b->SetMusicBarVisible(Value);
  InvalidateComponent(true);
}

// Groups other than 1 to 3, a list not set and an index out of range all give null, before the
// owner is told. The picture is looked up after the callback, so one made there is what the caller
// gets. The pointer leads into the host's list and lasts only as long as that element stays put.
const raster::Bitmap32* TTimeLineCore::GetEffectBitmap(int Group, int Index) const {
  const TBitmap32List* list = Group == 1 ? EffectBitmaps1 : Group == 2 ? EffectBitmaps2 : Group == 3 ? EffectBitmaps3
                                                                                                    : nullptr;
  if (!list || Index < 0 || Index >= static_cast<int>(list->size())) return nullptr;
  if (OnEffectBitmapNeeded) OnEffectBitmapNeeded(Group, Index);
  return &(*list)[static_cast<std::size_t>(Index)];
}

const raster::Bitmap32& TTimeLineCore::GetStoryBoardPicture(TStoryBoardPicture which) const {
  // Static, so that the reference returned without a block stays valid.
  static const raster::Bitmap32 none;
  const TStoryBoardBlock* b = StoryBoard();
  return b ? b->GetPicture(which) : none;
}

void TTimeLineCore::SetStoryBoardPicture(TStoryBoardPicture which, const raster::Bitmap32& Value) {
  if (TStoryBoardBlock* b = StoryBoard()) b->SetPicture(which, Value);
  InvalidateComponent(true);
}

// Only stores the picture; the new width counts at the next UpdateArrowButtons, which Paint calls.
void TTimeLineCore::SetArrowPicture(TArrowPicture which, const raster::Bitmap32& Value) {
  assignSkinPicture(arrows_[which], Value);
}

// Hooks the frames already in the list; those added later get the handler through hookOnSelect.
void TTimeLineCore::SetOnSelectFrame(TFrameNotifyEvent Value) {
  FOnSelectFrame = std::move(Value);
  for (int i = 0; i < FFrameList->Count(); ++i) FFrameList->GetFrame(i)->SetOnSelect(FOnSelectFrame);
}

TStoryBoardBlock* TTimeLineCore::StoryBoard() const {
  // The downcast relies on the class name searched for; a null result passes through it, and
  // callers test for that.
  return static_cast<TStoryBoardBlock*>(FStoryBoard.FindBlock("TStoryBoardBlock"));
}

int TTimeLineCore::GetEffectIndex() const {
  if (FFrameIndex == -1) return -1;
  const TFrame* f = FFrameList->GetFrame(FFrameIndex);
  // SetFrameIndex stores any value unchecked, so the index may name no frame.
  return f && f->GetSelectEffect() ? FFrameIndex : -1;
}

// ---- frames ----

void TTimeLineCore::hookOnSelect(TFrame* frame) {
  if (frame) frame->SetOnSelect(FOnSelectFrame);
}

TFrame* TTimeLineCore::AddEmptyFrame() {
  TFrame* f = FFrameList->GetFrame(FFrameList->AddEmptyFrame());
  hookOnSelect(f);
  return f;
}

// An index of -1 means that no frame was added, so there is nothing to hook.
int TTimeLineCore::AddFrame(std::unique_ptr<TFrame>&& Frame) {
  const int index = FFrameList->AddFrame(std::move(Frame));
  InvalidateComponent(true);
  rescale();
  if (index != -1) hookOnSelect(FFrameList->GetFrame(index));
  return index;
}

TFrame* TTimeLineCore::InsertEmptyFrame(int Index) {
  TFrame* f = FFrameList->GetFrame(FFrameList->InsertEmptyFrame(Index));
  hookOnSelect(f);
  return f;
}

int TTimeLineCore::InsertFrame(int Index, std::unique_ptr<TFrame>&& Frame) {
  const int index = FFrameList->InsertFrame(Index, std::move(Frame));
  InvalidateComponent(true);
  rescale();
  if (index != -1) hookOnSelect(FFrameList->GetFrame(index));
  return index;
}

// Keeps the current index on the same frame: after frame 2 goes, 5 becomes 4, 1 stays, and 2
// itself becomes -1.
void TTimeLineCore::adjustFrameIndexAfterDelete(int removed) {
  if (FFrameIndex == removed) FFrameIndex = -1;
  else if (FFrameIndex > removed) FFrameIndex = std::max(-1, FFrameIndex - 1);
}

bool TTimeLineCore::DelFrame(int Index) {
  // Closes the duration editor without applying it, since it refers to its cell by index and the
  // removal may shift the indexes.
  ApplyEditor(true);
  const bool deleted = FFrameList->DelFrame(Index);
  // Only a frame that went moves the current index.
  if (deleted) adjustFrameIndexAfterDelete(Index);
  rescale();
  InvalidateComponent(true);
  return deleted;
}

bool TTimeLineCore::DelFrame(const TFrame* Frame) {
  ApplyEditor(true);
  const int index = FFrameList->IndexOf(Frame);
  const bool deleted = index != -1 && FFrameList->DelFrame(index);
  if (deleted) adjustFrameIndexAfterDelete(index);
  rescale();
  InvalidateComponent(true);
  return deleted;
}

bool TTimeLineCore::Clear() {
  ApplyEditor(true);
  FFrameIndex = -1;
  const bool had = FFrameList->Count() > 0;
  FFrameList->Clear();
  rescale();
  InvalidateComponent(true);
  return had;
}

// The current index is dropped even when no frame is selected.
bool TTimeLineCore::ClearSelection() {
  ApplyEditor(true);
  FFrameIndex = -1;
  bool removed = false;
  // Runs backwards so that a removal does not shift the frames still to be visited.
  for (int i = FFrameList->Count() - 1; i >= 0; --i) {
    // DelFrame stands left of the || so that it still runs once removed is true.
    if (FFrameList->GetFrame(i)->GetSelect()) removed = FFrameList->DelFrame(i) || removed;
  }
  InvalidateComponent(true);
  rescale();
  return removed;
}

bool TTimeLineCore::MoveFrame(int OldIndex, int NewIndex) {
  const bool moved = FFrameList->MoveFrame(OldIndex, NewIndex);
  InvalidateComponent(true);
  rescale();
  return moved;
}

// Two steps: gather the selected frames around OldIndex, then shift the block. With A B C D E, B
// and D selected, OldIndex 3 and NewIndex 0, gathering gives A C B D E with the block at 2 to 3;
// moving 2 to 0 and 3 to 1 gives B D A C E. With no frame selected, or several that are the whole
// list, nothing moves.
bool TTimeLineCore::MoveSelection(int OldIndex, int NewIndex) {
  TFrameList& list = *FFrameList;
  const int count = list.Count();
  const int selected = IsSelect();
  bool moved = false;
  if (selected == 1) {
    moved = list.MoveFrame(OldIndex, NewIndex);
  } else if (selected > 1 && selected < count && OldIndex >= 0 && OldIndex < count) {
    // Gather the selected frames around the grabbed one, keeping their order.
    int first = OldIndex, last = OldIndex;
    const bool grabbedSelected = list.GetFrame(OldIndex)->GetSelect();
    if (!grabbedSelected) first = OldIndex + 1, last = OldIndex;  // an empty block just right of it
    // Frames moved over have been visited already, so the smaller indexes still name the same
    // frames.
    for (int i = OldIndex - 1; i >= 0; --i) {
      if (!list.GetFrame(i)->GetSelect()) continue;
      moved = list.MoveFrame(i, first - 1) || moved;
      --first;
    }
    for (int i = last + 1; i < count; ++i) {
      if (!list.GetFrame(i)->GetSelect()) continue;
      if (i != last + 1) moved = list.MoveFrame(i, last + 1) || moved;
      ++last;
    }
    if (first <= last) {
      if (NewIndex < first) {
        // Frames from the start of the block, each one slot further right.
        const int target = std::max(0, NewIndex);
        for (int k = 0; k <= last - first; ++k) moved = list.MoveFrame(first + k, target + k) || moved;
      } else if (NewIndex > last) {
        // Going right, it is the block's last frame that lands on the target. The last frame moves
        // first, so those before it keep their indexes until their turn: a block at 1 to 2 with
        // target 4 moves 2 to 4, then 1 to 3.
        const int target = std::min(NewIndex, count - 1);
        for (int k = 0; k <= last - first; ++k) moved = list.MoveFrame(last - k, target - k) || moved;
      }
      // A target inside the block leaves the gathered block where it is.
    }
  }
  InvalidateComponent(true);
  rescale();
  return moved;
}

// Locks nest. While one is held UpdateScrollRange does nothing, but repaint requests still pass.
void TTimeLineCore::LockOnChange() { ++FOnChageLock; }

void TTimeLineCore::UnlockOnChange() {
  // Only the outermost unlock catches up on the scroll range; a surplus unlock is reset to 0, so
  // the count cannot go negative.
  if (--FOnChageLock <= 0) {
    FOnChageLock = 0;
    rescale();
    InvalidateComponent(true);
  }
}

// ---- selection ----

bool TTimeLineCore::SelectFrame(int Index, bool CallEvent) { return selectCell(Index, CallEvent, false); }

bool TTimeLineCore::SelectEffect(int Index, bool CallEvent) { return selectCell(Index, CallEvent, true); }

// Common path of SelectFrame and SelectEffect; the storyboard block does the selecting, and in the
// other mode the result is false.
bool TTimeLineCore::selectCell(int Index, bool CallEvent, bool Transition) {
  if (FFrameList->Count() == 0) {
    FFrameIndex = -1;
    return false;
  }
  bool result = false;
  if (FMode == tlmStoryBoard) {
    if (TStoryBoardBlock* b = StoryBoard()) {
      result = Transition ? b->SelectEffect(Index, CallEvent) : b->SelectFrame(Index, CallEvent);
    }
  }
  // Clears the track index, which KeyDown tests before the frame index; otherwise Left and Right
  // would go on moving the music selection.
  DeselectTracks();
  InvalidateComponent(true);
  return result;
}

// Needs frames, not just tracks: with an empty frame list no music can be selected.
bool TTimeLineCore::SelectMusic(int Index) {
  if (FFrameList->Count() == 0) {
    FFrameIndex = -1;
    return false;
  }
  bool result = false;
  if (FMode == tlmStoryBoard) {
    if (TStoryBoardBlock* b = StoryBoard()) result = b->SelectMusic(Index);
  }
  InvalidateComponent(true);
  return result;
}

// The result tells whether there are frames, not whether the selection changed.
bool TTimeLineCore::SelectAll() {
  for (int i = 0; i < FFrameList->Count(); ++i) FFrameList->GetFrame(i)->SetSelect(true);
  InvalidateComponent(true);
  return FFrameList->Count() > 0;
}

// The frame at IgnoreIndex keeps its state; -1 spares none.
bool TTimeLineCore::DeselectAll(int IgnoreIndex) {
  for (int i = 0; i < FFrameList->Count(); ++i) {
    if (i != IgnoreIndex) FFrameList->GetFrame(i)->SetSelect(false);
  }
  InvalidateComponent(true);
  return FFrameList->Count() > 0;
}

void TTimeLineCore::DeselectTracks() {
  for (int i = 0; i < FTrackList->Count(); ++i) FTrackList->GetTrack(i)->SetSelect(false);
  FTrackIndex = -1;
}

// Returns a count, not a flag; MoveSelection tells one selected frame from several by it.
int TTimeLineCore::IsSelect() const {
  int n = 0;
  for (int i = 0; i < FFrameList->Count(); ++i) n += FFrameList->GetFrame(i)->GetSelect() ? 1 : 0;
  return n;
}

void TTimeLineCore::ScrollToFrame(int Index) {
  if (FFrameList->Count() == 0 || FMode != tlmStoryBoard) return;
  if (TStoryBoardBlock* b = StoryBoard()) b->MoveToFrame(Index);
}

void TTimeLineCore::StartMoving(TMovingMode Mode, Point Pos) {
  if (TStoryBoardBlock* b = StoryBoard()) {
    b->SetMovingPos(Pos);
    b->SetMovingMode(Mode);
  }
  InvalidateComponent(true);
}

// The index is read before the mode is reset. A missing index comes back as 0, so callers cannot
// tell it from the first position.
int TTimeLineCore::StopMoving() {
  int index = -1;
  if (TStoryBoardBlock* b = StoryBoard()) {
    index = b->GetMovingIndex();
    b->SetMovingMode(mmNone);
  }
  InvalidateComponent(true);
  return std::max(index, 0);
}

// A dropped request is not queued, and it leaves LastInvalidate alone, so a steady stream still
// gets through: after a repaint at 1000, a call at 1055 is dropped and one at 1056 passes. The
// absolute difference lets requests through even if the clock reads far earlier than before.
void TTimeLineCore::InvalidateComponent(bool CheckTime) {
  const std::int64_t now = services_.clock.nowMs();
  if (CheckTime && std::llabs(now - LastInvalidate) <= kRepaintThrottleMs) return;
  if (services_.invalidate) services_.invalidate();
  LastInvalidate = now;
}

void TTimeLineCore::RepaintNow() {
  // Forgets the last repaint, so the throttle lets this request through once the clock reads more
  // than 55.
  LastInvalidate = 0;
  InvalidateComponent(true);
}

// ---- scrolling ----

void TTimeLineCore::UpdateScrollRange() {
  if (FOnChageLock != 0) return;
  TImageScrollBarCore& bar = services_.scrollBar;
  // The old page is dropped first, so it does not stand against a smaller new maximum.
  bar.SetPageSize(0);
  const int max = currentBlocks().GetMaxWidth();
  bar.SetMax(max);
  bar.SetPageSize(std::min(max, width_));
  scrollBarVisible_ = bar.GetPageSize() < bar.GetMax();
  bar.SetLargeChange(bar.GetPageSize());
  bar.SetSmallChange(kTimeLineSmallChange);
  // Content that shrank may leave the position too far right; at 800 with maximum 700 and page 300
  // it goes back to 400.
  if (bar.GetPosition() + bar.GetPageSize() > bar.GetMax()) bar.SetPosition(bar.GetMax() - bar.GetPageSize());
}

// An arrow shows only when more than half its width is left to scroll on its side. With 20 pixel
// arrows, maximum 1000 and page 300, the left one shows from position 11 and the right one up to
// 689.
void TTimeLineCore::UpdateArrowButtons() {
  const TImageScrollBarCore& bar = services_.scrollBar;
  leftArrowVisible_ = scrollBarVisible_ && bar.GetPosition() > arrows_[ArrowLeft1].width() / 2;
  rightArrowVisible_ =
      scrollBarVisible_ && bar.GetPosition() + bar.GetPageSize() < bar.GetMax() - arrows_[ArrowRight1].width() / 2;
}

// ---- input ----

bool TTimeLineCore::KeyDown(TTimeLineKey Key, TShiftState Shift) {
  switch (Key) {
    case kKeyLeft:
    case kKeyRight: {
      const int step = Key == kKeyLeft ? -1 : 1;
      // A selected track takes the arrow keys before a selected frame.
      if (FTrackIndex != -1) SelectMusic(FTrackIndex + step);
      else if (FFrameIndex != -1) SelectFrame(FFrameIndex + step, true);
      return true;  // also when nothing is selected
    }
    case kKeyDelete:
      // With Ctrl held, or without a handler, the key is left unconsumed.
      if ((Shift & ssCtrl) == 0 && OnDeleteDown) {
        OnDeleteDown(this);
        InvalidateComponent(true);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TTimeLineCore::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (onTakeFocus) onTakeFocus();
  FMouseButton = Button;
  // Kept until the next press, so a drag that leaves the block still reaches it; null when no
  // block is hit.
  FActiveBlock = currentBlocks().FindBlock(X, Y);
  if (FActiveBlock) FActiveBlock->MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && (Shift & (ssShift | ssCtrl | ssAlt)) == 0) {
    if (EditTimeAt(X, Y)) {
      // Opening the editor ends the press for the block at once, so it does not take the click for
      // the start of a drag.
      if (FActiveBlock) FActiveBlock->MouseUp(Button, Shift, X, Y);
    } else {
      const bool star = StarButtonAt(X, Y, false);
      const bool textButton = TextButtonAt(X, Y, false);
      // Set after both tests, because each test clears its own flag.
      FClickStar = star;
      FClickText = textButton;
    }
  }
  // A double click does not count as a held button, so moves after it do not reach the block as a
  // drag.
  FMouseDown = (Shift & ssDouble) == 0;
  balloon_.HideHint();
  if (onMouseDownHook) onMouseDownHook(Button, Shift, X, Y);
  InvalidateComponent(true);
}

void TTimeLineCore::MouseMove(TShiftState Shift, int X, int Y) {
  if (FMouseDown && FMouseButton == mbLeft && FActiveBlock) FActiveBlock->MouseMove(Shift, X, Y);
  if (onMouseMoveHook) onMouseMoveHook(Shift, X, Y);
  if (!FMouseDown) UpdateHoverCursor(X, Y);
  InvalidateComponent(true);
}

void TTimeLineCore::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FActiveBlock) FActiveBlock->MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) {
    // Copied first, as the tests below clear the flags. A click fires only when press and release
    // both hit such a button, and it reports the cell under the release.
    const bool star = FClickStar, textButton = FClickText;
    if (star) StarButtonAt(X, Y, true);
    else FClickStar = false;
    if (textButton) TextButtonAt(X, Y, true);
    else FClickText = false;
  }
  FMouseDown = false;
  if (onMouseUpHook) onMouseUpHook(Button, Shift, X, Y);
  InvalidateComponent(true);
}

namespace {

// The first cell of the last paint whose box (picked by `box`) holds the
// point and whose frame still exists.
template <class Box>
const TFrameImageInfo* cellAt(const std::vector<TFrameImageInfo>& cells, const TFrameList& frames, int X, int Y,
                              Box box) {
  // The cells date from the last paint and may outlive their frames; a hit on a frame that has
  // gone ends the search with null.
  for (const TFrameImageInfo& cell : cells) {
    if (!(cell.*box).contains(X, Y)) continue;
    return frames.GetFrame(cell.Index) ? &cell : nullptr;
  }
  return nullptr;
}

}  // namespace

// With Fire false it only tests, for the press; with Fire true it also raises the event. The cell
// is not touched after the handler, which may change the list it lies in.
bool TTimeLineCore::StarButtonAt(int X, int Y, bool Fire) {
  FClickStar = false;
  const TFrameImageInfo* cell = cellAt(CurrentFrames, *FFrameList, X, Y, &TFrameImageInfo::FrameStarButtonRect);
  if (!cell) return false;
  if (Fire && OnStarClick) OnStarClick(this, cell->Index);
  return true;
}

bool TTimeLineCore::TextButtonAt(int X, int Y, bool Fire) {
  FClickText = false;
  const TFrameImageInfo* cell = cellAt(CurrentFrames, *FFrameList, X, Y, &TFrameImageInfo::FrameTextButtonRect);
  if (!cell) return false;
  if (Fire && OnTextClick) OnTextClick(this, cell->Index);
  return true;
}

}  // namespace zt::controls
