#include "platform/settings/ini_document.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace zt::platform {
namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void appendEscaped(std::string& out, char c) {
  switch (c) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\0': out += "\\0"; break;
    default: out += c; break;
  }
}

// Undoes the escaping of a name or value; an unknown escape stands for itself.
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const char e = text[i + 1];
    switch (e) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case '=': case '[': case ';': case '#': out += e; break;
      default: out += c; out += e; break;
    }
    ++i;
  }
  return out;
}

// The number of lines from `pos` up to the next section line or the end:
// room enough for the values of the section that starts there.
std::size_t linesOfSection(std::string_view text, std::size_t pos) {
  std::size_t lines = 0;
  while (pos < text.size() && text[pos] != '[') {
    ++lines;
    const std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) break;
    pos = eol + 1;
  }
  return lines;
}

// The position of the first "=" that is not escaped, or npos.
std::size_t separatorOf(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string escapeIniName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  if (!name.empty() && (name[0] == '[' || name[0] == ';' || name[0] == '#')) out += '\\';
  for (char c : name) {
    if (c == '=') {
      out += "\\=";
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

std::string escapeIniValue(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  for (char c : value) appendEscaped(out, c);
  return out;
}

bool IniDocument::sameName(std::string_view a, std::string_view b) { return sameIniName(a, b); }

std::optional<std::string> IniDocument::normaliseKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    const std::string_view part = key.substr(start, end - start);
    for (char c : part) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return std::nullopt;
      if (c == 0x7f) return std::nullopt;
    }
    if (!part.empty()) {
      if (!out.empty()) out += '\\';
      out += part;
    }
    start = end + 1;
  }
  return out;
}

bool sameIniName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

std::uint32_t iniNameHash(std::string_view name) {
  // FNV-1a over the folded bytes.
  std::uint64_t h = 14695981039346656037ull;
  for (char c : name) {
    h ^= static_cast<unsigned char>(foldAscii(c));
    h *= 1099511628211ull;
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t IniNameIndex::sizeFor(std::size_t count) {
  std::size_t size = 16;
  while (size < count * 2) size *= 2;
  return size;
}

std::uint64_t IniNameIndex::keyOf(std::uint32_t hash, std::size_t place) {
  if (place >= 0xFFFFFFFFu) throw std::length_error("too many names in one list");
  return std::uint64_t(hash) << 32 | std::uint64_t(place + 1);
}

void IniNameIndex::put(std::uint32_t hash, std::size_t place) {
  const std::uint64_t key = keyOf(hash, place);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = key;
  ++count_;
}

void IniNameIndex::sortBySlot(std::vector<std::uint64_t>& keys) const {
  // A table this small stays in the caches however it is written.
  constexpr std::size_t kSortFrom = 4096;
  constexpr unsigned kDigitBits = 11;
  if (keys.size() < kSortFrom) return;
  const unsigned slotBits = unsigned(std::countr_zero(slots_.size()));
  std::vector<std::uint64_t> spare(keys.size());
  std::vector<std::size_t> next(std::size_t(1) << kDigitBits);
  for (unsigned shift = 0; shift < slotBits; shift += kDigitBits) {
    const std::size_t digits = std::size_t(1) << std::min(kDigitBits, slotBits - shift);
    const auto digitOf = [&](std::uint64_t key) { return std::size_t(key >> (32 + shift)) & (digits - 1); };
    std::fill(next.begin(), next.end(), 0);
    for (const std::uint64_t key : keys) ++next[digitOf(key)];
    std::size_t start = 0;
    for (std::size_t d = 0; d < digits; ++d) start += std::exchange(next[d], start);
    for (const std::uint64_t key : keys) spare[next[digitOf(key)]++] = key;
    keys.swap(spare);
  }
}

void IniNameIndex::resize(std::size_t size) {
  // The slots carry their hashes, so the names are not read again.
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(size, 0);
  count_ = 0;
  for (const std::uint64_t slot : old) {
    if (slot != 0) put(std::uint32_t(slot >> 32), std::size_t(slot & 0xFFFFFFFFu) - 1);
  }
}

void IniNameIndex::add(std::size_t place, std::string_view name) {
  if ((count_ + 1) * 2 > slots_.size()) resize(sizeFor(count_ + 1));
  put(iniNameHash(name), place);
}

void IniNameIndex::reserve(std::size_t more) {
  const std::size_t size = sizeFor(count_ + more);
  if (size > slots_.size()) resize(size);
}

const std::string* IniSection::find(std::string_view name) const {
  const auto place = index_.find(name, [this](std::size_t p) { return nameAt(p); });
  return place ? &values_[*place].value : nullptr;
}

void IniSection::set(std::string_view name, std::string_view value) {
  const auto names = [this](std::size_t p) { return nameAt(p); };
  if (const auto place = index_.find(name, names)) {
    values_[*place].value = std::string(value);
    return;
  }
  values_.push_back(IniValue{std::string(name), std::string(value)});
  try {
    index_.add(values_.size() - 1, values_.back().name);
  } catch (...) {
    values_.pop_back();
    throw;
  }
}

bool IniSection::erase(std::string_view name) {
  const auto names = [this](std::size_t p) { return nameAt(p); };
  const auto place = index_.find(name, names);
  if (!place) return false;
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(*place));
  index_.rebuild(values_.size(), names);
  return true;
}

void IniSection::setAll(std::vector<IniValue> lines) {
  const std::size_t first = values_.size();
  if (first == 0) {
    values_ = std::move(lines);
  } else {
    values_.reserve(first + lines.size());
    std::move(lines.begin(), lines.end(), std::back_inserter(values_));
  }
  const auto names = [this](std::size_t p) { return nameAt(p); };
  std::vector<bool> repeats;  // of the lines, by their place less `first`
  try {
    index_.addRange(first, values_.size(), names, [&](std::size_t earlier, std::size_t place) {
      values_[earlier].value = std::move(values_[place].value);
      if (repeats.empty()) repeats.resize(values_.size() - first);
      repeats[place - first] = true;
    });
  } catch (...) {
    values_.resize(first);
    index_.rebuild(first, names);
    throw;
  }
  if (repeats.empty()) return;
  std::size_t kept = first;
  for (std::size_t place = first; place < values_.size(); ++place) {
    if (repeats[place - first]) continue;
    if (kept != place) values_[kept] = std::move(values_[place]);
    ++kept;
  }
  values_.resize(kept);
  index_.rebuild(values_.size(), names);
}

const IniSection* IniDocument::find(std::string_view normalisedKey) const {
  const auto place = index_.find(normalisedKey, [this](std::size_t p) { return keyAt(p); });
  return place ? &sections_[*place] : nullptr;
}

IniSection* IniDocument::find(std::string_view normalisedKey) {
  return const_cast<IniSection*>(static_cast<const IniDocument*>(this)->find(normalisedKey));
}

IniSection& IniDocument::section(std::string_view normalisedKey) {
  if (IniSection* s = find(normalisedKey)) return *s;
  sections_.emplace_back(std::string(normalisedKey));
  try {
    index_.add(sections_.size() - 1, sections_.back().key);
  } catch (...) {
    sections_.pop_back();
    throw;
  }
  return sections_.back();
}

bool IniDocument::keyExists(std::string_view normalisedKey) const {
  if (normalisedKey.empty()) return true;  // the root always exists
  for (const IniSection& s : sections_) {
    if (s.key.size() < normalisedKey.size()) continue;
    if (!sameName(std::string_view(s.key).substr(0, normalisedKey.size()), normalisedKey)) continue;
    if (s.key.size() == normalisedKey.size() || s.key[normalisedKey.size()] == '\\') return true;
  }
  return false;
}

IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  IniSection* current = nullptr;
  // The value lines read since the section line, given to the section at
  // once: indexing them together is what keeps a large file's reading
  // linear in practice.
  std::vector<IniValue> lines;
  const auto giveLines = [&] {
    if (current != nullptr && !lines.empty()) current->setAll(std::exchange(lines, {}));
    lines.clear();
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;

    if (line[0] == '[') {
      const std::size_t close = line.rfind(']');
      giveLines();
      current = nullptr;
      if (close == std::string_view::npos || close == 0) continue;
      const auto key = normaliseKey(line.substr(1, close - 1));
      if (key) {
        current = &doc.section(*key);
        lines.reserve(linesOfSection(text, pos));
      }
      continue;
    }
    if (current == nullptr) continue;
    const std::size_t sep = separatorOf(line);
    if (sep == std::string_view::npos) continue;
    // A later line of the same name wins; the first one keeps its place.
    lines.push_back(IniValue{unescape(line.substr(0, sep)), unescape(line.substr(sep + 1))});
  }
  giveLines();
  return doc;
}

std::string IniDocument::serialise() const {
  std::string out;
  bool first = true;
  for (const IniSection& s : sections_) {
    if (!first) out += '\n';
    first = false;
    out += '[';
    out += s.key;
    out += "]\n";
    for (const IniValue& v : s.values()) {
      out += escapeIniName(v.name);
      out += '=';
      out += escapeIniValue(v.value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace zt::platform
