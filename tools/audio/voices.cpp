/*
 * Turns one note into samples, with a synthesis method for each family of instruments: frequency
 * modulation, decaying partials, a plucked string, filtered saws, and harmonics with breath noise.
 * playVoice picks the method and its settings, and hands voices it has no case for to playDrum.
 * Each method prepares its oscillators, envelopes and filters as locals, then gives emit a
 * function that computes one sample and advances that state, so nothing carries over between
 * notes. The function answers false when the note has died away, and the length passed to emit is
 * the upper bound.
 */
#include "voices.h"

#include <algorithm>
#include <array>

#include "voice_emit.h"

namespace zt::tools::synth {

namespace {

constexpr double kLn2 = 0.69314718055994531;

// Frequency modulation: a sine whose phase is pushed by a second one.
void electricPiano(const NoteSound& n, Take& take) {
  const double f = midiToHz(n.pitch);
  // Higher notes die sooner. The second value is 2.6 at 261.6 Hz and about 2.04 an octave above.
  EnvelopeRun amp({0.002, 2.6 * std::pow(261.6 / f, 0.35), 0.0, 0.25}, n.hold);
  Phase carrier, modulator, detuned, tine;
  const double index0 = 0.5 + 1.6 * n.velocity;
  // A factor applied once a sample: the modulation falls to 1/e of its strength in 0.32 seconds,
  // so the tone starts bright and mellows. The tine fades far faster, in 0.05.
  const double indexKeep = std::exp(-1.0 / (0.32 * kRate));
  const double tineKeep = std::exp(-1.0 / (0.05 * kRate));
  double index = index0, tineLevel = 0.12 * n.velocity;
  emit(take, n, n.hold + 6.0, [&](double& out) {
    const double a = amp.next();
    // Checked after next, so the sample on which the envelope finishes is not written.
    if (amp.done()) return false;
    carrier.advance(f);
    modulator.advance(f);
    // Slightly sharp of the carrier, which makes the two beat slowly, about 1.5 times a second at
    // 440 Hz.
    detuned.advance(f * 1.0035);
    tine.advance(f * 13.98);
    // The added 0.2 is a floor: some modulation remains after index has decayed.
    const double m = (index + 0.2) * sine(modulator.value);
    // Phases count in cycles while m is in radians, hence the division by 2 pi.
    out = a * n.velocity * (0.75 * sine(carrier.value + m / (2 * kPi)) + 0.25 * sine(detuned.value) +
                            tineLevel * sine(tine.value));
    index *= indexKeep;
    tineLevel *= tineKeep;
    return true;
  });
}

// Partials with decays of their own, struck by a mallet.
struct Partial {
  // The ratio multiplies the note's frequency, the level is scaled by velocity, and the decay is
  // the time in seconds to fall to a thousandth.
  double ratio, level, decay;
};

template <std::size_t N>
void struck(const NoteSound& n, Take& take, const std::array<Partial, N>& partials, double release,
            double tremoloHz, double tremoloDepth) {
  // Every partial fades from the first sample. Letting go of the note adds a common damping on
  // top, after holdFrames.
  const double f = midiToHz(n.pitch);
  std::array<Phase, N> phases{};
  std::array<double, N> levels{}, keeps{};
  double longest = 0;
  for (std::size_t i = 0; i < N; ++i) {
    levels[i] = partials[i].level * n.velocity;
    // 6.907755 is the natural logarithm of 1000, so after `decay` seconds the partial has dropped
    // by 60 dB. The release factors here and in plucked work the same way.
    keeps[i] = std::exp(-6.907755 / (partials[i].decay * kRate));
    longest = std::max(longest, partials[i].decay);
  }
  const double releaseKeep = std::exp(-6.907755 / (release * kRate));
  const auto holdFrames = std::int64_t(n.hold * kRate);
  Phase tremolo;
  double damp = 1.0, attack = 0.0;
  std::int64_t frame = 0;
  emit(take, n, std::min(longest, n.hold + release) + 0.01, [&](double& out) {
    if (frame++ >= holdFrames) damp *= releaseKeep;
    attack = std::min(1.0, attack + 1.0 / (0.0015 * kRate));
    double sum = 0;
    for (std::size_t i = 0; i < N; ++i) {
      phases[i].advance(f * partials[i].ratio);
      sum += levels[i] * sine(phases[i].value);
      levels[i] *= keeps[i];
    }
    tremolo.advance(tremoloHz);
    // The gain swings between 1 and 1 - tremoloDepth, that is 1 to 0.72 for the vibraphone. A
    // depth of 0 leaves the sound unchanged.
    out = sum * damp * attack * (1.0 - tremoloDepth * (0.5 + 0.5 * sine(tremolo.value)));
    // The first partial also decides when the note stops, so the longest-lasting one belongs first
    // in the table, as in all four used below.
    return damp > 1e-4 && levels[0] > 1e-5;
  });
}

// A string plucked, damped once let go.
void plucked(const NoteSound& n, Take& take, double brightness, double decay, double release, double drive,
             double fundamental) {
  const double f = midiToHz(n.pitch);
  Random random(n.seed);
  // A softer note is also duller: brightness runs from 70 percent at velocity 0 to its full value
  // at 1. The note's seed drives the random source, so the same note can be drawn again.
  PluckedString string(f, brightness * (0.7 + 0.3 * n.velocity), decay, random);
  const double releaseKeep = std::exp(-6.907755 / (release * kRate));
  const auto holdFrames = std::int64_t(n.hold * kRate);
  // Low strings ring longer. With a decay of 2.4, a 110 Hz note gets 2.4 * 2 * 1.2 = 5.76 seconds.
  const double ring = decay * std::pow(440.0 / f, 0.5) * 1.2;
  Phase sub;
  const double subKeep = std::exp(-6.907755 / (ring * 0.6 * kRate));
  double damp = 1.0, subLevel = fundamental;
  std::int64_t frame = 0;
  emit(take, n, std::min(ring, n.hold + release) + 0.01, [&](double& out) {
    if (frame++ >= holdFrames) damp *= releaseKeep;
    sub.advance(f);
    double v = string.next() + subLevel * sine(sub.value);
    subLevel *= subKeep;
    // Dividing by tanh(1 + drive) keeps an input of 1 at 1 while lifting quieter parts: with drive
    // at 0.8, 0.5 becomes about 0.76. The test leaves the signal untouched at zero drive.
    if (drive > 0) v = std::tanh(v * (1.0 + drive)) / std::tanh(1.0 + drive);
    out = 0.6 * n.velocity * damp * v;
    return damp > 1e-4;
  });
}

// A low sine with a little triangle, rounded by saturation.
void sineBass(const NoteSound& n, Take& take) {
  const double f = midiToHz(n.pitch);
  EnvelopeRun amp({0.012, 1.6, 0.55, 0.12}, n.hold);
  Phase phase;
  emit(take, n, n.hold + 1.0, [&](double& out) {
    const double a = amp.next();
    if (amp.done()) return false;
    phase.advance(f);
    const double v = sine(phase.value) + 0.22 * triangleWave(phase.value);
    // tanh bounds the wave, so whatever the sum of sine and triangle, the result stays below 0.8
    // times the envelope and velocity.
    out = n.velocity * a * std::tanh(1.3 * v) * 0.8;
    return true;
  });
}

// Detuned saws through a low pass, with slow vibrato: pads, strings,
// bowed and blown lead lines.
struct Ensemble {
  // Holds four detunings, and the phase and frequency arrays in ensemble are the same size, so
  // voices must not exceed 4. Only the first `voices` entries are read.
  std::array<double, 4> detuneCents{};
  int voices = 1;
  Envelope amp;
  // The cutoff is cutoffBase + cutoffTrack * frequency, so high notes are not dulled. For kStrings
  // at 440 Hz that is 1800 + 440 = 2240 Hz.
  double cutoffBase = 1200, cutoffTrack = 1.5, q = 0.7;
  double vibratoHz = 5.5, vibratoSemitones = 0, vibratoDelay = 0.3;
  double filterSwellHz = 0;  // a slow sweep of the cutoff, for pads
  double sub = 0;            // a sine an octave below
  double maxLength = 30;
};

// Vibrato depth keeps its default of 0, so the movement comes from the detuned saws and the slow
// filter sweep.
const Ensemble kPad{.detuneCents = {-9, 0, 8, 15},
                    .voices = 3,
                    .amp = {1.1, 4.0, 0.8, 2.2},
                    .cutoffBase = 700,
                    .cutoffTrack = 1.2,
                    .q = 0.8,
                    .filterSwellHz = 0.15,
                    .sub = 0.25};
const Ensemble kStrings{.detuneCents = {-12, -5, 6, 13},
                        .voices = 4,
                        .amp = {0.28, 3.0, 0.85, 0.7},
                        .cutoffBase = 1800,
                        .cutoffTrack = 1.0,
                        .q = 0.7,
                        .vibratoHz = 5.3,
                        .vibratoSemitones = 0.07,
                        .vibratoDelay = 0.15};
const Ensemble kSoloString{.detuneCents = {-3, 3},
                           .voices = 2,
                           .amp = {0.11, 3.0, 0.9, 0.3},
                           .cutoffBase = 1600,
                           .cutoffTrack = 2.0,
                           .q = 1.1,
                           .vibratoHz = 5.6,
                           .vibratoSemitones = 0.22,
                           .vibratoDelay = 0.18};
const Ensemble kFiddle{.detuneCents = {-4, 4},
                       .voices = 2,
                       .amp = {0.035, 2.0, 0.85, 0.14},
                       .cutoffBase = 2600,
                       .cutoffTrack = 2.2,
                       .q = 1.3,
                       .vibratoHz = 6.2,
                       .vibratoSemitones = 0.25,
                       .vibratoDelay = 0.12};

void ensemble(const NoteSound& n, Take& take, const Ensemble& e) {
  const double f = midiToHz(n.pitch);
  EnvelopeRun amp(e.amp, n.hold);
  Random random(n.seed);
  std::array<Phase, 4> phases{};
  // Random starting points keep the saws from lining up at the onset. All four are drawn whatever
  // `voices` is, and the vibrato and swell draws follow, so changing this order changes the sound
  // of each seed.
  for (Phase& p : phases) p.value = random.uniform();
  Phase vibrato, swell, sub;
  vibrato.value = random.uniform();
  swell.value = random.uniform();
  std::array<double, 4> hertz{};
  // A cent is 1/1200 of an octave: 12 cents above 440 Hz is about 443.06 Hz.
  for (int i = 0; i < e.voices; ++i) hertz[std::size_t(i)] = f * std::exp2(e.detuneCents[std::size_t(i)] / 1200.0);
  Filter filter;
  double t = 0;
  const double dt = 1.0 / kRate;
  int counter = 0;
  double cutoff = e.cutoffBase + e.cutoffTrack * f;
  filter.set(cutoff, e.q);
  // Leaves room for the release to finish: the pad may run 2.2 * 1.5 + 0.5 = 3.8 seconds past its
  // hold.
  emit(take, n, std::min(e.maxLength, n.hold + e.amp.release * 1.5 + 0.5), [&](double& out) {
    const double a = amp.next();
    if (amp.done()) return false;
    vibrato.advance(e.vibratoHz);
    // 2^(d / 12) to first order: exact enough for a fraction of a semitone.
    const double depth = e.vibratoSemitones * std::clamp((t - e.vibratoDelay) / 0.4, 0.0, 1.0);
    const double bend = 1.0 + depth * (kLn2 / 12.0) * sine(vibrato.value);
    double v = 0;
    for (int i = 0; i < e.voices; ++i) {
      const double step = phases[std::size_t(i)].advance(hertz[std::size_t(i)] * bend);
      v += sawWave(phases[std::size_t(i)].value, step);
    }
    // Saws at unrelated phases add up in power, so dividing by the square root of their number
    // keeps the loudness about even.
    v /= std::sqrt(double(e.voices));
    if (e.sub > 0) {
      sub.advance(f / 2);
      v += e.sub * sine(sub.value);
    }
    // The filter is reset only every 32nd sample to save work, and the swell is advanced 32 times
    // as fast to make up for it. The mask 31 and the factor 32 must change together.
    if (e.filterSwellHz > 0 && (++counter & 31) == 0) {
      swell.advance(e.filterSwellHz * 32);
      filter.set(cutoff * (1.0 + 0.35 * sine(swell.value)), e.q);
    }
    filter.process(v);
    out = 0.5 * n.velocity * a * filter.low();
    t += dt;
    return true;
  });
}

// A brass note: the filter opens as the note speaks, the pitch scoops up.
void brass(const NoteSound& n, Take& take, double brightness, double voices) {
  const double f = midiToHz(n.pitch);
  EnvelopeRun amp({0.035, 1.2, 0.8, 0.18}, n.hold);
  Random random(n.seed);
  Phase a, b, c;
  a.value = random.uniform(), b.value = random.uniform(), c.value = random.uniform();
  Filter filter;
  double t = 0, scoopLevel = 1.0;
  const double scoopKeep = std::exp(-1.0 / (0.03 * kRate));
  int counter = 0;
  emit(take, n, n.hold + 1.0, [&](double& out) {
    const double level = amp.next();
    if (amp.done()) return false;
    // Starts 0.35 of a semitone flat and rises to pitch, the gap shrinking to 1/e every 30 ms.
    const double scoop = 1.0 - 0.35 * (kLn2 / 12.0) * scoopLevel;
    scoopLevel *= scoopKeep;
    // The counter is tested before it is raised, so the filter is set on the very first sample,
    // before it processes anything.
    if ((counter++ & 15) == 0) {
      // Opens within 60 ms, then settles to two thirds.
      const double open = std::min(1.0, t / 0.06) * (0.65 + 0.35 * std::exp(-t / 0.25));
      // At full velocity and brightness 1, the cutoff starts at 1.2 times the pitch and settles
      // near 1.2 + 5 * 0.65 = 4.45 times. The horn, at 0.5, settles near 2.8.
      filter.set(f * (1.2 + brightness * (1.0 + 4.0 * n.velocity) * open), 0.9);
    }
    double v = sawWave(a.value, a.advance(f * scoop * 1.0029)) + sawWave(b.value, b.advance(f * scoop * 0.9971));
    // `voices` acts as a switch here: above 2 it adds a saw an octave down at half level, which
    // the brass has and the horn lacks.
    if (voices > 2) v += sawWave(c.value, c.advance(f * scoop * 0.5)) * 0.5;
    filter.process(v * 0.6);
    out = 0.55 * n.velocity * level * filter.low();
    t += 1.0 / kRate;
    return true;
  });
}

// A flute: a few harmonics, breath noise and a chiff at the start.
void flute(const NoteSound& n, Take& take) {
  const double f = midiToHz(n.pitch);
  EnvelopeRun amp({0.07, 2.0, 0.85, 0.16}, n.hold);
  Random random(n.seed);
  Phase phase, vibrato;
  Filter breath;
  // Centres the noise on the second harmonic, held at 9000 Hz for notes above 4500 Hz.
  breath.set(std::min(2.0 * f, 9000.0), 3.0);
  double t = 0, chiffLevel = 1.0;
  const double chiffKeep = std::exp(-1.0 / (0.025 * kRate));
  emit(take, n, n.hold + 1.0, [&](double& out) {
    const double a = amp.next();
    if (amp.done()) return false;
    vibrato.advance(5.0);
    const double depth = 0.18 * std::clamp((t - 0.25) / 0.35, 0.0, 1.0);
    phase.advance(f * (1.0 + depth * (kLn2 / 12.0) * sine(vibrato.value)));
    const double p = phase.value;
    // The harmonics are read from one phase, so they stay locked together and follow the same
    // vibrato.
    const double tone = sine(p) + 0.22 * sine(2 * p) + 0.07 * sine(3 * p) + 0.03 * sine(4 * p);
    breath.process(random.bipolar());
    const double chiff = 0.5 * chiffLevel;
    chiffLevel *= chiffKeep;
    // The breath starts at 0.62 and sinks to 0.12 as the chiff fades, which gives the note its
    // airy attack.
    out = 0.45 * n.velocity * a * (tone + (0.12 + chiff) * breath.band());
    t += 1.0 / kRate;
    return true;
  });
}

}  // namespace

void playVoice(Voice voice, const NoteSound& n, Take& take) {
  switch (voice) {
    case Voice::ElectricPiano:
      return electricPiano(n, take);
    case Voice::Vibraphone:
      return struck<3>(n, take, {{{1.0, 0.8, 3.6}, {3.98, 0.22, 1.0}, {9.9, 0.06, 0.35}}}, 0.5, 5.2, 0.28);
    case Voice::Glockenspiel:
      return struck<4>(n, take, {{{1.0, 0.7, 2.2}, {2.76, 0.3, 0.9}, {5.40, 0.14, 0.45}, {8.93, 0.07, 0.2}}}, 1.2,
                       0, 0);
    case Voice::Bell:
      return struck<5>(n, take,
                       {{{0.5, 0.25, 6.0}, {1.0, 0.7, 4.5}, {1.19, 0.3, 3.0}, {2.0, 0.25, 2.5}, {3.01, 0.1, 1.2}}},
                       2.0, 0, 0);
    case Voice::Triangle:
      return struck<4>(n, take, {{{1.0, 0.5, 1.8}, {2.76, 0.3, 1.4}, {4.07, 0.25, 1.1}, {5.93, 0.15, 0.8}}}, 1.8,
                       0, 0);
    case Voice::Guitar:
      return plucked(n, take, 0.55, 2.4, 0.09, 0, 0);
    case Voice::Banjo:
      return plucked(n, take, 0.95, 0.8, 0.08, 0, 0);
    case Voice::Harp:
      return plucked(n, take, 0.3, 4.0, 1.2, 0, 0.15);
    case Voice::TwangGuitar:
      // The one plucked voice with drive, which gives it its bite.
      return plucked(n, take, 0.8, 2.2, 0.12, 0.8, 0);
    case Voice::PluckBass:
      return plucked(n, take, 0.28, 1.6, 0.1, 0, 0.5);
    case Voice::SineBass:
      return sineBass(n, take);
    case Voice::Pad:
      return ensemble(n, take, kPad);
    case Voice::Strings:
      return ensemble(n, take, kStrings);
    case Voice::SoloString:
      return ensemble(n, take, kSoloString);
    case Voice::Fiddle:
      return ensemble(n, take, kFiddle);
    case Voice::Brass:
      return brass(n, take, 1.0, 3);
    case Voice::Horn:
      return brass(n, take, 0.5, 2);
    case Voice::Flute:
      return flute(n, take);
    // Any voice without a case above ends up here, so a new pitched instrument needs its own case
    // or it is passed to the drums.
    default:
      return playDrum(voice, n, take);
  }
}

}  // namespace zt::tools::synth
