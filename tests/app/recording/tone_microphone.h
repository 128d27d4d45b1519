#pragma once
// The "microphone" of the recording tests on SDL's disk capture driver: a
// file of raw mono 16-bit PCM holding a 440 Hz tone, which the driver reads
// paced in real time; and what a recording decodes to (its length, the
// tone's frequency from the zero crossings, its loudness).

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"

namespace zt::testing {

constexpr int kToneSampleRate = 44100;
constexpr double kToneHertz = 440.0;

// Mono 16-bit PCM of the tone, the format the dialog records by default.
inline bool writeTone(const std::string& path, int seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(kToneSampleRate) * seconds);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * std::numbers::pi * kToneHertz * double(i) / kToneSampleRate)));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
  return bool(out);
}

struct Decoded {
  double seconds = -1;
  double hertz = 0;  // from the zero crossings of the left channel
  double rms = 0;
};

inline Decoded decode(const std::string& path) {
  Decoded d;
  std::unique_ptr<audio::PcmSource> source;
  if (!audio::openAudioFile(path, source).ok()) return d;
  std::vector<float> all(static_cast<std::size_t>(source->lengthFrames()) * audio::kChannels);
  const std::size_t frames = source->read(all.data(), static_cast<std::size_t>(source->lengthFrames()));
  d.seconds = double(frames) / audio::kSampleRate;
  // The middle of the recording, away from the encoder's edges.
  const std::size_t from = frames / 10, to = frames - frames / 10;
  int crossings = 0;
  double energy = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    const float a = all[(i - 1) * 2], b = all[i * 2];
    if ((a < 0) != (b < 0)) ++crossings;
    energy += double(b) * b;
  }
  const double span = double(to - from) / audio::kSampleRate;
  d.hertz = span > 0 ? crossings / 2.0 / span : 0;
  d.rms = to > from ? std::sqrt(energy / double(to - from)) : 0;
  return d;
}

}  // namespace zt::testing
