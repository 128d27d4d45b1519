#pragma once
// What the FFmpeg decoder and writer share: FFmpeg's text for an error code,
// and FFmpeg's own log kept quiet (its lines would go to the program's
// stderr; every failure reaches the caller as a status instead).

#include <string>

namespace zt::audio {

// FFmpeg's description of the AVERROR code `error`.
std::string avErrorText(int error);

// Silences FFmpeg's log for the rest of the process; any thread, any number
// of times.
void quietFfmpegLog();

}  // namespace zt::audio
