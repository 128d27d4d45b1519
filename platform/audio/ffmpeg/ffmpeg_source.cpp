#include "platform/audio/ffmpeg/ffmpeg_source.h"

#include "platform/audio/ffmpeg/ffmpeg_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_support.h"
#include "platform/shell/file_descriptor.h"

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::FileDescriptor;
using zt::platform::Status;

namespace {

// Packets decoded before a seek target so that the decoder's state (MP3's bit
// reservoir and overlap) is whole again when the target frame comes out.
constexpr std::size_t kPrerollPackets = 4;
// The buffer FFmpeg reads the file through.
constexpr int kInputBufferBytes = 64 * 1024;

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

// FFmpeg reads the file through these, on the descriptor the platform's file
// layer opened (which refuses a pipe, a device or a folder without blocking).
int readInput(void* opaque, std::uint8_t* data, int size) {
  const int fd = *static_cast<const int*>(opaque);
  std::size_t got = 0;
  const Status status = zt::platform::readUpTo(fd, data, static_cast<std::size_t>(std::max(size, 0)), got);
  if (!status.ok()) return AVERROR(status.error != 0 ? status.error : EIO);
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t seekInput(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<const int*>(opaque);
  if (whence & AVSEEK_SIZE) {
    struct stat st{};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

// The layout a decoder's or a frame's channels are taken in: its own, or the
// usual one for their number when it names none.
void layoutOf(const AVChannelLayout& given, AVChannelLayout& layout) {
  ff::av_channel_layout_uninit(&layout);
  if (given.order == AV_CHANNEL_ORDER_UNSPEC || ff::av_channel_layout_copy(&layout, &given) < 0)
    ff::av_channel_layout_default(&layout, given.nb_channels);
}

// One opened file: demuxer, decoder, resampler. The resampler is made for
// the format of the frames it is given and made again whenever a frame comes
// in another (a stream may change its channels, sample format or rate
// midway).
struct Contexts {
  AVFormatContext* format = nullptr;
  AVIOContext* input = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  int stream = -1;
  int fd = -1;  // the file; not owned
  // What the resampler takes.
  AVChannelLayout inLayout{};
  int inFormat = AV_SAMPLE_FMT_NONE;
  int inRate = 0;

  Contexts() = default;
  Contexts(const Contexts&) = delete;
  Contexts& operator=(const Contexts&) = delete;
  ~Contexts() { close(); }
  void close() {
    ff::swr_free(&swr);
    ff::av_channel_layout_uninit(&inLayout);
    inFormat = AV_SAMPLE_FMT_NONE;
    inRate = 0;
    ff::avcodec_free_context(&codec);
    ff::avformat_close_input(&format);
    if (input) ff::av_freep(&input->buffer);
    ff::avio_context_free(&input);
    stream = -1;
  }

  Status open(int file, const std::string& path) {
    close();
    fd = file;
    if (::lseek(fd, 0, SEEK_SET) != 0)
      return Status::fromErrno(ErrorKind::ReadFailed, "cannot read sound file " + path, errno);
    auto* buffer = static_cast<std::uint8_t*>(ff::av_malloc(kInputBufferBytes));
    if (buffer) input = ff::avio_alloc_context(buffer, kInputBufferBytes, 0, &fd, readInput, nullptr, seekInput);
    if (!input) ff::av_free(buffer);
    format = input ? ff::avformat_alloc_context() : nullptr;
    if (!format) return Status::failure(ErrorKind::TooLarge, "out of memory for the sound decoder");
    format->pb = input;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The name only hints at the format; the bytes come through `input`.
    int rc = ff::avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
      format = nullptr;
      const ErrorKind kind = rc == AVERROR(ENOENT) ? ErrorKind::FileNotFound : ErrorKind::UnknownFormat;
      return Status::failure(kind, "cannot open sound file " + path + ": " + avErrorText(rc));
    }
    rc = ff::avformat_find_stream_info(format, nullptr);
    if (rc < 0) return Status::failure(ErrorKind::Corrupt, "cannot read sound file " + path + ": " + avErrorText(rc));
    const AVCodec* decoder = nullptr;
    stream = ff::av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
      return Status::failure(ErrorKind::Unsupported, "no sound we can decode in " + path);
    codec = ff::avcodec_alloc_context3(decoder);
    if (!codec) return Status::failure(ErrorKind::TooLarge, "out of memory for the sound decoder");
    rc = ff::avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
    if (rc >= 0) rc = ff::avcodec_open2(codec, decoder, nullptr);
    if (rc < 0)
      return Status::failure(ErrorKind::Unsupported, "cannot decode the sound of " + path + ": " + avErrorText(rc));
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
      return Status::failure(ErrorKind::Corrupt, "sound of " + path + " has no sample rate or channels");
    return resetResampler(codec->ch_layout, codec->sample_fmt, codec->sample_rate);
  }

  // Whether the resampler takes the frame as it is.
  bool takes(const AVFrame& frame) const {
    if (!swr || frame.format != inFormat || frame.sample_rate != inRate) return false;
    AVChannelLayout layout{};
    layoutOf(frame.ch_layout, layout);
    const bool same = ff::av_channel_layout_compare(&layout, &inLayout) == 0;
    ff::av_channel_layout_uninit(&layout);
    return same;
  }

  // A new resampler from the given format to the program's.
  Status resetResampler(const AVChannelLayout& layout, int sampleFormat, int rate) {
    ff::swr_free(&swr);
    layoutOf(layout, inLayout);
    inFormat = sampleFormat;
    inRate = rate;
    if (rate <= 0 || inLayout.nb_channels <= 0 || sampleFormat < 0 || sampleFormat >= AV_SAMPLE_FMT_NB)
      return Status::failure(ErrorKind::Corrupt, "sound without a sample rate, channels or sample format");
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    int rc = ff::swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kSampleRate, &inLayout,
                                 static_cast<AVSampleFormat>(sampleFormat), rate, 0, nullptr);
    if (rc >= 0) rc = ff::swr_init(swr);
    if (rc < 0) return Status::failure(ErrorKind::Unsupported, "cannot convert the sound: " + avErrorText(rc));
    return Status::success();
  }
};

class FfmpegSource final : public PcmSource {
 public:
  explicit FfmpegSource(std::string path) : path_(std::move(path)) {}
  ~FfmpegSource() override {
    ff::av_packet_free(&packet_);
    ff::av_frame_free(&frame_);
  }

  Status open() {
    packet_ = ff::av_packet_alloc();
    frame_ = ff::av_frame_alloc();
    if (!packet_ || !frame_) return Status::failure(ErrorKind::TooLarge, "out of memory for the sound decoder");
    Status status = zt::platform::openRegularFile(path_, O_RDONLY, file_);
    if (!status.ok()) {
      const std::string reason = status.kind == ErrorKind::NotAFile ? std::string("it is not a regular file")
                                 : status.error != 0                ? std::string(std::strerror(status.error))
                                                                    : status.message;
      return Status::failure(status.kind, "cannot open sound file " + path_ + ": " + reason, status.error);
    }
    status = ctx_.open(file_.get(), path_);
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
    while ((rc = ff::av_read_frame(ctx_.format, packet_)) >= 0) {
      if (packet_->stream_index == ctx_.stream) {
        const std::int64_t duration = ff::av_rescale_q(packet_->duration, stream->time_base, AVRational{1, sourceRate_});
        if (duration <= 0) byPackets_ = false;
        std::size_t size = 0;
        if (const std::uint8_t* skip = ff::av_packet_get_side_data(packet_, AV_PKT_DATA_SKIP_SAMPLES, &size);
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
      ff::av_packet_unref(packet_);
      if (!byPackets_) break;
    }
    if (rc < 0 && rc != AVERROR_EOF && byPackets_)
      return Status::failure(ErrorKind::ReadFailed, "cannot read " + path_ + ": " + avErrorText(rc));
    std::int64_t sourceLength;
    if (byPackets_) {
      sourceLength = std::max<std::int64_t>(raw - skipStart_ - skipEnd, 0);
    } else {
      packets_.clear();
      Status status = ctx_.open(file_.get(), path_);
      if (!status.ok()) return status;
      sourceLength = 0;
      while (receiveDecoded()) sourceLength += frame_->nb_samples, ff::av_frame_unref(frame_);
    }
    sourceLength_ = sourceLength;
    length_ = sourceRate_ == kSampleRate ? sourceLength
                                         : ff::av_rescale_rnd(sourceLength, kSampleRate, sourceRate_, AV_ROUND_NEAR_INF);
    return Status::success();
  }

  // The next decoded frame into frame_; false at the end of the file.
  bool receiveDecoded() {
    for (;;) {
      const int rc = ff::avcodec_receive_frame(ctx_.codec, frame_);
      if (rc >= 0) return true;
      if (rc == AVERROR_EOF) return false;
      if (rc != AVERROR(EAGAIN)) return false;
      if (inputDone_) return false;
      const int read = ff::av_read_frame(ctx_.format, packet_);
      if (read < 0) {
        inputDone_ = true;
        ff::avcodec_send_packet(ctx_.codec, nullptr);
        continue;
      }
      if (packet_->stream_index == ctx_.stream) ff::avcodec_send_packet(ctx_.codec, packet_);  // a bad packet is skipped
      ff::av_packet_unref(packet_);
    }
  }

  // Appends what the resampler gives for `count` input frames (none: what
  // it still holds) to converted_; the number of frames it gave.
  int convert(const std::uint8_t** input, int count) {
    if (!ctx_.swr) return 0;
    const int room = ff::swr_get_out_samples(ctx_.swr, count) + (input ? 0 : 64);
    if (room <= 0) return 0;
    const std::size_t at = converted_.size();
    converted_.resize(at + static_cast<std::size_t>(room) * kChannels);
    std::uint8_t* outPlanes[1] = {reinterpret_cast<std::uint8_t*>(converted_.data() + at)};
    const int produced = ff::swr_convert(ctx_.swr, outPlanes, room, input, count);
    converted_.resize(at + static_cast<std::size_t>(std::max(produced, 0)) * kChannels);
    return std::max(produced, 0);
  }

  // Converts the decoded frame in frame_. A frame in another format than the
  // one before gets a resampler of its own, after the old one has given what
  // it held; a frame no resampler takes is dropped.
  void convertFrame() {
    if (frame_->nb_samples <= 0) return;
    if (!ctx_.takes(*frame_)) {
      convert(nullptr, 0);
      if (!ctx_.resetResampler(frame_->ch_layout, frame_->format, frame_->sample_rate).ok()) return;
    }
    convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
  }

  // Decodes the next piece into pending_, dropping what lies before the
  // seek target; false when the decoder has nothing more.
  bool decodeMore() {
    pending_.clear();
    pendingAt_ = 0;
    while (pending_.empty()) {
      converted_.clear();
      if (receiveDecoded()) {
        convertFrame();
        ff::av_frame_unref(frame_);
      } else if (!resamplerDrained_) {
        resamplerDrained_ = true;
        convert(nullptr, 0);
      } else {
        return false;
      }
      const auto produced = static_cast<std::int64_t>(converted_.size() / kChannels);
      if (produced <= 0) continue;
      std::int64_t from = 0;
      if (discard_ > 0) {
        from = std::min<std::int64_t>(discard_, produced);
        discard_ -= from;
      }
      pending_.assign(converted_.begin() + from * kChannels, converted_.end());
    }
    return true;
  }

  // Opens the file again and gets ready to give frames from `frame` on.
  Status restart(std::int64_t frame) {
    Status status = ctx_.open(file_.get(), path_);
    if (!status.ok()) return status;
    pending_.clear();
    pendingAt_ = 0;
    inputDone_ = false;
    resamplerDrained_ = false;
    position_ = frame;
    // The source sample that gives output frame `frame`.
    const std::int64_t target = sourceRate_ == kSampleRate ? frame : ff::av_rescale(frame, sourceRate_, kSampleRate);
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
          const int rc = ff::av_read_frame(ctx_.format, packet_);
          if (rc < 0) break;
          if (packet_->stream_index == ctx_.stream) ++skipped;
          ff::av_packet_unref(packet_);
        }
        decodedFrom = packets_[index].start - skipStart_;
      }
    }
    const std::int64_t dropSource = std::max<std::int64_t>(target - decodedFrom, 0);
    discard_ = sourceRate_ == kSampleRate ? dropSource : ff::av_rescale(dropSource, kSampleRate, sourceRate_);
    return Status::success();
  }

  std::string path_;
  FileDescriptor file_;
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
  if (Status loaded = loadFfmpeg(); !loaded.ok()) return loaded;
  quietFfmpegLog();
  auto file = std::make_unique<FfmpegSource>(path);
  Status status = file->open();
  if (!status.ok()) return status;
  source = std::move(file);
  return Status::success();
}

}  // namespace zt::audio
