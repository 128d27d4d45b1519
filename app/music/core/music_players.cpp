/*
 * Turns a snapshot of the slides and the soundtrack's settings into four track lists, and works
 * out slide times that fit the music. UpdatePlayers copies the soundtrack in order, then walks the
 * slides once to place their own sounds and their transition sounds. A RunningList for each of
 * those three lists keeps its end so far, from which a sound's place in the show becomes a
 * silence, so slides must come in show order. No state outlives a call.
 */
#include "app/music/core/music_players.h"

#include <algorithm>
#include <cmath>

#include "controls/model/track_list.h"

namespace zt::app {

namespace {

std::int64_t roundMs(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

// A list's running end in seconds grows by each track's silence and length.
struct RunningList {
  std::vector<engine::TBassTrack>* tracks;
  double end = 0;
  void add(engine::TBassTrack track) {
    // From an end of 0, a silence of 500 ms and 2000 ms of sound move it to 2.5 s; a negative
    // silence pulls it back.
    end += static_cast<double>(track.BeforeSilent + track.GetDuration()) / 1000.0;
    tracks->push_back(std::move(track));
  }
};

engine::TBassTrack playableCopy(const engine::TBassTrack& source) {
  engine::TBassTrack track;
  (void)track.SetFileName(source.FileName());  // a name the source holds is storable
  track.CutBegin = source.CutBegin;
  track.CutEnd = source.CutEnd;
  track.VolumeTrack = engine::kDefaultTrackVolume;
  return track;
}

void addSlideSound(const std::vector<SlideSoundPlace>& slides, std::size_t i, RunningList& list) {
  const SlideSoundPlace& slide = slides[i];
  engine::TBassTrack track = playableCopy(slide.Audio->SlideTrack);
  // The first slide has no incoming transition, so a third of its length serves as the fade-in: 6
  // s gives 2000 ms.
  track.FaderIn = static_cast<int>(i == 0 ? roundMs(slide.TimeLength * 1000.0 / 3.0)
                                          : roundMs(slides[i - 1].AnimationLength * 1000.0));
  track.FaderOut = static_cast<int>(roundMs(slide.AnimationLength * 1000.0));
  double offset = 0;
  switch (slide.Audio->SlideTrackStartType) {
    case engine::SlideTrackStartAfterTransition:
      offset = i == 0 ? 0.0 : slides[i - 1].AnimationLength;
      break;
    case engine::SlideTrackStartAfterStartTime:
      offset = slide.Audio->SlideTrackStartTime / 1000.0;
      break;
    default:
      break;
  }
  // Stops the sound with its slide: 5 s less an offset of 1.5 s leaves at most 3500 ms after
  // CutBegin.
  track.CutEnd = std::min(track.CutEnd, track.CutBegin + roundMs((slide.TimeLength - offset) * 1000.0));
  // An offset past the slide's end leaves nothing to play, and the list's end stays put.
  if (track.GetDuration() <= 0) return;
  const std::int64_t start = roundMs((slide.BeginTime + offset) * 1000.0);
  track.BeforeSilent = start - roundMs(list.end * 1000.0);
  list.add(std::move(track));
}

void addTransitionSound(const std::vector<SlideSoundPlace>& slides, std::size_t i, RunningList& list) {
  const SlideSoundPlace& slide = slides[i];
  const double a = slide.AnimationLength;
  engine::TBassTrack track = playableCopy(slide.Audio->TransitionTrack);
  track.BeforeSilent = roundMs((slide.BeginTime + slide.TimeLength - a - list.end) * 1000.0);
  const std::int64_t d = track.GetDuration();
  if (static_cast<double>(d) / 1000.0 > a) {
    // A sound longer than its transition starts 300 ms early, but not before the list's previous
    // track has ended.
    track.BeforeSilent = std::max<std::int64_t>(0, track.BeforeSilent - kLongTransitionSoundLead);
    double room = 0;  // the next slide's time without transitions
    if (i + 1 < slides.size()) room = slides[i + 1].TimeLength - a - slides[i + 1].AnimationLength;
    const std::int64_t transitionMs = roundMs(a * 1000.0);
    if (room > 1.0) {
      // For a 1 s transition and a 6000 ms sound, the fade is min(2000, 1000) and the cut falls
      // 2000 ms after CutBegin.
      track.FaderOut = static_cast<int>(std::min<std::int64_t>(d / 3, kTransitionSoundFadeMax));
      track.CutEnd = std::min(track.CutEnd, track.CutBegin + transitionMs + track.FaderOut);
    } else if (room >= 0.0) {
      std::int64_t fade = std::max<std::int64_t>(0, roundMs((room - 0.1) * 1000.0));
      track.CutEnd = std::min(track.CutEnd, track.CutBegin + transitionMs + fade);
      // After a 1 s transition, room of 0.15 s gives a fade of 50: the sound is cut at 1050 ms and
      // the fade raised to a tenth of that, 105.
      if (fade < kTransitionSoundFadeMin) fade = std::min<std::int64_t>(track.GetDuration() / 10, kTransitionSoundFadeMin);
      track.FaderOut = static_cast<int>(fade);
    }
  } else {
    // A shorter sound is centred: 1200 ms in a 2 s transition waits 400 ms more.
    track.BeforeSilent += roundMs((a * 1000.0 - static_cast<double>(d)) / 2.0);
  }
  list.add(std::move(track));
}

}  // namespace

ShowPlaylists UpdatePlayers(const std::vector<SlideSoundPlace>& slides, const controls::TTrackList& tracks,
                            double allTime) {
  ShowPlaylists lists;
  for (int t = 0; t < tracks.Count(); ++t) {
    const controls::TMusicTrack* music = tracks.GetTrack(t);
    engine::TBassTrack track;
    if (!track.SetFileName(music->FileName)) continue;  // a name no list could hold
    track.CutBegin = music->CutBegin;
    track.CutEnd = music->CutEnd;
    track.FaderIn = tracks.FadersEnabled ? tracks.FadersStart : 0;
    track.FaderOut = tracks.FadersEnabled ? tracks.FadersEnd : 0;
    track.VolumeTrack = tracks.Volume;
    lists.Music.push_back(std::move(track));
  }
  lists.MusicMaxDuration = roundMs(allTime * 1000.0);

  RunningList even{&lists.Slides1};
  RunningList odd{&lists.Slides2};
  RunningList transitions{&lists.Transitions};
  for (std::size_t i = 0; i < slides.size(); ++i) {
    // A slide without audio still counts in i, which decides between even and odd.
    if (!slides[i].Audio) continue;
    if (!slides[i].Audio->SlideTrack.IsEmpty()) addSlideSound(slides, i, i % 2 == 0 ? even : odd);
    if (!slides[i].Audio->TransitionTrack.IsEmpty()) addTransitionSound(slides, i, transitions);
  }
  return lists;
}

std::int64_t ShowTimeMs(double seconds) { return roundMs(seconds * 1000.0); }

SyncTimes SyncMusicTimes(std::int64_t musicMs, int cells) {
  SyncTimes times;
  if (cells <= 0) return times;
  const double share = static_cast<double>(musicMs) / cells;
  times.Share = roundMs(share);
  times.Transition = roundMs(static_cast<double>(times.Share) * 0.2);
  // A share of 2000 gives 400, raised to 500 with the share lowered to 1500; a share of 900 keeps
  // its 180.
  if (times.Transition < kSyncMinTransition && times.Share > kSyncMinShareForMinTransition) {
    times.Transition = kSyncMinTransition;
    times.Share = roundMs(share) - kSyncMinTransition;
  }
  return times;
}

}  // namespace zt::app
