// The music and sound collections the build synthesises into the program
// folder: the names the pickers look for, files that decode whole to their
// length, lengths in range, levels that neither clip nor fade out midway,
// and no two pieces alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "platform/shell/places.h"

namespace zt::audio {
namespace {

namespace fs = std::filesystem;

const fs::path& audioFolder() {
  static const fs::path folder = fs::path(platform::programFolder()) / "Audio";
  return folder;
}

// The stems of the .mp3 files of a folder, which holds files only: .mp3
// files and no others but hidden ones (the pickers list no sub-folders and
// pass over other files).
std::vector<std::string> listMp3(const fs::path& folder) {
  std::vector<std::string> stems;
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') continue;
    EXPECT_EQ(entry.path().extension(), ".mp3") << entry.path();
    stems.push_back(entry.path().stem().string());
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

struct Decoded {
  std::int64_t length = 0;  // frames the decoder states
  std::vector<float> samples;
};

Decoded decode(const fs::path& path) {
  Decoded d;
  std::unique_ptr<PcmSource> source;
  const auto status = openAudioFile(path.string(), source);
  EXPECT_TRUE(status.ok()) << path << ": " << status.message;
  if (!status.ok()) return d;
  d.length = source->lengthFrames();
  d.samples.resize(std::size_t(d.length + 1000) * kChannels);
  const std::size_t got = source->read(d.samples.data(), std::size_t(d.length) + 1000);
  d.samples.resize(got * kChannels);
  return d;
}

// RMS level in dB of frames [from, from + count) of both channels.
double levelDb(const std::vector<float>& s, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from * kChannels; i < (from + count) * kChannels; ++i) sum += double(s[i]) * s[i];
  return 10 * std::log10(sum / double(count * kChannels) + 1e-20);
}

double peakOf(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

// Checks shared by both collections: the whole file decodes to the length
// stated, it is loud enough without clipping, it starts without a step (a
// piece of music softly) and it ends softly.
void checkSound(const fs::path& path, const Decoded& d, double minSeconds, double maxSeconds, bool softStart) {
  SCOPED_TRACE(path.string());
  const double seconds = double(d.length) / kSampleRate;
  EXPECT_GE(seconds, minSeconds);
  EXPECT_LE(seconds, maxSeconds);
  ASSERT_GT(d.length, 0);
  ASSERT_EQ(std::int64_t(d.samples.size() / kChannels), d.length);
  const std::size_t n = std::size_t(d.length);
  EXPECT_GT(levelDb(d.samples, 0, n), -30);
  EXPECT_LT(levelDb(d.samples, 0, n), -10);
  EXPECT_LT(peakOf(d.samples), 0.99);
  // No click at either end: the first 2 ms of a piece and the last 10 ms of
  // every sound are far below the sound's own level.
  EXPECT_LT(std::max(std::fabs(d.samples[0]), std::fabs(d.samples[1])), 0.02);
  if (softStart) {
    EXPECT_LT(levelDb(d.samples, 0, 88), levelDb(d.samples, 0, n) - 20);
  }
  EXPECT_LT(levelDb(d.samples, n - 441, 441), levelDb(d.samples, 0, n) - 20);
}

const std::vector<std::string> kPieces = {"Calm", "Country", "Holiday", "Melodic", "Romantic", "Soothing",
                                          "Triumphant"};

TEST(AudioCollections, MusicHoldsTheSevenPiecesDirectlyInItsFolder) {
  const std::vector<std::string> stems = listMp3(audioFolder() / "Music");
  for (const std::string& name : kPieces)
    EXPECT_TRUE(std::binary_search(stems.begin(), stems.end(), name)) << name << ".mp3 is missing";
}

TEST(AudioCollections, TransitionsHoldEightShortSoundsOrMore) {
  const std::vector<std::string> stems = listMp3(audioFolder() / "Transitions");
  EXPECT_GE(stems.size(), 8u);
  for (const std::string& stem : stems) {
    const fs::path path = audioFolder() / "Transitions" / (stem + ".mp3");
    checkSound(path, decode(path), 0.3, 3.0, false);
  }
}

// The energy of each pitch class (C = 0) over octaves 3 to 5, sampled at
// windows through the piece (Goertzel at each semitone).
std::vector<double> pitchClassProfile(const std::vector<float>& s) {
  constexpr std::size_t kWindow = 8192;
  std::vector<double> profile(12, 0.0);
  const std::size_t frames = s.size() / kChannels;
  for (std::size_t from = kWindow; from + kWindow < frames; from += frames / 24) {
    for (int midi = 48; midi < 84; ++midi) {
      const double w = 2 * std::numbers::pi * 440.0 * std::exp2((midi - 69) / 12.0) / kSampleRate;
      const double c = 2 * std::cos(w);
      double s1 = 0, s2 = 0;
      for (std::size_t i = 0; i < kWindow; ++i) {
        const double x = double(s[(from + i) * kChannels]) + s[(from + i) * kChannels + 1];
        const double v = x + c * s1 - s2;
        s2 = s1;
        s1 = v;
      }
      profile[std::size_t(midi % 12)] += std::sqrt(std::max(s1 * s1 + s2 * s2 - c * s1 * s2, 0.0));
    }
  }
  return profile;
}

// How alike two pitch-class profiles are (their correlation, 1 the same).
double likeness(const std::vector<double>& a, const std::vector<double>& b) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < 12; ++i) ma += a[i] / 12, mb += b[i] / 12;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < 12; ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

TEST(AudioCollections, PiecesDecodeWholeAndNoTwoAreAlike) {
  std::vector<std::vector<double>> profiles;
  for (const std::string& name : kPieces) {
    const fs::path path = audioFolder() / "Music" / (name + ".mp3");
    const Decoded d = decode(path);
    checkSound(path, d, 30.0, 60.0, true);
    if (d.samples.empty()) continue;
    // The sound never drops out: every second has something in it.
    const std::size_t n = std::size_t(d.length);
    for (std::size_t from = kSampleRate; from + 2 * kSampleRate < n; from += kSampleRate)
      ASSERT_GT(levelDb(d.samples, from, kSampleRate), -45) << name << " at " << from / kSampleRate << " s";
    profiles.push_back(pitchClassProfile(d.samples));
  }
  // Pieces in keys a fifth apart correlate by about 0.85; the same notes
  // twice would by 1.
  ASSERT_EQ(profiles.size(), kPieces.size());
  for (std::size_t a = 0; a < profiles.size(); ++a)
    for (std::size_t b = a + 1; b < profiles.size(); ++b)
      EXPECT_LT(likeness(profiles[a], profiles[b]), 0.95) << kPieces[a] << " and " << kPieces[b];
}

}  // namespace
}  // namespace zt::audio
