#pragma once
// Sound files for tests and benchmarks, written by the ffmpeg command (the
// package of scripts/install-deps.sh): a sine of a given length, stereo, in
// the format the file name's extension picks (.wav, .flac, .mp3, ...).

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

extern "C" char** environ;

namespace zt::test {

// Runs a program with arguments and waits for it; its exit code, or -1.
inline int runProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One file of a sine: `frames` frames at `sampleRate`, in the format of the
// path's extension.
struct SineFile {
  std::string path;
  std::int64_t frames;
  int sampleRate = 44100;
};

// Writes all the files with one run of the ffmpeg command (its start is most
// of its time); true on success.
inline bool encodeSines(const std::vector<SineFile>& files, int hertz = 440) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  std::vector<int> rates;
  for (const SineFile& f : files) {
    bool known = false;
    for (int r : rates) known = known || r == f.sampleRate;
    if (known) continue;
    rates.push_back(f.sampleRate);
    argv.insert(argv.end(), {"-f", "lavfi", "-i",
                             "sine=frequency=" + std::to_string(hertz) + ":sample_rate=" + std::to_string(f.sampleRate)});
  }
  for (const SineFile& f : files) {
    std::size_t input = 0;
    while (rates[input] != f.sampleRate) ++input;
    argv.insert(argv.end(), {"-map", std::to_string(input), "-af", "atrim=end_sample=" + std::to_string(f.frames),
                             "-ac", "2", f.path});
  }
  return runProgram(argv) == 0;
}

// Writes a 16-bit stereo WAV of a sine at 44 100 Hz without any tool.
inline bool writeSineWav(const std::string& path, std::int64_t frames, double amplitude = 0.5, int hertz = 440) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const auto put32 = [f](std::uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc(int(v >> (8 * i)) & 0xFF, f); };
  const auto put16 = [f](std::uint16_t v) { std::fputc(v & 0xFF, f), std::fputc(v >> 8, f); };
  const std::uint32_t data = static_cast<std::uint32_t>(frames * 4);
  std::fputs("RIFF", f), put32(36 + data), std::fputs("WAVEfmt ", f), put32(16), put16(1), put16(2);
  put32(44100), put32(44100 * 4), put16(4), put16(16), std::fputs("data", f), put32(data);
  for (std::int64_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hertz * double(i) / 44100)));
    put16(static_cast<std::uint16_t>(v)), put16(static_cast<std::uint16_t>(v));
  }
  return std::fclose(f) == 0;
}

}  // namespace zt::test
