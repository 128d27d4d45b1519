// A recording as the microphone dialog makes it, unpaced: 60 s of stereo
// 16-bit PCM at 44 100 Hz from the scripted capture device through the
// capture source and the recorder (its worker, the sample queue, the
// conversion to planar samples, libmp3lame at 128 kbit/s, the MP3 muxer, a
// flush every second) into an MP3 file, against a bare libavcodec loop over
// the same samples with the same conversion and muxer into a file. The two
// alternate, round after round; the medians of the rounds' ratios of wall
// time and of processor time (all threads) are printed. The target is on
// processor time, the work a recording costs, which a machine shared with
// other work does not blur as it does the wall time of two threads against
// one. A ratio near 1 means the recorder adds little to the encoder, so a
// machine whose encoder keeps up with the microphone records.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "bench_folder.h"
#include "bench_quick.h"
#include "platform/audio/ffmpeg/audio_recorder.h"
#include "platform/audio/scripted_capture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kSeconds = 60;
constexpr std::int64_t kBitRate = 128000;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time of the whole process (every thread), in milliseconds.
double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto total = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
  return total(usage.ru_utime) + total(usage.ru_stime);
}

// The wall and processor time of one piece of work.
struct Timing {
  double wallMs = 0;
  double cpuMs = 0;
};

template <typename F>
Timing timed(F&& work) {
  const auto wall = Clock::now();
  const double cpu = cpuMs();
  work();
  return {ms(Clock::now() - wall), cpuMs() - cpu};
}

// Interleaved stereo: a 440 Hz sine left, a 660 Hz one right, with a little
// noise so the encoder has work like a voice's.
std::vector<std::int16_t> samples(std::int64_t frames) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * kChannels);
  std::uint32_t noise = 12345;
  for (std::int64_t i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double t = double(i) / kRate;
    const double n = double(int(noise >> 20) - 2048);
    out[std::size_t(i) * 2] = std::int16_t(std::lround(9000 * std::sin(2 * std::numbers::pi * 440 * t) + n));
    out[std::size_t(i) * 2 + 1] = std::int16_t(std::lround(7000 * std::sin(2 * std::numbers::pi * 660 * t) - n));
  }
  return out;
}

// Encodes the samples with libavcodec's libmp3lame alone: s16 converted to
// the encoder's planar format, cut into its frames through an AVAudioFifo,
// muxed as MP3 (no Xing frame, as the recorder writes) into a file. The
// number of bytes written, -1 on failure.
long long bareEncode(const std::vector<std::int16_t>& pcm, const std::string& path) {
  const AVCodec* encoder = avcodec_find_encoder_by_name("libmp3lame");
  if (!encoder) return -1;
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  AVFormatContext* format = nullptr;
  SwrContext* swr = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  long long bytes = -1;
  AVChannelLayout layout = {};
  av_channel_layout_default(&layout, kChannels);
  // Planar 16-bit, as the recorder converts to for this encoder.
  codec->sample_fmt = AV_SAMPLE_FMT_S16P;
  codec->sample_rate = kRate;
  codec->time_base = AVRational{1, kRate};
  codec->bit_rate = kBitRate;
  const auto drain = [&]() {
    while (avcodec_receive_packet(codec, packet) >= 0) {
      packet->stream_index = 0;
      av_packet_rescale_ts(packet, codec->time_base, format->streams[0]->time_base);
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    return true;
  };
  bool ok = av_channel_layout_copy(&codec->ch_layout, &layout) >= 0 && avcodec_open2(codec, encoder, nullptr) >= 0 &&
            avformat_alloc_output_context2(&format, nullptr, "mp3", path.c_str()) >= 0;
  AVStream* stream = ok ? avformat_new_stream(format, nullptr) : nullptr;
  ok = ok && stream && avcodec_parameters_from_context(stream->codecpar, codec) >= 0 &&
       avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  if (ok) {
    stream->time_base = codec->time_base;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "write_xing", "0", 0);
    ok = avformat_write_header(format, &options) >= 0;
    av_dict_free(&options);
  }
  ok = ok && swr_alloc_set_opts2(&swr, &layout, codec->sample_fmt, kRate, &layout, AV_SAMPLE_FMT_S16, kRate, 0, nullptr) >= 0 &&
       swr_init(swr) >= 0;
  fifo = ok ? av_audio_fifo_alloc(codec->sample_fmt, kChannels, codec->frame_size * 4) : nullptr;
  ok = ok && fifo;
  // The device's pieces: 1024 frames, as the capture buffers are.
  constexpr int kPiece = 1024;
  const std::int64_t total = std::int64_t(pcm.size()) / kChannels;
  std::vector<std::uint8_t> planar[kChannels];
  for (auto& p : planar) p.resize(kPiece * sizeof(std::int16_t) * 2);
  std::int64_t pts = 0;
  const auto sendFrames = [&](bool last) {
    while (ok && (av_audio_fifo_size(fifo) >= codec->frame_size || (last && av_audio_fifo_size(fifo) > 0))) {
      const int n = std::min(av_audio_fifo_size(fifo), codec->frame_size);
      av_frame_unref(frame);
      frame->nb_samples = n;
      frame->format = codec->sample_fmt;
      frame->sample_rate = kRate;
      ok = av_channel_layout_copy(&frame->ch_layout, &layout) >= 0 && av_frame_get_buffer(frame, 0) >= 0 &&
           av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), n) == n;
      frame->pts = pts;
      pts += n;
      ok = ok && avcodec_send_frame(codec, frame) >= 0 && drain();
    }
  };
  for (std::int64_t at = 0; ok && at < total; at += kPiece) {
    const int n = int(std::min<std::int64_t>(kPiece, total - at));
    const std::uint8_t* in[] = {reinterpret_cast<const std::uint8_t*>(pcm.data() + at * kChannels)};
    std::uint8_t* out[] = {planar[0].data(), planar[1].data()};
    const int converted = swr_convert(swr, out, kPiece, in, n);
    ok = converted >= 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(out), converted) == converted;
    sendFrames(false);
  }
  sendFrames(true);
  ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && drain() && av_write_trailer(format) >= 0;
  if (ok) bytes = avio_size(format->pb);
  if (format && format->pb) avio_closep(&format->pb);
  avformat_free_context(format);
  av_audio_fifo_free(fifo);
  swr_free(&swr);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  av_channel_layout_uninit(&layout);
  return bytes;
}

// Records the samples through the capture source and the recorder; the
// frames recorded, -1 on failure.
long long record(std::vector<std::uint8_t> pcm, const std::string& path) {
  const std::int64_t total = std::int64_t(pcm.size()) / (kChannels * 2);
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  bool failed = false;
  zt::audio::ScriptedCapture device;
  zt::audio::RecorderCallbacks callbacks;
  std::int64_t recorded = 0;
  callbacks.progress = [&](std::int64_t micros) {
    std::lock_guard<std::mutex> lock(mutex);
    recorded = micros;
    if (micros >= total * 1000000 / kRate) ended.notify_all();
  };
  callbacks.finished = [&](const zt::platform::Status& outcome) {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    failed = !outcome.ok();
    if (failed) std::fprintf(stderr, "the recording failed: %s\n", outcome.message.c_str());
    ended.notify_all();
  };
  zt::audio::AudioRecorder recorder(device, std::move(callbacks));
  zt::audio::RecordingSettings settings;
  settings.format = zt::audio::SoundFileFormat::Mp3;
  settings.sampleRate = kRate;
  settings.channels = kChannels;
  settings.bitRate = kBitRate;
  const zt::platform::Status started = recorder.start(path, settings);
  if (!started.ok()) {
    std::fprintf(stderr, "the recording did not start: %s\n", started.message.c_str());
    return -1;
  }
  // Sound before the worker's first read is dropped, as the microphone's is.
  while (!recorder.capturing()) std::this_thread::yield();
  device.push(std::move(pcm));
  {
    std::unique_lock<std::mutex> lock(mutex);
    ended.wait(lock, [&] { return finished || recorded >= total * 1000000 / kRate; });
  }
  recorder.stop();
  return failed ? -1 : recorder.recordedFrames();
}

}  // namespace

int main() {
  const bool quick = zt::bench::quickRun();
  const int rounds = quick ? 3 : 7;
  av_log_set_level(AV_LOG_QUIET);
  zt::bench::BenchFolder folder("recording");
  if (folder.path().empty()) return 1;
  const std::vector<std::int16_t> pcm = samples(std::int64_t{kRate} * kSeconds);
  const std::string barePath = folder.path() + "/bare.mp3";
  const std::string recordedPath = folder.path() + "/recorded.mp3";

  std::vector<Timing> bare, recorder;
  std::vector<double> wallRatios, cpuRatios;
  // A round to warm up (the allocator, the page cache, the encoder's tables).
  for (int round = -1; round < rounds; ++round) {
    long long bytes = -1;
    const Timing bareRun = timed([&] { bytes = bareEncode(pcm, barePath); });
    // The device's bytes are the same samples, copied before the clock starts.
    std::vector<std::uint8_t> input(reinterpret_cast<const std::uint8_t*>(pcm.data()),
                                    reinterpret_cast<const std::uint8_t*>(pcm.data() + pcm.size()));
    long long frames = -1;
    const Timing recorderRun = timed([&] { frames = record(std::move(input), recordedPath); });
    if (bytes <= 0 || frames != std::int64_t{kRate} * kSeconds) {
      std::fprintf(stderr, "encoding failed (bare %lld bytes, recorder %lld frames)\n", bytes, frames);
      return 1;
    }
    if (round < 0) continue;
    bare.push_back(bareRun);
    recorder.push_back(recorderRun);
    wallRatios.push_back(recorderRun.wallMs / bareRun.wallMs);
    cpuRatios.push_back(recorderRun.cpuMs / bareRun.cpuMs);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const auto medianOf = [&](const std::vector<Timing>& runs, double Timing::*field) {
    std::vector<double> v;
    for (const Timing& t : runs) v.push_back(t.*field);
    return median(v);
  };
  std::printf("recording: %d s of stereo PCM to MP3 at %lld kbit/s, %d rounds\n", kSeconds,
              static_cast<long long>(kBitRate / 1000), rounds);
  for (int i = 0; i < rounds; ++i)
    std::printf("  round %d: bare %.1f ms (processor %.1f ms), recorder %.1f ms (processor %.1f ms)\n", i + 1,
                bare[i].wallMs, bare[i].cpuMs, recorder[i].wallMs, recorder[i].cpuMs);
  std::printf("  bare libavcodec libmp3lame loop: %8.1f ms, processor %8.1f ms (%.0fx real time)\n",
              medianOf(bare, &Timing::wallMs), medianOf(bare, &Timing::cpuMs),
              kSeconds * 1000.0 / medianOf(bare, &Timing::wallMs));
  std::printf("  capture source and recorder:     %8.1f ms, processor %8.1f ms (%.0fx real time)\n",
              medianOf(recorder, &Timing::wallMs), medianOf(recorder, &Timing::cpuMs),
              kSeconds * 1000.0 / medianOf(recorder, &Timing::wallMs));
  std::printf("  ratio recorder / bare, wall time: %.2f\n", median(wallRatios));
  std::printf("  ratio recorder / bare, processor time: %.2f (target <= 1.3)\n", median(cpuRatios));
  return 0;
}
