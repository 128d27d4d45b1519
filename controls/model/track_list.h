#pragma once
// The music tracks of the storyboard timeline: the project's soundtrack.
//
// A TMusicTrack is one music file with its length and the cut range that is
// played; a TTrackList holds the tracks in playing order with the soundtrack
// settings (volume and fades). The project document stores the list with its
// settings and, per track, FileName, Duration, CutBegin and CutEnd; the
// layout caches (PaintX, PaintW, IsFullShow) and the selection are not
// stored. Its reader appends tracks with AddTrack as it finds them.
//
// Times are milliseconds in 64 bits, fades in 32 bits, the volume a byte. At
// most one track of a list is selected, and the owning timeline's track index
// (ITimelineHost::SetTrackIndex) is its index, or -1. A track made without a
// list (a working copy for a dialog) touches no timeline.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/model/sound_bounds.h"
#include "controls/model/timeline_host.h"

namespace zt::controls {

class TTrackList;

class TMusicTrack {
 public:
  // The track is not added to Parent (which may be null); Parent's AddTrack
  // or InsertTrack does.
  explicit TMusicTrack(TTrackList* Parent);
  TMusicTrack(const TMusicTrack&) = delete;
  TMusicTrack& operator=(const TMusicTrack&) = delete;

  TTrackList* GetParent() const { return FParent; }

  // Copies the file, times and layout caches of Track, then writes Select
  // with Track's (under this track's own list's single-selection rule). Null
  // copies nothing.
  void Assign(const TMusicTrack* Track);

  // Selecting a track deselects every other track of its list and makes it
  // the timeline's selected track; writing the same value again only
  // re-establishes the timeline's track index of a selected track.
  bool GetSelect() const { return FSelect; }
  void SetSelect(bool Value);

  // The part of the file that is played: the smaller of CutEnd - CutBegin
  // and Duration, never below 0 (a track without a cut, or one whose cut
  // ends before it begins, takes no room on the music bar).
  std::int64_t usedLength() const;

  std::string FileName;      // full path of the music file
  std::int64_t Duration = 0;  // length of the file, ms
  std::int64_t CutBegin = 0;  // start of the used part, ms from the file's start
  std::int64_t CutEnd = 0;    // end of the used part, ms from the file's start
  // Layout caches of the music bar, valid after a layout only.
  double PaintX = 0;  // left edge, storyboard pixels
  double PaintW = 0;  // width, pixels
  bool IsFullShow = false;  // the whole used part lies within the show

 private:
  friend class TTrackList;
  ITimelineHost* host() const;

  TTrackList* FParent;
  bool FSelect = false;
};

inline constexpr std::uint8_t kDefaultMusicVolume = 80;
inline constexpr bool kDefaultFadersEnabled = true;
inline constexpr std::int32_t kDefaultFadersStart = 3000;  // ms
inline constexpr std::int32_t kDefaultFadersEnd = 3000;    // ms
// What a document may hold (sound_bounds.h).
inline constexpr std::int64_t kMaxMusicTrackMs = kMaxSoundMs;
inline constexpr std::uint8_t kMaxMusicVolume = kMaxSoundVolume;
inline constexpr std::int32_t kMaxMusicFaderMs = kMaxSoundFadeMs;

class TTrackList {
 public:
  // Parent is the owning timeline; null for a list of no timeline.
  explicit TTrackList(ITimelineHost* Parent);
  ~TTrackList();
  TTrackList(const TTrackList&) = delete;
  TTrackList& operator=(const TTrackList&) = delete;

  ITimelineHost* GetParent() const { return FParent; }
  int Count() const { return static_cast<int>(FList.size()); }
  // Null when Index < 0 or >= Count.
  TMusicTrack* GetTrack(int Index) const;
  // -1 when the track is not in the list.
  int IndexOf(const TMusicTrack* Track) const;

  // Appends and takes the track (which then belongs to this list), repaints
  // the timeline and returns the new index. Null is refused with -1.
  int AddTrack(std::unique_ptr<TMusicTrack>&& Track);
  // Inserts at Index (below 0 taken as 0; at or past the end appends) and
  // repaints. Null is refused with false, the track left with the caller.
  bool InsertTrack(int Index, std::unique_ptr<TMusicTrack>&& Track);
  // Moves a track within the list; false, with nothing changed, when either
  // index is outside 0 .. Count - 1. The timeline's track index follows the
  // selected track. No repaint: the caller repaints.
  bool MoveTrack(int OldIndex, int NewIndex);
  // Frees and removes the track, repaints, then selects the track now at
  // Index, or the last one when Index was the last; false when out of range.
  bool DelTrack(int Index);
  bool DelTrack(const TMusicTrack* Track);
  // Frees every track (the timeline's track index becomes -1 and it is
  // repainted); with ClearParams the settings return to their values at
  // creation.
  void Clear(bool ClearParams);

  std::uint8_t Volume = kDefaultMusicVolume;
  bool FadersEnabled = kDefaultFadersEnabled;
  std::int32_t FadersStart = kDefaultFadersStart;  // fade-in length, ms
  std::int32_t FadersEnd = kDefaultFadersEnd;      // fade-out length, ms

 private:
  friend class TMusicTrack;
  void repaint();
  // Gives the timeline the index of the selected track (or -1).
  void syncTrackIndex();

  ITimelineHost* FParent;
  std::vector<std::unique_ptr<TMusicTrack>> FList;
};

}  // namespace zt::controls
