/*
 * Writes music as timed notes and renders them to stereo sound. Scale degrees are the common
 * currency: the key turns them into pitches, and chords are built and matched through the key. The
 * melody maker picks degrees bar by bar, a second step places them on the grid as notes of the
 * score, and patterns add their notes the same way. Rendering comes last, when the score's notes,
 * parts and mix settings are filled in. Random choices start from the seeds passed in.
 */
#include "score.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace zt::tools::synth {

StereoSound renderScore(const Score& score) {
  Take take(score.seconds);
  for (std::size_t i = 0; i < score.notes.size(); ++i) {
    const Note& note = score.notes[i];
    // The part index is not checked, so each note must name a part that the score holds.
    const Part& part = score.parts[std::size_t(note.part)];
    NoteSound sound;
    sound.start = note.start;
    sound.hold = note.hold;
    sound.pitch = note.pitch;
    sound.velocity = note.velocity;
    sound.gain = part.gain;
    sound.pan = PanGains(part.pan + note.pan, part.send);
    // Mixing in the note's index gives repeated notes different noise; inserting a note changes
    // the seeds of those after it.
    sound.seed = mixSeed(score.seed, i);
    playVoice(part.voice, sound, take);
  }
  // The reverb needs the complete mix, so it follows the last note; finishing then consumes the
  // take.
  addReverb(take, score.room);
  return finishTake(std::move(take), score.rmsDb, score.peak, score.fadeIn, score.fadeOut);
}

namespace {

// The lists are static, so the returned reference stays valid. Each starts at 0 and rises within
// one octave, which keeps pitches rising with the degree.
const std::vector<int>& modeSteps(Mode mode) {
  static const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
  static const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
  static const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
  static const std::vector<int> pentatonic = {0, 2, 4, 7, 9};
  switch (mode) {
    case Mode::Minor:
      return minor;
    case Mode::HarmonicMinor:
      return harmonic;
    case Mode::MajorPentatonic:
      return pentatonic;
    case Mode::Major:
      break;
  }
  return major;
}

// Rounds down where plain division rounds toward zero: -1 over 7 gives -1, not 0. The divisor must
// be positive.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int pitchClass(int pitch) { return ((pitch % 12) + 12) % 12; }

}  // namespace

// Degrees count from 0 at the tonic and may be negative. With tonic 60 in major, degree 9 is
// octave 1, step 2, so 76; degree -1 is octave -1, step 6, so 59.
int Key::note(int degree) const {
  const std::vector<int>& steps = modeSteps(mode);
  const int n = int(steps.size());
  const int octave = floorDiv(degree, n);
  return tonic + 12 * octave + steps[std::size_t(degree - octave * n)];
}

std::vector<int> chordIntervals(const Key& key, const Chord& chord) {
  // An explicit shape wins, and the seventh flag is then ignored.
  if (!chord.shape.empty()) return chord.shape;
  const int root = key.note(chord.degree);
  // Takes every other scale degree, so the mode decides the quality: degree 1 in major gives 0, 3,
  // 7 and, with the seventh, 10.
  std::vector<int> intervals = {0, key.note(chord.degree + 2) - root, key.note(chord.degree + 4) - root};
  if (chord.seventh) intervals.push_back(key.note(chord.degree + 6) - root);
  return intervals;
}

int chordRoot(const Key& key, const Chord& chord, int around) {
  const int pc = pitchClass(key.note(chord.degree));
  // The highest pitch of the root's class not above `around`: for a C root and 50 it is 50 - 2 =
  // 48.
  return around - pitchClass(around - pc);
}

std::vector<int> chordVoicing(const Key& key, const Chord& chord, int low) {
  const int root = key.note(chord.degree);
  std::vector<int> tones;
  // Folds each tone into the octave from `low` to low + 11, which picks the inversion: C major
  // above 55 becomes 55, 60, 64. Tones an octave apart fall together, hence the removal of
  // duplicates.
  for (int interval : chordIntervals(key, chord)) tones.push_back(low + pitchClass(root + interval - low));
  std::sort(tones.begin(), tones.end());
  tones.erase(std::unique(tones.begin(), tones.end()), tones.end());
  return tones;
}

bool inChord(const Key& key, const Chord& chord, int pitch) {
  const int root = key.note(chord.degree);
  for (int interval : chordIntervals(key, chord))
    if (pitchClass(root + interval) == pitchClass(pitch)) return true;
  return false;
}

double Grid::at(int barIndex, double beatInBar) const {
  double t = start + barIndex * bar() + beatInBar * beat();
  const double eighths = beatInBar * 2.0;
  // Only odd eighths are delayed; beats and sixteenths between them stay put. A swing of 1/3 moves
  // beat 0.5 to about 0.667, the last third of a triplet.
  if (swing > 0 && std::fabs(eighths - std::round(eighths)) < 1e-9 && (long(std::round(eighths)) & 1))
    t += swing * beat() / 2.0;
  return t;
}

namespace {

// The degree nearest `degree` whose note is a tone of the chord; of two
// as near, the one on the side of `direction`.
int nearestChordTone(const Key& key, const Chord& chord, int degree, int direction) {
  // A direction of 0 counts as upward.
  const int first = direction < 0 ? -1 : 1;
  for (int d = 0; d <= 4; ++d) {
    if (inChord(key, chord, key.note(degree + first * d))) return degree + first * d;
    if (inChord(key, chord, key.note(degree - first * d))) return degree - first * d;
  }
  // With no chord tone within four degrees, the degree stays as it is.
  return degree;
}

// A tone a semitone from one of the chord's and not its own: harsh when
// held.
bool clashes(const Key& key, const Chord& chord, int pitch) {
  // Over C major, F clashes with E and B with C, while D and A do not.
  return !inChord(key, chord, pitch) && (inChord(key, chord, pitch - 1) || inChord(key, chord, pitch + 1));
}

// Steps of a motif in scale degrees: mostly seconds, now and then a third
// or a wider leap, the direction kept for a while so the line has a shape.
std::vector<int> makeContour(Random& random, std::size_t notes, const MelodyStyle& style) {
  std::vector<int> steps;
  int direction = random.chance(0.5) ? 1 : -1;
  for (std::size_t i = 0; i < notes; ++i) {
    if (random.chance(0.3)) direction = -direction;
    const double roll = random.uniform();
    // With a leap chance of 0.2, a fifth of the steps are leaps of 2 to 4 degrees, 8% repeat the
    // note and the rest move by one.
    const int size = roll < style.leapChance ? 2 + (random.chance(0.3) ? 1 + random.below(2) : 0)
                     : roll < style.leapChance + 0.08 ? 0
                                                      : 1;
    steps.push_back(direction * size);
  }
  return steps;
}

bool strongBeat(double beat, int beatsPerBar) {
  return std::fabs(beat) < 1e-9 || (beatsPerBar == 4 && std::fabs(beat - 2.0) < 1e-9);
}

}  // namespace

// Needs at least one chord, one rhythm and one cadence. Works in phrases of four bars, and
// `current` carries the line's last degree across bars and phrases; rests leave it alone.
std::vector<MelodyBar> makeMelody(const Key& key, const std::vector<Chord>& chords, const MelodyStyle& style,
                                  int beatsPerBar, std::uint64_t seed, bool endOnTonic) {
  Random random(seed);
  std::vector<MelodyBar> bars(chords.size());
  const int middle = (style.lowest + style.highest) / 2;
  int current = nearestChordTone(key, chords.front(), middle, 1);
  const auto pick = [&](const std::vector<std::vector<double>>& list) -> const std::vector<double>& {
    return list[std::size_t(random.below(int(list.size())))];
  };
  for (std::size_t phrase = 0; phrase < chords.size(); phrase += 4) {
    const std::vector<double>& first = pick(style.rhythms);
    const std::vector<double>& second = pick(style.rhythms);
    const std::vector<double>& cadence = pick(style.cadences);
    const std::vector<int> contourFirst = makeContour(random, first.size(), style);
    const std::vector<int> contourSecond = makeContour(random, second.size(), style);
    for (std::size_t b = 0; b < 4 && phrase + b < chords.size(); ++b) {
      const std::size_t index = phrase + b;
      // Chords that run out early still get a cadence: with six of them, bars 3 and 5 close a
      // phrase.
      const bool last = b == 3 || index + 1 == chords.size();
      // Bars 0 and 2 share rhythm and contour, so the motif returns from wherever the line then
      // stands. A cadence's rhythm may be longer than the contour, which is not read there.
      const std::vector<double>& rhythm = last ? cadence : (b == 1 ? second : first);
      const std::vector<int>& contour = b == 1 ? contourSecond : contourFirst;
      const Chord& chord = chords[index];
      const bool finalBar = last && endOnTonic && index + 1 == chords.size();
      double beat = 0;
      for (std::size_t i = 0; i < rhythm.size(); ++i) {
        const double length = std::fabs(rhythm[i]);
        MelodyNote note;
        note.beat = beat;
        note.length = length;
        // A negative length in a rhythm is a rest of that length.
        note.rest = rhythm[i] < 0;
        beat += length;
        if (note.rest) {
          bars[index].push_back(note);
          continue;
        }
        // A cadence falls or rises by steps toward the middle of the range;
        // elsewhere the motif's steps lead.
        const int step = last ? (current > middle ? -1 : current < middle ? 1 : 0) : contour[i];
        int degree = current + step;
        // A step out of the range is mirrored: from the highest degree, one up becomes one down.
        if (degree > style.highest || degree < style.lowest) degree = current - step;
        // The last sounding note, even when a rest closes the bar.
        const bool finalNote = i + 1 == rhythm.size() || (i + 2 == rhythm.size() && rhythm.back() < 0);
        if (i == 0 || strongBeat(note.beat, beatsPerBar) || (last && finalNote) ||
            (length >= 1.0 && clashes(key, chord, key.note(degree))))
          degree = nearestChordTone(key, chord, degree, step);
        // A step that snapped back onto the same tone goes on to the next
        // chord tone its way instead (the other way at the end of the range).
        for (int d = 1; degree == current && step != 0 && d <= 8; ++d) {
          // Distances 1 to 4 go the step's way; 5 to 8 become 1 to 4 the other way.
          const int further = current + (step > 0 ? 1 : -1) * (d <= 4 ? d : 4 - d);
          if (further >= style.lowest && further <= style.highest && inChord(key, chord, key.note(further)))
            degree = further;
        }
        // Tonics are the multiples of the scale's size: with seven tones, degree 9 rounds to 7 and
        // 11 to 14.
        if (finalBar && finalNote) degree = int(std::lround(double(degree) / key.size())) * key.size();
        // The chord tone search and the rounding above do not look at the range, so it is enforced
        // last.
        degree = std::clamp(degree, style.lowest, style.highest);
        note.degree = degree;
        current = degree;
        bars[index].push_back(note);
      }
    }
  }
  return bars;
}

void addMelody(Score& score, int part, const Grid& grid, int firstBar, const Key& key,
               const std::vector<MelodyBar>& melody, int octave, double velocity, double legato) {
  for (std::size_t b = 0; b < melody.size(); ++b) {
    for (const MelodyNote& note : melody[b]) {
      if (note.rest) continue;
      const double start = grid.at(firstBar + int(b), note.beat);
      const double accent = strongBeat(note.beat, grid.beatsPerBar) ? 1.0 : 0.86;
      // Swing moves a note's start but not its length; a legato below 1 leaves a gap before the
      // next note.
      score.add(part, start, note.length * grid.beat() * legato, key.note(note.degree) + 12 * octave,
                velocity * accent);
    }
  }
}

// The characters divide the bar evenly, whatever their number: 16 in a bar of four beats are a
// quarter beat each. `hold` is passed on as it is, not scaled by the beat.
void addPattern(Score& score, int part, const Grid& grid, int bar, const std::string& pattern, double pitch,
                double velocity, double hold) {
  const double steps = double(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Any other character is a silent step that still takes its time.
    const double level = c == 'X' ? 1.0 : c == 'x' ? 0.72 : c == 'o' ? 0.42 : 0.0;
    if (level == 0) continue;
    score.add(part, grid.at(bar, double(i) * grid.beatsPerBar / steps), hold, pitch, velocity * level);
  }
}

}  // namespace zt::tools::synth
