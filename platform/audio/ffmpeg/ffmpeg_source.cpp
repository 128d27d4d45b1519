#include "platform/audio/ffmpeg/ffmpeg_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_support.h"

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

namespace {

// Packets decoded before a seek target so that the decoder's state (MP3's bit
// reservoir and overlap) is whole again when the target frame comes out.
constexpr std::size_t kPrerollPackets = 4;

// Codecs that turn each packet into exactly the samples it declares, with no
// decoder delay: for these, packet durations give the exact length.
bool countsByPackets(AVCodecID id) {
  switch (id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_FLAC:
    case AV_CODEC_ID_ALAC:
    case AV_CODEC_ID_WAVPACK:
    case AV_CODEC_ID_TTA:
      return true;
    default:
      return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;  // the PCM family
  }
}

struct Packet {
  std::int64_t start;     // first sample of the packet, before the encoder delay is taken off
  std::int64_t duration;  // samples
};

// One opened file: demuxer, decoder, resampler.
struct Contexts {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  int stream = -1;

  Contexts() = default;
  Contexts(const Contexts&) = delete;
  Contexts& operator=(const Contexts&) = delete;
  ~Contexts() { close(); }
  void close() {
    swr_free(&swr);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    stream = -1;
  }

  Status open(const std::string& path) {
    close();
    int rc = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
      format = nullptr;
      const ErrorKind kind = rc == AVERROR(ENOENT) ? ErrorKind::FileNotFound : ErrorKind::UnknownFormat;
      return Status::failure(kind, "cannot open sound file " + path + ": " + avErrorText(rc));
    }
    rc = avformat_find_stream_info(format, nullptr);
    if (rc < 0) return Status::failure(ErrorKind::Corrupt, "cannot read sound file " + path + ": " + avErrorText(rc));
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
      return Status::failure(ErrorKind::Unsupported, "no sound we can decode in " + path);
    codec = avcodec_alloc_context3(decoder);
    if (!codec) return Status::failure(ErrorKind::TooLarge, "out of memory for the sound decoder");
    rc = avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    if (rc >= 0) rc = avcodec_open2(codec, decoder, nullptr);
    if (rc < 0)
      return Status::failure(ErrorKind::Unsupported, "cannot decode the sound of " + path + ": " + avErrorText(rc));
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
      return Status::failure(ErrorKind::Corrupt, "sound of " + path + " has no sample rate or channels");
    return resetResampler();
  }

  Status resetResampler() {
    swr_free(&swr);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in;
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&in, codec->ch_layout.nb_channels);
    else
      av_channel_layout_copy(&in, &codec->ch_layout);
    int rc = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kSampleRate, &in, codec->sample_fmt,
                                 codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (rc >= 0) rc = swr_init(swr);
    if (rc < 0) return Status::failure(ErrorKind::Unsupported, "cannot convert the sound: " + avErrorText(rc));
    return Status::success();
  }
};

class FfmpegSource final : public PcmSource {
 public:
  explicit FfmpegSource(std::string path) : path_(std::move(path)) {}
  ~FfmpegSource() override {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
  }

  Status open() {
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_) return Status::failure(ErrorKind::TooLarge, "out of memory for the sound decoder");
    Status status = ctx_.open(path_);
    if (!status.ok()) return status;
    sourceRate_ = ctx_.codec->sample_rate;
    status = scan();
    if (!status.ok()) return status;
    if (length_ <= 0) return Status::failure(ErrorKind::Corrupt, "no decodable sound in " + path_);
    return restart(0);
  }

  std::int64_t lengthFrames() const override { return length_; }

  Status seek(std::int64_t frame) override {
    frame = std::clamp<std::int64_t>(frame, 0, length_);
    return restart(frame);
  }

  std::size_t read(float* out, std::size_t frames) override {
    std::size_t done = 0;
    while (done < frames && position_ < length_) {
      if (pendingAt_ < pending_.size() / kChannels) {
        const std::size_t available = pending_.size() / kChannels - pendingAt_;
        std::size_t n = std::min({available, frames - done, static_cast<std::size_t>(length_ - position_)});
        std::memcpy(out + done * kChannels, pending_.data() + pendingAt_ * kChannels, n * kChannels * sizeof(float));
        pendingAt_ += n;
        done += n;
        position_ += static_cast<std::int64_t>(n);
        continue;
      }
      if (!decodeMore()) {
        // The decoder gave less than the walk counted (a damaged frame):
        // silence keeps the stated length.
        const std::size_t n = std::min(frames - done, static_cast<std::size_t>(length_ - position_));
        std::memset(out + done * kChannels, 0, n * kChannels * sizeof(float));
        done += n;
        position_ += static_cast<std::int64_t>(n);
      }
    }
    return done;
  }

 private:
  // Walks the file once for its exact length (and the packet table used by
  // seeking).
  Status scan() {
    const AVStream* stream = ctx_.format->streams[ctx_.stream];
    byPackets_ = countsByPackets(ctx_.codec->codec_id);
    std::int64_t raw = 0;
    skipStart_ = 0;
    std::int64_t skipEnd = 0;
    int rc;
    while ((rc = av_read_frame(ctx_.format, packet_)) >= 0) {
      if (packet_->stream_index == ctx_.stream) {
        const std::int64_t duration = av_rescale_q(packet_->duration, stream->time_base, AVRational{1, sourceRate_});
        if (duration <= 0) byPackets_ = false;
        std::size_t size = 0;
        if (const std::uint8_t* skip = av_packet_get_side_data(packet_, AV_PKT_DATA_SKIP_SAMPLES, &size);
            skip && size >= 8) {
          const std::uint32_t front = skip[0] | skip[1] << 8 | skip[2] << 16 | std::uint32_t(skip[3]) << 24;
          const std::uint32_t back = skip[4] | skip[5] << 8 | skip[6] << 16 | std::uint32_t(skip[7]) << 24;
          if (raw == 0 || packets_.empty()) skipStart_ += front;
          else byPackets_ = byPackets_ && front == 0;
          skipEnd += back;
        }
        packets_.push_back(Packet{raw, duration});
        raw += std::max<std::int64_t>(duration, 0);
      }
      av_packet_unref(packet_);
      if (!byPackets_) break;
    }
    if (rc < 0 && rc != AVERROR_EOF && byPackets_)
      return Status::failure(ErrorKind::ReadFailed, "cannot read " + path_ + ": " + avErrorText(rc));
    std::int64_t sourceLength;
    if (byPackets_) {
      sourceLength = std::max<std::int64_t>(raw - skipStart_ - skipEnd, 0);
    } else {
      packets_.clear();
      Status status = ctx_.open(path_);
      if (!status.ok()) return status;
      sourceLength = 0;
      while (receiveDecoded()) sourceLength += frame_->nb_samples, av_frame_unref(frame_);
    }
    sourceLength_ = sourceLength;
    length_ = sourceRate_ == kSampleRate ? sourceLength
                                         : av_rescale_rnd(sourceLength, kSampleRate, sourceRate_, AV_ROUND_NEAR_INF);
    return Status::success();
  }

  // The next decoded frame into frame_; false at the end of the file.
  bool receiveDecoded() {
    for (;;) {
      const int rc = avcodec_receive_frame(ctx_.codec, frame_);
      if (rc >= 0) return true;
      if (rc == AVERROR_EOF) return false;
      if (rc != AVERROR(EAGAIN)) return false;
      if (inputDone_) return false;
      const int read = av_read_frame(ctx_.format, packet_);
      if (read < 0) {
        inputDone_ = true;
        avcodec_send_packet(ctx_.codec, nullptr);
        continue;
      }
      if (packet_->stream_index == ctx_.stream) avcodec_send_packet(ctx_.codec, packet_);  // a bad packet is skipped
      av_packet_unref(packet_);
    }
  }

  // Decodes the next piece into pending_, dropping what lies before the
  // seek target; false when the decoder has nothing more.
  bool decodeMore() {
    pending_.clear();
    pendingAt_ = 0;
    while (pending_.empty()) {
      int produced;
      if (receiveDecoded()) {
        const int room = swr_get_out_samples(ctx_.swr, frame_->nb_samples);
        converted_.resize(static_cast<std::size_t>(std::max(room, 0)) * kChannels);
        std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted_.data())};
        produced = swr_convert(ctx_.swr, outPlanes, room, const_cast<const std::uint8_t**>(frame_->extended_data),
                               frame_->nb_samples);
        av_frame_unref(frame_);
      } else if (!resamplerDrained_) {
        resamplerDrained_ = true;
        const int room = swr_get_out_samples(ctx_.swr, 0) + 64;
        converted_.resize(static_cast<std::size_t>(room) * kChannels);
        std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted_.data())};
        produced = swr_convert(ctx_.swr, outPlanes, room, nullptr, 0);
      } else {
        return false;
      }
      if (produced <= 0) continue;
      std::int64_t from = 0;
      if (discard_ > 0) {
        from = std::min<std::int64_t>(discard_, produced);
        discard_ -= from;
      }
      pending_.assign(converted_.begin() + from * kChannels, converted_.begin() + std::int64_t(produced) * kChannels);
    }
    return true;
  }

  // Opens the file again and gets ready to give frames from `frame` on.
  Status restart(std::int64_t frame) {
    Status status = ctx_.open(path_);
    if (!status.ok()) return status;
    pending_.clear();
    pendingAt_ = 0;
    inputDone_ = false;
    resamplerDrained_ = false;
    position_ = frame;
    // The source sample that gives output frame `frame`.
    const std::int64_t target = sourceRate_ == kSampleRate ? frame : av_rescale(frame, sourceRate_, kSampleRate);
    std::int64_t decodedFrom = 0;  // source sample of the first decoded frame
    if (byPackets_ && !packets_.empty()) {
      const std::int64_t raw = target + skipStart_;
      auto it = std::upper_bound(packets_.begin(), packets_.end(), raw,
                                 [](std::int64_t value, const Packet& p) { return value < p.start; });
      std::size_t index = it == packets_.begin() ? 0 : static_cast<std::size_t>(it - packets_.begin()) - 1;
      index = index > kPrerollPackets ? index - kPrerollPackets : 0;
      // Packets inside the encoder delay are decoded, so that the decoder
      // drops the delay itself.
      if (packets_[index].start <= skipStart_) index = 0;
      if (index > 0) {
        std::size_t skipped = 0;
        while (skipped < index) {
          const int rc = av_read_frame(ctx_.format, packet_);
          if (rc < 0) break;
          if (packet_->stream_index == ctx_.stream) ++skipped;
          av_packet_unref(packet_);
        }
        decodedFrom = packets_[index].start - skipStart_;
      }
    }
    const std::int64_t dropSource = std::max<std::int64_t>(target - decodedFrom, 0);
    discard_ = sourceRate_ == kSampleRate ? dropSource : av_rescale(dropSource, kSampleRate, sourceRate_);
    return Status::success();
  }

  std::string path_;
  Contexts ctx_;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int sourceRate_ = 0;
  bool byPackets_ = false;
  std::vector<Packet> packets_;
  std::int64_t skipStart_ = 0;
  std::int64_t sourceLength_ = 0;
  std::int64_t length_ = 0;
  std::int64_t position_ = 0;
  std::int64_t discard_ = 0;
  bool inputDone_ = false;
  bool resamplerDrained_ = false;
  std::vector<float> converted_;
  std::vector<float> pending_;
  std::size_t pendingAt_ = 0;
};

}  // namespace

Status openAudioFile(const std::string& path, std::unique_ptr<PcmSource>& source) {
  source.reset();
  quietFfmpegLog();
  auto file = std::make_unique<FfmpegSource>(path);
  Status status = file->open();
  if (!status.ok()) return status;
  source = std::move(file);
  return Status::success();
}

}  // namespace zt::audio
