#pragma once
// The sound generators' building blocks: a stereo take of float samples at
// 44 100 Hz with a reverb send, a seeded random generator, a table sine,
// band-limited saw and square waves, a state-variable filter, envelopes, a
// plucked string and a room reverb. Everything is deterministic: the same
// calls give the same samples on every machine and in any thread.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace zt::tools::synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = std::numbers::pi;

inline double midiToHz(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// A 64-bit generator (splitmix64): fixed seeds give fixed sounds.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [lo, hi).
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Uniform in [-1, 1).
  double bipolar() { return 2.0 * uniform() - 1.0; }
  // 0 .. n - 1.
  int below(int n) { return int(next() % std::uint64_t(n)); }
  bool chance(double p) { return uniform() < p; }

 private:
  std::uint64_t state_;
};

// A seed made of a few numbers, so that a note's sound does not depend on
// the order in which notes are drawn.
inline std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0) {
  Random r(a * 0x100000001B3ull ^ (b + 0x51ED27ull) * 0xC2B2AE3D27D4EB4Full ^ (c + 7) * 0x165667B19E3779F9ull);
  return r.next();
}

// floor() without a library call (the baseline x86-64 has no instruction
// for it), for the phases of oscillators.
inline double floorFast(double x) {
  const double t = double(std::int64_t(x));
  return t > x ? t - 1.0 : t;
}

namespace detail {
inline constexpr int kSineSize = 4096;
struct SineTable {
  SineTable();
  double values[kSineSize + 1];
};
inline const SineTable sineTable;
}  // namespace detail

// sin(2 pi phase) from a table, phase in turns (any value).
inline double sine(double phase) {
  const double x = (phase - floorFast(phase)) * detail::kSineSize;
  const int i = int(x);
  const double f = x - i;
  const double* t = detail::sineTable.values + i;
  return t[0] + f * (t[1] - t[0]);
}

// The correction of a step at phase 0 of a wave (PolyBLEP).
inline double blep(double phase, double step) {
  if (phase < step) {
    const double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    const double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Saw and square waves with their steps smoothed, so that high notes do not
// alias. `phase` in [0, 1), `step` the phase increment.
inline double sawWave(double phase, double step) { return 2.0 * phase - 1.0 - blep(phase, step); }
inline double squareWave(double phase, double step) {
  double half = phase + 0.5;
  if (half >= 1.0) half -= 1.0;
  return (phase < 0.5 ? 1.0 : -1.0) + blep(phase, step) - blep(half, step);
}
inline double triangleWave(double phase) { return 4.0 * std::fabs(phase - floorFast(phase + 0.5)) - 1.0; }

// A phase that advances by `hertz` each sample.
struct Phase {
  double value = 0;
  double advance(double hertz) {
    const double step = hertz / kRate;
    value += step;
    value -= floorFast(value);
    return step;
  }
};

// A state-variable filter (Chamberlin): low, band and high pass at once.
// Above 5 kHz it runs two passes a sample, to stay stable.
class Filter {
 public:
  // `q` from 0.5 (soft) up; the cutoff is held below 11 kHz.
  void set(double cutoff, double q);
  void process(double in) {
    for (int pass = 0; pass < passes_; ++pass) {
      low_ += f_ * band_;
      high_ = in - low_ - damp_ * band_;
      band_ += f_ * high_;
    }
  }
  double low() const { return low_; }
  double band() const { return band_; }
  double high() const { return high_; }

 private:
  double f_ = 0.1, damp_ = 1.0;
  int passes_ = 1;
  double low_ = 0, band_ = 0, high_ = 0;
};

// A one-pole low pass: y += a (x - y).
struct Smooth {
  double a = 1, y = 0;
  void setCutoff(double hertz) { a = 1.0 - std::exp(-2.0 * kPi * hertz / kRate); }
  double process(double x) { return y += a * (x - y); }
};

// Attack, decay to a sustain level, and release once the note is let go:
// a linear attack, then exponential decay and release, each time the
// seconds to fall by 60 dB. Stepped once a sample.
struct Envelope {
  double attack = 0.005, decay = 1.0, sustain = 0.0, release = 0.3;
};

class EnvelopeRun {
 public:
  // The note is let go `hold` seconds after its start.
  EnvelopeRun(const Envelope& shape, double hold);
  double next();
  // True once released and below -80 dB.
  bool done() const { return released_ && level_ < 1e-4; }

 private:
  double level_ = 0, attackStep_, decayKeep_, releaseKeep_, sustain_;
  std::int64_t holdFrames_, frame_ = 0;
  bool released_ = false;
};

// Exponential fall by 60 dB in `seconds`.
inline double fall60(double t, double seconds) { return std::exp(-6.907755 * t / seconds); }

// A stereo take: dry samples left and right, and the send into the room's
// reverb (one channel: the room hears both sides alike), of a fixed length.
struct Take {
  explicit Take(double seconds)
      : frames(std::size_t(std::ceil(seconds * kRate))), left(frames), right(frames), send(frames) {}
  std::size_t frames;
  std::vector<float> left, right, send;
};

// Pan gains of a note (equal power, -1 left .. 1 right) and its send.
struct PanGains {
  PanGains(double pan, double send);
  double l, r, s;
};
inline void addPanned(Take& take, std::ptrdiff_t i, double value, const PanGains& g) {
  if (i < 0 || std::size_t(i) >= take.frames) return;
  const auto k = std::size_t(i);
  take.left[k] += float(value * g.l);
  take.right[k] += float(value * g.r);
  take.send[k] += float(value * g.s);
}

// A plucked string (Karplus-Strong with a fractional delay): excited by a
// burst of noise filtered by `brightness` (0 dull .. 1 bright); `decay`
// the seconds to fall by 60 dB at 440 Hz (lower strings ring longer).
class PluckedString {
 public:
  PluckedString(double hertz, double brightness, double decay, Random& random);
  double next();

 private:
  std::vector<double> line_;
  std::size_t at_ = 0;
  double frac_ = 0, feedback_ = 0.99, last_ = 0, stretch_ = 0.5;
};

// Room reverb (eight comb and four all-pass filters a side): the send of a
// take mixed into its dry samples at `wet`.
struct RoomSettings {
  double size = 0.8;     // 0 .. 1: length of the tail
  double damping = 0.4;  // 0 .. 1: how fast the highs die
  double wet = 0.3;
  double width = 1.0;    // 0 mono .. 1 wide
};
void addReverb(Take& take, const RoomSettings& room);

// A finished sound: left and right samples at kRate.
struct StereoSound {
  std::vector<float> left, right;
  std::size_t frames() const { return left.size(); }
};

// The take made a finished sound: its sides balanced, the level brought to
// `rmsDb` (a take too spiky for that turned down), peaks bent softly below
// `peak`, and fades of `fadeIn` and `fadeOut` seconds at the ends.
StereoSound finishTake(Take&& take, double rmsDb, double peak, double fadeIn, double fadeOut);

}  // namespace zt::tools::synth
