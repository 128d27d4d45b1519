#pragma once
// A show of plain-coloured slides described by a short text, for trying the
// preview without a project reader: "e61e28,14c83c" gives two slides of 2 s,
// red then green, with a 0.5 s transition between them. The program reads
// such a text from the environment variable ZENTAVO_COLOUR_SHOW in place of
// the project named on its command line (which must still name an existing
// file), and plays that show as soon as it is open.

#include <string>

namespace zt::engine {
class TSlideContainer;
}

namespace zt::app {

inline constexpr char kColourShowVariable[] = "ZENTAVO_COLOUR_SHOW";

// Replaces the show's slides (the caller holds the show's lock); false with
// a reason for a text that names no colour or a malformed one.
bool BuildColourShow(engine::TSlideContainer& show, const std::string& description, std::string& error);

}  // namespace zt::app
