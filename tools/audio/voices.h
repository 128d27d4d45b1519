#pragma once
// The instruments of the generated music and sounds: each draws one note
// into a take, from its start for as long as it sounds (its hold, then its
// own release or ring).

#include <cstdint>

#include "synth.h"

namespace zt::tools::synth {

enum class Voice {
  // Keys and mallets.
  ElectricPiano,
  Vibraphone,
  Glockenspiel,
  Bell,
  Triangle,
  // Plucked strings.
  Guitar,
  Banjo,
  Harp,
  TwangGuitar,
  PluckBass,
  // Held tones.
  SineBass,
  Pad,
  Strings,
  SoloString,
  Fiddle,
  Brass,
  Horn,
  Flute,
  // Drums and noises; the pitch, where there is one, tunes them.
  Kick,
  Snare,
  BrushSnare,
  HiHat,
  OpenHiHat,
  Shaker,
  Clap,
  Timpani,
  Crash,
  SleighBells,
  Wind,
};

// One note as an instrument plays it.
struct NoteSound {
  double start = 0;     // seconds into the take
  double hold = 0.5;    // seconds until the note is let go
  double pitch = 60;    // MIDI note, fractions allowed
  double velocity = 1;  // 0 .. 1
  double gain = 1;
  PanGains pan{0.0, 0.0};
  std::uint64_t seed = 1;  // of the note's noise and small variations
};

void playVoice(Voice voice, const NoteSound& note, Take& take);

// Voices of drums and noises (drum_voices.cpp), for playVoice.
void playDrum(Voice voice, const NoteSound& note, Take& take);

}  // namespace zt::tools::synth
