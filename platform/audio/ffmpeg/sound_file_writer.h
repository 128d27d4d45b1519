#pragma once
// Sound encoded into a file through FFmpeg: MP3 by libmp3lame, FLAC, or
// 16-bit PCM in a WAV file.
//
// The writer takes interleaved PCM at the sample rate and channel count it
// was opened with, in pieces of any size, converts it to the encoder's sample
// format, cuts it into the encoder's frames and stamps each frame with the
// number of samples before it. An MP3 is constant bit rate (the encoder takes
// its nearest allowed rate) and carries the encoder's delay and padding in
// its header, so that decoding it gives exactly the frames written.
//
// Nothing is written over the target until finish(): the bytes go to a
// temporary file in the target's folder, which is renamed over the target
// once the encoder is drained and the trailer written. A failure, abandon()
// or a writer destroyed unfinished leaves the target as it was.
//
// A live writer (settings.live, for recordings) writes in place instead, so
// that the file on disk plays at every moment, whatever stops the program:
// flush() hands everything encoded so far to the file (written, not synced)
// and rewrites a WAV file's header sizes; an MP3 has no Xing frame (which
// only the end could fill in) and a FLAC file's sample count stays 0,
// "unknown", until finish(). A failure, abandon() or a destroyed writer
// leave the file as it was at its last flush; only a failed open() removes
// the file it made.
//
// A writer belongs to one thread at a time, but to no thread in particular:
// it may be opened on one thread and fed and finished on another. Every
// failure is a status with the reason; after one the writer is closed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_format.h"
#include "platform/shell/status.h"

namespace zt::audio {

// The container and codec of a sound file.
enum class SoundFileFormat {
  Wav,   // pcm_s16le in a WAV file
  Mp3,   // libmp3lame
  Flac,  // FLAC
};

// The layout of the samples handed to the writer, interleaved.
enum class PcmSampleType {
  UInt8,    // unsigned 8-bit, silence at 128
  Int16,    // signed 16-bit in the machine's byte order
  Float32,  // 32-bit float, full scale at +-1
};

struct SoundFileSettings {
  SoundFileFormat format = SoundFileFormat::Mp3;
  int sampleRate = kSampleRate;        // of the input and of the file
  int channels = kChannels;            // 1 to kMaxSoundFileChannels
  std::int64_t bitRate = 128000;       // bits a second; MP3 only
  PcmSampleType input = PcmSampleType::Float32;
  bool live = false;                   // written in place, flushable
};

inline constexpr int kMaxSoundFileChannels = 8;

// True when the FFmpeg libraries linked have the encoder and the muxer of
// `format`.
bool soundFileFormatAvailable(SoundFileFormat format);

// The file name extension of `format`, with its dot (".mp3").
const char* soundFileExtension(SoundFileFormat format);

class SoundFileWriter {
 public:
  SoundFileWriter();
  ~SoundFileWriter();
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  // Starts a file at `path`. Fails on settings the format cannot take (no
  // channels, a sample rate the encoder has not got), a missing encoder and
  // a folder where no file can be made. A writer that was open is abandoned
  // first.
  zt::platform::Status open(const std::string& path, const SoundFileSettings& settings);

  // Encodes `frames` interleaved frames of the opened input type from
  // `samples`; what the encoder has made so far goes to the file.
  zt::platform::Status write(const void* samples, std::size_t frames);

  // A live writer's file gets everything encoded so far, a WAV file's
  // header with its sizes; a writer that is not live only checks it is open.
  zt::platform::Status flush();

  // Encodes what is left, drains the encoder, writes the trailer and puts
  // the file in place of the target.
  zt::platform::Status finish();

  // Drops the file being written; the target is untouched. A live writer
  // stops, leaving the file as it was at its last flush.
  void abandon();

  bool isOpen() const;
  // Frames accepted by write() since the last open().
  std::int64_t framesWritten() const { return framesWritten_; }
  const SoundFileSettings& settings() const { return settings_; }

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
  SoundFileSettings settings_;
  std::int64_t framesWritten_ = 0;
};

// A whole sound in one call: open, write, finish.
zt::platform::Status writeSoundFile(const std::string& path, const SoundFileSettings& settings, const void* samples,
                                    std::size_t frames);

}  // namespace zt::audio
