/*
 * Renders short sound effects by two routes. Some functions compute a Take sample by sample,
 * shaping noise or oscillators with envelopes, then call addReverb and last finishTake; that order
 * matters, because the reverb reads the take's send channel and finishTake consumes the take. The
 * others only write notes into a Score and leave the drawing to renderScore. soundEffects() pairs
 * a name with a callable for each effect, so building the list renders nothing. Seeds are
 * constants.
 */
#include "collections.h"

#include <algorithm>

#include "score.h"
#include "voice_emit.h"

namespace zt::tools::synth {

namespace {

// Frames of silence before a sharp onset, so that the encoder has room for
// the attack (MP3 smears a transient a little ahead of itself).
constexpr std::ptrdiff_t kLeadIn = 220;

// Noise through a band pass whose centre sweeps from `from` to `peak` and
// on to `to` hertz, swelling and fading, moving from left to right.
StereoSound sweep(double seconds, double from, double peak, double to, double q, std::uint64_t seed,
                         double rmsDb) {
  Take take(seconds);
  Random random(seed);
  Filter filter, second;
  const auto frames = std::ptrdiff_t(take.frames);
  for (std::ptrdiff_t i = 0; i < frames; ++i) {
    const double x = double(i) / double(frames);
    // Two geometric glides that meet at x = 0.55, where both give `peak`, so there is no jump. All
    // three frequencies must be above zero. For 250 to 2400 Hz, halfway through the first glide (x
    // = 0.275) gives about 775 Hz, the middle in pitch rather than in hertz.
    const double hz = x < 0.55 ? from * std::pow(peak / from, x / 0.55) : peak * std::pow(to / peak, (x - 0.55) / 0.45);
    // Retuning costs a sine, so it happens every 16 samples; frame 0 is among them, so neither
    // filter runs untuned.
    if ((i & 15) == 0) filter.set(hz, q), second.set(hz * 1.5, q);
    const double noise = random.bipolar();
    filter.process(noise);
    second.process(noise);
    // x stays below 1, which keeps the sine from going negative; a negative base with this
    // fractional power would give NaN.
    const double swell = std::pow(std::sin(kPi * x), 1.6);
    const double v = swell * (filter.band() + 0.5 * second.band());
    addPanned(take, i, v, PanGains(-0.7 + 1.4 * x, 0.15));
  }
  addReverb(take, {0.5, 0.5, 0.2, 1.0});
  return finishTake(std::move(take), rmsDb, 0.85, 0.005, 0.05);
}

// A sine blip whose pitch climbs from 260 Hz toward 1160 Hz while it dies away: after 18 ms it is
// near 829 Hz and at about two thirds of its loudness. The 1 ms ramp avoids a click at the onset.
StereoSound pop() {
  Take take(0.35);
  Phase phase;
  for (std::ptrdiff_t i = kLeadIn; i < std::ptrdiff_t(take.frames); ++i) {
    const double t = double(i - kLeadIn) / kRate;
    const double hz = 260.0 + 900.0 * (1.0 - std::exp(-t / 0.018));
    phase.advance(hz);
    const double v = std::exp(-t / 0.045) * std::min(1.0, t / 0.001) * sine(phase.value);
    addPanned(take, i, v, PanGains(0, 0.2));
  }
  addReverb(take, {0.3, 0.5, 0.15, 1.0});
  // The 1 ms fade-in spans about 44 frames, which lie wholly inside the kLeadIn silence, so the
  // attack is not softened.
  return finishTake(std::move(take), -18, 0.8, 0.001, 0.1);
}

// A camera's shutter: two clicks of a small mechanism.
StereoSound shutter() {
  Take take(0.5);
  Random random(0x5407);
  Filter body;
  body.set(2600, 3.0);
  for (std::ptrdiff_t i = kLeadIn; i < std::ptrdiff_t(take.frames); ++i) {
    const double t = double(i - kLeadIn) / kRate;
    double env = 0;
    // The first click has fallen to about 0.0002 by its cutoff at 50 ms, so the cut is inaudible.
    // The later terms are added because the faint rattle from 12 ms overlaps this tail.
    if (t < 0.05) env = std::exp(-t / 0.006);
    if (t >= 0.13) env += 0.7 * std::exp(-(t - 0.13) / 0.009);
    if (t >= 0.012 && t < 0.13) env += 0.12 * std::exp(-(t - 0.012) / 0.03);
    body.process(random.bipolar() * env);
    addPanned(take, i, 1.5 * body.band() + 0.3 * env * random.bipolar(), PanGains(0, 0.1));
  }
  addReverb(take, {0.3, 0.6, 0.1, 1.0});
  return finishTake(std::move(take), -23, 0.7, 0.0005, 0.1);
}

// A page turned: rustling bursts, then the flap of the sheet.
StereoSound pageTurn() {
  Take take(0.9);
  Random random(0x9A6E);
  Filter paper;
  paper.set(3800, 0.9);
  double grain = 0;
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(take.frames); ++i) {
    const double t = double(i) / kRate;
    // One loudness is held for 300 frames, about 7 ms, which makes the noise crackle instead of
    // hiss evenly.
    if ((i % 300) == 0) grain = random.range(0.2, 1.0);
    const double rustle = t < 0.55 ? grain * std::sin(kPi * t / 0.55) : 0.0;
    // The flap starts 50 ms before the rustle's half sine reaches zero, so the two overlap without
    // a gap.
    const double flap = t >= 0.5 ? 1.4 * std::exp(-(t - 0.5) / 0.05) * std::min(1.0, (t - 0.5) / 0.01) : 0.0;
    paper.process(random.bipolar());
    addPanned(take, i, (rustle + flap) * paper.band(), PanGains(0.3 - 0.6 * t / 0.9, 0.1));
  }
  addReverb(take, {0.4, 0.5, 0.12, 1.0});
  return finishTake(std::move(take), -20, 0.85, 0.005, 0.1);
}

// A tone rising an octave and a half, its filter opening.
StereoSound rise() {
  const double seconds = 1.9;
  Take take(seconds);
  Phase a, b;
  Filter filter;
  for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(take.frames); ++i) {
    const double x = double(i) / double(take.frames);
    // Squaring x makes the climb start slowly: 180 Hz at first, about 233 Hz halfway, and close to
    // 509 Hz at the end.
    const double hz = 180.0 * std::exp2(1.5 * x * x);
    if ((i & 15) == 0) filter.set(300 + 4000 * x * x, 2.0);
    const double v = sawWave(a.value, a.advance(hz * 1.004)) + sawWave(b.value, b.advance(hz * 0.996));
    filter.process(v);
    const double swell = std::min(1.0, x / 0.2) * (x > 0.9 ? (1.0 - x) / 0.1 : 1.0);
    addPanned(take, i, 0.4 * swell * filter.low(), PanGains(0, 0.3));
  }
  addReverb(take, {0.7, 0.4, 0.3, 1.0});
  return finishTake(std::move(take), -18, 0.85, 0.01, 0.1);
}

// Notes of `voice` one after another, `gap` seconds apart.
StereoSound run(Voice voice, const std::vector<int>& pitches, double gap, double hold, double seconds,
                       double send, std::uint64_t seed, double spread = 0.0) {
  Score s(seed, {0.75, 0.4, 0.35, 1.0}, -18, std::min(0.6, seconds / 3), 0.001);
  s.seconds = seconds;
  const int part = s.addPart(voice, 0.7, send);
  for (std::size_t i = 0; i < pitches.size(); ++i) {
    // Spreads the notes evenly from -spread to +spread: four notes at 0.4 sit at -0.4, -0.13, 0.13
    // and 0.4. A single note stays central, which also avoids dividing by zero.
    const double pan = pitches.size() > 1 ? spread * (2.0 * double(i) / double(pitches.size() - 1) - 1.0) : 0.0;
    // The 10 ms offset puts the first onset after the 1 ms fade-in.
    s.add(part, 0.01 + gap * double(i), hold, pitches[i], 0.8, pan);
  }
  return renderScore(s);
}

// Glitter: high glockenspiel tones on a pentatonic scale at scattered times.
StereoSound sparkle() {
  Score s(0x59A4, {0.8, 0.3, 0.4, 1.0}, -19, 0.5, 0.001);
  s.seconds = 1.8;
  // Five degrees make an octave here, so the draw of 0 to 6 below reaches two notes into the next
  // one.
  const Key scale{84, Mode::MajorPentatonic};
  const int part = s.addPart(Voice::Glockenspiel, 0.6, 0.5);
  Random random(0x59A5);
  for (int i = 0; i < 14; ++i)
    s.add(part, 0.01 + 0.065 * i + random.range(0, 0.03), 0.6, scale.note(random.below(7)),
          0.4 + 0.5 * random.uniform(), random.bipolar() * 0.7);
  return renderScore(s);
}

// A snare roll growing to a crash.
StereoSound drumRoll() {
  Score s(0xD4, {0.6, 0.4, 0.25, 1.0}, -20, 0.8, 0.001);
  s.seconds = 2.9;
  s.peak = 0.7;
  const int snare = s.addPart(Voice::Snare, 0.5, 0.2);
  const int crash = s.addPart(Voice::Crash, 0.5, 0.3, 0.2);
  const int kick = s.addPart(Voice::Kick, 0.6, 0.1);
  const int strokes = 36;
  for (int i = 0; i < strokes; ++i) s.add(snare, 0.01 + 0.05 * i, 0.1, 60, 0.2 + 0.6 * double(i) / strokes);
  // This is where stroke 37 would fall, 1.81 s, so the crash lands in the roll's rhythm.
  const double hit = 0.01 + 0.05 * strokes;
  s.add(crash, hit, 1.0, 60, 1.0);
  s.add(kick, hit, 0.3, 40, 1.0);
  s.add(snare, hit, 0.1, 60, 1.0);
  return renderScore(s);
}

// A rising chord of vibraphone and bells with glitter on top.
StereoSound magic() {
  Score s(0x3A61C, {0.85, 0.3, 0.4, 1.0}, -19, 0.7, 0.001);
  s.seconds = 2.2;
  const int vibes = s.addPart(Voice::Vibraphone, 0.6, 0.4, -0.2);
  const int glitter = s.addPart(Voice::Glockenspiel, 0.35, 0.5, 0.3);
  const int pitches[] = {67, 71, 74, 78, 79, 83};
  // The last of these starts at 0.46 s and is held until 1.66 s, inside the 2.2 s take.
  for (int i = 0; i < 6; ++i) s.add(vibes, 0.01 + 0.09 * i, 1.2, pitches[i], 0.8);
  Random random(0x3A62);
  for (int i = 0; i < 8; ++i)
    s.add(glitter, 0.3 + 0.08 * i + random.range(0, 0.02), 0.5, 91 + 2 * random.below(5), 0.5, random.bipolar() * 0.6);
  return renderScore(s);
}

}  // namespace

std::vector<NamedSound> soundEffects() {
  return {
      {"Whoosh", [] { return sweep(1.1, 250, 2400, 700, 1.2, 0x3005, -18); }},
      {"Swish", [] { return sweep(0.45, 1200, 6500, 3000, 1.0, 0x5715, -18); }},
      {"Chime", [] { return run(Voice::Bell, {84, 88, 91, 96}, 0.07, 1.6, 2.4, 0.5, 0xC41, 0.4); }},
      {"Sparkle", sparkle},
      {"Pop", pop},
      {"Harp", [] { return run(Voice::Harp, {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84}, 0.045,
                               1.5, 2.6, 0.4, 0x4A2, 0.6); }},
      {"Shutter", shutter},
      {"Page", pageTurn},
      {"Drumroll", drumRoll},
      {"Rise", rise},
      {"Ding", [] { return run(Voice::Triangle, {93}, 0, 1.2, 1.6, 0.4, 0xD1); }},
      {"Magic", magic},
  };
}

}  // namespace zt::tools::synth
