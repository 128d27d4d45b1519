#include "platform/xml/xml_stream.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

namespace zt::platform::detail {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration;

// What a character is to the writer.
enum CharKind : unsigned char {
  kNameChar = 1,       // may be in a name
  kNameStart = 2,      // may begin one
  kAttributePlain = 4, // stands as it is in an attribute value
  kTextPlain = 8,      // stands as it is in text
};

constexpr std::array<unsigned char, 256> makeKinds() {
  std::array<unsigned char, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    unsigned char k = 0;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    const bool digit = (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (letter) k |= kNameChar | kNameStart;
    if (digit) k |= kNameChar;
    if (c >= 0x20 && c != '&' && c != '<' && c != '"') k |= kAttributePlain;
    if ((c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != '&' && c != '<' && c != '>') k |= kTextPlain;
    kinds[static_cast<std::size_t>(c)] = k;
  }
  return kinds;
}

constexpr std::array<unsigned char, 256> kKinds = makeKinds();

unsigned char kindOf(char c) { return kKinds[static_cast<unsigned char>(c)]; }

char* putLiteral(char* out, std::string_view s) {
  std::memcpy(out, s.data(), s.size());
  return out + s.size();
}

// The text with every character outside `plain` replaced by its reference,
// spelt as the tree writer spells it ("&#NN;" for a control character);
// nullptr at a zero, which the tree cuts the text at.
char* writeEscaped(char* out, std::string_view text, unsigned char plain) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const char* run = p;
    while (p != end && (kindOf(*p) & plain)) ++p;
    const auto n = static_cast<std::size_t>(p - run);
    if (n) std::memcpy(out, run, n);
    out += n;
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p++);
    switch (c) {
      case '&': out = putLiteral(out, "&amp;"); break;
      case '<': out = putLiteral(out, "&lt;"); break;
      case '>': out = putLiteral(out, "&gt;"); break;
      case '"': out = putLiteral(out, "&quot;"); break;
      case '\0': return nullptr;
      default: {
        const char ref[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
        out = putLiteral(out, std::string_view(ref, sizeof ref));
      }
    }
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether each of the eight characters in `word` stands as it is in an
// attribute value: none below 0x20, no '&', '<' or '"'. Each test finds
// whether some byte is zero (or below n) without a false answer.
// The tests are joined without branches.
inline bool plainInAttribute(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const auto below = [](std::uint64_t w, std::uint64_t n) { return (w - kOnes * n) & ~w; };
  const auto has = [&below](std::uint64_t w, unsigned char c) { return below(w ^ (kOnes * c), 1); };
  return ((below(word, 0x20) | has(word, '&') | has(word, '<') | has(word, '"')) & kHighs) == 0;
}

// Copies the n characters at `from` (n at most 16) to `to` in a few word
// moves, the last of which may overlap the one before it.
void copyShort(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Copies an attribute value of at least four characters to `to` when every
// one of them stands as it is, a word at a time, the last word overlapping
// the one before it; the end of the copy, or nullptr (and nothing written
// past `to` + n) when some character needs a reference.
char* copyPlainValue(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, from + i, 8);
      if (!plainInAttribute(word)) return nullptr;
      std::memcpy(to + i, &word, 8);
    }
    std::memcpy(&word, from + n - 8, 8);
    if (!plainInAttribute(word)) return nullptr;
    std::memcpy(to + n - 8, &word, 8);
    return to + n;
  }
  // Four to seven characters: the first four and the last four as one word.
  std::uint32_t low = 0, high = 0;
  std::memcpy(&low, from, 4);
  std::memcpy(&high, from + n - 4, 4);
  if (!plainInAttribute(std::uint64_t{high} << 32 | low)) return nullptr;
  std::memcpy(to, &low, 4);
  std::memcpy(to + n - 4, &high, 4);
  return to + n;
}

}  // namespace

char* writeEscapedAttribute(char* out, std::string_view value) { return writeEscaped(out, value, kAttributePlain); }

char* writeEscapedText(char* out, std::string_view text) { return writeEscaped(out, text, kTextPlain); }

void appendEscapedAttribute(std::string& out, std::string_view value) {
  const std::size_t at = out.size();
  out.resize(at + value.size() * kEscapedGrowth);
  char* end = writeEscapedAttribute(out.data() + at, value);
  out.resize(end ? static_cast<std::size_t>(end - out.data()) : at);
}

bool XmlStream::writableName(std::string_view name) {
  if (name.empty() || !(kindOf(name[0]) & kNameStart)) return false;
  unsigned char all = kNameChar;
  for (const char c : name) all &= kindOf(c);
  return all != 0;
}

std::uint32_t XmlStream::nameKey(std::string_view name) {
  // Names of one element differ most at their ends ("Location.X1",
  // "Location.Y1").
  const std::size_t n = name.size();
  const auto at = [&name](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])); };
  return static_cast<std::uint32_t>(n) ^ at(0) << 8 ^ at(n - 1) << 16 ^ at(n > 1 ? n - 2 : 0) << 24;
}

XmlStream::KnownName XmlStream::KnownName::of(std::string_view name) {
  KnownName k;
  const std::size_t n = name.size();
  k.size = n;
  if (n >= 8) {
    std::memcpy(&k.head, name.data(), 8);
    std::memcpy(&k.tail, name.data() + n - 8, 8);
  } else {
    std::uint32_t head = 0, tail = 0;
    std::memcpy(&head, name.data(), 4);
    std::memcpy(&tail, name.data() + n - 4, 4);
    k.head = head;
    k.tail = tail;
  }
  return k;
}

inline bool XmlStream::knownWritable(std::string_view name, std::size_t slot) {
  const std::size_t n = name.size();
  const bool knowable = n >= kKnownMin && n <= kKnownMax;
  const KnownName known = knowable ? KnownName::of(name) : KnownName{};
  if (knowable && known_[slot] == known) return true;
  if (!writableName(name)) return false;
  if (knowable) known_[slot] = known;
  return true;
}

XmlStream::XmlStream(pugi::xml_document& doc, std::string_view rootName) : doc_(doc) {
  open_.reserve(16);
  attrs_.resize(16);
  openElement(rootName);
}

XmlStream::~XmlStream() { std::free(out_); }

void XmlStream::grow(std::size_t n) {
  const std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{64} << 10});
  auto* bigger = static_cast<char*>(std::realloc(out_, capacity));
  if (!bigger) throw std::bad_alloc();
  out_ = bigger;
  capacity_ = capacity;
}

void XmlStream::putIndent(std::size_t depth) {
  if (depth == 0) return;
  char* p = room(2 * depth);
  std::memset(p, ' ', 2 * depth);
  size_ += 2 * depth;
}

void XmlStream::openElement(std::string_view name) {
  putIndent(open_.size());
  put("<");
  const auto at = static_cast<std::uint32_t>(size_);
  put(name);
  open_.push_back(Open{count_++, at, static_cast<std::uint32_t>(name.size()), false, false});
  attrCount_ = 0;
  keysTaken_ = 0;
}

void XmlStream::closeNewest() {
  const Open e = open_.back();
  open_.pop_back();
  if (e.hasChildren) {
    putIndent(open_.size());
    put("</");
  } else if (e.hasText) {
    char* p = room(1 + text_.size() * kEscapedGrowth);
    *p++ = '>';
    size_ = static_cast<std::size_t>(writeEscapedText(p, text_) - out_);
    text_.clear();
    put("</");
  } else {
    put(" />\n");
    return;
  }
  // Room first: the name is copied from the text itself.
  room(e.nameSize + 2);
  put(nameOf(e));
  put(">\n");
}

void XmlStream::closing(std::string& out, const Open& e, std::size_t depth) const {
  if (e.hasChildren) {
    out.append(2 * depth, ' ');
    out += "</";
  } else if (e.hasText) {
    out += '>';
    const std::size_t at = out.size();
    out.resize(at + text_.size() * kEscapedGrowth);
    out.resize(static_cast<std::size_t>(writeEscapedText(out.data() + at, text_) - out.data()));
    out += "</";
  } else {
    out += " />\n";
    return;
  }
  out += nameOf(e);
  out += ">\n";
}

bool XmlStream::setName(std::uint32_t id, std::string_view name) {
  if (tree_) return false;
  for (const Open& e : open_)
    if (e.id == id) return nameOf(e) == name;
  return false;
}

bool XmlStream::setAttribute(std::uint32_t id, std::string_view name, std::string_view value) {
  if (tree_ || open_.back().id != id || open_.back().hasChildren) return false;
  const std::size_t n = name.size();
  if (n == 0) return false;
  const std::uint32_t key = nameKey(name);
  const std::size_t slot = slotOf(key);
  if (!knownWritable(name, slot)) return false;
  // The attribute is written behind the text in one pass over its name and
  // value, checking the value on the way, and kept only when whole.
  char* const start = room(n + 4 + value.size() * kEscapedGrowth);
  char* p = start;
  *p++ = ' ';
  if (n <= 16)
    copyShort(p, name.data(), n);
  else
    std::memcpy(p, name.data(), n);
  p += n;
  // The names of the tag are looked through only when the bit of this key
  // was taken before.
  const std::uint64_t bit = std::uint64_t{1} << slot;
  if (keysTaken_ & bit) {
    for (std::size_t i = 0; i < attrCount_; ++i) {
      const Attr a = attrs_[i];
      if (a.key == key && a.nameSize == n && std::memcmp(out_ + a.nameAt, name.data(), n) == 0)
        return replaceAttribute(i, value);
    }
  }
  *p++ = '=';
  *p++ = '"';
  char* const valueStart = p;
  const char* v = value.data();
  const char* const valueEnd = v + value.size();
  // Most values need no reference and are copied a word at a time; the
  // others, and the shortest, character by character.
  if (char* end = value.size() >= 4 ? copyPlainValue(p, v, value.size()) : nullptr) {
    p = end;
    v = valueEnd;
  }
  for (; v != valueEnd; ++v) {
    const char c = *v;
    if (kindOf(c) & kAttributePlain) {
      *p++ = c;
      continue;
    }
    p = writeEscapedAttribute(p, std::string_view(&c, 1));
    if (!p) return false;  // a zero in it
  }
  *p = '"';
  Attr a;
  a.key = key;
  a.nameAt = static_cast<std::uint32_t>(size_ + 1);
  a.nameSize = static_cast<std::uint32_t>(n);
  a.valueAt = static_cast<std::uint32_t>(size_ + static_cast<std::size_t>(valueStart - start));
  a.valueSize = static_cast<std::uint32_t>(p - valueStart);
  size_ += static_cast<std::size_t>(p + 1 - start);
  if (attrCount_ == attrs_.size()) attrs_.resize(2 * attrCount_);
  attrs_[attrCount_++] = a;
  keysTaken_ |= bit;
  return true;
}

bool XmlStream::replaceAttribute(std::size_t i, std::string_view value) {
  // Given again: the new text in place of the old one, the rest of the
  // start tag moved behind it.
  const Attr a = attrs_[i];
  std::string escaped;
  appendEscapedAttribute(escaped, value);
  if (escaped.empty() && !value.empty()) return false;  // a zero in it
  std::string rest(out_ + a.valueAt + a.valueSize, size_ - (a.valueAt + a.valueSize));
  size_ = a.valueAt;
  put(escaped);
  put(rest);
  const auto grown = static_cast<std::int64_t>(escaped.size()) - static_cast<std::int64_t>(a.valueSize);
  attrs_[i].valueSize = static_cast<std::uint32_t>(escaped.size());
  for (std::size_t j = i + 1; j < attrCount_; ++j) {
    attrs_[j].nameAt = static_cast<std::uint32_t>(attrs_[j].nameAt + grown);
    attrs_[j].valueAt = static_cast<std::uint32_t>(attrs_[j].valueAt + grown);
  }
  return true;
}

bool XmlStream::appendChild(std::uint32_t id, std::string_view name, std::uint32_t& child) {
  if (tree_ || name.empty() || !knownWritable(name, slotOf(nameKey(name)))) return false;
  std::size_t at = open_.size();
  while (at > 0 && open_[at - 1].id != id) --at;
  if (at == 0) return false;  // closed already
  if (open_[at - 1].hasText) return false;  // text and elements mixed
  while (open_.size() > at) closeNewest();
  if (!open_.back().hasChildren) {
    put(">\n");
    open_.back().hasChildren = true;
  }
  child = count_;
  openElement(name);
  return true;
}

bool XmlStream::setText(std::uint32_t id, std::string_view text) {
  if (tree_ || open_.back().id != id || open_.back().hasChildren) return false;
  // Text the reader would not give back as it is: none at all, only
  // blanks, a carriage return (read as a line feed) or a zero.
  bool blank = true;
  for (const char c : text) {
    if (c == '\r' || c == '\0') return false;
    if (!isBlank(c)) blank = false;
  }
  if (blank) return false;
  text_.assign(text);
  open_.back().hasText = true;
  return true;
}

void XmlStream::appendText(std::string& out) const {
  out.reserve(out.size() + size_ + 64 * open_.size() + text_.size() * kEscapedGrowth);
  out.append(out_, size_);
  for (std::size_t i = open_.size(); i-- > 0;) closing(out, open_[i], i);
}

void XmlStream::toTree() {
  if (tree_) return;
  std::string text;
  appendText(text);
  doc_.reset();
  if (!doc_.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8)) doc_.reset();
  // The elements in document order: the order they were made in.
  nodes_.reserve(count_);
  pugi::xml_node n = doc_.document_element();
  while (n) {
    if (n.type() == pugi::node_element) nodes_.push_back(n.internal_object());
    if (n.first_child()) {
      n = n.first_child();
    } else {
      while (n && !n.next_sibling()) n = n.parent();
      if (n) n = n.next_sibling();
    }
  }
  tree_ = true;
  std::free(out_);
  out_ = nullptr;
  size_ = capacity_ = 0;
  open_.clear();
  attrCount_ = 0;
  text_.clear();
}

}  // namespace zt::platform::detail
