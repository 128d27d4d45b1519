#pragma once
// The pieces of the program's music collection, each in its own key, tempo
// and instruments, written as scores (fixed seeds: the same every build).

#include <vector>

#include "score.h"

namespace zt::tools::synth {

Score calmScore();        // F major, 72 a minute: electric piano, vibraphone, pad
Score melodicScore();     // A minor, 96: flute over harp, strings and a light beat
Score romanticScore();    // B flat major waltz, 84: solo string, harp, strings
Score soothingScore();    // E major, 60: pads, bells and wind, no beat
Score countryScore();     // G major, 116, shuffled: guitar, banjo, twang and fiddle
Score holidayScore();     // D major, 132: glockenspiel, sleigh bells, claps
Score triumphantScore();  // C major, 104: brass, horn, timpani, snare

// Chords of bars [from, from + count).
inline std::vector<Chord> barsOf(const std::vector<Chord>& chords, int from, int count) {
  return std::vector<Chord>(chords.begin() + from, chords.begin() + from + count);
}

// A chord of the scale on `degree` (a seventh chord when `seventh`).
inline Chord triad(int degree, bool seventh = false) {
  Chord c;
  c.degree = degree;
  c.seventh = seventh;
  return c;
}

// A chord on `degree` of explicit intervals.
inline Chord shaped(int degree, std::vector<int> shape) {
  Chord c;
  c.degree = degree;
  c.shape = std::move(shape);
  return c;
}

}  // namespace zt::tools::synth
