// The quiet pieces: Calm, Melodic, Romantic and Soothing.

#include <algorithm>

#include "arrangement.h"
#include "tunes.h"

namespace zt::tools::synth {

// The chord table comes first, one entry a bar. The loop then writes the accompaniment bar by bar,
// and the vibraphone tune is laid over it. The range tests, the melody starts and the barsOf calls
// below all use bar numbers counted from zero in that table, so inserting or removing a chord
// means shifting every one of them.
Score calmScore() {
  Score s(0xCA1Au, {0.85, 0.45, 0.3, 1.0}, -19, 3.0);
  const Key key{65, Mode::Major};  // F
  const Grid g{72, 4, 0.4};
  // Intro, A, B, A, close on the subdominant.
  const std::vector<Chord> bars = {triad(0), triad(3, true), triad(0), triad(5), triad(3), triad(4),
                                   triad(3), triad(4),       triad(2), triad(5), triad(0), triad(5),
                                   triad(3), triad(4),       triad(3, true), triad(0)};
  const int piano = s.addPart(Voice::ElectricPiano, 0.5, 0.3, -0.25);
  const int pad = s.addPart(Voice::Pad, 0.2, 0.5);
  const int vibes = s.addPart(Voice::Vibraphone, 0.55, 0.35, 0.25);
  const int bass = s.addPart(Voice::SineBass, 0.55, 0.05);
  const int shaker = s.addPart(Voice::Shaker, 0.07, 0.1, 0.45);
  for (int b = 0; b < int(bars.size()); ++b) {
    const Chord& c = bars[std::size_t(b)];
    // The pattern climbs to index 4, past the three notes of a triad, which is why the voicing is
    // extended with withOctaves first. Its eight half-beat steps fill the four-beat bar.
    arpeggio(s, piano, g, b, withOctaves(chordVoicing(key, c, 53), 1), {0, 1, 2, 3, 4, 3, 2, 1}, 0.5, 1.6, 0.5);
    // Held a little longer than the four-beat bar, so that each pad chord overlaps the next and no
    // gap opens between them.
    chordAt(s, pad, g, b, 0, chordVoicing(key, c, 60), 4.3, 0.55);
    const int root = chordRoot(key, c, 52);
    // Bars 6 to 13, the B section and the return of A, get a second bass note and the shaker. The
    // intro, the first A and the close have one long bass note a bar.
    if (b >= 6 && b < 14) {
      s.add(bass, g.at(b, 0), 1.9 * g.beat(), root, 0.8);
      // The fifth goes above the root while it stays at or below 55, otherwise the same note is
      // taken an octave lower. A root of 48 gives 55, a root of 50 gives 45.
      s.add(bass, g.at(b, 2), 1.9 * g.beat(), root + 7 <= 55 ? root + 7 : root - 5, 0.7);
      addPattern(s, shaker, g, b, "oxoxoxox", 60, 0.6);
    } else {
      s.add(bass, g.at(b, 0), 3.8 * g.beat(), root, 0.8);
    }
  }
  // The durations of each rhythm add up to the four beats of a bar, and a new one must do the
  // same: 1.5 + 0.5 + 2 = 4.
  const MelodyStyle style{{{2, 2}, {1, 1, 2}, {3, 1}, {1.5, 0.5, 2}, {2, 1, 1}}, {{4}, {2, 2}, {1, 3}}, 0, 9, 0.2};
  // Written over bars 2 to 5 and played again at bar 10. That works because bars 10 to 13 carry
  // the same chords, degrees 0, 5, 3 and 4.
  const auto a = makeMelody(key, barsOf(bars, 2, 4), style, 4, 0xA1, false);
  addMelody(s, vibes, g, 2, key, a, 0, 0.8, 0.95);
  addMelody(s, vibes, g, 6, key, makeMelody(key, barsOf(bars, 6, 4), style, 4, 0xB2, false), 0, 0.8, 0.95);
  addMelody(s, vibes, g, 10, key, a, 0, 0.8, 0.95);
  s.add(vibes, g.at(14, 2), 2 * g.beat(), key.note(2), 0.6);
  s.add(vibes, g.at(15, 0), 4 * g.beat(), key.note(0), 0.7);
  // The last chord rings out.
  const int end = int(bars.size());
  chordAt(s, piano, g, end, 0, withOctaves(chordVoicing(key, triad(0), 53), 1), 6, 0.5, 0.12);
  chordAt(s, pad, g, end, 0, chordVoicing(key, triad(0), 60), 5, 0.5);
  s.add(bass, g.at(end, 0), 5 * g.beat(), chordRoot(key, triad(0), 52), 0.8);
  s.add(vibes, g.at(end, 0), 4 * g.beat(), key.note(7), 0.55);
  // Measured from the closing chord, so the length follows the size of the chord table.
  s.seconds = g.at(end, 0) + 5.0;
  return s;
}

Score melodicScore() {
  Score s(0x3E10D1Cu, {0.8, 0.4, 0.3, 1.0}, -18.5, 2.5);
  const Key key{57, Mode::Minor};  // A
  const Grid g{96, 4, 0.3};
  // The semitones are spelled out because the chord built from the minor scale would have a minor
  // third. Here it is E, G sharp and B, and the G sharp pulls back to A.
  const Chord dominant = shaped(4, {0, 4, 7});
  const Chord dominant7 = shaped(4, {0, 4, 7, 10});
  const std::vector<Chord> bars = {triad(0), triad(5),                                                   // intro
                                   triad(0), triad(5), triad(2), triad(6), triad(0), triad(5), triad(6), dominant,
                                   triad(5), triad(6), triad(2), triad(5), triad(3), triad(6), triad(2), dominant7,
                                   triad(5), triad(0)};
  const int flute = s.addPart(Voice::Flute, 0.55, 0.35, 0.1);
  const int harp = s.addPart(Voice::Harp, 0.5, 0.35, -0.3);
  const int strings = s.addPart(Voice::Strings, 0.2, 0.45, 0.2);
  const int bass = s.addPart(Voice::SineBass, 0.4, 0.05);
  const int kick = s.addPart(Voice::Kick, 0.35, 0.05);
  const int rim = s.addPart(Voice::Snare, 0.16, 0.2, 0.1);
  const int hat = s.addPart(Voice::HiHat, 0.09, 0.1, 0.35);
  for (int b = 0; b < int(bars.size()); ++b) {
    const Chord& c = bars[std::size_t(b)];
    arpeggio(s, harp, g, b, withOctaves(chordVoicing(key, c, 45), 1), {0, 1, 2, 3, 4, 5, 4, 3}, 0.5, 2.0, 0.55);
    const int root = chordRoot(key, c, 44);
    // The three bass notes stop just short of one another: 0 to 1.4, 1.5 to 1.95 and 2 to 3.9
    // beats.
    s.add(bass, g.at(b, 0), 1.4 * g.beat(), root, 0.8);
    s.add(bass, g.at(b, 1.5), 0.45 * g.beat(), root, 0.6);
    s.add(bass, g.at(b, 2), 1.9 * g.beat(), root, 0.75);
    // The strings wait for the second half of the tune and then stay to the end, while the drums
    // play from bar 2 to bar 17 and leave the last two bars bare.
    if (b >= 10) chordAt(s, strings, g, b, 0, chordVoicing(key, c, 57), 4.1, 0.5);
    if (b >= 2 && b < 18) {
      addPattern(s, kick, g, b, "x.....x.x.......", 40, 0.8);
      addPattern(s, rim, g, b, "....o.......o..o", 60, 0.8);
      addPattern(s, hat, g, b, "o.x.o.x.o.x.o.x.", 60, 0.7);
    }
  }
  const MelodyStyle style{{{1, 1, 2}, {1.5, 0.5, 1, 1}, {2, 1, 1}, {0.5, 0.5, 1, 2}, {1, 1, 1, 1}},
                          {{4}, {2, 2}, {3, 1}},
                          0,
                          10,
                          0.25};
  addMelody(s, flute, g, 2, key, makeMelody(key, barsOf(bars, 2, 8), style, 4, 0x3E1, false), 1, 0.8, 0.96);
  // A new seed and the chords of bars 10 to 17 give the second half a tune of its own, slightly
  // louder than the first.
  addMelody(s, flute, g, 10, key, makeMelody(key, barsOf(bars, 10, 8), style, 4, 0x3E2, false), 1, 0.85, 0.96);
  // The close is written by hand as a walk down the scale, C, B, A, with the last step landing on
  // the final chord.
  s.add(flute, g.at(18, 0), 3.5 * g.beat(), key.note(2) + 12, 0.7);
  s.add(flute, g.at(19, 0), 3.8 * g.beat(), key.note(1) + 12, 0.65);
  const int end = int(bars.size());
  chordAt(s, harp, g, end, 0, withOctaves(chordVoicing(key, triad(0), 45), 1), 6, 0.55, 0.25);
  chordAt(s, strings, g, end, 0, chordVoicing(key, triad(0), 57), 4, 0.45);
  s.add(flute, g.at(end, 0), 4 * g.beat(), key.note(0) + 12, 0.65);
  s.add(bass, g.at(end, 0), 4 * g.beat(), chordRoot(key, triad(0), 44), 0.75);
  s.seconds = g.at(end, 0) + 4.0;
  return s;
}

Score romanticScore() {
  Score s(0x20A4u, {0.88, 0.3, 0.32, 1.0}, -19, 3.0);
  const Key key{58, Mode::Major};  // B flat
  // Three beats a bar. The 3 passed to makeMelody and the rhythms in the style, which each sum to
  // 3, have to agree with it.
  const Grid g{84, 3, 0.35};
  const std::vector<Chord> bars = {triad(0), triad(0),                                                        // intro
                                   triad(0), triad(5), triad(3), triad(4), triad(0), triad(2), triad(3), triad(4, true),
                                   triad(5), triad(3), triad(0), triad(4), triad(1), triad(4), triad(0), triad(4, true),
                                   triad(0), triad(5), triad(1), triad(4),                                    // A again
                                   triad(3), triad(0)};
  const int solo = s.addPart(Voice::SoloString, 0.5, 0.4, 0.15);
  const int harp = s.addPart(Voice::Harp, 0.5, 0.4, -0.3);
  const int strings = s.addPart(Voice::Strings, 0.22, 0.5, 0.1);
  const int bass = s.addPart(Voice::PluckBass, 0.6, 0.15);
  for (int b = 0; b < int(bars.size()); ++b) {
    const Chord& c = bars[std::size_t(b)];
    // The waltz: a low root on one, the chord climbing and falling on the
    // eighths after it.
    arpeggio(s, harp, g, b, withOctaves(chordVoicing(key, c, 50), 1), {0, 1, 2, 3, 4, 3}, 0.5, 1.6, 0.5);
    s.add(bass, g.at(b, 0), 2.6 * g.beat(), chordRoot(key, c, 45), 0.85);
    if (b >= 2) chordAt(s, strings, g, b, 0, chordVoicing(key, c, 58), 3.1, b >= 10 && b < 18 ? 0.6 : 0.45);
  }
  const MelodyStyle style{{{2, 1}, {1, 1, 1}, {1.5, 0.5, 1}, {3}, {1, 2}}, {{3}, {2, 1}}, 0, 9, 0.25};
  const auto a = makeMelody(key, barsOf(bars, 2, 8), style, 3, 0x20A, false);
  addMelody(s, solo, g, 2, key, a, 1, 0.8, 0.97);
  addMelody(s, solo, g, 10, key, makeMelody(key, barsOf(bars, 10, 8), style, 3, 0x20B, false), 1, 0.85, 0.97);
  // The first four bars of the tune return. Their third bar was written over degree 3 and now
  // sounds over degree 1. Those triads, E flat, G, B flat and C, E flat, G, share two notes.
  addMelody(s, solo, g, 18, key, std::vector<MelodyBar>(a.begin(), a.begin() + 4), 1, 0.8, 0.97);
  s.add(solo, g.at(22, 0), 2.9 * g.beat(), key.note(2) + 12, 0.7);
  s.add(solo, g.at(23, 0), 2.9 * g.beat(), key.note(1) + 12, 0.65);
  const int end = int(bars.size());
  chordAt(s, harp, g, end, 0, withOctaves(chordVoicing(key, triad(0), 50), 1), 6, 0.5, 0.35);
  chordAt(s, strings, g, end, 0, chordVoicing(key, triad(0), 58), 5, 0.45);
  s.add(solo, g.at(end, 0), 5 * g.beat(), key.note(0) + 12, 0.65);
  s.add(bass, g.at(end, 0), 5 * g.beat(), chordRoot(key, triad(0), 45), 0.8);
  s.seconds = g.at(end, 0) + 4.5;
  return s;
}

Score soothingScore() {
  Score s(0x5007u, {0.95, 0.3, 0.42, 1.0}, -20, 4.0, 0.5);
  const Key key{52, Mode::Major};                // E
  const Key bells{76, Mode::MajorPentatonic};    // E, two octaves up
  const Grid g{60, 4, 0.5};
  // Offsets are semitones above the chord's root, so 14 is the ninth, an octave and a whole tone
  // up.
  const Chord one = shaped(0, {0, 4, 7, 14});    // with the ninth
  const Chord six = shaped(5, {0, 3, 7, 10});
  const Chord four = shaped(3, {0, 4, 7, 14});
  // The fourth, 5, stands in place of the third. On B that is E, the key note, instead of D sharp.
  const Chord fiveSus = shaped(4, {0, 5, 7, 10});
  const Chord two = shaped(1, {0, 3, 7, 10});
  const std::vector<Chord> bars = {one, four, one, six, four, fiveSus, six, four, two, fiveSus, four, one};
  const int pad = s.addPart(Voice::Pad, 0.32, 0.55);
  const int high = s.addPart(Voice::Pad, 0.1, 0.7, 0.3);
  const int drone = s.addPart(Voice::SineBass, 0.4, 0.1);
  const int bell = s.addPart(Voice::Bell, 0.26, 0.65);
  const int wind = s.addPart(Voice::Wind, 0.05, 0.4, -0.2);
  // The fixed seed makes the bells fall the same way on each run. Adding or removing a draw
  // changes the ones after it.
  Random random(0x5007B);
  for (int b = 0; b < int(bars.size()); ++b) {
    const Chord& c = bars[std::size_t(b)];
    chordAt(s, pad, g, b, 0, chordVoicing(key, c, 52), 5.0, 0.6);
    if (b >= 2 && b < 10) chordAt(s, high, g, b, 0, chordVoicing(key, c, 64), 5.0, 0.4);
    s.add(drone, g.at(b, 0), 4.3 * g.beat(), chordRoot(key, c, 40), 0.6);
    // Only the bells are skipped in the first bar. The pad and drone have been added by now, so
    // anything for all bars belongs above this line.
    if (b == 0) continue;
    // A few bell tones a bar on the pentatonic scale, none rubbing against
    // the chord.
    const int count = b >= 10 ? 1 : 2 + random.below(2);
    const double beats[] = {0, 1, 1.5, 2, 2.5, 3};
    std::vector<double> used;
    for (int i = 0; i < count; ++i) {
      const double beat = beats[random.below(6)];
      // A beat drawn twice is dropped and not drawn again, so a bar can end up with fewer bells
      // than count.
      if (std::find(used.begin(), used.end(), beat) != used.end()) continue;
      used.push_back(beat);
      int degree = random.below(8);
      // Steps up the scale until the note is in the chord or has no chord note a semitone away.
      // Over the chord on A, a G sharp is refused because A is next to it, and the B after it is
      // kept. Eight tries visit all eight degrees, and if none fits the loop is back at the first
      // one drawn.
      for (int tries = 0; tries < 8; ++tries, degree = (degree + 1) % 8) {
        const int p = bells.note(degree);
        if (inChord(key, c, p) || !(inChord(key, c, p - 1) || inChord(key, c, p + 1))) break;
      }
      s.add(bell, g.at(b, beat), 1.5 * g.beat(), bells.note(degree), random.range(0.5, 0.85), random.range(-0.5, 0.5));
    }
  }
  // Three gusts of 20 seconds start 17 seconds apart, at 0.5, 17.5 and 34.5, so each overlaps the
  // next by three seconds.
  for (int i = 0; i < 3; ++i) s.add(wind, 0.5 + 17.0 * i, 20.0, 74, 0.6);
  const int end = int(bars.size());
  chordAt(s, pad, g, end, 0, chordVoicing(key, one, 52), 4.0, 0.55);
  s.add(drone, g.at(end, 0), 4.0 * g.beat(), chordRoot(key, one, 40), 0.55);
  s.add(bell, g.at(end, 0), 2.0 * g.beat(), bells.note(0), 0.6);
  s.seconds = g.at(end, 0) + 6.0;
  return s;
}

}  // namespace zt::tools::synth
