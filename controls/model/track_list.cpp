/*
 * Keeps the soundtrack's tracks in playing order and the timeline's track index in step with the
 * selected one. A track reaches its siblings and the timeline through its list, so selecting it
 * can clear the others first. Operations that shift tracks look the selected one up again and
 * report its new index, while deleting and clearing reset the index to -1.
 */
#include "controls/model/track_list.h"

#include <algorithm>
#include <limits>

#include "controls/model/owned_items.h"

namespace zt::controls {

TMusicTrack::TMusicTrack(TTrackList* Parent) : FParent(Parent) {}

ITimelineHost* TMusicTrack::host() const { return FParent ? FParent->GetParent() : nullptr; }

void TMusicTrack::Assign(const TMusicTrack* Track) {
  if (!Track) return;
  FileName = Track->FileName;
  Duration = Track->Duration;
  CutBegin = Track->CutBegin;
  CutEnd = Track->CutEnd;
  PaintX = Track->PaintX;
  PaintW = Track->PaintW;
  // Goes through the setter so that a copied selection also clears this track's siblings and
  // informs the timeline.
  SetSelect(Track->FSelect);
  IsFullShow = Track->IsFullShow;
}

void TMusicTrack::SetSelect(bool Value) {
  ITimelineHost* timeline = host();
  if (Value != FSelect) {
    if (FParent) {
      if (timeline) timeline->SetTrackIndex(-1);
      if (Value) {
        // The loop also visits this track, which is harmless because FSelect is still false here;
        // setting it before the loop would let the loop clear it again. The nested calls pass
        // false and so do not loop themselves.
        for (const auto& track : FParent->FList) track->SetSelect(false);
      }
    }
    FSelect = Value;
  }
  // Stands outside the change test, so writing true again sends the index once more. It also
  // replaces the -1 sent while the old selection was cleared.
  if (FSelect && FParent && timeline) timeline->SetTrackIndex(FParent->IndexOf(this));
}

// With a cut of 10000 .. 70000 in a file of 50000 ms the result is 50000; with the cut ends
// swapped the difference is -60000 and the result 0.
std::int64_t TMusicTrack::usedLength() const {
  std::int64_t cut = 0;
  // A cut range from a damaged document may not fit 64 bits.
  if (__builtin_sub_overflow(CutEnd, CutBegin, &cut)) {
    cut = CutEnd > CutBegin ? std::numeric_limits<std::int64_t>::max() : 0;
  }
  return std::max<std::int64_t>(0, std::min(cut, Duration));
}

TTrackList::TTrackList(ITimelineHost* Parent) : FParent(Parent) {}

// The timeline is going away with its lists: no call back into it.
TTrackList::~TTrackList() = default;

TMusicTrack* TTrackList::GetTrack(int Index) const { return detail::itemAt(FList, Index); }

int TTrackList::IndexOf(const TMusicTrack* Track) const { return detail::indexOfItem(FList, Track); }

void TTrackList::repaint() {
  if (FParent) FParent->InvalidateComponent(true);
}

void TTrackList::syncTrackIndex() {
  if (!FParent) return;
  const auto it = std::find_if(FList.begin(), FList.end(), [](const auto& t) { return t->FSelect; });
  FParent->SetTrackIndex(it == FList.end() ? -1 : static_cast<int>(it - FList.begin()));
}

int TTrackList::AddTrack(std::unique_ptr<TMusicTrack>&& Track) {
  if (!Track) return -1;
  Track->FParent = this;
  FList.push_back(std::move(Track));
  repaint();
  return Count() - 1;
}

bool TTrackList::InsertTrack(int Index, std::unique_ptr<TMusicTrack>&& Track) {
  if (!Track) return false;
  Index = std::max(Index, 0);
  // Appending shifts no existing track, so that path needs no index update.
  if (Index >= Count()) return AddTrack(std::move(Track)) != -1;
  Track->FParent = this;
  FList.insert(FList.begin() + Index, std::move(Track));
  // A track inserted before the selected one moves it.
  syncTrackIndex();
  repaint();
  return true;
}

bool TTrackList::MoveTrack(int OldIndex, int NewIndex) {
  if (OldIndex < 0 || OldIndex >= Count() || NewIndex < 0 || NewIndex >= Count()) return false;
  auto track = std::move(FList[static_cast<std::size_t>(OldIndex)]);
  FList.erase(FList.begin() + OldIndex);
  // NewIndex is the track's final position, counted after the removal. Equal indices put the track
  // back and still return true.
  FList.insert(FList.begin() + NewIndex, std::move(track));
  // Moving any track across the selected one moves the selection's index.
  syncTrackIndex();
  return true;
}

bool TTrackList::DelTrack(int Index) {
  if (Index < 0 || Index >= Count()) return false;
  FList.erase(FList.begin() + Index);
  if (FParent) FParent->SetTrackIndex(-1);
  repaint();
  // Deleting index 2 of three tracks selects index 1. The selection moves here even when the
  // deleted track was not the selected one, and if this track was selected already, the call
  // restores the index that was just set to -1.
  if (!FList.empty()) GetTrack(std::min(Index, Count() - 1))->SetSelect(true);
  return true;
}

bool TTrackList::DelTrack(const TMusicTrack* Track) { return DelTrack(IndexOf(Track)); }

void TTrackList::Clear(bool ClearParams) {
  FList.clear();
  if (FParent) {
    FParent->SetTrackIndex(-1);
    FParent->InvalidateComponent(true);
  }
  if (ClearParams) {
    Volume = kDefaultMusicVolume;
    FadersEnabled = kDefaultFadersEnabled;
    FadersStart = kDefaultFadersStart;
    FadersEnd = kDefaultFadersEnd;
  }
}

}  // namespace zt::controls
