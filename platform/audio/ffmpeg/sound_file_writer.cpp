/*
 * Samples pass through a chain: the resampler turns them into the encoder's sample format, a queue
 * cuts them into frames of the size the encoder wants, and the packets go through the muxer into
 * an I/O buffer whose callbacks write the file. That file is either a replacement, committed by
 * finish(), or a live one written in place, which flush() brings up to date. Calls go open, write
 * and flush as often as needed, then finish. A failed step drops the encoder, so the writer must
 * be opened again before it takes more.
 */
#include "platform/audio/ffmpeg/sound_file_writer.h"

#include "platform/audio/ffmpeg/ffmpeg_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/audio/ffmpeg/ffmpeg_support.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/file_replacement.h"

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

namespace {

// Frames converted at a time, and the frame size of encoders that take any.
constexpr int kChunkFrames = 4096;
constexpr int kIoBufferBytes = 64 * 1024;

struct FormatInfo {
  const char* codec;  // encoder name
  const char* muxer;
  const char* extension;
  const char* label;  // for messages
};

// Mp3 leaves the switch for the return below it, so a value outside the enumeration is treated as
// MP3 too.
FormatInfo formatInfo(SoundFileFormat format) {
  switch (format) {
    case SoundFileFormat::Wav:
      return {"pcm_s16le", "wav", ".wav", "WAV"};
    case SoundFileFormat::Flac:
      return {"flac", "flac", ".flac", "FLAC"};
    case SoundFileFormat::Mp3:
      break;
  }
  return {"libmp3lame", "mp3", ".mp3", "MP3"};
}

AVSampleFormat inputSampleFormat(PcmSampleType type) {
  switch (type) {
    case PcmSampleType::UInt8:
      return AV_SAMPLE_FMT_U8;
    case PcmSampleType::Int16:
      return AV_SAMPLE_FMT_S16;
    case PcmSampleType::Float32:
      break;
  }
  return AV_SAMPLE_FMT_FLT;
}

// Of the encoder's sample formats, the input's own (packed or planar) when it
// has it, else its first.
AVSampleFormat encoderSampleFormat(const AVCodec* codec, AVSampleFormat input) {
  // Without a list the encoder names no restriction, so the input's format stands.
  if (!codec->sample_fmts) return input;
  // 16-bit input matches libmp3lame, which takes planar samples, through the planar form S16P.
  // Float input matches nothing in pcm_s16le's list and becomes S16.
  for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == input || *f == ff::av_get_planar_sample_fmt(input)) return *f;
  return codec->sample_fmts[0];
}

bool takesSampleRate(const AVCodec* codec, int rate) {
  // No list means no stated limit; a list ends with a zero.
  if (!codec->supported_samplerates) return true;
  for (const int* r = codec->supported_samplerates; *r != 0; ++r)
    if (*r == rate) return true;
  return false;
}

}  // namespace

// Everything of one file being written.
struct SoundFileWriter::Encoder {
  std::string path;
  zt::platform::FileReplacement file;
  zt::platform::FileDescriptor direct;  // a live writer's file
  bool live = false;
  bool wav = false;
  std::int64_t dataStart = 0;  // a WAV file's first sample byte
  // Kept because FFmpeg passes only an error number back through its own calls; failAv() returns
  // this status instead when it is set.
  Status ioStatus;  // the first failed write or seek of the file
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // Frames per call of the encoder: its own size, or kChunkFrames when it has none or takes any.
  int frameSize = kChunkFrames;
  bool smallLastFrame = true;
  bool anySize = false;  // the encoder takes frames of any size
  int inputBytesPerFrame = 0;
  // Also the timestamp of the next frame, so padding counts as well.
  std::int64_t sent = 0;  // frames given to the encoder
  // Scratch space for one chunk; write() must not convert more than kChunkFrames at a time into
  // it.
  std::vector<std::uint8_t> converted;

  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  // Also runs after an open() that stopped halfway, when some pointers are still null. The format
  // context does not own io, so io is freed separately, and its buffer through io->buffer, since
  // FFmpeg may have replaced the one it was given. Nothing is flushed: what still waits in the
  // queue or the I/O buffer is lost unless finish() ran.
  ~Encoder() {
    ff::av_packet_free(&packet);
    ff::av_frame_free(&frame);
    if (fifo) ff::av_audio_fifo_free(fifo);
    ff::swr_free(&swr);
    ff::avcodec_free_context(&codec);
    ff::avformat_free_context(format);
    if (io) ff::av_freep(&io->buffer);
    ff::avio_context_free(&io);
  }

  Status fail(ErrorKind kind, const std::string& why) const {
    return Status::failure(kind, "cannot write sound file " + path + ": " + why);
  }
  Status failAv(const char* what, int rc) const {
    if (!ioStatus.ok()) return Status::failure(ioStatus.kind, ioStatus.message, ioStatus.error);
    return fail(ErrorKind::WriteFailed, std::string(what) + ": " + avErrorText(rc));
  }

  // FFmpeg calls this when the I/O buffer is full or flushed; it must return the size taken or a
  // negative AVERROR.
  static int writeFile(void* opaque, std::uint8_t* bytes, int size) {
    auto* self = static_cast<Encoder*>(opaque);
    // After one failure nothing more is written, so no later bytes land behind a gap and the first
    // reason is kept.
    if (!self->ioStatus.ok()) return AVERROR(EIO);
    if (self->live) return self->writeDirect(bytes, size);
    Status s = self->file.write(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    if (!s.ok()) {
      self->ioStatus = std::move(s);
      return AVERROR(self->ioStatus.error ? self->ioStatus.error : EIO);
    }
    return size;
  }

  int fd() const { return live ? direct.get() : file.fd(); }

  // One ::write may take only part of the bytes, so the loop goes on from where it stopped and
  // repeats a call that a signal interrupted.
  int writeDirect(const std::uint8_t* bytes, int size) {
    for (int done = 0; done < size;) {
      const ssize_t n = ::write(direct.get(), bytes + done, static_cast<std::size_t>(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that returns zero sets no errno, so it is reported as a full disk.
        const int error = n < 0 ? errno : ENOSPC;
        ioStatus = Status::fromErrno(ErrorKind::WriteFailed, "cannot write " + path, error);
        return AVERROR(error);
      }
      done += static_cast<int>(n);
    }
    return size;
  }

  // Puts the little-endian `value` at `offset` without moving the file's
  // position.
  Status patch(std::int64_t offset, std::uint32_t value) {
    const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                               std::uint8_t(value >> 24)};
    if (::pwrite(direct.get(), b, 4, static_cast<off_t>(offset)) != 4)
      return Status::fromErrno(ErrorKind::WriteFailed, "cannot write " + path, errno ? errno : ENOSPC);
    return Status::success();
  }

  // The order matters: queued frames are encoded first, then the I/O buffer is emptied, and the
  // WAV sizes come last, so the header does not count bytes that have not been written. An encoder
  // with a fixed frame size keeps its incomplete frame in the queue; with 1152 frames that is at
  // most 1151. For a file that is not live this does nothing.
  Status flush() {
    if (!live) return Status::success();
    // An encoder that takes any frame size gets what is queued now.
    const int queued = ff::av_audio_fifo_size(fifo);
    if (anySize && queued > 0) {
      Status status = encodeQueued(queued, 0);
      if (!status.ok()) return status;
    }
    // avio_flush() returns nothing, so a failure shows only in io->error or ioStatus.
    ff::avio_flush(io);
    if (io->error < 0 || !ioStatus.ok()) return failAv("cannot write", io->error < 0 ? io->error : AVERROR(EIO));
    if (!wav) return Status::success();
    const std::int64_t size = ff::avio_tell(io);
    // The size fields have 32 bits; beyond them the largest value is written instead of one that
    // wrapped round.
    const auto clamp = [](std::int64_t v) { return static_cast<std::uint32_t>(std::min<std::int64_t>(v, 0xFFFFFFFF)); };
    // With a 44-byte header and 1000 frames of 16-bit mono, size is 2044: offset 4 gets 2036 and
    // offset 40, just before the samples, gets 2000.
    Status status = patch(4, clamp(size - 8));
    if (status.ok()) status = patch(dataStart - 4, clamp(size - dataStart));
    if (!status.ok()) return fail(status.kind, status.message);
    return Status::success();
  }

  // Muxers go back through this to fill in header fields once the totals are known, as the WAV
  // muxer does in its trailer.
  static std::int64_t seekFile(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<Encoder*>(opaque);
    const int fd = self->fd();
    if (whence == AVSEEK_SIZE) {
      struct stat st = {};
      return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
    }
    // AVSEEK_FORCE is FFmpeg's own flag and means nothing to lseek, so it is taken off first.
    whence &= ~AVSEEK_FORCE;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
      const int error = errno;
      if (self->ioStatus.ok())
        self->ioStatus = Status::fromErrno(ErrorKind::WriteFailed, "cannot write " + self->path, error);
      return AVERROR(error);
    }
    return at;
  }

  // Settings and encoder are checked before the file is touched, so refused settings leave an
  // existing file at the path as it was. Whatever was allocated before a failure is left to the
  // destructor.
  Status open(const SoundFileSettings& settings) {
    const FormatInfo info = formatInfo(settings.format);
    // The upper bound also protects write(), whose array of planes has kMaxSoundFileChannels
    // entries.
    if (settings.channels < 1 || settings.channels > kMaxSoundFileChannels)
      return fail(ErrorKind::Unsupported, "a sound file has 1 to " + std::to_string(kMaxSoundFileChannels) +
                                              " channels, not " + std::to_string(settings.channels));
    if (settings.sampleRate <= 0)
      return fail(ErrorKind::Unsupported, "no sample rate of " + std::to_string(settings.sampleRate) + " Hz");
    if (settings.format == SoundFileFormat::Mp3 && settings.bitRate <= 0)
      return fail(ErrorKind::Unsupported, "no MP3 bit rate of " + std::to_string(settings.bitRate));
    const AVCodec* encoder = ff::avcodec_find_encoder_by_name(info.codec);
    const AVOutputFormat* muxer = ff::av_guess_format(info.muxer, nullptr, nullptr);
    if (!encoder || !muxer)
      return fail(ErrorKind::Unsupported, std::string("the FFmpeg libraries have no ") + info.codec + " encoder");
    // The resampler below keeps the rate, so one the encoder does not take has to be refused here.
    if (!takesSampleRate(encoder, settings.sampleRate))
      return fail(ErrorKind::Unsupported,
                  std::string(info.label) + " has no sample rate of " + std::to_string(settings.sampleRate) + " Hz");

    const AVSampleFormat inputFormat = inputSampleFormat(settings.input);
    inputBytesPerFrame = ff::av_get_bytes_per_sample(inputFormat) * settings.channels;
    AVChannelLayout layout = {};
    ff::av_channel_layout_default(&layout, settings.channels);

    codec = ff::avcodec_alloc_context3(encoder);
    packet = ff::av_packet_alloc();
    frame = ff::av_frame_alloc();
    if (!codec || !packet || !frame) return fail(ErrorKind::TooLarge, "out of memory for the encoder");
    codec->sample_fmt = encoderSampleFormat(encoder, inputFormat);
    codec->sample_rate = settings.sampleRate;
    // One tick is one frame, which lets encodeQueued() use its frame count as the timestamp.
    codec->time_base = AVRational{1, settings.sampleRate};
    int rc = ff::av_channel_layout_copy(&codec->ch_layout, &layout);
    if (settings.format == SoundFileFormat::Mp3) codec->bit_rate = settings.bitRate;
    // Such a muxer wants the codec's setup data in the file header instead of in the packets; the
    // flag works only if set before avcodec_open2().
    if (muxer->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (rc >= 0) rc = ff::avcodec_open2(codec, encoder, nullptr);
    if (rc < 0) return fail(ErrorKind::Unsupported, std::string("cannot start the ") + info.codec + " encoder: " +
                                                        avErrorText(rc));
    // Read after avcodec_open2(), which sets frame_size. An encoder that takes any size gets 4096
    // frames at a time, while one with a fixed 1152 gets exactly that.
    anySize = (encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
    frameSize = codec->frame_size > 0 && !anySize ? codec->frame_size : kChunkFrames;
    smallLastFrame = anySize || (encoder->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;

    // Rate and layout are the same on both sides, so only the sample format changes and n frames
    // in give n frames out, with nothing held back.
    rc = ff::swr_alloc_set_opts2(&swr, &layout, codec->sample_fmt, settings.sampleRate, &layout, inputFormat,
                             settings.sampleRate, 0, nullptr);
    if (rc >= 0) rc = ff::swr_init(swr);
    if (rc < 0) return fail(ErrorKind::Unsupported, "cannot convert the samples: " + avErrorText(rc));
    // This is only the starting size: av_audio_fifo_write() enlarges the queue when a chunk does
    // not fit, as 4096 frames would not in 2 * 1152.
    fifo = ff::av_audio_fifo_alloc(codec->sample_fmt, settings.channels, frameSize * 2);
    // The alignment of 1 must match the one write() passes to av_samples_fill_arrays(), or the
    // planes could reach past the buffer. Stereo S16 needs 4096 * 2 * 2 = 16384 bytes.
    const int convertedBytes =
        ff::av_samples_get_buffer_size(nullptr, settings.channels, kChunkFrames, codec->sample_fmt, 1);
    if (!fifo || convertedBytes <= 0) return fail(ErrorKind::TooLarge, "out of memory for the encoder");
    converted.resize(static_cast<std::size_t>(convertedBytes));

    live = settings.live;
    wav = settings.format == SoundFileFormat::Wav;
    if (live) {
      // An existing file is emptied at this moment, not when the recording ends.
      direct.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
      if (!direct.valid()) {
        const Status status = Status::fromErrno(ErrorKind::WriteFailed, "cannot make the file", errno);
        return fail(status.kind, status.message);
      }
    } else {
      Status status = file.begin(path);
      if (!status.ok()) return fail(status.kind, status.message);
    }
    // The callbacks get `this`, so the Encoder must stay at its address while io exists; it cannot
    // be copied and is held by pointer.
    auto* buffer = static_cast<unsigned char*>(ff::av_malloc(kIoBufferBytes));
    if (buffer)
      io = ff::avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &Encoder::writeFile, &Encoder::seekFile);
    if (!io) {
      // Without a context nobody has taken over the buffer, so it is freed here.
      ff::av_free(buffer);
      return fail(ErrorKind::TooLarge, "out of memory for the file");
    }
    rc = ff::avformat_alloc_output_context2(&format, muxer, nullptr, nullptr);
    if (rc < 0 || !format) return failAv("cannot start the file", rc < 0 ? rc : AVERROR(ENOMEM));
    format->pb = io;
    // A live WAV file's header is the plain 44 bytes whose sizes flush()
    // rewrites, without the encoder's name in a list chunk.
    if (live && wav) format->flags |= AVFMT_FLAG_BITEXACT;
    stream = ff::avformat_new_stream(format, nullptr);
    if (!stream) return fail(ErrorKind::TooLarge, "out of memory for the file");
    stream->time_base = codec->time_base;
    rc = ff::avcodec_parameters_from_context(stream->codecpar, codec);
    AVDictionary* options = nullptr;
    // The Xing frame at the start holds totals that are filled in only with the trailer; a live
    // file cut off before that would keep it unfinished.
    if (live && settings.format == SoundFileFormat::Mp3) ff::av_dict_set(&options, "write_xing", "0", 0);
    if (rc >= 0) rc = ff::avformat_write_header(format, &options);
    // The muxer takes out the options it knows and leaves the rest, so the dictionary is freed in
    // either case.
    ff::av_dict_free(&options);
    if (rc < 0) return failAv("cannot write the header", rc);
    dataStart = ff::avio_tell(io);
    // Puts the header on disk before any sound. A live WAV file then states a RIFF size of 36 and
    // 0 sample bytes.
    if (live) return flush();
    return Status::success();
  }

  // Encodes `frames` frames from the front of the queue, padded with silence
  // up to `padTo`.
  Status encodeQueued(int frames, int padTo) {
    // The frame object is used again for each call; av_frame_get_buffer() needs it without old
    // buffers and with format, layout and sample count already set.
    ff::av_frame_unref(frame);
    frame->nb_samples = std::max(frames, padTo);
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    int rc = ff::av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    if (rc >= 0) rc = ff::av_frame_get_buffer(frame, 0);
    if (rc < 0) return failAv("out of memory for a frame", rc);
    // The whole frame is silenced before the queue is read over its front: with 500 frames and
    // padTo 1152, frames 500 to 1151 stay silent.
    if (frame->nb_samples > frames)
      ff::av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, codec->ch_layout.nb_channels,
                             codec->sample_fmt);
    if (ff::av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), frames) != frames)
      return fail(ErrorKind::Failed, "the sample queue lost frames");
    frame->pts = sent;
    sent += frame->nb_samples;
    rc = ff::avcodec_send_frame(codec, frame);
    if (rc < 0) return failAv("cannot encode", rc);
    return writePackets();
  }

  // Everything the encoder has ready goes to the file.
  Status writePackets() {
    // Emptying the encoder after each frame keeps it ready to take the next one. EAGAIN means it
    // wants more input, and AVERROR_EOF that finish() has drained it; both are normal ends.
    for (;;) {
      int rc = ff::avcodec_receive_packet(codec, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return Status::success();
      if (rc < 0) return failAv("cannot encode", rc);
      // avformat_write_header() may have changed the stream's time base from the one set in
      // open(), so timestamps are converted for each packet.
      ff::av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = ff::av_interleaved_write_frame(format, packet);  // takes the packet's data
      if (rc < 0) return failAv("cannot write", rc);
    }
  }

  // 10000 frames are converted as 4096, 4096 and 1808. With a frame size of 1152 the encoder gets
  // 3, 4 and 1 frames after these chunks, and 784 samples per channel wait for the next write(),
  // flush() or finish().
  Status write(const std::uint8_t* bytes, std::size_t frames) {
    while (frames > 0) {
      const int n = static_cast<int>(std::min<std::size_t>(frames, kChunkFrames));
      std::uint8_t* planes[kMaxSoundFileChannels] = {};
      int rc = ff::av_samples_fill_arrays(planes, nullptr, converted.data(), codec->ch_layout.nb_channels, n,
                                      codec->sample_fmt, 1);
      // The caller's samples are interleaved, so there is one input plane whatever the number of
      // channels.
      const std::uint8_t* in[1] = {bytes};
      if (rc >= 0) rc = ff::swr_convert(swr, planes, n, in, n);
      if (rc < 0) return failAv("cannot convert the samples", rc);
      if (ff::av_audio_fifo_write(fifo, reinterpret_cast<void**>(planes), rc) != rc)
        return fail(ErrorKind::TooLarge, "out of memory for the sample queue");
      bytes += static_cast<std::size_t>(n) * static_cast<std::size_t>(inputBytesPerFrame);
      frames -= static_cast<std::size_t>(n);
      // Leaves less than one encoder frame in the queue, which finish() relies on when it sends
      // the rest as a single last frame.
      while (ff::av_audio_fifo_size(fifo) >= frameSize) {
        Status status = encodeQueued(frameSize, 0);
        if (!status.ok()) return status;
      }
    }
    return Status::success();
  }

  Status finish() {
    const int left = ff::av_audio_fifo_size(fifo);
    if (left > 0) {
      // An encoder that refuses a short last frame gets it filled up with silence, which makes the
      // file that much longer than what was written.
      Status status = encodeQueued(left, smallLastFrame ? 0 : frameSize);
      if (!status.ok()) return status;
    }
    // A null frame tells the encoder that no more input comes, so it releases the packets it held
    // back; it takes no frames after this.
    int rc = ff::avcodec_send_frame(codec, nullptr);
    if (rc < 0) return failAv("cannot drain the encoder", rc);
    Status status = writePackets();
    if (!status.ok()) return status;
    // Must follow the last packet, since the muxer completes its totals here; the flush after it
    // brings those bytes to the file.
    rc = ff::av_write_trailer(format);
    if (rc < 0) return failAv("cannot write the trailer", rc);
    ff::avio_flush(io);
    if (io->error < 0 || !ioStatus.ok()) return failAv("cannot write", io->error < 0 ? io->error : AVERROR(EIO));
    if (live) {
      // release() gives up ownership first, so the descriptor is not closed a second time. The
      // result is checked because a delayed write error can surface only at close.
      if (::close(direct.release()) != 0) return fail(ErrorKind::WriteFailed, "cannot close the file");
      return Status::success();
    }
    // Reached only when every byte was written without an error, so an incomplete file is not
    // committed.
    status = file.commit();
    if (!status.ok()) return fail(status.kind, status.message);
    return Status::success();
  }
};

// Depends on how the installed libraries were built: libmp3lame, for example, is an optional part
// of FFmpeg.
bool soundFileFormatAvailable(SoundFileFormat format) {
  if (!loadFfmpeg().ok()) return false;
  const FormatInfo info = formatInfo(format);
  return ff::avcodec_find_encoder_by_name(info.codec) && ff::av_guess_format(info.muxer, nullptr, nullptr);
}

const char* soundFileExtension(SoundFileFormat format) { return formatInfo(format).extension; }

// Defined here and not in the header because destroying encoder_ needs the complete Encoder type.
SoundFileWriter::SoundFileWriter() = default;
SoundFileWriter::~SoundFileWriter() = default;

Status SoundFileWriter::open(const std::string& path, const SoundFileSettings& settings) {
  // A file still being written is dropped without its trailer, even if the new one then fails to
  // open.
  abandon();
  if (Status loaded = loadFfmpeg(); !loaded.ok()) return loaded;
  quietFfmpegLog();
  settings_ = settings;
  framesWritten_ = 0;
  auto encoder = std::make_unique<Encoder>();
  encoder->path = path;
  Status status = encoder->open(settings);
  if (!status.ok()) {
    // The descriptor is valid only if a live file was already created, so a failure before that
    // deletes nothing at the path.
    if (encoder->direct.valid()) ::unlink(path.c_str());
    return status;
  }
  encoder_ = std::move(encoder);
  return Status::success();
}

Status SoundFileWriter::write(const void* samples, std::size_t frames) {
  if (!encoder_) return Status::failure(ErrorKind::Failed, "no sound file is being written");
  if (frames > 0 && !samples) return Status::failure(ErrorKind::Failed, "no samples given");
  Status status = encoder_->write(static_cast<const std::uint8_t*>(samples), frames);
  // Counts frames accepted, including those still queued. After a failure the encoder is gone, and
  // further calls fail until the next open().
  if (status.ok()) framesWritten_ += static_cast<std::int64_t>(frames);
  else encoder_.reset();
  return status;
}

Status SoundFileWriter::flush() {
  if (!encoder_) return Status::failure(ErrorKind::Failed, "no sound file is being written");
  Status status = encoder_->flush();
  if (!status.ok()) encoder_.reset();
  return status;
}

Status SoundFileWriter::finish() {
  if (!encoder_) return Status::failure(ErrorKind::Failed, "no sound file is being written");
  Status status = encoder_->finish();
  // Dropped after success and failure alike, so a second finish() reports that no file is being
  // written.
  encoder_.reset();
  return status;
}

// A live file stays on disk with what reached it so far; a replacement is left uncommitted.
void SoundFileWriter::abandon() { encoder_.reset(); }

bool SoundFileWriter::isOpen() const { return encoder_ != nullptr; }

Status writeSoundFile(const std::string& path, const SoundFileSettings& settings, const void* samples,
                      std::size_t frames) {
  SoundFileWriter writer;
  Status status = writer.open(path, settings);
  if (status.ok()) status = writer.write(samples, frames);
  if (status.ok()) status = writer.finish();
  return status;
}

}  // namespace zt::audio
