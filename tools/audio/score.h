#pragma once
// A piece of generated music written down: its instruments (parts) and their
// notes in seconds, drawn into a take and finished into stereo samples; and
// the little music theory the pieces are written with (keys, chords, a
// grid of bars and beats, and a melody maker).

#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"
#include "voices.h"

namespace zt::tools::synth {

struct Part {
  Voice voice;
  double gain = 1;
  double send = 0.2;  // into the room's reverb
  double pan = 0;
};

struct Note {
  int part = 0;
  double start = 0, hold = 0.5;  // seconds
  double pitch = 60;             // MIDI note
  double velocity = 1;
  double pan = 0;  // added to the part's
};

struct Score {
  Score(std::uint64_t noiseSeed, const RoomSettings& reverb, double levelDb, double fadeOutSeconds,
        double fadeInSeconds = 0.01)
      : seed(noiseSeed), room(reverb), rmsDb(levelDb), fadeIn(fadeInSeconds), fadeOut(fadeOutSeconds) {}

  std::uint64_t seed;  // of the notes' noise and small variations
  double seconds = 1;  // the whole take, tail included
  RoomSettings room;
  double rmsDb, peak = 0.8, fadeIn, fadeOut;  // of finishTake()
  std::vector<Part> parts;
  std::vector<Note> notes;

  int addPart(Voice voice, double gain, double send, double pan = 0) {
    parts.push_back({voice, gain, send, pan});
    return int(parts.size()) - 1;
  }
  void add(int part, double start, double hold, double pitch, double velocity, double pan = 0) {
    notes.push_back({part, start, hold, pitch, velocity, pan});
  }
};

// Every note drawn, the room added, the level set and the ends faded.
StereoSound renderScore(const Score& score);

// Scales as steps of semitones from the tonic.
enum class Mode { Major, Minor, HarmonicMinor, MajorPentatonic };

struct Key {
  int tonic = 60;  // MIDI note of the tonic in the middle octave
  Mode mode = Mode::Major;
  // The MIDI note of scale degree `degree` (0 the tonic; any whole number,
  // below 0 and past the octave too).
  int note(int degree) const;
  int size() const { return mode == Mode::MajorPentatonic ? 5 : 7; }
};

// A chord on a scale degree. Its tones are the scale's thirds above the
// root unless `shape` names other intervals (semitones from the root).
struct Chord {
  int degree = 0;
  std::vector<int> shape;  // empty: a triad of the scale; else e.g. {0, 4, 7, 10}
  bool seventh = false;    // a scale triad with its seventh
};

// Semitones of the chord's tones above its root.
std::vector<int> chordIntervals(const Key& key, const Chord& chord);
// The chord's root in the octave of `around` (the root nearest below it, or
// at it).
int chordRoot(const Key& key, const Chord& chord, int around);
// The chord's tones voiced in the span [low, low + 12) (one of each).
std::vector<int> chordVoicing(const Key& key, const Chord& chord, int low);
// True when the pitch class of `pitch` is one of the chord's.
bool inChord(const Key& key, const Chord& chord, int pitch);

// Bars and beats: times in seconds of a bar and beat.
struct Grid {
  double bpm = 100;
  int beatsPerBar = 4;
  double start = 0;   // seconds of bar 0
  double swing = 0;   // the off eighths moved late by this part of an eighth
  double beat() const { return 60.0 / bpm; }
  double bar() const { return beat() * beatsPerBar; }
  // Seconds at `beat` beats into bar `bar` (eighths swung).
  double at(int bar, double beat) const;
};

// One melody note: when (beats into the bar), how long (beats), which scale
// degree; a rest has no degree.
struct MelodyNote {
  double beat = 0, length = 1;
  int degree = 0;
  bool rest = false;
};
using MelodyBar = std::vector<MelodyNote>;

// How a melody moves.
struct MelodyStyle {
  std::vector<std::vector<double>> rhythms;  // bar rhythms, lengths in beats (negative: a rest)
  std::vector<std::vector<double>> cadences;  // rhythms of a phrase's last bar
  int lowest = -2, highest = 9;               // scale degrees
  double leapChance = 0.2;                    // of a third or more instead of a step
};

// A melody over `chords` (one a bar), made in phrases of four bars: the
// first two bars a motif, the third the motif again over its own chord,
// the fourth a cadence onto a chord tone (the tonic when `endOnTonic`).
// Tones on strong beats are the chord's, and so are held tones that would
// rub a semitone against it. The same seed gives the same tune.
std::vector<MelodyBar> makeMelody(const Key& key, const std::vector<Chord>& chords, const MelodyStyle& style,
                                  int beatsPerBar, std::uint64_t seed, bool endOnTonic);

// Writes the melody into the score for `part`, from bar `firstBar` of the
// grid, `octave` octaves above the key's middle; notes are held for
// `legato` of their length.
void addMelody(Score& score, int part, const Grid& grid, int firstBar, const Key& key,
               const std::vector<MelodyBar>& melody, int octave, double velocity, double legato);

// A drum line over one bar: one character a step of `steps` steps a bar,
// 'X' loud, 'x' normal, 'o' soft, anything else silent.
void addPattern(Score& score, int part, const Grid& grid, int bar, const std::string& pattern, double pitch,
                double velocity, double hold = 0.1);

}  // namespace zt::tools::synth
