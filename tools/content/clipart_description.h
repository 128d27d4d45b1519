#pragma once
// The descriptions of the clip-art: a folder of the program tree and its
// drawings, each a list of figures on a square of 0 .. 100 (y down), drawn
// one over the other, each shaded by the fill in force and outlined by the
// outline in force.
//
//   folder Clipart/001.Arrows
//   picture Стрелка 01                the file's name without ".png"
//     fill #ffd54a #f08c00            shaded from the top colour to the bottom one
//     fill radial #fff2a8 #e08800     round shading, lit from the upper left
//     fill #2b2b2b                    one colour
//     outline #7a4a00 3               colour and width; "outline none"
//     path M 10 40 L 55 40 Q 60 30 70 25 C ... Z   lines and curves, holes even-odd
//     points 10 10 90 10 50 90        a closed polygon
//     circle 50 50 30
//     ellipse 50 50 30 20 [turn]
//     rect 10 10 90 90 [corner radius]
//     star 50 50 40 18 5 [turn]       outer and inner radius, points
//     polygon 50 50 40 6 [turn]       a regular polygon
//     ring 50 50 40 30                a band between two circles
//     line 6 10 10 50 30 90 10        a stroke of width 6 through the points
//     glyph U+2708 50 50 70 [family]  a font's glyph centred there, 70 high

#include <string>
#include <vector>

#include "description_lines.h"

namespace zt::tools {

enum class FigureKind { Path, Points, Circle, Ellipse, Rect, Star, Polygon, Ring, Line, Glyph };

struct ClipFill {
  bool radial = false;
  Rgb top = 0xFFFFFFFFu;
  Rgb bottom = 0xFFFFFFFFu;
};

struct ClipOutline {
  bool on = false;
  Rgb colour = 0xFF000000u;
  double width = 0;
};

// One step of a path: 'M', 'L', 'Q', 'C' with their points, or 'Z'.
struct PathStep {
  char command = 'M';
  std::vector<double> points;  // x, y pairs
};

struct ClipFigure {
  FigureKind kind = FigureKind::Circle;
  int line = 0;
  std::vector<double> numbers;
  std::vector<PathStep> path;
  char32_t glyph = 0;
  std::string family;
  ClipFill fill;
  ClipOutline outline;
};

struct ClipartSpec {
  std::string name;
  int line = 0;
  std::vector<ClipFigure> figures;
};

struct ClipartFolder {
  std::string file;
  std::string folder;
  int folderLine = 0;
  std::vector<ClipartSpec> pictures;
};

ClipartFolder parseClipartDescription(std::string_view text, const std::string& file);
ClipartFolder readClipartDescription(const std::string& path);

}  // namespace zt::tools
