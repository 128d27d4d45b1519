#pragma once
// The line format every description of the ready-made content is written
// in. A description file is read line by line: blank lines and lines whose
// first non-blank character is "#" are skipped; every other line is a key
// and its words, separated by blanks, where a word in double quotes may hold
// blanks. Indentation only helps the eye. A file begins with
//   folder <folder of the program tree>
// and then lists items, each beginning with its item key and its name (the
// rest of the line), followed by the lines of the item's properties.
//
// Every fault of a description stops the build: a DescriptionError carries
// the file and line and says what is wrong, e.g.
//   data/clipart/001.Arrows.txt:12: unknown key "colr"
//   data/pictures/Textures.txt:4: "1.5x" is not a number

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zt::tools {

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(const std::string& file, int line, const std::string& what);
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// Whether a medium of the program tree exists, given as its stored form: a
// tail of the program folder beginning with "\" ("\Textures\wood.jpg").
using MediumCheck = std::function<bool(const std::string& storedPath)>;

// An opaque colour, 0xAARRGGBB.
using Rgb = std::uint32_t;

class DescriptionLine {
 public:
  DescriptionLine(std::string file, int line, std::string key, std::vector<std::string> words, std::string rest);

  const std::string& file() const { return file_; }
  int number() const { return line_; }
  const std::string& key() const { return key_; }
  // The words after the key.
  const std::vector<std::string>& words() const { return words_; }
  // The text after the key as it stands, without the blanks round it.
  const std::string& rest() const { return rest_; }

  // A DescriptionError at this line.
  [[noreturn]] void fail(const std::string& what) const;

  // Checks of the number of words: exactly n, or n to m.
  void expectWords(std::size_t n) const { expectWords(n, n); }
  void expectWords(std::size_t n, std::size_t m) const;
  // Word i (which must exist) as a number in min..max.
  double number(std::size_t i, double min, double max) const;
  // The same as a whole number.
  int integer(std::size_t i, int min, int max) const;
  // Word i as a colour "#rrggbb".
  Rgb colour(std::size_t i) const;
  // Word i as one of the names; its index.
  std::size_t choice(std::size_t i, std::span<const std::string_view> names) const;
  // Word i as a medium of the program tree: its stored form, "\" separators,
  // beginning with "\"; the check tells whether it exists.
  std::string medium(std::size_t i, const MediumCheck& exists) const;
  // The name after the key, which must not be empty unless allowed and may
  // not hold a separator, a quote, ";", "#", a bracket or a control
  // character (it names a file, and the build reads it too).
  std::string name(bool allowEmpty = false) const;

 private:
  std::string file_;
  int line_;
  std::string key_;
  std::vector<std::string> words_;
  std::string rest_;
};

// The meaningful lines of a description text (file names the source in
// errors); a quote that is not closed is an error.
std::vector<DescriptionLine> splitDescription(std::string_view text, const std::string& file);
// The same for a file, which must be readable UTF-8 text.
std::vector<DescriptionLine> readDescriptionFile(const std::string& path);

// A description file cut into its folder and its items: the folder line
// first, then each item line with the property lines that follow it.
struct DescriptionItem {
  const DescriptionLine* head = nullptr;  // the item key and name
  std::vector<const DescriptionLine*> properties;
};

struct DescribedFolder {
  std::vector<DescriptionLine> lines;  // owns every line
  std::string folder;                  // the folder of the tree, "/" separators
  int folderLine = 0;
  std::vector<DescriptionItem> items;
  std::string file;
};

// Cuts the lines: the first must be "folder <path>" (a relative path inside
// the tree, no "." or ".." parts); then every line whose key is itemKey
// starts an item. A property before the first item, two items of one name or
// a folder without items are errors.
DescribedFolder cutDescription(std::vector<DescriptionLine> lines, const std::string& file, std::string_view itemKey);

// A number, a colour and a choice read from a text outside a line (for
// tests and for words taken apart further).
bool parseNumber(std::string_view text, double& value);
bool parseColour(std::string_view text, Rgb& value);

// Text of the form "<file>:<line>: <what>".
std::string describeError(const std::string& file, int line, const std::string& what);

}  // namespace zt::tools
