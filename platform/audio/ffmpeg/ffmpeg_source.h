#pragma once
// Sound files through FFmpeg: every format it reads, decoded and resampled
// to the program's format (44 100 Hz stereo float).
//
// The length is exact: opening walks the whole file once. For codecs whose
// every packet decodes to exactly the frames it declares (MPEG audio, FLAC,
// PCM and the like) the walk only reads packets and adds up their lengths,
// less the encoder delay and padding the container records; for the others
// it decodes the file. So an MP3's length is what decoding it gives, never
// the estimate of its header or bit rate. Seeking is sample-exact: it
// re-reads the packets up to a few before the target without decoding them,
// decodes from there and drops frames up to the target.
//
// The file is opened once, through the platform's file layer: a pipe, a
// device or a folder is refused at once instead of blocking. A stream whose
// channels, sample format or rate change midway is converted frame by frame
// in the format each frame has.

#include <memory>
#include <string>

#include "platform/audio/pcm_source.h"
#include "platform/shell/status.h"

namespace zt::audio {

// Opens `path`; a missing file, one that is not a regular file, a file FFmpeg
// cannot read, one without sound and one without a single decodable frame
// give a failure with the reason.
zt::platform::Status openAudioFile(const std::string& path, std::unique_ptr<PcmSource>& source);

}  // namespace zt::audio
