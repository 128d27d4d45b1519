/*
 * Keeps the storyboard's slide cells in order and passes selection on to the timeline. A list owns
 * its frames through unique pointers, and each frame points back to its list, which is how it
 * finds its own index and the timeline. Adding and inserting both end in adopt, which sets that
 * back pointer. Selecting a frame leaves the flags of the other frames alone.
 */
#include "controls/model/frame_list.h"

#include <algorithm>

#include "controls/model/owned_items.h"
#include "platform/raster/resamplers.h"

namespace zt::controls {

TFrame::TFrame(TFrameList* Parent) : FParent(Parent) {}

int TFrame::indexInParent() const { return FParent ? FParent->IndexOf(this) : -1; }

ITimelineHost* TFrame::host() const { return FParent ? FParent->GetParent() : nullptr; }

// The flags and the timeline's index are written before OnSelect fires, so a handler already sees
// the new state.
void TFrame::SetSelect(bool Value) {
  const bool old = FSelect;
  FSelect = Value;
  FSelectEffect = false;
  if (Value) {
    if (ITimelineHost* timeline = host()) timeline->SetFrameIndex(indexInParent());
  }
  if (FOnSelect && FSelect && Value != old) FOnSelect(this);
}

void TFrame::SetSelectEffect(bool Value) {
  const bool old = FSelectEffect;
  FSelect = Value;
  FSelectEffect = Value;
  if (ITimelineHost* timeline = host()) timeline->SetFrameIndex(indexInParent());
  // The comparison is with the old transition mark, not with Select: a frame already selected as a
  // slide still fires when its transition becomes selected.
  if (FOnSelect && FSelect && Value != old) FOnSelect(this);
}

void TFrame::SetBitmap32(const raster::Bitmap32& Value) { SetPicture(imaging::PackedPicture(Value)); }

void TFrame::SetPicture(const imaging::PackedPicture& Value) {
  FPicture = Value.withResampler(raster::ResamplerKind::Draft);
}

TFrameList::TFrameList(ITimelineHost* Parent) : FParent(Parent) {}

TFrameList::~TFrameList() { Clear(); }

TFrame* TFrameList::GetFrame(int Index) const { return detail::itemAt(FList, Index); }

int TFrameList::IndexOf(const TFrame* Frame) const { return detail::indexOfItem(FList, Frame); }

// Needs a non-null Frame and an Index within 0 .. Count; the callers check both.
int TFrameList::adopt(std::unique_ptr<TFrame>&& Frame, int Index) {
  // A frame belongs to the list it is in, whatever list it was made for.
  Frame->FParent = this;
  FList.insert(FList.begin() + Index, std::move(Frame));
  return Index;
}

int TFrameList::AddEmptyFrame() { return AddFrame(std::make_unique<TFrame>(this)); }

int TFrameList::AddFrame(std::unique_ptr<TFrame>&& Frame) {
  if (!Frame) return -1;
  return adopt(std::move(Frame), Count());
}

int TFrameList::InsertEmptyFrame(int Index) {
  auto frame = std::make_unique<TFrame>(this);
  return InsertFrame(Index, std::move(frame));
}

int TFrameList::InsertFrame(int Index, std::unique_ptr<TFrame>&& Frame) {
  // Refusing before the move leaves the caller's pointer intact.
  if (!Frame || Index < 0) return -1;
  if (Index >= Count()) return AddFrame(std::move(Frame));
  return adopt(std::move(Frame), Index);
}

bool TFrameList::DelFrame(int Index) {
  if (Index < 0 || Index >= Count()) return false;
  FList.erase(FList.begin() + Index);
  return true;
}

// A null or foreign frame gives index -1, which the range check of the other overload refuses.
bool TFrameList::DelFrame(const TFrame* Frame) { return DelFrame(IndexOf(Frame)); }

bool TFrameList::MoveFrame(int OldIndex, int NewIndex) {
  if (OldIndex < 0 || OldIndex >= Count() || OldIndex == NewIndex) return false;
  // Count is taken before the removal, so the highest target equals the shortened list's size and
  // is still a valid insert position. With A B C D, moving 0 to 9 clamps to 3, leaves B C D and
  // inserts at 3: B C D A.
  NewIndex = std::clamp(NewIndex, 0, Count() - 1);
  auto frame = std::move(FList[static_cast<std::size_t>(OldIndex)]);
  FList.erase(FList.begin() + OldIndex);
  FList.insert(FList.begin() + NewIndex, std::move(frame));
  return true;
}

void TFrameList::Clear() { FList.clear(); }

}  // namespace zt::controls
