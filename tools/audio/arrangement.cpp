/*
 * Turns chord tones into timed notes in a score; starts come from the grid, so its swing applies,
 * and holds given in beats become seconds.
 */
#include "arrangement.h"

namespace zt::tools::synth {

void arpeggio(Score& score, int part, const Grid& grid, int bar, const std::vector<int>& tones,
              const std::vector<int>& order, double stepBeats, double holdBeats, double velocity, double fromBeat) {
  if (tones.empty()) return;
  const int n = int(tones.size());
  double beat = fromBeat;
  for (int index : order) {
    // The tolerance keeps a rounded sum just short of the bar's end from adding a note on the next
    // downbeat.
    if (beat >= grid.beatsPerBar - 1e-9) break;
    // With three tones, index 5 gives tones[2] an octave up; indices must not be negative.
    const int pitch = tones[std::size_t(index % n)] + 12 * (index / n);
    score.add(part, grid.at(bar, beat), holdBeats * grid.beat(), pitch, velocity);
    beat += stepBeats;
  }
}

void chordAt(Score& score, int part, const Grid& grid, int bar, double beat, const std::vector<int>& tones,
             double holdBeats, double velocity, double strumSeconds, bool upward) {
  const double start = grid.at(bar, beat);
  const std::size_t n = tones.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = upward ? i : n - 1 - i;
    // Four tones over 0.06 s start at 0, 0.02, 0.04 and 0.06; the hold shrinks by the same offset,
    // so they end together.
    const double offset = n > 1 ? strumSeconds * double(i) / double(n - 1) : 0.0;
    score.add(part, start + offset, holdBeats * grid.beat() - offset, tones[k], velocity * (1.0 - 0.04 * double(i)));
  }
}

std::vector<int> withOctaves(const std::vector<int>& tones, int octaves) {
  std::vector<int> out;
  for (int o = 0; o <= octaves; ++o)
    for (int t : tones) out.push_back(t + 12 * o);
  return out;
}

int approachNote(const Key& key, int to, int from) {
  // The scale tones next to `to`; the one on the side `from` comes from.
  int below = to - 1, above = to + 1;
  for (int d = -30; d < 40; ++d) {
    // Degrees rise in pitch, so the last one below `to` and the first above are its neighbours: 59
    // and 62 around 60 in C major.
    const int p = key.note(d);
    if (p < to) below = p;
    if (p > to) {
      above = p;
      break;
    }
  }
  return from < to ? below : above;
}

}  // namespace zt::tools::synth
