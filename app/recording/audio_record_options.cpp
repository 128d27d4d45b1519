/*
 * Turns the recording dialog's choices into plain values without touching a widget. A saved line
 * is split at its commas and checked entry by entry into combo indexes, and it is written back in
 * the same order. The indexes and combo texts become encoder options, which in turn become the
 * recorder's settings. No state is kept between calls, and an entry that cannot be read leaves a
 * default or the earlier value in place.
 */
#include "app/recording/audio_record_options.h"

#include <cctype>
#include <optional>
#include <vector>

#include "app/main/ui_texts.h"
#include "foundation/case_fold.h"
#include "foundation/number_text.h"
#include "foundation/text_helpers.h"

namespace zt::app {

namespace {

// The entries are views into the caller's text, which must outlive them. "1,0,1,4,-1" gives five
// entries, and an empty text gives one empty entry.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> entries;
  for (;;) {
    const std::size_t comma = text.find(',');
    entries.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return entries;
}

std::optional<bool> booleanText(std::string_view text) {
  text = TrimText(text);
  // The number is tried before the words, so the "-1" written by AudioParamsText reads as true and
  // "0" as false.
  if (const auto number = parseInteger(text)) return *number != 0;
  if (SameAsciiIgnoringCase(text, "true")) return true;
  if (SameAsciiIgnoringCase(text, "false")) return false;
  return std::nullopt;
}

void readIndex(std::string_view text, int count, int& index) {
  const auto number = parseInteger(text);
  // The range is checked before the cast, so a huge number cannot wrap into a valid index.
  if (number && *number >= 0 && *number < count) index = static_cast<int>(*number);
}

// The number before the first blank of a combo's text, else `fallback`.
int leadingNumber(std::string_view text, int fallback) {
  // Without a blank the whole text is read, because substr takes npos as the rest. The upper limit
  // also keeps the cast to int in range.
  const auto number = parseInteger(TrimText(text.substr(0, text.find(' '))));
  if (!number || *number <= 0 || *number > 1000000) return fallback;
  return static_cast<int>(*number);
}

}  // namespace

std::string AudioParamsText(const TAudioParams& params) {
  return std::to_string(params.Codec) + "," + std::to_string(params.Mode) + "," + std::to_string(params.SampleRate) +
         "," + std::to_string(params.Bitrate) + "," + (params.CodecPanelVisible ? "-1" : "0");
}

void ReadAudioParams(std::string_view text, TAudioParams& params) {
  const std::vector<std::string_view> entries = splitAtCommas(text);
  if (entries.size() <= 4) return;
  // In "1,0,9,4,-1" the 9 lies outside 0 to 3, so the sample rate keeps its index while the other
  // entries still apply.
  readIndex(entries[0], kCodecCount, params.Codec);
  readIndex(entries[1], kModeCount, params.Mode);
  readIndex(entries[2], kSampleRateCount, params.SampleRate);
  readIndex(entries[3], kBitrateCount, params.Bitrate);
  if (const auto visible = booleanText(entries[4])) params.CodecPanelVisible = *visible;
}

bool BitrateChosen(int codecIndex) { return codecIndex != kCodecWav && codecIndex != kCodecFlac; }

TAudioOutputOptions FillOutputOptions(int codecIndex, int modeIndex, std::string_view sampleRateText,
                                      bool bitrateEnabled, std::string_view bitrateText) {
  TAudioOutputOptions options;
  switch (codecIndex) {
    case kCodecWav:
      options.AudioCodec = "pcm_s16le";
      options.Format = audio::SoundFileFormat::Wav;
      break;
    case kCodecFlac:
      options.AudioCodec = "flac";
      options.Format = audio::SoundFileFormat::Flac;
      break;
    // An index outside the list, such as the -1 of a combo with no choice, is treated as MP3.
    default:
      options.AudioCodec = "libmp3lame";
      options.Format = audio::SoundFileFormat::Mp3;
      break;
  }
  options.FileExt = audio::soundFileExtension(options.Format);
  options.AudioChannels = modeIndex == kModeStereo ? 2 : 1;
  options.AudioSampleRate = leadingNumber(sampleRateText, kDefaultSampleRate);
  if (bitrateEnabled) options.AudioBitrate = std::int64_t{leadingNumber(bitrateText, kDefaultBitrateKbit)} * 1000;
  // Needs the rate and channels set above, and replaces a bit rate taken from the text: 44100 × 2
  // × 16 = 1411200 bits a second in stereo.
  if (options.Format == audio::SoundFileFormat::Wav)
    options.AudioBitrate = std::int64_t{options.AudioSampleRate} * options.AudioChannels * 16;
  return options;
}

std::string CodecSummary(std::string_view codec, std::string_view mode, std::string_view sampleRate,
                         std::string_view bitrate, bool bitrateEnabled) {
  std::string summary = std::string(codec) + " (" + std::string(mode) + "), " + std::string(sampleRate);
  if (bitrateEnabled) summary += ", " + std::string(bitrate);
  return summary;
}

std::string RecordSaveFilter(std::string_view fileExt) {
  std::string upper(fileExt.substr(fileExt.empty() || fileExt[0] != '.' ? 0 : 1));
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::string(texts::kRecordFilter) + " " + upper + " (*" + std::string(fileExt) + ")";
}

audio::RecordingSettings RecordingSettingsOf(const TAudioOutputOptions& options) {
  audio::RecordingSettings settings;
  settings.format = options.Format;
  settings.sampleRate = options.AudioSampleRate;
  settings.channels = options.AudioChannels;
  // A rate of 0 leaves the bit rate that RecordingSettings starts with.
  if (options.AudioBitrate > 0) settings.bitRate = options.AudioBitrate;
  return settings;
}

std::string RecordTimeText(std::int64_t micros) {
  // Part seconds are cut off, not rounded: 307900000 µs is 307 s, passed on as 307000 ms. A
  // negative time counts as zero.
  const std::int64_t seconds = micros > 0 ? micros / 1000000 : 0;
  return MsToTimeText(false, true, true, seconds * 1000);
}

bool OddRecordSecond(std::int64_t micros) { return micros > 0 && (micros / 1000000) % 2 == 1; }

}  // namespace zt::app
