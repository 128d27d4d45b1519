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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::platform {

struct IniValue {
  std::string name;
  std::string value;
};

// Equal keys and names: ASCII letters compare ignoring case.
bool sameIniName(std::string_view a, std::string_view b);
// A hash equal for names sameIniName takes as equal.
std::uint32_t iniNameHash(std::string_view name);

// The places of the names of a list, found ignoring ASCII letter case. It
// holds only places with their names' hashes (open addressing), so growing
// and most probes never touch the names; nameAt(place) gives the list's name
// at a place.
class IniNameIndex {
 public:
  template <typename NameAt>
  std::optional<std::size_t> find(std::string_view name, const NameAt& nameAt) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t hash = iniNameHash(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = slots_[i];
      if (slot == 0) return std::nullopt;
      const std::size_t place = std::size_t(slot & 0xFFFFFFFFu) - 1;
      if (std::uint32_t(slot >> 32) == hash && sameIniName(nameAt(place), name)) return place;
    }
  }

  // Adds a place whose name is not in the index yet.
  void add(std::size_t place, std::string_view name);
  // Makes room for `more` further places without growing again.
  void reserve(std::size_t more);

  // Adds places first .. end - 1 at once. A place whose name is indexed
  // already, at an earlier place, stays out and is reported as
  // repeated(earlier, place); repeats of one name come in the order of their
  // places. A long range is put in the order of its slots, so that building
  // the index of a large list writes its slots in sequence instead of
  // missing the processor's caches on every name.
  template <typename NameAt, typename Repeated>
  void addRange(std::size_t first, std::size_t end, const NameAt& nameAt, const Repeated& repeated) {
    if (end <= first) return;
    reserve(end - first);
    std::vector<std::uint64_t> keys;
    keys.reserve(end - first);
    for (std::size_t place = first; place < end; ++place) keys.push_back(keyOf(iniNameHash(nameAt(place)), place));
    sortBySlot(keys);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t key : keys) {
      const std::uint32_t hash = std::uint32_t(key >> 32);
      const std::size_t place = std::size_t(key & 0xFFFFFFFFu) - 1;
      for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0) {
          slots_[i] = key;
          ++count_;
          break;
        }
        const std::size_t earlier = std::size_t(slot & 0xFFFFFFFFu) - 1;
        if (std::uint32_t(slot >> 32) == hash && sameIniName(nameAt(earlier), nameAt(place))) {
          repeated(earlier, place);
          break;
        }
      }
    }
  }

  // Indexes places 0 .. count - 1 anew; their names differ.
  template <typename NameAt>
  void rebuild(std::size_t count, const NameAt& nameAt) {
    slots_.assign(sizeFor(count), 0);
    count_ = 0;
    addRange(0, count, nameAt, [](std::size_t, std::size_t) {});
  }

 private:
  static std::size_t sizeFor(std::size_t count);
  // A slot's content: the hash above the place + 1 (0 stays free).
  static std::uint64_t keyOf(std::uint32_t hash, std::size_t place);
  // Orders slot contents by the slot their hash starts at (a stable radix
  // sort, so that contents of one hash keep the order of their places).
  void sortBySlot(std::vector<std::uint64_t>& keys) const;
  void resize(std::size_t size);
  void put(std::uint32_t hash, std::size_t place);

  std::vector<std::uint64_t> slots_;  // hash << 32 | place + 1; 0 is free
  std::size_t count_ = 0;
};

// One section: its values in the file's order, found by name through an
// index (ASCII letters folded), so that reading a section of n values takes
// time linear in n.
class IniSection {
 public:
  IniSection() = default;
  explicit IniSection(std::string normalisedKey) : key(std::move(normalisedKey)) {}

  std::string key;  // normalised key path

  const std::vector<IniValue>& values() const { return values_; }
  const std::string* find(std::string_view name) const;
  // Sets a value, keeping its place when it exists.
  void set(std::string_view name, std::string_view value);
  // True when the value existed.
  bool erase(std::string_view name);
  // Appends the values of a file's lines, as set() one after the other
  // would: a name met before keeps its first place and takes the last value.
  void setAll(std::vector<IniValue> lines);

 private:
  std::string_view nameAt(std::size_t place) const { return values_[place].name; }

  std::vector<IniValue> values_;
  IniNameIndex index_;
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
  std::string_view keyAt(std::size_t place) const { return sections_[place].key; }

  std::vector<IniSection> sections_;
  IniNameIndex index_;
};

// The escaping described above (exposed for tests).
std::string escapeIniName(std::string_view name);
std::string escapeIniValue(std::string_view value);

}  // namespace zt::platform
