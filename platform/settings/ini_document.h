#pragma once
// The text form of the settings file.
//
//   [Software\Orvane Software\Zentavo]
//   LastBackupFile=/home/someone/backup.zent
//   ShowHowToStart=1
//
// A section line starts with "[" in its first column and holds a key path up
// to its last "]": the key's parts joined by "\", without a leading or a
// final "\". A value line is "name=value"; the name ends at the first "=" that
// is not escaped and the value runs to the end of the line (spaces are kept
// on both sides). Key parts and value names are matched ignoring ASCII letter
// case, as the registry did for the program's own names; the spelling first
// written is kept.
//
// Escaping, so that any name and any value round-trip through one line:
//   "\\" a backslash, "\n" a line feed, "\r" a carriage return, "\0" a NUL;
//   in names also "\=" an equals sign, and a name that starts with "[", ";"
//   or "#" has that first character escaped ("\[", "\;", "\#").
// On reading, a backslash before any other character (or at the end of the
// line) stands for itself, so hand-written Windows paths survive.
//
// Reading never fails: lines before the first section, comment lines (";" or
// "#"), lines without "=" and sections whose key is not valid are skipped.
// Writing keeps the order of sections and values and drops comments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::platform {

struct IniValue {
  std::string name;
  std::string value;
};

struct IniSection {
  std::string key;  // normalised key path
  std::vector<IniValue> values;

  const std::string* find(std::string_view name) const;
  // Sets a value, keeping its place when it exists.
  void set(std::string_view name, std::string_view value);
  // True when the value existed.
  bool erase(std::string_view name);
};

class IniDocument {
 public:
  static IniDocument parse(std::string_view text);
  std::string serialise() const;

  // A key path with its parts joined by "\" and no leading or final "\";
  // empty parts ("a\\b") collapse. The root is the empty key. Nothing when the
  // key holds a line break, a NUL or another control character but the tab
  // (a section line could not hold it).
  static std::optional<std::string> normaliseKey(std::string_view key);
  // Equal keys and names: ASCII letters compare ignoring case.
  static bool sameName(std::string_view a, std::string_view b);

  const std::vector<IniSection>& sections() const { return sections_; }
  const IniSection* find(std::string_view normalisedKey) const;
  IniSection* find(std::string_view normalisedKey);
  // The section of a key, added at the end when missing.
  IniSection& section(std::string_view normalisedKey);
  // Whether the key has a section of its own or a section below it.
  bool keyExists(std::string_view normalisedKey) const;

 private:
  std::vector<IniSection> sections_;
};

// The escaping described above (exposed for tests).
std::string escapeIniName(std::string_view name);
std::string escapeIniValue(std::string_view value);

}  // namespace zt::platform
