/*
 * Turns description text into numbered lines of words and groups those lines into items, checking
 * values as they are asked for. Text read from a file goes through splitDescription(), and
 * cutDescription() then takes over the resulting lines and lets its items point into them. Each
 * line keeps its file and number, so a check made long after parsing can still name the place
 * through fail(). The word readers use words_.at(), which throws std::out_of_range and not a
 * DescriptionError for a missing word, so expectWords() has to come first.
 */
#include "description_lines.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace zt::tools {

namespace {

// A carriage return counts as a blank, so a file with Windows line ends splits into the same words
// as one without them.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(std::string_view text) {
  // Text of blanks alone lets begin run up to end, and the result is empty.
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A bound of a range as a reader writes it: whole numbers without a point.
std::string shown(double value) {
  // The limit of 1e15 keeps the cast within the range of long long; 512.0 becomes "512", while 0.5
  // goes through the stream.
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

std::string describeError(const std::string& file, int line, const std::string& what) {
  return file + ":" + std::to_string(line) + ": " + what;
}

// The base class gets the full "file:line: what" text, while the file and line are also kept apart
// for callers that need them singly.
DescriptionError::DescriptionError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(describeError(file, line, what)), file_(file), line_(line) {}

DescriptionLine::DescriptionLine(std::string file, int line, std::string key, std::vector<std::string> words,
                                 std::string rest)
    : file_(std::move(file)), line_(line), key_(std::move(key)), words_(std::move(words)), rest_(std::move(rest)) {}

void DescriptionLine::fail(const std::string& what) const { throw DescriptionError(file_, line_, what); }

// The count leaves out the key. An m of std::size_t(-1) means no upper bound and reads "or more"
// in the message; with n = 2 and m = 4 it reads "2 to 4".
void DescriptionLine::expectWords(std::size_t n, std::size_t m) const {
  const std::size_t count = words_.size();
  if (count >= n && count <= m) return;
  std::string wanted = std::to_string(n);
  if (m != n) wanted += m == std::size_t(-1) ? " or more" : " to " + std::to_string(m);
  fail(quoted(key_) + " takes " + wanted + " values, not " + std::to_string(count));
}

// The whole text must be a number: "1.5x" stops at the x and is refused. On a refusal value may
// already have been overwritten, here with 1.5.
bool parseNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  std::string_view digits = text;
  // std::from_chars does not accept a leading plus sign, so it is taken off first.
  if (digits.front() == '+') digits.remove_prefix(1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // std::from_chars also reads "inf" and "nan"; isfinite() turns them away, so range checks never
  // meet a NaN.
  return error == std::errc() && end == digits.data() + digits.size() && std::isfinite(value);
}

// Needs "#" and exactly six hex digits: "#2ea9d1" gives 0xFF2EA9D1. A stray character ends the
// parse before the seventh place and fails the comparison of end. value is set only on success.
bool parseColour(std::string_view text, Rgb& value) {
  if (text.size() != 7 || text.front() != '#') return false;
  std::uint32_t rgb = 0;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
  if (error != std::errc() || end != text.data() + 7) return false;
  value = 0xFF000000u | rgb;
  return true;
}

// Both bounds are allowed values. The message quotes the word as written, not the parsed number.
double DescriptionLine::number(std::size_t i, double min, double max) const {
  double value = 0;
  if (!parseNumber(words_.at(i), value)) fail(quoted(words_[i]) + " is not a number");
  if (value < min || value > max) fail(quoted(words_[i]) + " is outside " + shown(min) + " .. " + shown(max));
  return value;
}

int DescriptionLine::integer(std::size_t i, int min, int max) const {
  const double value = number(i, min, max);
  if (value != std::floor(value)) fail(quoted(words_[i]) + " is not a whole number");
  // The range check in number() has already run with int bounds, so the value fits and the cast
  // loses nothing.
  return int(value);
}

Rgb DescriptionLine::colour(std::size_t i) const {
  Rgb value = 0;
  if (!parseColour(words_.at(i), value)) fail(quoted(words_[i]) + " is not a colour #rrggbb");
  return value;
}

// The comparison is exact, including upper and lower case. The index follows the order of names,
// so reordering a caller's list changes what its indices mean.
std::size_t DescriptionLine::choice(std::size_t i, std::span<const std::string_view> names) const {
  const std::string& word = words_.at(i);
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (names[k] == word) return k;
  }
  std::string list;
  for (const std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  fail(quoted(word) + " is none of " + list);
}

std::string DescriptionLine::medium(std::size_t i, const MediumCheck& exists) const {
  std::string path = words_.at(i);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  // The length test refuses a lone "\". The search for "\.." refuses any part that begins with two
  // dots, so a path cannot climb out of the program folder.
  if (path.size() < 2 || path.front() != '\\' || path.find("\\..") != std::string::npos) {
    fail(quoted(words_[i]) + " is no file of the program folder (a path beginning with \"\\\")");
  }
  // An empty check function skips the test for existence, leaving only the form of the path
  // checked.
  if (exists && !exists(path)) fail("no medium " + path + " in the program folder");
  return path;
}

// Works on the raw rest of the line, not on the words, so a name may hold blanks without quotes,
// and quotes round it are refused.
std::string DescriptionLine::name(bool allowEmpty) const {
  if (rest_.empty()) {
    if (allowEmpty) return rest_;
    fail(quoted(key_) + " needs a name");
  }
  for (const char c : rest_) {
    // The cast matters for UTF-8: where char is signed, the bytes of a Cyrillic letter are
    // negative and would otherwise count as control characters.
    if (c == '/' || c == '\\' || c == ';' || c == '"' || c == '[' || c == ']' || c == '#' ||
        static_cast<unsigned char>(c) < 0x20) {
      fail("the name " + quoted(rest_) +
           " may not hold a separator, a quote, \";\", \"#\", a bracket or a control character");
    }
  }
  if (rest_ == "." || rest_ == ".." || rest_.front() == '.') fail("the name " + quoted(rest_) + " begins with a dot");
  return rest_;
}

std::vector<DescriptionLine> splitDescription(std::string_view text, const std::string& file) {
  std::vector<DescriptionLine> lines;
  int number = 0;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    // Counted before blank and comment lines are skipped, so numbers in errors match those of an
    // editor.
    ++number;
    begin = end + 1;
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    // "#" opens a comment only at the start of a line; further on it belongs to a word, as in a
    // colour.
    if (at == line.size() || line[at] == '#') continue;

    std::vector<std::string> words;
    std::size_t keyEnd = line.size();
    while (at < line.size()) {
      std::string word;
      // A quote counts only where a word begins. The quotes are dropped, and "" gives an empty
      // word that still counts.
      if (line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) throw DescriptionError(file, number, "a quote is not closed");
        word = std::string(line.substr(at + 1, close - at - 1));
        at = close + 1;
      } else {
        const std::size_t wordBegin = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        word = std::string(line.substr(wordBegin, at - wordBegin));
      }
      // Marks where the key ends, so that rest() can be cut from the untouched line with its
      // quotes and inner blanks.
      if (words.empty()) keyEnd = at;
      words.push_back(std::move(word));
      while (at < line.size() && isBlank(line[at])) ++at;
    }
    std::string key = std::move(words.front());
    words.erase(words.begin());
    lines.emplace_back(file, number, std::move(key), std::move(words), trimmed(line.substr(keyEnd)));
    if (end == text.size()) break;
  }
  return lines;
}

std::vector<DescriptionLine> readDescriptionFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DescriptionError(path, 0, "the description cannot be read");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw DescriptionError(path, 0, "the description cannot be read");
  return splitDescription(text, path);
}

DescribedFolder cutDescription(std::vector<DescriptionLine> lines, const std::string& file, std::string_view itemKey) {
  // The items hold pointers into described.lines, so the vector must not grow or be reordered once
  // they are made. Moving the result keeps them valid; the items of a copy would still point into
  // the original's lines.
  DescribedFolder described;
  described.file = file;
  described.lines = std::move(lines);
  if (described.lines.empty() || described.lines.front().key() != "folder") {
    throw DescriptionError(file, described.lines.empty() ? 1 : described.lines.front().number(),
                           "a description begins with \"folder <folder of the program tree>\"");
  }
  const DescriptionLine& folderLine = described.lines.front();
  std::string folder = folderLine.rest();
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  const auto badPart = [&] {
    std::size_t begin = 0;
    // The comparison with <= lets the loop see an empty last part, so "Clipart/" is refused just
    // like "/Clipart" and "a//b".
    while (begin <= folder.size()) {
      std::size_t end = folder.find('/', begin);
      if (end == std::string::npos) end = folder.size();
      const std::string part = folder.substr(begin, end - begin);
      if (part.empty() || part == "." || part == "..") return true;
      begin = end + 1;
    }
    return false;
  };
  if (folder.empty() || badPart())
    folderLine.fail("\"" + folderLine.rest() + "\" is no folder inside the program tree");
  described.folder = folder;
  described.folderLine = folderLine.number();

  std::set<std::string> names;
  for (std::size_t i = 1; i < described.lines.size(); ++i) {
    const DescriptionLine& line = described.lines[i];
    if (line.key() == "folder") line.fail("a description has one \"folder\" line, at its top");
    if (line.key() == itemKey) {
      // An empty name is allowed here, but it goes into the set like any other, so a second
      // unnamed item is an error.
      const std::string name = line.name(true);
      if (!names.insert(name).second) line.fail("a second item named \"" + name + "\"");
      described.items.push_back(DescriptionItem{&line, {}});
    } else if (described.items.empty()) {
      line.fail("\"" + line.key() + "\" before the first \"" + std::string(itemKey) + "\"");
    } else {
      described.items.back().properties.push_back(&line);
    }
  }
  if (described.items.empty()) throw DescriptionError(file, folderLine.number(), "the description lists nothing");
  return described;
}

}  // namespace zt::tools
