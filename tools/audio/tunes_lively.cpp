// The pieces with a beat: Country, Holiday and Triumphant.

#include "arrangement.h"
#include "tunes.h"

namespace zt::tools::synth {

namespace {

// The bass of bar `b`: the root on one, the fifth on three, and a step into
// the next bar's root when the chord changes.
void rootFifthBass(Score& s, int part, const Grid& g, const Key& key, const std::vector<Chord>& bars, int b,
                   int top, double velocity) {
  // Callers run this once for each bar in order. It reads bar b + 1 as well, so it needs the whole
  // chord table and not just the current chord.
  const Chord& c = bars[std::size_t(b)];
  const int root = chordRoot(key, c, top);
  // Keeps the fifth at or below top by dropping it an octave when needed. With top at 42, a root
  // of 31 gives 38, while a root of 38 would give 45 and so becomes 33.
  const int fifth = root + 7 <= top ? root + 7 : root - 5;
  s.add(part, g.at(b, 0), 1.8 * g.beat(), root, velocity);
  // The size test comes first and guards the index, so the last bar counts as unchanged. Only the
  // degree is compared: two chords of different shape on the same degree get no step between them.
  const bool changes = b + 1 < int(bars.size()) && bars[std::size_t(b + 1)].degree != c.degree;
  if (changes) {
    // Shortened to end at beat 3.3, which leaves room for the step at 3.5. Without a change the
    // fifth rings on to 3.8.
    s.add(part, g.at(b, 2), 1.3 * g.beat(), fifth, velocity * 0.85);
    const int next = chordRoot(key, bars[std::size_t(b + 1)], top);
    // The step is chosen from both the root it leads to and the fifth it leaves, and it ends just
    // before the next bar.
    s.add(part, g.at(b, 3.5), 0.45 * g.beat(), approachNote(key, next, fifth), velocity * 0.75);
  } else {
    s.add(part, g.at(b, 2), 1.8 * g.beat(), fifth, velocity * 0.85);
  }
}

}  // namespace

// Bars 0 and 1 are the intro, 2 to 9 the first tune, 10 to 17 the fiddle's section, 18 to 21 the
// return and 22 to 23 the close. The loop tests and melody calls repeat these numbers, so they
// must move along with the chord table.
Score countryScore() {
  Score s(0xC0C0u, {0.55, 0.5, 0.2, 0.9}, -17.5, 2.0);
  const Key key{55, Mode::Major};  // G
  Grid g{116, 4, 0.25};
  // Set before the grid is first used, since notes take their times from it as they are added.
  g.swing = 0.12;
  const std::vector<Chord> bars = {triad(0), triad(4),                                                    // intro
                                   triad(0), triad(3), triad(0), triad(4), triad(0), triad(3), triad(4), triad(0),
                                   triad(3), triad(0), triad(3), triad(4), triad(5), triad(3), triad(4), triad(4),
                                   triad(0), triad(3), triad(4), triad(0),                                 // A again
                                   triad(3), triad(0)};
  const int guitar = s.addPart(Voice::Guitar, 0.5, 0.15, -0.3);
  const int banjo = s.addPart(Voice::Banjo, 0.32, 0.12, 0.4);
  const int bass = s.addPart(Voice::PluckBass, 0.55, 0.05);
  const int twang = s.addPart(Voice::TwangGuitar, 0.42, 0.2, 0.15);
  const int fiddle = s.addPart(Voice::Fiddle, 0.38, 0.25, 0.1);
  const int kick = s.addPart(Voice::Kick, 0.45, 0.05);
  const int brush = s.addPart(Voice::BrushSnare, 0.35, 0.15, -0.05);
  const int hat = s.addPart(Voice::HiHat, 0.08, 0.1, 0.3);
  for (int b = 0; b < int(bars.size()); ++b) {
    const Chord& c = bars[std::size_t(b)];
    // Boom-chick: a bass string, a strum down, a light strum up.
    const int low = chordRoot(key, c, 51);
    // The alternate bass string, under the same rule as in rootFifthBass but with its own ceiling
    // of 52, one above the limit given for the root.
    const int fifth = low + 7 <= 52 ? low + 7 : low - 5;
    std::vector<int> strum = chordVoicing(key, c, 52);
    // Doubles the lowest note an octave up, so a triad becomes a four-note strum.
    strum.push_back(strum.front() + 12);
    // The upward strum catches just the last three notes. This needs a strum of at least three,
    // which the doubled triad provides.
    const std::vector<int> top(strum.end() - 3, strum.end());
    s.add(guitar, g.at(b, 0), 0.95 * g.beat(), low, 0.8);
    s.add(guitar, g.at(b, 2), 0.95 * g.beat(), fifth, 0.75);
    for (double beat : {1.0, 3.0}) {
      chordAt(s, guitar, g, b, beat, strum, 0.5, 0.65, 0.02, true);
      // Half a beat after the downstroke, with fewer notes, a lower velocity and a tighter spread,
      // so it stays behind the main stroke.
      chordAt(s, guitar, g, b, beat + 0.5, top, 0.45, 0.4, 0.012, false);
    }
    rootFifthBass(s, bass, g, key, bars, b, 42, 0.85);
    // The banjo enters with the fiddle at bar 10 and stays through the return. Kick, brush and hat
    // start with the tune at bar 2, and all of them leave at bar 22.
    if (b >= 10 && b < 22)
      arpeggio(s, banjo, g, b, withOctaves(chordVoicing(key, c, 62), 1), {0, 1, 2, 3, 2, 1, 0, 2}, 0.5, 0.6, 0.55);
    if (b >= 2 && b < 22) {
      addPattern(s, kick, g, b, "x...x...", 40, 0.8);
      addPattern(s, brush, g, b, "..x..ox.", 60, 0.8);
      addPattern(s, hat, g, b, "oxoxoxox", 60, 0.7);
    }
  }
  // The sizes of the durations in each rhythm add up to four beats, the negative one included: 3
  // and 1 for the last.
  const MelodyStyle lively{{{1, 1, 1, 1}, {1.5, 0.5, 1, 1}, {0.5, 0.5, 1, 2}, {1, 0.5, 0.5, 2}, {2, 1, 1}},
                           {{2, 2}, {1, 1, 2}, {3, -1}},
                           0,
                           9,
                           0.25};
  const MelodyStyle bowed{{{2, 2}, {1, 1, 2}, {3, 1}, {2, 1, 1}}, {{4}, {2, 2}}, 2, 10, 0.2};
  const auto a = makeMelody(key, barsOf(bars, 2, 8), lively, 4, 0xC01, false);
  addMelody(s, twang, g, 2, key, a, 1, 0.8, 0.9);
  addMelody(s, fiddle, g, 10, key, makeMelody(key, barsOf(bars, 10, 8), bowed, 4, 0xC02, false), 1, 0.8, 0.97);
  // The opening bars cannot simply be copied here, because the chords differ: 0, 3, 4, 0 in place
  // of 0, 3, 0, 4. The tune is made afresh over its own four chords, with the seed of the first
  // one.
  addMelody(s, twang, g, 18, key, makeMelody(key, barsOf(bars, 18, 4), lively, 4, 0xC01, true), 1, 0.8, 0.9);
  const int end = int(bars.size());
  std::vector<int> last = chordVoicing(key, triad(0), 52);
  // Puts the low root under the voicing, so the final strum starts from the bass string.
  last.insert(last.begin(), chordRoot(key, triad(0), 51));
  chordAt(s, guitar, g, end, 0, last, 6, 0.7, 0.06);
  s.add(bass, g.at(end, 0), 4 * g.beat(), chordRoot(key, triad(0), 42), 0.85);
  s.add(twang, g.at(end, 0), 4 * g.beat(), key.note(0) + 12, 0.7);
  s.seconds = g.at(end, 0) + 3.2;
  return s;
}

// The two eight-bar sections are kept as separate tables and joined as intro, A, B, A and a
// two-bar close, 28 bars in all. The melodies are made from the same tables, which keeps tune and
// accompaniment on the same chords.
Score holidayScore() {
  Score s(0x401Du, {0.7, 0.35, 0.25, 1.0}, -17.5, 2.0);
  const Key key{62, Mode::Major};  // D
  const Grid g{132, 4, 0.3};
  // The major third, 4, replaces the minor one the scale gives on this degree: E, G sharp, B, D,
  // where the G sharp leads up to A.
  const Chord secondary = shaped(1, {0, 4, 7, 10});  // E7, into A
  const Chord dominant7 = shaped(4, {0, 4, 7, 10});
  const std::vector<Chord> a = {triad(0), triad(3), triad(4), triad(0), triad(5), triad(1), dominant7, triad(0)};
  const std::vector<Chord> bChords = {triad(3), triad(0), secondary, triad(4), triad(3), triad(0), triad(4), dominant7};
  std::vector<Chord> bars = {triad(0), triad(4)};
  bars.insert(bars.end(), a.begin(), a.end());
  bars.insert(bars.end(), bChords.begin(), bChords.end());
  bars.insert(bars.end(), a.begin(), a.end());
  bars.push_back(triad(3));
  bars.push_back(triad(0));
  const int glock = s.addPart(Voice::Glockenspiel, 0.42, 0.3, 0.2);
  const int flute = s.addPart(Voice::Flute, 0.3, 0.3, -0.15);
  const int piano = s.addPart(Voice::ElectricPiano, 0.38, 0.2, -0.2);
  const int bass = s.addPart(Voice::PluckBass, 0.65, 0.05);
  const int sleigh = s.addPart(Voice::SleighBells, 0.32, 0.15, 0.3);
  const int kick = s.addPart(Voice::Kick, 0.45, 0.05);
  const int clap = s.addPart(Voice::Clap, 0.3, 0.2, -0.05);
  const int triangleHit = s.addPart(Voice::Triangle, 0.22, 0.4, -0.4);
  const int bell = s.addPart(Voice::Bell, 0.28, 0.5, 0.1);
  for (int b = 0; b < int(bars.size()); ++b) {
    const Chord& c = bars[std::size_t(b)];
    const std::vector<int> chord = chordVoicing(key, c, 62);
    // Oom-pah: the bass on the beats, the chord after them.
    chordAt(s, piano, g, b, 1, chord, 0.6, 0.55);
    chordAt(s, piano, g, b, 3, chord, 0.6, 0.55);
    // The B section, bars 10 to 17, gets an extra push before the next bar, matched by the added
    // clap at the end of its pattern.
    if (b >= 10 && b < 18) chordAt(s, piano, g, b, 3.5, chord, 0.4, 0.4);
    rootFifthBass(s, bass, g, key, bars, b, 49, 0.85);
    addPattern(s, sleigh, g, b, b < 2 ? "xoxoxoxo" : "Xoxoxoxo", 60, 0.8);
    if (b >= 2 && b < 26) {
      addPattern(s, kick, g, b, "x...x...", 40, 0.8);
      addPattern(s, clap, g, b, b >= 10 && b < 18 ? "..x...xx" : "..x...x.", 60, 0.8);
    }
    // Marks the first bar of each section after the intro: A, B, A and the close.
    if (b == 2 || b == 10 || b == 18 || b == 26) s.add(triangleHit, g.at(b, 0), 2.0, 95, 0.8);
  }
  // The intro rings in on bells.
  const std::vector<int> chime = withOctaves(chordVoicing(key, triad(0), 74), 1);
  arpeggio(s, bell, g, 0, chime, {0, 1, 2, 3, 4, 5, 4, 3}, 0.5, 1.5, 0.6);
  // Bars 0 and 1 are written out here, outside the loop, so these two chords have to match the
  // first two entries of bars.
  arpeggio(s, bell, g, 1, withOctaves(chordVoicing(key, triad(4), 74), 1), {0, 1, 2, 3, 4, 5, 3, 1}, 0.5, 1.5, 0.6);
  const MelodyStyle style{{{1, 1, 1, 1}, {0.5, 0.5, 1, 1, 1}, {1, 0.5, 0.5, 2}, {1.5, 0.5, 1, 1}, {1, 1, 2}},
                          {{2, 2}, {1, 1, 2}, {3, -1}},
                          0,
                          10,
                          0.25};
  // One tune serves both A sections. The second time the flute doubles it with the octave argument
  // at 0 against the glockenspiel's 1.
  const auto tune = makeMelody(key, a, style, 4, 0x401, false);
  addMelody(s, glock, g, 2, key, tune, 1, 0.8, 0.9);
  addMelody(s, glock, g, 10, key, makeMelody(key, bChords, style, 4, 0x402, false), 1, 0.8, 0.9);
  addMelody(s, glock, g, 18, key, tune, 1, 0.8, 0.9);
  addMelody(s, flute, g, 18, key, tune, 0, 0.7, 0.95);
  const int end = int(bars.size());
  chordAt(s, piano, g, end, 0, chordVoicing(key, triad(0), 62), 4, 0.6);
  chordAt(s, bell, g, end, 0, chime, 4, 0.55, 0.2);
  s.add(bass, g.at(end, 0), 3 * g.beat(), chordRoot(key, triad(0), 49), 0.85);
  s.add(glock, g.at(end, 0), 3 * g.beat(), key.note(0) + 12, 0.8);
  s.add(sleigh, g.at(end, 0), 0.2, 60, 0.9);
  s.add(triangleHit, g.at(end, 0), 2.0, 95, 0.8);
  s.seconds = g.at(end, 0) + 3.2;
  return s;
}

Score triumphantScore() {
  Score s(0x7121u, {0.85, 0.4, 0.3, 1.0}, -17, 3.0);
  const Key key{60, Mode::Major};  // C
  const Grid g{104, 4, 0.3};
  // Four semitones give the major third, F sharp, which the C major scale lacks. It leads to the G
  // of bar 16.
  const Chord secondary = shaped(1, {0, 4, 7});  // D major, into G
  const std::vector<Chord> bars = {triad(0), triad(4),                                                    // fanfare
                                   triad(0), triad(4), triad(5), triad(3), triad(0), triad(3), triad(4), triad(0),
                                   triad(3), triad(4), triad(2), triad(5), triad(3), secondary, triad(4), triad(4),
                                   triad(0), triad(3), triad(4), triad(0)};
  const int brass = s.addPart(Voice::Brass, 0.42, 0.3, -0.15);
  const int horn = s.addPart(Voice::Horn, 0.5, 0.3, 0.15);
  const int strings = s.addPart(Voice::Strings, 0.2, 0.35, 0.3);
  const int timpani = s.addPart(Voice::Timpani, 0.45, 0.3, -0.1);
  const int snare = s.addPart(Voice::Snare, 0.3, 0.2, 0.1);
  const int crash = s.addPart(Voice::Crash, 0.2, 0.3, 0.25);
  const int bass = s.addPart(Voice::SineBass, 0.35, 0.05);
  for (int b = 0; b < int(bars.size()); ++b) {
    const Chord& c = bars[std::size_t(b)];
    const std::vector<int> chord = chordVoicing(key, c, 55);
    const int root = chordRoot(key, c, 47);
    if (b < 2) {
      // The fanfare: short stabs and a held chord, the drum rolling into
      // the theme.
      chordAt(s, brass, g, b, 0, chord, 0.45, 0.85);
      chordAt(s, brass, g, b, 1.5, chord, 0.45, 0.75);
      chordAt(s, brass, g, b, 2, chord, 1.9, 0.9);
      if (b == 0) s.add(timpani, g.at(b, 0), 1.0, root, 0.9);
      // The test on b sits in the loop condition, so nothing plays in bar 0. Sixteen hits a
      // quarter beat apart fill bar 1 while the velocity climbs from 0.25 to 0.925, straight into
      // the theme.
      for (int i = 0; b == 1 && i < 16; ++i) s.add(timpani, g.at(b, 0.25 * i), 0.2, root, 0.25 + 0.045 * i);
    } else if (b >= 10 && b < 18) {
      // The stabs fall on 0, 1.5 and 3. The last is held longer, to beat 3.9, and so nearly
      // reaches the next bar.
      for (double beat : {0.0, 1.5, 3.0}) chordAt(s, brass, g, b, beat, chord, beat == 3.0 ? 0.9 : 0.7, 0.75);
      s.add(timpani, g.at(b, 0), 1.0, root, 0.8);
      s.add(timpani, g.at(b, 2), 1.0, root + 7 <= 47 ? root + 7 : root - 5, 0.65);
      addPattern(s, snare, g, b, "x..ox.x.x..ox.xx", 60, 0.8);
    } else {
      chordAt(s, brass, g, b, 0, chord, 1.9, 0.6);
      chordAt(s, brass, g, b, 2, chord, 1.9, 0.55);
      s.add(timpani, g.at(b, 0), 1.0, root, 0.8);
      addPattern(s, snare, g, b, "....x.......x.oo", 60, 0.8);
    }
    if (b >= 2) {
      // The pattern stops at index 2, so the plain triad is enough and no octave notes are added.
      arpeggio(s, strings, g, b, chordVoicing(key, c, 67), {0, 1, 2, 1, 0, 1, 2, 1}, 0.5, 0.45, 0.5);
      s.add(bass, g.at(b, 0), 1.9 * g.beat(), root, 0.8);
      s.add(bass, g.at(b, 2), 1.9 * g.beat(), root, 0.7);
    }
    if (b == 2 || b == 10 || b == 18) s.add(crash, g.at(b, 0), 2.0, 60, 0.9);
  }
  const MelodyStyle heroic{{{1.5, 0.5, 2}, {1, 1, 2}, {3, 1}, {0.75, 0.25, 1, 2}, {2, 1, 1}},
                           {{4}, {2, 2}, {3, 1}},
                           0,
                           9,
                           0.3};
  const auto theme = makeMelody(key, barsOf(bars, 2, 8), heroic, 4, 0x712, false);
  addMelody(s, horn, g, 2, key, theme, 0, 0.85, 0.92);
  addMelody(s, horn, g, 10, key, makeMelody(key, barsOf(bars, 10, 8), heroic, 4, 0x713, false), 0, 0.9, 0.92);
  // The theme's first chords are 0, 4, 5, 3 and those here are 0, 3, 4, 0, so the melody is made
  // again with the theme's seed over the new ones.
  addMelody(s, horn, g, 18, key, makeMelody(key, barsOf(bars, 18, 4), heroic, 4, 0x712, true), 0, 0.9, 0.92);
  const int end = int(bars.size());
  chordAt(s, brass, g, end, 0, withOctaves(chordVoicing(key, triad(0), 55), 1), 5, 0.9);
  s.add(horn, g.at(end, 0), 5 * g.beat(), key.note(7), 0.85);
  s.add(bass, g.at(end, 0), 5 * g.beat(), chordRoot(key, triad(0), 47), 0.8);
  // Twelve hits cover three beats, rising from 0.5 to 0.94, and the full-strength stroke on beat 3
  // finishes the roll.
  for (int i = 0; i < 12; ++i) s.add(timpani, g.at(end, 0.25 * i), 0.2, chordRoot(key, triad(0), 47), 0.5 + 0.04 * i);
  s.add(timpani, g.at(end, 3), 1.5, chordRoot(key, triad(0), 47), 1.0);
  s.add(crash, g.at(end, 0), 2.5, 60, 1.0);
  s.seconds = g.at(end, 0) + 4.5;
  return s;
}

}  // namespace zt::tools::synth
