// Synthesises the program's music and sound collections and encodes them to
// MP3 below the folder given as the only argument: the pieces into
// Audio/Music/<name>.mp3 and the transition sounds into
// Audio/Transitions/<name>.mp3 (collections.h). Other .mp3 files in those
// folders, left by earlier builds, are removed. The sounds are drawn on as
// many threads as the process may run on.

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "collections.h"
#include "platform/audio/ffmpeg/sound_file_writer.h"
#include "platform/shell/file_replacement.h"
#include "synth.h"

namespace {

namespace fs = std::filesystem;
using zt::tools::synth::NamedSound;

// Constant bit rates: the pieces small, the short effects crisp.
constexpr std::int64_t kMusicBitRate = 96000;
constexpr std::int64_t kEffectBitRate = 128000;

struct Job {
  fs::path path;
  const NamedSound* sound;
  std::int64_t bitRate;
};

int allowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// The sound as an MP3 file, handed to the writer in interleaved pieces.
zt::platform::Status encode(const zt::tools::synth::StereoSound& sound, const fs::path& path,
                            std::int64_t bitRate) {
  zt::audio::SoundFileSettings settings;
  settings.format = zt::audio::SoundFileFormat::Mp3;
  settings.sampleRate = zt::tools::synth::kRate;
  settings.channels = 2;
  settings.bitRate = bitRate;
  settings.input = zt::audio::PcmSampleType::Float32;
  zt::audio::SoundFileWriter writer;
  zt::platform::Status status = writer.open(path.string(), settings);
  constexpr std::size_t kPiece = 8192;
  std::vector<float> interleaved(2 * kPiece);
  for (std::size_t at = 0; status.ok() && at < sound.frames(); at += kPiece) {
    const std::size_t n = std::min(kPiece, sound.frames() - at);
    for (std::size_t k = 0; k < n; ++k) {
      interleaved[2 * k] = sound.left[at + k];
      interleaved[2 * k + 1] = sound.right[at + k];
    }
    status = writer.write(interleaved.data(), n);
  }
  if (status.ok()) status = writer.finish();
  return status;
}

bool prepareFolder(const fs::path& folder, const std::vector<NamedSound>& sounds) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", folder.string().c_str(), ec.message().c_str());
    return false;
  }
  std::set<std::string> wanted;
  for (const NamedSound& s : sounds) wanted.insert(s.name + ".mp3");
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".mp3" && !wanted.count(name)) fs::remove(entry.path(), ec);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  zt::platform::ignoreFileSizeSignal();
  const fs::path root = fs::path(argv[1]) / "Audio";
  const std::vector<NamedSound> music = zt::tools::synth::musicPieces();
  const std::vector<NamedSound> effects = zt::tools::synth::soundEffects();
  if (!prepareFolder(root / "Music", music) || !prepareFolder(root / "Transitions", effects)) return 1;

  // The long pieces first, so that no thread is left with one at the end.
  std::vector<Job> jobs;
  for (const NamedSound& s : music) jobs.push_back({root / "Music" / (s.name + ".mp3"), &s, kMusicBitRate});
  for (const NamedSound& s : effects) jobs.push_back({root / "Transitions" / (s.name + ".mp3"), &s, kEffectBitRate});

  std::atomic<std::size_t> next{0};
  std::atomic<bool> ok{true};
  std::mutex reporting;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      const Job& job = jobs[i];
      const zt::platform::Status status = encode(job.sound->draw(), job.path, job.bitRate);
      if (!status.ok()) {
        std::lock_guard<std::mutex> lock(reporting);
        std::fprintf(stderr, "%s\n", status.message.c_str());
        ok = false;
      }
    }
  };
  const int threads = std::min<int>(allowedCpus(), int(jobs.size()));
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return ok ? 0 : 1;
}
