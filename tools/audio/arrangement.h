#pragma once
// Accompaniment figures the pieces share: broken chords, strummed and
// struck chords, bass lines.

#include <vector>

#include "score.h"

namespace zt::tools::synth {

// Broken chord: from beat `fromBeat` of the bar, one note each `stepBeats`,
// the k-th the tone `order[k]` of `tones` (indices past the end climb by
// octaves), each held `holdBeats`.
void arpeggio(Score& score, int part, const Grid& grid, int bar, const std::vector<int>& tones,
              const std::vector<int>& order, double stepBeats, double holdBeats, double velocity,
              double fromBeat = 0);

// The tones together at `beat`, held `holdBeats`; spread over `strumSeconds`
// from the lowest up (or from the highest down when `upward` is false).
void chordAt(Score& score, int part, const Grid& grid, int bar, double beat, const std::vector<int>& tones,
             double holdBeats, double velocity, double strumSeconds = 0, bool upward = true);

// `tones` with each of them again `octaves` octaves higher.
std::vector<int> withOctaves(const std::vector<int>& tones, int octaves);

// The pitch a step from `from` toward `to`: the scale tone below or above
// `to` (a leading note into the next root).
int approachNote(const Key& key, int to, int from);

}  // namespace zt::tools::synth
