#pragma once
// The loop every instrument draws a note with: `next(value)` gives the note's
// samples one by one, from its start, until it answers false, the take ends
// or `maxSeconds` have passed; each is scaled by the note's gain and panned.

#include <cmath>
#include <cstddef>

#include "synth.h"
#include "voices.h"

namespace zt::tools::synth {

template <class Next>
void emit(Take& take, const NoteSound& note, double maxSeconds, Next&& next) {
  const auto first = std::ptrdiff_t(std::llround(note.start * kRate));
  const auto count = std::ptrdiff_t(maxSeconds * kRate);
  for (std::ptrdiff_t k = 0; k < count && first + k < std::ptrdiff_t(take.frames); ++k) {
    double value = 0;
    if (!next(value)) return;
    addPanned(take, first + k, value * note.gain, note.pan);
  }
}

}  // namespace zt::tools::synth
