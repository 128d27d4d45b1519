// Reads any bytes as a sound file the way the player does: opened (with its
// length walk), decoded from the start, then from the middle after a seek,
// and read at its end. Nothing may crash, hang or leak; a source that opens
// has a length and gives no more frames than asked for or than it has.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input_file.h"
#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"

namespace {

// Enough decoding for every frame of a small input, without reading a
// length a damaged header stretched to hours of silence.
constexpr std::int64_t kMostFramesRead = 4 * zt::audio::kSampleRate;
constexpr std::size_t kChunk = 4096;

// Reads up to `most` frames; aborts on a count the source may not give.
void readSome(zt::audio::PcmSource& source, std::int64_t from, std::int64_t most) {
  static std::vector<float> buffer(kChunk * zt::audio::kChannels);
  const std::int64_t left = source.lengthFrames() - from;
  std::int64_t done = 0;
  while (done < most) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(most - done, kChunk));
    const std::size_t got = source.read(buffer.data(), want);
    if (got > want) std::abort();
    done += static_cast<std::int64_t>(got);
    if (got < want) break;
  }
  if (done > left || (done < most && done != left)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& input = zt::fuzz::writeInputFile("sound", data, size);
  std::unique_ptr<zt::audio::PcmSource> source;
  if (!zt::audio::openAudioFile(input, source).ok()) {
    if (source) std::abort();
    return 0;
  }
  const std::int64_t length = source->lengthFrames();
  if (length <= 0) std::abort();
  readSome(*source, 0, kMostFramesRead);
  if (source->seek(length / 2).ok()) readSome(*source, length / 2, kChunk);
  if (source->seek(length).ok()) readSome(*source, length, kChunk);
  return 0;
}
