// Files the FFmpeg writer encodes, decoded again by the program's decoder:
// their length, their samples or the tones in them, and the failures that
// leave no file behind.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "platform/audio/ffmpeg/sound_file_writer.h"

namespace zt::audio {
namespace {

namespace fs = std::filesystem;
using zt::platform::ErrorKind;

// The decoder spreads a mono file over both sides at -3 dB each.
constexpr double kMonoLevel = std::numbers::sqrt2 / 2;

std::string tempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

std::vector<float> decodeAll(const std::string& path) {
  std::unique_ptr<PcmSource> source;
  const auto status = openAudioFile(path, source);
  EXPECT_TRUE(status.ok()) << status.message;
  if (!status.ok()) return {};
  std::vector<float> all(static_cast<std::size_t>(source->lengthFrames()) * kChannels);
  const std::size_t got = source->read(all.data(), static_cast<std::size_t>(source->lengthFrames()));
  EXPECT_EQ(got, static_cast<std::size_t>(source->lengthFrames()));
  return all;
}

// The amplitude of the `hertz` component of one channel of interleaved
// stereo frames [from, from + count) (Goertzel).
double toneAmplitude(const std::vector<float>& stereo, int channel, double hertz, std::size_t from, std::size_t count) {
  const double w = 2 * std::numbers::pi * hertz / kSampleRate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double s = stereo[(from + i) * kChannels + channel] + c * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return 2 * std::sqrt(std::max(power, 0.0)) / double(count);
}

// Frames of `channels` interleaved channels: channel k a sine of
// hertz[k] at amplitude 0.5.
std::vector<float> tones(std::int64_t frames, int rate, const std::vector<double>& hertz) {
  const std::size_t channels = hertz.size();
  std::vector<float> out(static_cast<std::size_t>(frames) * channels);
  for (std::int64_t i = 0; i < frames; ++i)
    for (std::size_t k = 0; k < channels; ++k)
      out[std::size_t(i) * channels + k] = float(0.5 * std::sin(2 * std::numbers::pi * hertz[k] * double(i) / rate));
  return out;
}

// Writes `samples` in pieces of awkward sizes, as a recorder's packets come.
void writeInPieces(SoundFileWriter& writer, const void* samples, std::size_t frames, std::size_t bytesPerFrame) {
  const std::size_t pieces[] = {1000, 1, 3333, 17, 8192, 577};
  std::size_t at = 0;
  for (std::size_t i = 0; at < frames; ++i) {
    const std::size_t n = std::min(pieces[i % std::size(pieces)], frames - at);
    const auto status = writer.write(static_cast<const char*>(samples) + at * bytesPerFrame, n);
    ASSERT_TRUE(status.ok()) << status.message;
    at += n;
  }
  EXPECT_EQ(writer.framesWritten(), static_cast<std::int64_t>(frames));
}

TEST(SoundFileWriter, HasEveryFormatInTheLinkedLibraries) {
  for (SoundFileFormat format : {SoundFileFormat::Wav, SoundFileFormat::Mp3, SoundFileFormat::Flac})
    EXPECT_TRUE(soundFileFormatAvailable(format)) << soundFileExtension(format);
  EXPECT_STREQ(soundFileExtension(SoundFileFormat::Mp3), ".mp3");
}

struct Mp3Case {
  const char* name;
  int sampleRate;
  std::vector<double> hertz;  // one tone a channel
  std::int64_t frames;
  std::int64_t bitRate;
};

TEST(SoundFileWriter, Mp3DecodesToItsLengthWithItsTones) {
  const Mp3Case cases[] = {
      {"stereo.mp3", 44100, {440, 1000}, 66150, 128000},
      {"mono22k.mp3", 22050, {660}, 30001, 48000},
      {"stereo48k.mp3", 48000, {523.25, 329.63}, 48000, 96000},
  };
  for (const Mp3Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath(c.name);
    SoundFileSettings settings;
    settings.sampleRate = c.sampleRate;
    settings.channels = int(c.hertz.size());
    settings.bitRate = c.bitRate;
    const std::vector<float> input = tones(c.frames, c.sampleRate, c.hertz);
    SoundFileWriter writer;
    ASSERT_TRUE(writer.open(path, settings).ok());
    writeInPieces(writer, input.data(), std::size_t(c.frames), sizeof(float) * c.hertz.size());
    const auto finished = writer.finish();
    ASSERT_TRUE(finished.ok()) << finished.message;
    EXPECT_FALSE(writer.isOpen());

    // Constant bit rate: the size follows from the bit rate and the length
    // (a header and a frame or two more).
    const double seconds = double(c.frames) / c.sampleRate;
    EXPECT_NEAR(double(fs::file_size(path)), seconds * double(c.bitRate) / 8, 2500 + 0.02 * seconds * c.bitRate / 8);

    // The decoder gives the frames written (at its own rate) and no more:
    // the encoder's delay and padding are taken off.
    const std::vector<float> decoded = decodeAll(path);
    const std::int64_t expected = std::llround(double(c.frames) * kSampleRate / c.sampleRate);
    EXPECT_NEAR(double(decoded.size() / kChannels), double(expected), c.sampleRate == kSampleRate ? 0 : 1);

    // Each channel holds its own tone at its level and hardly the other's; a
    // mono file plays on both sides, at the decoder's level for mono.
    const double level = c.hertz.size() == 2 ? 0.5 : 0.5 * kMonoLevel;
    const std::size_t window = 8820, from = std::size_t(expected) / 2 - window / 2;
    for (int ch = 0; ch < kChannels; ++ch) {
      const double own = c.hertz[std::size_t(ch) % c.hertz.size()];
      EXPECT_NEAR(toneAmplitude(decoded, ch, own, from, window), level, 0.03) << "channel " << ch;
      if (c.hertz.size() == 2) {
        const double other = c.hertz[std::size_t(1 - ch)];
        EXPECT_LT(toneAmplitude(decoded, ch, other, from, window), 0.01) << "channel " << ch;
      }
    }
    // The start is not lost to the encoder's delay: a tone from the first
    // tenth of a second on.
    EXPECT_NEAR(toneAmplitude(decoded, 0, c.hertz[0], 441, 4410), level, 0.05);
  }
}

struct LosslessCase {
  const char* name;
  SoundFileFormat format;
  PcmSampleType input;
  int channels;
};

TEST(SoundFileWriter, WavAndFlacGiveBackTheSamples) {
  const LosslessCase cases[] = {
      {"s16.wav", SoundFileFormat::Wav, PcmSampleType::Int16, 2},
      {"u8.wav", SoundFileFormat::Wav, PcmSampleType::UInt8, 1},
      {"s16.flac", SoundFileFormat::Flac, PcmSampleType::Int16, 1},
      {"float.flac", SoundFileFormat::Flac, PcmSampleType::Float32, 2},
  };
  constexpr std::int64_t kFrames = 44100 + 333;
  for (const LosslessCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> hertz = c.channels == 2 ? std::vector<double>{440, 880} : std::vector<double>{440};
    const std::vector<float> wave = tones(kFrames, kSampleRate, hertz);
    // The same sine in the input's own layout, and what it stands for.
    std::vector<std::uint8_t> bytes;
    std::vector<float> meant(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i) {
      if (c.input == PcmSampleType::Int16) {
        const auto v = static_cast<std::int16_t>(std::lround(wave[i] * 32767));
        const auto* at = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), at, at + sizeof v);
        meant[i] = float(v) / 32768;
      } else if (c.input == PcmSampleType::UInt8) {
        const auto v = static_cast<std::uint8_t>(std::lround(wave[i] * 127) + 128);
        bytes.push_back(v);
        meant[i] = float(int(v) - 128) / 128;
      } else {
        const auto* at = reinterpret_cast<const std::uint8_t*>(&wave[i]);
        bytes.insert(bytes.end(), at, at + sizeof(float));
        meant[i] = wave[i];
      }
    }
    SoundFileSettings settings;
    settings.format = c.format;
    settings.channels = c.channels;
    settings.input = c.input;
    SoundFileWriter writer;
    ASSERT_TRUE(writer.open(tempPath(c.name), settings).ok());
    writeInPieces(writer, bytes.data(), std::size_t(kFrames), bytes.size() / std::size_t(kFrames));
    ASSERT_TRUE(writer.finish().ok());

    const std::vector<float> decoded = decodeAll(tempPath(c.name));
    ASSERT_EQ(decoded.size() / kChannels, std::size_t(kFrames));
    for (std::size_t i = 0; i < std::size_t(kFrames); ++i)
      for (int ch = 0; ch < kChannels; ++ch) {
        const float want = meant[i * std::size_t(c.channels) + std::size_t(ch % c.channels)] *
                           float(c.channels == 2 ? 1.0 : kMonoLevel);
        ASSERT_NEAR(decoded[i * kChannels + std::size_t(ch)], want, 1.0 / 32768 + 1e-6)
            << "frame " << i << " channel " << ch;
      }
  }
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SoundFileWriter, ReplacesATargetOnlyWhenFinished) {
  const std::string folder = tempPath("replace");
  fs::create_directories(folder);
  const std::string target = folder + "/song.mp3";
  std::ofstream(target) << "old bytes";
  const std::vector<float> input = tones(44100, kSampleRate, {440, 440});
  SoundFileSettings settings;

  // Abandoned, and destroyed unfinished: the old file stays, and nothing is
  // left beside it.
  {
    SoundFileWriter writer;
    ASSERT_TRUE(writer.open(target, settings).ok());
    ASSERT_TRUE(writer.write(input.data(), 44100).ok());
    writer.abandon();
    EXPECT_FALSE(writer.isOpen());
    ASSERT_TRUE(writer.open(target, settings).ok());
    ASSERT_TRUE(writer.write(input.data(), 44100).ok());
  }
  EXPECT_EQ(fs::file_size(target), 9u);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"song.mp3"});

  ASSERT_TRUE(writeSoundFile(target, settings, input.data(), 44100).ok());
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"song.mp3"});
  EXPECT_EQ(decodeAll(target).size(), std::size_t(44100) * kChannels);
}

TEST(SoundFileWriter, RefusesWhatCannotBeWrittenAndLeavesNoFile) {
  const std::string folder = tempPath("refused");
  fs::create_directories(folder);
  struct Case {
    const char* what;
    std::string path;
    SoundFileSettings settings;
    ErrorKind kind;
    const char* text;  // part of the message
  };
  SoundFileSettings noChannels;
  noChannels.channels = 0;
  SoundFileSettings nineChannels;
  nineChannels.channels = 9;
  SoundFileSettings oddRate;
  oddRate.sampleRate = 12345;
  SoundFileSettings noRate;
  noRate.format = SoundFileFormat::Wav;
  noRate.sampleRate = 0;
  SoundFileSettings noBitRate;
  noBitRate.bitRate = 0;
  const Case cases[] = {
      {"missing folder", folder + "/no/such/folder/a.mp3", {}, ErrorKind::WriteFailed, "no/such/folder"},
      {"a folder as the file", folder, {}, ErrorKind::NotAFile, "refused"},
      {"no channels", folder + "/a.mp3", noChannels, ErrorKind::Unsupported, "not 0"},
      {"nine channels", folder + "/a.mp3", nineChannels, ErrorKind::Unsupported, "not 9"},
      {"a rate MP3 has not", folder + "/a.mp3", oddRate, ErrorKind::Unsupported, "12345 Hz"},
      {"no sample rate", folder + "/a.wav", noRate, ErrorKind::Unsupported, "0 Hz"},
      {"no bit rate", folder + "/a.mp3", noBitRate, ErrorKind::Unsupported, "bit rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundFileWriter writer;
    const auto status = writer.open(c.path, c.settings);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.kind, c.kind) << status.message;
    EXPECT_NE(status.message.find("cannot write sound file " + c.path), std::string::npos) << status.message;
    EXPECT_NE(status.message.find(c.text), std::string::npos) << status.message;
    EXPECT_FALSE(writer.isOpen());
    const float silence[2] = {};
    EXPECT_FALSE(writer.write(silence, 1).ok());
    EXPECT_FALSE(writer.finish().ok());
  }
  EXPECT_TRUE(folderEntries(folder).empty());
}

}  // namespace
}  // namespace zt::audio
