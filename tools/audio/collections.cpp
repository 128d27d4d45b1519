/*
 * Pairs each piece's name, which becomes its MP3 file name, with a function that builds and
 * renders the score only when called, so listing the pieces costs no synthesis.
 */
#include "collections.h"

#include "tunes.h"

namespace zt::tools::synth {

std::vector<NamedSound> musicPieces() {
  return {
      {"Calm", [] { return renderScore(calmScore()); }},
      {"Country", [] { return renderScore(countryScore()); }},
      {"Holiday", [] { return renderScore(holidayScore()); }},
      {"Melodic", [] { return renderScore(melodicScore()); }},
      {"Romantic", [] { return renderScore(romanticScore()); }},
      {"Soothing", [] { return renderScore(soothingScore()); }},
      {"Triumphant", [] { return renderScore(triumphantScore()); }},
  };
}

}  // namespace zt::tools::synth
