#pragma once
// The slide editor's two length edits: the slide's length and the length of
// its transition into the next slide, in seconds. A transition is never
// negative nor longer than the edit allows (a negative one would run the
// slide times backwards), and a slide lasts at least as long as its
// incoming and its outgoing transition together, the rule the storyboard
// keeps for every slide.

namespace zt::app::editor {

inline constexpr double kSlideLengthMin = 0.5;
inline constexpr double kSlideLengthMax = 999;
inline constexpr double kTransitionLengthMin = 0;
inline constexpr double kTransitionLengthMax = 999;
inline constexpr double kLengthStep = 0.5;
// The length edits take at most this many characters.
inline constexpr int kLengthEditMaxLength = 6;

// The transition length the slide takes for a typed value (not a number: 0).
double HeldTransitionLength(double seconds);

// The slide's length raised to its least: incoming plus outgoing transition.
double LeastSlideLength(double length, double incoming, double outgoing);

}  // namespace zt::app::editor
