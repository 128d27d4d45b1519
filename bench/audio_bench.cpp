// An MP3 played through the player to the null output as fast as it goes
// (opening it, with its exact length, included) against a bare
// libavformat/libavcodec decode loop of the same file, in the same run. The
// file is encoded first by the ffmpeg command: 3 minutes, or 20 seconds with
// ZT_BENCH_QUICK=1. The phases alternate, round after round; the median of
// the rounds' ratios is printed, with what opening (the exact-length walk)
// costs on its own.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "engine/audio/bass_player.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "platform/audio/null_output.h"
#include "platform/ui/manual_timers.h"
#include "support/sound_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Converting to a floating-point duration keeps the fraction: 1500 microseconds become 1.5, where
// an integer cast would give 1.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The backend that playThrough hands to the player: sounds are opened by openAudioFile, and the
// output is public so that playThrough can render it by hand and read its frame count.
class BenchAudio final : public zt::audio::AudioBackend {
 public:
  zt::platform::Status acquireOutput(std::shared_ptr<zt::audio::Mixer>& mixer) override {
    return output.acquire(mixer);
  }
  zt::platform::Status openSource(const std::string& path, std::unique_ptr<zt::audio::PcmSource>& source) override {
    return zt::audio::openAudioFile(path, source);
  }
  zt::audio::NullOutput output;
};

// Decodes every frame of the file's sound with libavformat and libavcodec
// alone; the number of samples, -1 on failure.
long long bareDecode(const std::string& path) {
  AVFormatContext* format = nullptr;
  // On failure avformat_open_input leaves nothing to free, and the packet and frame do not exist
  // yet, so returning here leaks nothing.
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
  long long samples = -1;
  const AVCodec* decoder = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int stream = -1;
  // The steps stop at the first that fails, with samples still -1; the free calls at the end
  // accept pointers that were never set.
  if (avformat_find_stream_info(format, nullptr) >= 0 &&
      (stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0)) >= 0 &&
      (codec = avcodec_alloc_context3(decoder)) != nullptr &&
      avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
      avcodec_open2(codec, decoder, nullptr) >= 0) {
    samples = 0;
    while (av_read_frame(format, packet) >= 0) {
      // Each packet is drained of all its frames before the next is sent, as the decoder may
      // refuse input while output is waiting. nb_samples counts per channel: a stereo frame of
      // 1152 adds 1152, not 2304.
      if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
        while (avcodec_receive_frame(codec, frame) >= 0) samples += frame->nb_samples;
      av_packet_unref(packet);
    }
    // A null packet starts the flush, which brings out the frames the decoder still holds back.
    avcodec_send_packet(codec, nullptr);
    while (avcodec_receive_frame(codec, frame) >= 0) samples += frame->nb_samples;
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return samples;
}

// All zero until a run succeeds, so main takes frames == 0 as failure. openMs is a part of
// totalMs, both being counted from the same start.
struct PlayerRun {
  double openMs = 0;
  double totalMs = 0;
  long long frames = 0;
};

PlayerRun playThrough(BenchAudio& audio, zt::ui::ManualTimers& timers, const std::string& path) {
  PlayerRun run;
  zt::engine::TBassPlayer player(audio, timers);
  if (!player.Init()) return run;
  player.SetFileName(path);
  // Init and SetFileName stay outside the measured time; opening is inside it.
  const auto start = Clock::now();
  if (player.Open() == 0) return run;
  run.openMs = ms(Clock::now() - start);
  player.Play();
  // The output is shared by all rounds, so this run's frames are a difference of two readings. The
  // loop renders without waiting for real time until the mixer has nothing playing.
  const long long before = audio.output.framesPlayed();
  while (audio.output.mixer()->playingCount() > 0) audio.output.render(8192);
  run.totalMs = ms(Clock::now() - start);
  run.frames = audio.output.framesPlayed() - before;
  return run;
}

}  // namespace

int main() {
  const char* quickText = std::getenv("ZT_BENCH_QUICK");
  const bool quick = quickText && std::string(quickText) == "1";
  const int seconds = quick ? 20 : 180;
  const int rounds = quick ? 3 : 5;

  av_log_set_level(AV_LOG_QUIET);
  zt::bench::BenchFolder folder("audio");
  if (folder.path().empty()) return 1;
  const std::string mp3 = folder.path() + "/music.mp3";
  if (!zt::test::encodeSines({{mp3, 44100LL * seconds}})) {
    std::fprintf(stderr, "the ffmpeg command could not write %s\n", mp3.c_str());
    return 1;
  }

  BenchAudio audio;
  zt::ui::ManualTimers timers;
  std::vector<double> ratios, bare, player, open;
  for (int round = 0; round < rounds; ++round) {
    auto start = Clock::now();
    const long long samples = bareDecode(mp3);
    const double bareMs = ms(Clock::now() - start);
    const PlayerRun run = playThrough(audio, timers, mp3);
    // One failed round ends the bench, so no median is taken over a broken run.
    if (samples <= 0 || run.frames <= 0) {
      std::fprintf(stderr, "decoding failed (bare %lld samples, player %lld frames)\n", samples, run.frames);
      return 1;
    }
    bare.push_back(bareMs);
    player.push_back(run.totalMs);
    open.push_back(run.openMs);
    ratios.push_back(run.totalMs / bareMs);
  }
  // Sorts a copy, so the vectors stay in round order for the listing below. With 3 or 5 rounds the
  // middle is v[1] or v[2].
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("audio: %d s MP3, %d rounds\n", seconds, rounds);
  for (int i = 0; i < rounds; ++i)
    std::printf("  round %d: bare %.1f ms, player %.1f ms, ratio %.2f\n", i + 1, bare[i], player[i], ratios[i]);
  std::printf("  bare libavformat/libavcodec decode: %8.1f ms\n", median(bare));
  std::printf("  player to the null output:          %8.1f ms (of it opening with the exact length: %.1f ms)\n",
              median(player), median(open));
  // A quotient of two medians, which may come from different rounds: 30 ms over 200 ms prints 15.0
  // %.
  std::printf("  exact-length walk: %.1f %% of a bare decode\n", 100.0 * median(open) / median(bare));
  std::printf("  ratio player / bare: %.2f (target <= 1.5)\n", median(ratios));
  return 0;
}
