#pragma once
// What the show plays beside its pictures, worked out from the show alone:
// the soundtrack, the slides' own sounds (even slides in one list, odd ones
// in another, so that one slide's sound can fade out while the next one's
// fades in) and the transition sounds. Each list is a run of tracks played
// one after another, each after its silence (TBassTrack::BeforeSilent,
// counted from the end of the list's previous track).

#include <cstdint>
#include <vector>

#include "engine/scene/slide_sound.h"

namespace zt::controls {
class TTrackList;
}  // namespace zt::controls

namespace zt::app {

// A slide as its sounds see it (seconds).
struct SlideSoundPlace {
  double TimeLength = 0;       // the slide's length, its outgoing transition included
  double BeginTime = 0;        // where it begins in the show
  double AnimationLength = 0;  // its outgoing transition
  const engine::TSlideAudio* Audio = nullptr;
};

struct ShowPlaylists {
  std::vector<engine::TBassTrack> Music;
  std::vector<engine::TBassTrack> Slides1;  // sounds of slides 0, 2, 4 ...
  std::vector<engine::TBassTrack> Slides2;  // sounds of slides 1, 3, 5 ...
  std::vector<engine::TBassTrack> Transitions;
  // The soundtrack stops with the show (ms).
  std::int64_t MusicMaxDuration = 0;
};

// How long before the transition a sound longer than it starts (ms).
inline constexpr std::int64_t kLongTransitionSoundLead = 300;
// The longest fade-out of a transition sound that overruns its transition.
inline constexpr std::int64_t kTransitionSoundFadeMax = 1000;
// The shortest fade-out kept when the next slide leaves little room.
inline constexpr std::int64_t kTransitionSoundFadeMin = 200;

// The four lists for a show of allTime seconds. A sound is played only when
// it is not empty (TBassTrack::IsEmpty: a file that exists and lasts more
// than 3 ms).
ShowPlaylists UpdatePlayers(const std::vector<SlideSoundPlace>& slides, const controls::TTrackList& tracks,
                            double allTime);

// The show clock in ms for a clock in seconds (rounded half to even).
std::int64_t ShowTimeMs(double seconds);

// Slide times that make a show last as long as its music.
struct SyncTimes {
  std::int64_t Share = 0;       // the first slide's length
  std::int64_t Transition = 0;  // every slide's transition
};
// Below this a transition is made this long, when the share allows it.
inline constexpr std::int64_t kSyncMinTransition = 500;
inline constexpr std::int64_t kSyncMinShareForMinTransition = 1000;
// The share of musicMs over cells slides (cells > 0); later slides last
// Share + Transition, overlapping the transition before them.
SyncTimes SyncMusicTimes(std::int64_t musicMs, int cells);

}  // namespace zt::app
