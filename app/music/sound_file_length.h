#pragma once
// The length of a sound file, measured without any sound device: the file
// is opened through the decoder alone and its exact length read.

#include <cstdint>
#include <string>

namespace zt::app {

// Whole milliseconds (rounded) of the sound the file decodes to; 0 when it
// cannot be read as sound.
std::int64_t SoundFileLengthMs(const std::string& FileName);

}  // namespace zt::app
