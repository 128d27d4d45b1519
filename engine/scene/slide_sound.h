#pragma once
// Sound records of a show, without playing anything. A TBassTrack describes
// one sound: a file, the part of it to play, its fades, its volume and the
// silence before it in a playlist. A TSlideAudio holds a slide's own sound,
// the sound of the transition out of the slide, and when the slide sound
// starts; the project document stores it as one string (SaveToString).
//
// The slide-sound string holds 14 values, each followed by "***":
//   slide track:       file name, cut begin, cut end, fade in, fade out, volume
//   transition track:  file name, cut begin, cut end, fade in, fade out, volume
//   start type, start time
// File names are written unchanged, integers in plain decimal with "-" when
// negative. BeforeSilent is not stored. Since a name holding "***" or a line
// break, or ending in "*", could not be read back, such names are refused when
// they are set (SetFileName), so every record the program holds can be written
// and read back unchanged.

#include <cstdint>
#include <string>
#include <string_view>

namespace zt::engine {

// Written after every value of the slide-sound string.
inline constexpr std::string_view kSlideAudioSeparator = "***";

// The messages for the user when SetFileName refuses a name
// (SoundFileNameRefusal gives the one that fits).
inline constexpr std::string_view kSoundFileNameRefusedMessage =
    "Имя файла не может содержать «***» или перевод строки";
inline constexpr std::string_view kSoundFileNameEndsInStarMessage = "Имя файла не может оканчиваться на «*»";

// Why the name cannot be stored in a slide-sound string, as a message for the
// user; empty when it can. A name cannot hold "***", a line feed or a carriage
// return, and cannot end in "*" (which would run into the separator after it).
std::string_view SoundFileNameRefusal(std::string_view fileName);

// Whether SoundFileNameRefusal finds nothing against the name.
bool IsStorableSoundFileName(std::string_view fileName);

// The volume of a cleared track.
inline constexpr int kDefaultTrackVolume = 100;

class TBassTrack {
 public:
  TBassTrack() { Clear(); }

  // Empty file name, every position, fade and silence 0, volume 100.
  void Clear();

  // The sound file, in the stored form ("\" separators allowed).
  const std::string& FileName() const { return mFileName; }
  // Sets the sound file. False, with the name left as it was, when the name
  // cannot be stored; the caller then shows SoundFileNameRefusal(name).
  [[nodiscard]] bool SetFileName(std::string_view fileName);

  // CutEnd - CutBegin, held to the Int64 range when the difference is beyond it.
  std::int64_t GetDuration() const;
  // True when the file name is empty, the duration is 3 ms or less, or no file
  // (other than a folder) exists at the name converted to "/" separators.
  bool IsEmpty() const;

  std::int64_t CutBegin = 0;     // ms into the file where playing starts
  std::int64_t CutEnd = 0;       // ms into the file where playing ends
  int FaderIn = 0;               // fade-in length, ms
  int FaderOut = 0;              // fade-out length, ms
  int VolumeTrack = kDefaultTrackVolume;  // 0..100
  std::int64_t BeforeSilent = 0;  // silence before the track in a playlist, ms

 private:
  std::string mFileName;
};

// When a slide's own sound starts.
enum TSlideTrackStartType : int {
  SlideTrackStartAtSlideBegin = 0,        // at the slide's begin
  SlideTrackStartAfterTransition = 1,     // after the transition into the slide
  SlideTrackStartAfterStartTime = 2,      // SlideTrackStartTime ms after the slide's begin
};

class TSlideAudio {
 public:
  TSlideAudio() { Clear(); }
  // A copy goes through the string form (Assign), which a plain member-wise
  // copy would not do; so copies are made only by name.
  TSlideAudio(const TSlideAudio&) = delete;
  TSlideAudio& operator=(const TSlideAudio&) = delete;

  // Start type 0, start time 0, both tracks cleared.
  void Clear();
  // Null clears; otherwise takes the other's values through the string form,
  // so BeforeSilent of both tracks becomes 0.
  void Assign(const TSlideAudio* slideAudio);

  // The string form described at the top of this file.
  std::string SaveToString() const;
  // Clears, then, when the text splits into at least 14 fields, reads the
  // first 14 in the order of SaveToString. The text is split at every "***",
  // "\r\n", "\n" and "\r"; a final separator adds no field ("a***" is one
  // field) and an empty text has none. Fields beyond 14 are ignored; with
  // fewer than 14 everything stays cleared. A number that is not a whole
  // decimal integer in its field's range (Int64 for cut positions, 32 bits
  // for the rest) keeps its cleared value: 0, or 100 for the volumes.
  void LoadFromString(std::string_view str);

  TBassTrack SlideTrack;       // the slide's own sound
  TBassTrack TransitionTrack;  // the sound of the transition out of the slide
  int SlideTrackStartType = SlideTrackStartAtSlideBegin;  // a TSlideTrackStartType
  int SlideTrackStartTime = 0;  // ms, for SlideTrackStartAfterStartTime
};

}  // namespace zt::engine
