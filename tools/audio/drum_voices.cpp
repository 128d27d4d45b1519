// Drums and noises: kicks, snares, cymbals, claps, shakers, sleigh bells,
// timpani and the wind of ambient pieces.

#include <algorithm>
#include <array>

#include "voice_emit.h"
#include "voices.h"

namespace zt::tools::synth {

namespace {

// The factor that, applied once per sample, brings a level down to a thousandth (-60 dB) after
// `seconds`, since 6.907755 is the natural logarithm of 1000.
double keepFor(double seconds) { return std::exp(-6.907755 / (seconds * kRate)); }

void kick(const NoteSound& n, Take& take) {
  Random random(n.seed);
  Phase phase;
  Filter click;
  click.set(3000, 0.7);
  double t = 0, level = 1;
  const double keep = keepFor(0.42);
  emit(take, n, 0.5, [&](double& out) {
    // The pitch dives from 141 Hz toward 46 Hz: after 35 ms it is about 81 Hz.
    const double hz = 46.0 + 95.0 * std::exp(-t / 0.035);
    phase.advance(hz);
    click.process(random.bipolar());
    // tanh flattens the peaks of the sine for a fuller body; the high-passed noise fades with a 3
    // ms time constant, so it marks only the stroke.
    out = n.velocity * level * (std::tanh(1.6 * sine(phase.value)) + 0.25 * std::exp(-t / 0.003) * click.high());
    level *= keep;
    t += 1.0 / kRate;
    return true;
  });
}

// Noise through a band pass with an exponential fall, and an optional tone.
void noiseHit(const NoteSound& n, Take& take, double cutoff, double q, double noiseDecay, double toneHz,
              double toneLevel, double toneDecay, double attack, bool highPass) {
  Random random(n.seed);
  Filter filter;
  filter.set(cutoff, q);
  Phase tone, tone2;
  // Without an attack the rise starts complete, so the division by `attack` below is never
  // reached.
  double noise = 1, toneAmp = toneLevel, rise = attack > 0 ? 0 : 1;
  const double noiseKeep = keepFor(noiseDecay), toneKeep = keepFor(std::max(toneDecay, 0.001));
  // Long enough for the slower of the two decays after the attack, plus 10 ms: the snare gets 0.21
  // s, the brush 0.242 s.
  emit(take, n, std::max(noiseDecay, toneDecay) + attack + 0.01, [&](double& out) {
    filter.process(random.bipolar());
    double v = noise * (highPass ? filter.high() : filter.band());
    if (toneLevel > 0) {
      tone.advance(toneHz);
      tone2.advance(toneHz * 1.78);
      v += toneAmp * (sine(tone.value) + 0.5 * sine(tone2.value));
      toneAmp *= toneKeep;
    }
    // The noise starts to decay only once the rise is complete, so a soft attack reaches its full
    // level first. The tone, if there is one, decays from the first sample.
    if (rise < 1) rise = std::min(1.0, rise + 1.0 / (attack * kRate));
    else noise *= noiseKeep;
    out = n.velocity * rise * v;
    return true;
  });
}

// Six square waves at unrelated pitches, high passed: the metal of cymbals.
void metal(const NoteSound& n, Take& take, double decay, double noiseMix, double cutoff) {
  static constexpr std::array<double, 6> kRatios = {1.0, 1.483, 1.932, 2.546, 2.630, 3.897};
  Random random(n.seed);
  std::array<Phase, 6> phases{};
  // Scattered starting phases keep the six waves from all switching together at the first sample.
  for (Phase& p : phases) p.value = random.uniform();
  Filter filter;
  filter.set(cutoff, 0.9);
  double level = 1;
  const double keep = keepFor(decay);
  // Dividing by 24 rather than 12 makes the metal follow the note at half rate: pitch 60 gives 317
  // Hz, and it takes pitch 84 to double that.
  const double base = 317.0 * std::exp2((n.pitch - 60) / 24.0);
  emit(take, n, decay + 0.01, [&](double& out) {
    double v = 0;
    for (std::size_t i = 0; i < phases.size(); ++i) {
      const double hz = base * kRatios[i];
      v += squareWave(phases[i].value, phases[i].advance(hz));
    }
    // The mean of the six waves and the noise share one unit of level: a mix of 0.35 is 65% metal
    // and 35% noise.
    v = v / 6.0 * (1.0 - noiseMix) + noiseMix * random.bipolar();
    filter.process(v);
    out = n.velocity * level * filter.high();
    level *= keep;
    return true;
  });
}

// Three quick bursts and a tail, as hands clap.
void clap(const NoteSound& n, Take& take) {
  Random random(n.seed);
  Filter filter;
  filter.set(1150, 1.4);
  double t = 0;
  emit(take, n, 0.35, [&](double& out) {
    double env = 0;
    for (int burst = 0; burst < 3; ++burst) {
      // The bursts start at 0, 9.5 and 19 ms. By the second, the first has fallen to about a
      // fifth, so they are heard apart.
      const double since = t - 0.0095 * burst;
      if (since >= 0) env = std::max(env, std::exp(-since / 0.006));
    }
    // The tail starts with the third burst at 0.55 and overtakes it about 4 ms later. Taking the
    // larger value instead of the sum keeps the envelope at 1 or below.
    if (t > 0.019) env = std::max(env, 0.55 * std::exp(-(t - 0.019) / 0.06));
    filter.process(random.bipolar());
    out = 1.6 * n.velocity * env * filter.band();
    t += 1.0 / kRate;
    return true;
  });
}

// A kettle drum: partials of a membrane, the pitch falling a little after
// the stroke, and the mallet's thud.
void timpani(const NoteSound& n, Take& take) {
  static constexpr std::array<double, 4> kRatios = {1.0, 1.504, 1.742, 2.0};
  static constexpr std::array<double, 4> kLevels = {1.0, 0.55, 0.3, 0.18};
  static constexpr std::array<double, 4> kDecays = {2.4, 1.3, 0.9, 0.6};
  const double f = midiToHz(n.pitch);
  Random random(n.seed);
  std::array<Phase, 4> phases{};
  std::array<double, 4> levels{}, keeps{};
  // The higher a partial, the sooner it dies: the fundamental takes 2.4 s to fall by 60 dB, the
  // octave 0.6 s.
  for (std::size_t i = 0; i < 4; ++i) levels[i] = kLevels[i], keeps[i] = keepFor(kDecays[i]);
  Smooth thud;
  thud.setCutoff(350);
  double t = 0;
  const double releaseKeep = keepFor(0.4);
  double damp = 1;
  emit(take, n, 2.5, [&](double& out) {
    // The stroke starts 2.5% sharp, a little under half a semitone, and settles with an 80 ms time
    // constant. All partials share the factor, so their ratios hold.
    const double drop = 1.0 + 0.025 * std::exp(-t / 0.08);
    double v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      phases[i].advance(f * kRatios[i] * drop);
      v += levels[i] * sine(phases[i].value);
      levels[i] *= keeps[i];
    }
    v += 2.0 * std::exp(-t / 0.02) * thud.process(random.bipolar());
    // Past the hold the whole drum is damped on top of the partials' own decay, as by a hand on
    // the skin. The flag returned below turns false at 1e-4, about 0.53 s after the hold ends.
    if (t > n.hold) damp *= releaseKeep;
    // The 2 ms ramp avoids a click at the start.
    out = 0.7 * n.velocity * damp * std::min(1.0, t / 0.002) * v;
    t += 1.0 / kRate;
    return damp > 1e-4;
  });
}

// A shaken strap of little bells: a cluster of high partials struck at
// scattered times.
void sleighBells(const NoteSound& n, Take& take) {
  constexpr int kBells = 7;
  Random random(n.seed);
  std::array<Phase, kBells> phases{};
  std::array<double, kBells> hertz{}, onset{}, levels{}, keeps{};
  for (int i = 0; i < kBells; ++i) {
    // These draws and the noise below come from one generator, so changing their order or number
    // changes the sound a given seed yields.
    hertz[std::size_t(i)] = random.range(4200, 8800);
    onset[std::size_t(i)] = random.range(0.0, 0.03);
    levels[std::size_t(i)] = random.range(0.3, 1.0);
    keeps[std::size_t(i)] = keepFor(random.range(0.06, 0.16));
  }
  Filter hiss;
  hiss.set(7500, 0.8);
  double t = 0;
  emit(take, n, 0.25, [&](double& out) {
    double v = 0;
    for (std::size_t i = 0; i < kBells; ++i) {
      // A bell that has not been struck yet neither turns nor decays, so it enters at its full
      // level. The latest start and the longest decay end at 0.19 s, within the 0.25 s drawn.
      if (t < onset[i]) continue;
      phases[i].advance(hertz[i]);
      v += levels[i] * sine(phases[i].value);
      levels[i] *= keeps[i];
    }
    hiss.process(random.bipolar());
    v += 0.8 * std::exp(-t / 0.03) * hiss.high();
    out = 0.35 * n.velocity * std::min(1.0, t / 0.003) * v;
    t += 1.0 / kRate;
    return true;
  });
}

// Wind: noise through a band pass that wanders slowly, swelling over the
// note's hold.
void wind(const NoteSound& n, Take& take) {
  Random random(n.seed);
  Filter filter;
  Phase wander, wander2;
  wander.value = random.uniform();
  wander2.value = random.uniform();
  const double centre = midiToHz(n.pitch);
  double t = 0;
  int counter = 0;
  const double total = n.hold;
  emit(take, n, total, [&](double& out) {
    // The filter is retuned only every 64 samples, and the wander phases advance 64 times their
    // rate to make up for it: they still turn at 0.13 and 0.071 Hz. The centre stays between 0.35
    // and 1.65 times the note's frequency.
    if ((counter++ & 63) == 0) {
      wander.advance(0.13 * 64);
      wander2.advance(0.071 * 64);
      filter.set(centre * (1.0 + 0.45 * sine(wander.value) + 0.2 * sine(wander2.value)), 2.2);
    }
    filter.process(random.bipolar());
    const double x = t / total;
    // Squaring the half sine makes the swell leave and reach silence gently, with its peak at the
    // middle of the hold.
    const double swell = std::sin(kPi * std::clamp(x, 0.0, 1.0));
    out = n.velocity * swell * swell * filter.band();
    t += 1.0 / kRate;
    return true;
  });
}

}  // namespace

// Each voice is one of the generators above with fixed settings; the closed and open hi-hat differ
// only in decay, 0.07 against 0.45 s. The note's pitch matters to the metal voices, the timpani
// and the wind, and the other generators ignore it. A voice not listed draws nothing.
void playDrum(Voice voice, const NoteSound& n, Take& take) {
  switch (voice) {
    case Voice::Kick:
      return kick(n, take);
    case Voice::Snare:
      return noiseHit(n, take, 1800, 0.6, 0.2, 185, 0.55, 0.11, 0, true);
    case Voice::BrushSnare:
      return noiseHit(n, take, 3200, 0.6, 0.22, 0, 0, 0, 0.012, false);
    case Voice::HiHat:
      return metal(n, take, 0.07, 0.35, 7000);
    case Voice::OpenHiHat:
      return metal(n, take, 0.45, 0.35, 7000);
    case Voice::Shaker:
      return noiseHit(n, take, 5500, 0.7, 0.07, 0, 0, 0, 0.018, true);
    case Voice::Clap:
      return clap(n, take);
    case Voice::Timpani:
      return timpani(n, take);
    case Voice::Crash:
      return metal(n, take, 2.4, 0.55, 4200);
    case Voice::SleighBells:
      return sleighBells(n, take);
    case Voice::Wind:
      return wind(n, take);
    default:
      return;
  }
}

}  // namespace zt::tools::synth
