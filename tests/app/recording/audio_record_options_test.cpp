// The recording dialog's rules without a window: the output options of the
// combos, the saved choice of format, the summary, the save filter and the
// time shown.

#include <gtest/gtest.h>

#include "app/recording/audio_record_options.h"

namespace zt::app {
namespace {

// Tables of inputs and expected results drive free functions that take the combos' indexes and
// captions as plain values. The first test follows a choice through FillOutputOptions into
// RecordingSettingsOf, the second takes the saved text through ReadAudioParams and back through
// AudioParamsText, and the third covers the texts shown to the user. Failure messages carry the
// input, which tells the rows apart.
TEST(AudioRecordOptions, TheCombosGiveTheEncodersOptions) {
  struct Case {
    int codec, mode;
    const char* rate;
    bool bitrateEnabled;
    const char* bitrate;
    const char* audioCodec;
    const char* ext;
    int channels, sampleRate;
    // In bits per second. For WAV it is computed and the caption ignored: 48000 * 2 channels * 16
    // bits = 1536000. For MP3 the caption's number is multiplied by 1000, so 192 gives 192000.
    // FLAC has 0.
    std::int64_t bitRate;
  } cases[] = {
      {0, 1, "48000 Гц", false, "320 Кбит", "pcm_s16le", ".wav", 2, 48000, 48000 * 2 * 16},
      {0, 0, "22050 Гц", false, "128 Кбит", "pcm_s16le", ".wav", 1, 22050, 22050 * 16},
      {1, 0, "44100 Гц", true, "192 Кбит", "libmp3lame", ".mp3", 1, 44100, 192000},
      {1, 1, "32000 Гц", true, "48 Кбит", "libmp3lame", ".mp3", 2, 32000, 48000},
      {2, 1, "44100 Гц", false, "192 Кбит", "flac", ".flac", 2, 44100, 0},
      // A text that is no number gives 44100 Hz and 128 kbit/s.
      {1, 0, "много Гц", true, "x Кбит", "libmp3lame", ".mp3", 1, 44100, 128000},
      // The number is what comes before the first blank: nothing here.
      {1, 0, " 22050 Гц", true, "64", "libmp3lame", ".mp3", 1, 44100, 64000},
  };
  for (const Case& c : cases) {
    const TAudioOutputOptions o = FillOutputOptions(c.codec, c.mode, c.rate, c.bitrateEnabled, c.bitrate);
    EXPECT_EQ(o.AudioCodec, c.audioCodec) << c.rate << " " << c.bitrate;
    EXPECT_EQ(o.FileExt, c.ext) << c.rate;
    EXPECT_EQ(o.AudioChannels, c.channels) << c.rate;
    EXPECT_EQ(o.AudioSampleRate, c.sampleRate) << c.rate;
    EXPECT_EQ(o.AudioBitrate, c.bitRate) << c.rate << " " << c.bitrate;
    const audio::RecordingSettings s = RecordingSettingsOf(o);
    EXPECT_EQ(s.sampleRate, c.sampleRate);
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_EQ(s.device, audio::kCaptureDefaultDevice);
  }
  EXPECT_TRUE(BitrateChosen(kCodecMp3));
  EXPECT_FALSE(BitrateChosen(kCodecWav));
  EXPECT_FALSE(BitrateChosen(kCodecFlac));
  EXPECT_EQ(RecordingSettingsOf(FillOutputOptions(1, 0, "44100", true, "192")).bitRate, 192000);
  EXPECT_EQ(RecordingSettingsOf(FillOutputOptions(2, 0, "44100", false, "192")).format, audio::SoundFileFormat::Flac);
}

TEST(AudioRecordOptions, TheSavedChoiceIsReadOnlyWhenWholeAndEachEntryOnlyWhenValid) {
  struct Case {
    const char* text;
    // Accepted indexes run from 0 to 2, 1, 3 and 7 in this order, so "3,2,4,8" is one too high
    // everywhere and leaves the defaults 1, 0, 1, 4.
    int codec, mode, rate, bitrate;
    bool panel;
  } cases[] = {
      {"0,1,2,3,-1", 0, 1, 2, 3, true},
      {"2,0,3,7,0", 2, 0, 3, 7, false},
      {"0,1,2,3", 1, 0, 1, 4, false},         // four entries: ignored
      {"", 1, 0, 1, 4, false},
      {"x,1,y,2,True", 1, 1, 1, 2, true},     // entries that are no numbers keep theirs
      {"0,1,2,3,maybe", 0, 1, 2, 3, false},   // a fifth that is no Boolean keeps it
      {"3,2,4,8,-1", 1, 0, 1, 4, true},       // no such items
      {"-1,-1,-1,-1,false", 1, 0, 1, 4, false},
      {"2,1,0,0,1,extra", 2, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so an entry that is refused shows its default.
    TAudioParams p;
    ReadAudioParams(c.text, p);
    EXPECT_EQ(p.Codec, c.codec) << c.text;
    EXPECT_EQ(p.Mode, c.mode) << c.text;
    EXPECT_EQ(p.SampleRate, c.rate) << c.text;
    EXPECT_EQ(p.Bitrate, c.bitrate) << c.text;
    EXPECT_EQ(p.CodecPanelVisible, c.panel) << c.text;
  }
  TAudioParams p;
  EXPECT_EQ(AudioParamsText(p), "1,0,1,4,0");
  // True is written as -1, though reading also takes 1 and True.
  p = {2, 1, 3, 6, true};
  EXPECT_EQ(AudioParamsText(p), "2,1,3,6,-1");
  TAudioParams back;
  ReadAudioParams(AudioParamsText(p), back);
  EXPECT_EQ(AudioParamsText(back), "2,1,3,6,-1");
}

TEST(AudioRecordOptions, SummaryFilterAndTime) {
  // The last argument decides whether the bitrate is added; WAV below is given one and drops it.
  EXPECT_EQ(CodecSummary("MP3", "Моно", "44100 Гц", "128 Кбит", true), "MP3 (Моно), 44100 Гц, 128 Кбит");
  EXPECT_EQ(CodecSummary("WAV", "Стерео", "48000 Гц", "128 Кбит", false), "WAV (Стерео), 48000 Гц");
  EXPECT_EQ(RecordSaveFilter(".mp3"), "Аудио в формате MP3 (*.mp3)");
  EXPECT_EQ(RecordSaveFilter(".flac"), "Аудио в формате FLAC (*.flac)");

  struct Time {
    std::int64_t micros;
    const char* text;
    // Parity of the whole seconds, with the fraction cut off: 308500000 is 308 seconds, shown as
    // 0:05:08 and even. A negative time counts as zero.
    bool odd;
  } times[] = {
      {0, "0:00:00", false},
      {999999, "0:00:00", false},
      {1000000, "0:00:01", true},
      {307000000, "0:05:07", true},
      {308500000, "0:05:08", false},
      {3725000000LL, "1:02:05", true},
      {-5, "0:00:00", false},
  };
  for (const Time& t : times) {
    EXPECT_EQ(RecordTimeText(t.micros), t.text) << t.micros;
    EXPECT_EQ(OddRecordSecond(t.micros), t.odd) << t.micros;
  }
}

}  // namespace
}  // namespace zt::app
