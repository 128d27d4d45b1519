/*
 * Turns the text of a clip-art description into pictures whose figures hold plain numbers, still
 * in the description's units. The two entry points at the end differ only in where the text comes
 * from; both cut it into items and pass them to readPictures. That walks each picture's lines from
 * top to bottom, carrying the current fill and outline and giving every figure a copy, so the
 * order of the lines decides how a figure is painted. Mistakes go to fail on the line concerned,
 * and the code after such a call relies on it not returning.
 */
#include "clipart_description.h"

#include <array>
#include <charconv>

namespace zt::tools {

namespace {

// The order must match FigureKind, because readFigure casts the index of a key straight to the
// enum. A new kind goes to the same place in both.
constexpr std::array<std::string_view, 10> kFigureKeys = {"path", "points",  "circle", "ellipse", "rect",
                                                          "star", "polygon", "ring",   "line",    "glyph"};
// Coordinates may reach a little past the square.
constexpr double kCoordinate = 200;

std::vector<double> numbersFrom(const DescriptionLine& line, std::size_t first, std::size_t count,
                                double low = -kCoordinate, double high = kCoordinate) {
  std::vector<double> v;
  for (std::size_t i = first; i < first + count; ++i) v.push_back(line.number(i, low, high));
  return v;
}

// Each step needs its own letter, and i jumps from letter to letter: in "M 10 40 L 55 40 Z" it
// stands at 0, 3 and 6. A further pair without a letter is refused, as a number is no step.
std::vector<PathStep> readPath(const DescriptionLine& line) {
  std::vector<PathStep> steps;
  const auto& w = line.words();
  std::size_t i = 0;
  while (i < w.size()) {
    const std::string& word = w[i];
    if (word.size() != 1 || std::string_view("MLQCZ").find(word[0]) == std::string_view::npos) {
      line.fail("\"" + word + "\" is no path step (M, L, Q, C or Z)");
    }
    PathStep step{word[0], {}};
    const std::size_t pairs = step.command == 'Z' ? 0 : step.command == 'Q' ? 2 : step.command == 'C' ? 3 : 1;
    if (steps.empty() && step.command != 'M') line.fail("a path begins with M");
    // This must come before numbersFrom, which reads its words without looking at how many there
    // are. "Q 60 30 70" needs five words and has four, so it fails here.
    if (i + 1 + pairs * 2 > w.size()) line.fail("\"" + word + "\" needs " + std::to_string(pairs * 2) + " values");
    step.points = numbersFrom(line, i + 1, pairs * 2);
    i += 1 + pairs * 2;
    steps.push_back(std::move(step));
  }
  if (steps.empty()) line.fail("\"path\" needs its steps");
  return steps;
}

// The number has to reach the end of the word, so "U+27G8" fails at the G. One too large for 32
// bits leaves value at 0, which the test for 0 also refuses.
char32_t readCodePoint(const DescriptionLine& line, std::size_t i) {
  const std::string& word = line.words().at(i);
  std::uint32_t value = 0;
  if (word.size() < 3 || word.compare(0, 2, "U+") != 0 ||
      std::from_chars(word.data() + 2, word.data() + word.size(), value, 16).ptr != word.data() + word.size() ||
      value == 0 || value > 0x10FFFF) {
    line.fail("\"" + word + "\" is no character (U+ and its hexadecimal number)");
  }
  return char32_t(value);
}

// The key must have passed isFigureKey, since the search for it has no end of its own. The order
// in which numbers are stored here is the one build in clipart_drawing.cpp reads them by.
ClipFigure readFigure(const DescriptionLine& line, const ClipFill& fill, const ClipOutline& outline) {
  ClipFigure figure;
  std::size_t kind = 0;
  while (kFigureKeys[kind] != line.key()) ++kind;
  figure.kind = FigureKind(kind);
  figure.line = line.number();
  figure.fill = fill;
  figure.outline = outline;
  const std::size_t n = line.words().size();
  switch (figure.kind) {
    case FigureKind::Path:
      figure.path = readPath(line);
      break;
    case FigureKind::Points:
      if (n < 6 || n % 2 != 0) line.fail("\"points\" takes three or more x y pairs");
      figure.numbers = numbersFrom(line, 0, n);
      break;
    case FigureKind::Circle:
      line.expectWords(3);
      figure.numbers = numbersFrom(line, 0, 3);
      break;
    case FigureKind::Ellipse:
      line.expectWords(4, 5);
      figure.numbers = numbersFrom(line, 0, 4);
      // A turn is in degrees and has its own limits, and is stored only when given; the drawing
      // tells by the size of numbers whether there is one.
      if (n == 5) figure.numbers.push_back(line.number(4, -360, 360));
      break;
    case FigureKind::Rect:
      line.expectWords(4, 5);
      figure.numbers = numbersFrom(line, 0, n);
      break;
    case FigureKind::Star:
      line.expectWords(5, 6);
      figure.numbers = numbersFrom(line, 0, 4);
      figure.numbers.push_back(line.integer(4, 3, 64));
      if (n == 6) figure.numbers.push_back(line.number(5, -360, 360));
      break;
    case FigureKind::Polygon:
      line.expectWords(4, 5);
      figure.numbers = numbersFrom(line, 0, 3);
      figure.numbers.push_back(line.integer(3, 3, 64));
      if (n == 5) figure.numbers.push_back(line.number(4, -360, 360));
      break;
    case FigureKind::Ring:
      line.expectWords(4);
      figure.numbers = numbersFrom(line, 0, 4);
      break;
    case FigureKind::Line:
      if (n < 5 || n % 2 != 1) line.fail("\"line\" takes its width and two or more x y pairs");
      // The width comes first with limits of its own, so the points start at index 1.
      figure.numbers = numbersFrom(line, 0, 1, 0.1, 100);
      for (const double v : numbersFrom(line, 1, n - 1)) figure.numbers.push_back(v);
      break;
    case FigureKind::Glyph:
      if (n < 4) line.fail("\"glyph\" takes a character, x, y, its height and maybe a family");
      figure.glyph = readCodePoint(line, 0);
      figure.numbers = numbersFrom(line, 1, 3);
      // The line was split into words, so a family name of several words is joined again with
      // single spaces.
      for (std::size_t i = 4; i < n; ++i) figure.family += (figure.family.empty() ? "" : " ") + line.words()[i];
      if (figure.family.empty()) figure.family = "DejaVu Sans";
      break;
  }
  return figure;
}

bool isFigureKey(const std::string& key) {
  for (const std::string_view k : kFigureKeys) {
    if (k == key) return true;
  }
  return false;
}

ClipartFolder readPictures(const DescribedFolder& described) {
  ClipartFolder folder;
  folder.file = described.file;
  folder.folder = described.folder;
  folder.folderLine = described.folderLine;
  for (const DescriptionItem& item : described.items) {
    ClipartSpec picture;
    picture.name = item.head->name();
    picture.line = item.head->number();
    // Fill and outline start afresh for each picture: white and no outline, whatever the picture
    // before had set.
    ClipFill fill;
    ClipOutline outline;
    for (const DescriptionLine* line : item.properties) {
      const std::string& key = line->key();
      if (key == "fill") {
        line->expectWords(1, 3);
        const bool radial = line->words()[0] == "radial";
        if (radial && line->words().size() != 3) line->fail("\"fill radial\" takes two colours");
        fill.radial = radial;
        fill.top = line->colour(radial ? 1 : 0);
        // A single colour is used at both ends, which makes the shading even.
        fill.bottom = line->words().size() > std::size_t(radial ? 2 : 1) ? line->colour(radial ? 2 : 1) : fill.top;
      } else if (key == "outline") {
        line->expectWords(1, 2);
        if (line->words()[0] == "none") {
          line->expectWords(1);
          outline.on = false;
        } else {
          line->expectWords(2);
          outline = ClipOutline{true, line->colour(0), line->number(1, 0.1, 20)};
        }
      } else if (isFigureKey(key)) {
        picture.figures.push_back(readFigure(*line, fill, outline));
      } else {
        line->fail("unknown key \"" + key + "\"");
      }
    }
    if (picture.figures.empty()) item.head->fail("the picture draws nothing");
    folder.pictures.push_back(std::move(picture));
  }
  return folder;
}

}  // namespace

ClipartFolder parseClipartDescription(std::string_view text, const std::string& file) {
  return readPictures(cutDescription(splitDescription(text, file), file, "picture"));
}

ClipartFolder readClipartDescription(const std::string& path) {
  return readPictures(cutDescription(readDescriptionFile(path), path, "picture"));
}

}  // namespace zt::tools
