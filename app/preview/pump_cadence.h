#pragma once
// How often the preview's pump ticks and when a paused preview draws again.
//
// The pump ticks every millisecond while anything it reads moves: the clock
// plays or was moved, a transition preview runs, the show or the timeline
// changed, the position bar is dragged. After a few ticks in which nothing
// moved it falls back to a slow poll, which still runs every rule of the
// tick (and returns to the fast cadence at the first change); a person's
// input wakes it at once. A paused preview draws a frame from the tick only
// when the show changed (its lock was let go outside a frame), the clock's
// time or the viewport moved, or the last frame missed pictures: an idle
// window draws nothing.

#include <cstdint>

namespace zt::app {

// What one tick of the pump reads; two equal readings in a row mean nothing
// the tick shows has changed.
struct TPumpReading {
  double time = 0;
  double allTime = 0;
  bool playing = false;
  bool transitionPreview = false;
  bool movingTrackBar = false;
  bool fullscreen = false;
  bool editButtons = false;
  int frames = 0;
  int frameIndex = -1;
  std::uint64_t showRound = 0;
  bool operator==(const TPumpReading&) const = default;
};

// What the last frame asked from the tick was drawn at.
struct TFrameInputs {
  std::uint64_t showRound = 0;
  double time = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TFrameInputs&) const = default;
};

class TPumpCadence {
 public:
  // The fast cadence and the idle poll, in milliseconds.
  static constexpr int kBusyInterval = 1;
  static constexpr int kIdleInterval = 100;
  // Quiet ticks before the pump polls slowly: two whole rounds of the
  // every-fifth-tick rules after the last change.
  static constexpr int kQuietTicks = 10;

  // Notes one tick's reading (updatedSlides: the tick re-read the show);
  // gives the interval until the next tick.
  int afterTick(const TPumpReading& reading, bool updatedSlides);
  // Something a person did or a caller changed: tick fast again.
  void wake() { quiet_ = 0; }
  bool idle() const { return quiet_ >= kQuietTicks; }

  // Whether a paused preview must draw for the tick.
  bool frameNeeded(const TFrameInputs& inputs, bool lastFrameComplete) const {
    return !drawn_ || !lastFrameComplete || !(inputs == lastFrame_);
  }
  void frameAsked(const TFrameInputs& inputs) {
    lastFrame_ = inputs;
    drawn_ = true;
  }
  // The next paused tick draws whatever it reads.
  void forgetFrame() { drawn_ = false; }

 private:
  TPumpReading last_;
  bool read_ = false;
  int quiet_ = 0;
  TFrameInputs lastFrame_;
  bool drawn_ = false;
};

}  // namespace zt::app
