#pragma once
// The program's sound collections as named sounds: the music pieces
// (Audio/Music) and the short effects of slide transitions
// (Audio/Transitions), each drawn on demand.

#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace zt::tools::synth {

struct NamedSound {
  std::string name;  // the file name without its extension
  std::function<StereoSound()> draw;
};

// Whooshes, chimes, clicks and rolls of 0.3 to 3 seconds.
std::vector<NamedSound> soundEffects();

// The seven pieces: Calm, Country, Holiday, Melodic, Romantic, Soothing and
// Triumphant.
std::vector<NamedSound> musicPieces();

}  // namespace zt::tools::synth
