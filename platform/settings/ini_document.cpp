#include "platform/settings/ini_document.h"

#include <algorithm>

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

bool IniDocument::sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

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

const std::string* IniSection::find(std::string_view name) const {
  for (const IniValue& v : values) {
    if (IniDocument::sameName(v.name, name)) return &v.value;
  }
  return nullptr;
}

void IniSection::set(std::string_view name, std::string_view value) {
  for (IniValue& v : values) {
    if (IniDocument::sameName(v.name, name)) {
      v.value = std::string(value);
      return;
    }
  }
  values.push_back(IniValue{std::string(name), std::string(value)});
}

bool IniSection::erase(std::string_view name) {
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const IniValue& v) { return IniDocument::sameName(v.name, name); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

const IniSection* IniDocument::find(std::string_view normalisedKey) const {
  for (const IniSection& s : sections_) {
    if (sameName(s.key, normalisedKey)) return &s;
  }
  return nullptr;
}

IniSection* IniDocument::find(std::string_view normalisedKey) {
  return const_cast<IniSection*>(static_cast<const IniDocument*>(this)->find(normalisedKey));
}

IniSection& IniDocument::section(std::string_view normalisedKey) {
  if (IniSection* s = find(normalisedKey)) return *s;
  sections_.push_back(IniSection{std::string(normalisedKey), {}});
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
      current = nullptr;
      if (close == std::string_view::npos || close == 0) continue;
      const auto key = normaliseKey(line.substr(1, close - 1));
      if (key) current = &doc.section(*key);
      continue;
    }
    if (current == nullptr) continue;
    const std::size_t sep = separatorOf(line);
    if (sep == std::string_view::npos) continue;
    // A later line of the same name wins; the first one keeps its place.
    current->set(unescape(line.substr(0, sep)), unescape(line.substr(sep + 1)));
  }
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
    for (const IniValue& v : s.values) {
      out += escapeIniName(v.name);
      out += '=';
      out += escapeIniValue(v.value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace zt::platform
