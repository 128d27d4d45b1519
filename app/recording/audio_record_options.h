#pragma once
// The rules of the recording dialog that need no window: the saved choice of
// format ("FormAudioParams"), the output options the four combos give, the
// summary line of the format, the save dialog's filter, the recorder's settings
// and the time shown while recording.
//
// The combos keep their items in a fixed order, so an item is its index:
// format WAV 0, MP3 1, FLAC 2; mode mono 0, stereo 1; the sample rates and
// bit rates in the order of their texts (texts::kRecordSampleRates,
// texts::kRecordBitrates).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/ffmpeg/audio_recorder.h"

namespace zt::app {

inline constexpr int kCodecWav = 0;
inline constexpr int kCodecMp3 = 1;
inline constexpr int kCodecFlac = 2;
inline constexpr int kCodecCount = 3;
inline constexpr int kModeMono = 0;
inline constexpr int kModeStereo = 1;
inline constexpr int kModeCount = 2;
inline constexpr int kSampleRateCount = 4;
inline constexpr int kBitrateCount = 8;

inline constexpr int kDefaultSampleRate = 44100;
inline constexpr int kDefaultBitrateKbit = 128;

// The four item indexes and whether the format panel is shown.
struct TAudioParams {
  int Codec = kCodecMp3;
  int Mode = kModeMono;
  int SampleRate = 1;  // 44100 Гц
  int Bitrate = 4;     // 128 Кбит
  bool CodecPanelVisible = false;
};

// The text saved as "FormAudioParams": the four indexes and the panel's
// visibility as "-1" (shown) or "0", joined by ",".
std::string AudioParamsText(const TAudioParams& params);

// Applies a saved text: only a text of more than four entries counts; each
// of the first four that is a number of an item of its combo becomes that
// combo's index (another entry keeps the index it had), and the fifth, when
// it is a Boolean ("-1", "0", any whole number, "True", "False"), the
// panel's visibility.
void ReadAudioParams(std::string_view text, TAudioParams& params);

// What the encoder is told to make.
struct TAudioOutputOptions {
  std::string AudioCodec;      // "pcm_s16le", "libmp3lame" or "flac"
  std::string FileExt;         // ".wav", ".mp3" or ".flac"
  int AudioChannels = 1;
  int AudioSampleRate = kDefaultSampleRate;
  std::int64_t AudioBitrate = 0;  // bits a second; 0: the encoder's own
  audio::SoundFileFormat Format = audio::SoundFileFormat::Mp3;
};

// The bit rate is chosen only for MP3.
bool BitrateChosen(int codecIndex);

// The options of a format index, a mode index and the texts of the two
// rate combos: the number before a rate text's first blank (44100 Hz and
// 128 kbit/s when there is none); the bit rate counts only when
// `bitrateEnabled`; a WAV file's is rate × channels × 16.
TAudioOutputOptions FillOutputOptions(int codecIndex, int modeIndex, std::string_view sampleRateText,
                                      bool bitrateEnabled, std::string_view bitrateText);

// "MP3 (Моно), 44100 Гц, 128 Кбит", the bit rate only when it is chosen.
std::string CodecSummary(std::string_view codec, std::string_view mode, std::string_view sampleRate,
                         std::string_view bitrate, bool bitrateEnabled);

// The save dialog's filter for an extension with its dot: "Аудио в формате
// MP3 (*.mp3)".
std::string RecordSaveFilter(std::string_view fileExt);

// The recorder's settings for the options (the default microphone).
audio::RecordingSettings RecordingSettingsOf(const TAudioOutputOptions& options);

// The time recorded as "h:mm:ss" (0:05:07), whole seconds.
std::string RecordTimeText(std::int64_t micros);
// True in the odd seconds of a recording, when the time turns red.
bool OddRecordSecond(std::int64_t micros);

}  // namespace zt::app
