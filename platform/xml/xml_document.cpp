#include "platform/xml/xml_document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/shell/file_replacement.h"
#include "platform/xml/xml_stream.h"

namespace zt::platform {

namespace {

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration;

// A name as pugixml takes it, zero-terminated; short ones stay on the stack.
class Key {
 public:
  explicit Key(std::string_view name) {
    if (name.size() < sizeof small_) {
      std::memcpy(small_, name.data(), name.size());
      small_[name.size()] = '\0';
      text_ = small_;
    } else {
      large_.assign(name);
      text_ = large_.c_str();
    }
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  const char* c_str() const { return text_; }

 private:
  char small_[96];
  std::string large_;
  const char* text_;
};

Key key(std::string_view name) { return Key(name); }

}  // namespace

namespace detail {

// The attributes of every element of a loaded document in document order,
// written in the one pass that checks them, so that a table of an element's
// attributes points into the index rather than walking the tree again. They
// are kept in blocks of a fixed size, each element's together: the index
// grows without moving what it holds.
struct XmlAttributeIndex {
  using Entry = XmlAttributeTable::Entry;
  struct Element {
    const void* node;
    const Entry* first;
    std::size_t count;
  };
  static constexpr std::size_t kBlockSize = 4096;

  std::vector<Element> elements;
  std::vector<std::unique_ptr<Entry[]>> blocks;
  // The attributes of the element being read, [start, end), and the end of
  // the last block.
  Entry* start = nullptr;
  Entry* end = nullptr;
  Entry* blockEnd = nullptr;
  // False once an attribute was changed.
  bool valid = false;
  // Where the next element asked for is looked for first: elements are
  // mostly read in document order.
  std::size_t next = 0;

  void clear() {
    elements.clear();
    blocks.clear();
    start = end = blockEnd = nullptr;
    valid = false;
    next = 0;
  }
  // Appends an attribute of the element being read. A full block gives way
  // to a new one, and the element's attributes so far move there.
  void push(const Entry& entry) {
    if (end == blockEnd) {
      const auto n = static_cast<std::size_t>(end - start);
      const std::size_t size = std::max(2 * n, kBlockSize);
      blocks.push_back(std::make_unique_for_overwrite<Entry[]>(size));
      Entry* const block = blocks.back().get();
      if (n) std::copy_n(start, n, block);
      start = block;
      end = block + n;
      blockEnd = block + size;
    }
    *end++ = entry;
  }
  // The attributes pushed since the last call are those of `node`.
  void finishElement(const void* node) {
    elements.push_back({node, start, static_cast<std::size_t>(end - start)});
    start = end;
  }
  // The element's attributes, nullptr when the index does not know it.
  const Element* find(const void* node) {
    if (!valid) return nullptr;
    // A few elements may have been skipped since the last one.
    constexpr std::size_t kLookAhead = 64;
    for (std::size_t i = next; i < elements.size() && i < next + kLookAhead; ++i) {
      if (elements[i].node == node) {
        next = i + 1;
        return &elements[i];
      }
    }
    return nullptr;
  }
};

}  // namespace detail

pugi::xml_node XmlElement::node() const {
  if (stream_) return pugi::xml_node(stream_->node(id_));
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node_));
}

bool operator==(const XmlElement& a, const XmlElement& b) {
  if (a.stream_ && a.stream_ == b.stream_) return a.id_ == b.id_;
  if (!a.stream_ && !b.stream_) return a.node_ == b.node_;
  return a.node() == b.node();
}

std::string XmlElement::name() const { return node().name(); }

std::string_view XmlElement::nameView() const {
  const pugi::xml_node n = node();
  return n ? std::string_view(n.name()) : std::string_view();
}

bool XmlElement::nameIs(const char* name) const {
  const pugi::xml_node n = node();
  return n && std::strcmp(n.name(), name) == 0;
}

void XmlElement::setName(std::string_view name) {
  if (stream_ && stream_->setName(id_, name)) return;
  if (nameView() != name) {
    if (pugi::xml_node n = node()) n.set_name(key(name).c_str());
  }
}

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
  if (const char* text = attributeText(name)) return std::string(text);
  return std::nullopt;
}

const char* XmlElement::attributeText(std::string_view name) const {
  const pugi::xml_node n = node();
  if (!n) return nullptr;
  const pugi::xml_attribute a = n.attribute(key(name).c_str());
  return a ? a.value() : nullptr;
}

bool XmlElement::hasAttribute(std::string_view name) const { return attributeText(name) != nullptr; }

void XmlElement::setAttribute(std::string_view name, std::string_view value) {
  if (stream_ && stream_->setAttribute(id_, name, value)) return;
  setAttributeInTree(name, value);
}

void XmlElement::setAttributeInTree(std::string_view name, std::string_view value) {
  pugi::xml_node n = node();
  if (!n) return;
  if (index_) index_->valid = false;
  const Key k(name);
  pugi::xml_attribute a = n.attribute(k.c_str());
  if (!a) a = n.append_attribute(k.c_str());
  a.set_value(value.data(), value.size());
}

void XmlElement::removeAttribute(std::string_view name) {
  if (index_) index_->valid = false;
  if (pugi::xml_node n = node()) n.remove_attribute(key(name).c_str());
}

std::vector<std::string> XmlElement::attributeNames() const {
  std::vector<std::string> names;
  for (const pugi::xml_attribute& a : node().attributes()) names.emplace_back(a.name());
  return names;
}

XmlElement::Attribute XmlElement::firstAttribute() const { return Attribute(node().first_attribute().internal_object()); }

const char* XmlElement::Attribute::name() const {
  return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(attr_)).name();
}

const char* XmlElement::Attribute::value() const {
  return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(attr_)).value();
}

XmlElement::Attribute XmlElement::Attribute::next() const {
  return Attribute(pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(attr_)).next_attribute().internal_object());
}

XmlElement XmlElement::appendChild(std::string_view name) {
  if (stream_) {
    std::uint32_t child = 0;
    if (stream_->appendChild(id_, name, child)) return XmlElement(stream_, child);
  }
  pugi::xml_node n = node();
  if (!n) return {};
  return XmlElement(n.append_child(key(name).c_str()).internal_object(), index_);
}

XmlElement XmlElement::child(std::string_view name) const {
  const pugi::xml_node n = node();
  if (!n) return {};
  return XmlElement(n.child(key(name).c_str()).internal_object(), index_);
}

XmlElement XmlElement::firstChildElement() const {
  for (pugi::xml_node c = node().first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return XmlElement(c.internal_object(), index_);
  return {};
}

XmlElement XmlElement::nextSiblingElement() const {
  const pugi::xml_node n = node();
  if (!n) return {};
  for (pugi::xml_node c = n.next_sibling(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return XmlElement(c.internal_object(), index_);
  return {};
}

std::vector<XmlElement> XmlElement::childElements() const {
  std::vector<XmlElement> out;
  for (XmlElement c = firstChildElement(); c; c = c.nextSiblingElement()) out.push_back(c);
  return out;
}

XmlElement XmlElement::parentElement() const {
  const pugi::xml_node n = node();
  if (!n) return {};
  const pugi::xml_node p = n.parent();
  return p && p.type() == pugi::node_element ? XmlElement(p.internal_object(), index_) : XmlElement();
}

std::string XmlElement::text() const { return node().text().get(); }

void XmlElement::setText(std::string_view text) {
  if (stream_ && stream_->setText(id_, text)) return;
  if (pugi::xml_node n = node()) n.text().set(std::string(text).c_str());
}

XmlAttributeTable::XmlAttributeTable(const XmlElement& element) {
  if (element.index_ && element.node_) {
    if (const auto* indexed = element.index_->find(element.node_)) {
      if (indexed->count > kCapacity) {
        complete_ = false;
        return;
      }
      count_ = indexed->count;
      items_ = indexed->first;
      // The mask is made here rather than kept in the index, which stays
      // the smaller for it.
      for (std::size_t i = 0; i < count_; ++i) sizes_ |= sizeBit(items_[i].size);
      return;
    }
  }
  for (pugi::xml_attribute a = element.node().first_attribute(); a; a = a.next_attribute()) {
    if (count_ == kCapacity) {
      count_ = 0;
      sizes_ = 0;
      complete_ = false;
      return;
    }
    const char* name = a.name();
    const std::size_t size = std::strlen(name);
    entries_[count_++] = Entry{name, size, a.value()};
    sizes_ |= sizeBit(size);
  }
}

namespace {

template <class Word>
inline Word wordAt(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether the n bytes at a and b are the same, compared a machine word at a
// time: the last word of a name overlaps the one before it rather than
// being read byte by byte, and nothing past the n bytes is read.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (wordAt<std::uint64_t>(a + i) != wordAt<std::uint64_t>(b + i)) return false;
    return wordAt<std::uint64_t>(a + n - 8) == wordAt<std::uint64_t>(b + n - 8);
  }
  if (n >= 4) return wordAt<std::uint32_t>(a) == wordAt<std::uint32_t>(b) &&
                     wordAt<std::uint32_t>(a + n - 4) == wordAt<std::uint32_t>(b + n - 4);
  if (n >= 2) return wordAt<std::uint16_t>(a) == wordAt<std::uint16_t>(b) &&
                     wordAt<std::uint16_t>(a + n - 2) == wordAt<std::uint16_t>(b + n - 2);
  return n == 0 || *a == *b;
}

// Whether the entry is named `prefix` + `suffix`.
inline bool namedAs(const XmlAttributeTable::Entry& e, std::string_view prefix, std::string_view suffix) {
  return e.size == prefix.size() + suffix.size() && sameBytes(e.name + prefix.size(), suffix.data(), suffix.size()) &&
         sameBytes(e.name, prefix.data(), prefix.size());
}

}  // namespace

const char* XmlAttributeTable::find(std::string_view prefix, std::string_view suffix) const {
  const std::size_t size = prefix.size() + suffix.size();
  if (!mayHoldSize(size)) return nullptr;
  std::size_t i = next_;
  for (std::size_t left = count_; left > 0; --left) {
    if (i >= count_) i = 0;
    const Entry& e = items_[i++];
    if (namedAs(e, prefix, suffix)) {
      next_ = i;
      return e.value;
    }
  }
  return nullptr;
}

void XmlAttributeTable::findEach(std::string_view prefix, const std::string_view* suffixes, std::size_t n,
                                 const char** texts) const {
  for (std::size_t k = 0; k < n; ++k) {
    const std::string_view suffix = suffixes[k];
    // The entry where the last look-up ended first, as find() takes it.
    if (next_ < count_) {
      if (const Entry& e = items_[next_]; namedAs(e, prefix, suffix)) {
        ++next_;
        texts[k] = e.value;
        continue;
      }
    }
    texts[k] = find(prefix, suffix);
  }
}

const char* XmlAttributeTable::find(std::string_view name) const {
  if (!mayHoldSize(name.size())) return nullptr;
  // From the one after the last found, round to it.
  std::size_t i = next_;
  for (std::size_t left = count_; left > 0; --left) {
    if (i >= count_) i = 0;
    const Entry& e = items_[i++];
    if (e.size == name.size() && sameBytes(e.name, name.data(), name.size())) {
      next_ = i;
      return e.value;
    }
  }
  return nullptr;
}

XmlDocument::XmlDocument()
    : doc_(std::make_unique<pugi::xml_document>()), index_(std::make_unique<detail::XmlAttributeIndex>()) {}

XmlDocument::~XmlDocument() = default;

namespace {

// Whether any name among many attributes is given twice: an open-addressing
// table of the names' positions (and a part of their hash), at least twice
// their number in size, so the check stays linear in their number however
// many an element has.
bool repeatsAmongMany(const XmlAttributeTable::Entry* first, const XmlAttributeTable::Entry* last) {
  const auto count = static_cast<std::size_t>(last - first);
  if (count >= UINT32_MAX) return false;  // more than a text of our sizes can hold
  const std::size_t size = std::bit_ceil(2 * count);
  const std::size_t mask = size - 1;
  const int shift = 64 - std::countr_zero(size);  // the product's top bits pick the slot
  struct Slot {
    std::uint32_t tag;       // the hash's low half
    std::uint32_t position;  // of the entry, from 1; 0: free
  };
  std::vector<Slot> slots(size, Slot{0, 0});
  for (const XmlAttributeTable::Entry* e = first; e != last; ++e) {
    // FNV-1a over the name.
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::size_t k = 0; k < e->size; ++k) h = (h ^ static_cast<unsigned char>(e->name[k])) * 0x100000001b3u;
    const auto tag = static_cast<std::uint32_t>(h);
    for (std::size_t at = static_cast<std::size_t>((h * 0x9E3779B97F4A7C15u) >> shift);; at = (at + 1) & mask) {
      Slot& slot = slots[at];
      if (slot.position == 0) {
        slot = Slot{tag, static_cast<std::uint32_t>(e - first) + 1};
        break;
      }
      const XmlAttributeTable::Entry& seen = first[slot.position - 1];
      if (slot.tag == tag && seen.size == e->size && sameBytes(seen.name, e->name, e->size)) return true;
    }
  }
  return false;
}

// Appends the element's attributes to `index` and tells whether it names one
// twice. Names are compared by a cheap key of their text, and a name is
// compared with the earlier ones only when a bit picked by its key was taken
// before: most elements are checked with one test of a bit for each
// attribute. An element of more attributes than the bits serve is checked
// through a table of its names.
bool repeatsAttribute(const pugi::xml_node& n, detail::XmlAttributeIndex& index) {
  constexpr std::size_t kHashed = 32;
  std::uint64_t hashes[kHashed];
  std::uint64_t taken = 0;
  std::size_t count = 0;
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute(), ++count) {
    const char* name = a.name();
    const std::size_t length = std::strlen(name);
    index.push(XmlAttributeTable::Entry{name, length, a.value()});
    if (count >= kHashed) continue;
    // The length, the first character and the last two, where names of a
    // kind differ most ("Location.X1", "Location.Y1").
    std::uint64_t h = length;
    if (length >= 2)
      h ^= std::uint64_t{wordAt<std::uint16_t>(name + length - 2)} << 32 ^
           std::uint64_t{static_cast<unsigned char>(name[0])} << 48;
    else if (length == 1)
      h ^= std::uint64_t{static_cast<unsigned char>(name[0])} << 48;
    const std::uint64_t bit = std::uint64_t{1} << ((h * 0x9E3779B97F4A7C15u) >> 58);
    if (taken & bit) {
      for (std::size_t i = 0; i < count; ++i)
        if (hashes[i] == h && index.start[i].size == length && sameBytes(index.start[i].name, name, length))
          return true;
    }
    taken |= bit;
    hashes[count] = h;
  }
  if (count > kHashed) return repeatsAmongMany(index.start, index.end);
  return false;
}

// What makes a parsed text no document: not exactly one top-level element,
// or an element naming an attribute twice. nullptr when it is one; the
// attributes of every element are then in `index`.
const char* notADocument(const pugi::xml_document& doc, detail::XmlAttributeIndex& index) {
  int roots = 0;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) ++roots;
  if (roots == 0) return "no root element";
  if (roots > 1) return "more than one root element";
  // Every element, without recursion.
  pugi::xml_node n = doc.document_element();
  while (n) {
    if (n.type() == pugi::node_element) {
      if (repeatsAttribute(n, index)) return "attribute given twice";
      index.finishElement(n.internal_object());
    }
    // Each step asks the tree once.
    if (const pugi::xml_node child = n.first_child()) {
      n = child;
      continue;
    }
    pugi::xml_node next = n.next_sibling();
    while (!next) {
      n = n.parent();
      if (!n || n == doc) return nullptr;
      next = n.next_sibling();
    }
    n = next;
  }
  return nullptr;
}

}  // namespace

bool XmlDocument::finishLoad(bool parsed, const char* description) {
  index_->clear();
  if (parsed) {
    if (const char* fault = notADocument(*doc_, *index_)) {
      parsed = false;
      description = fault;
    }
  }
  if (!parsed) {
    resetTree();
    error_ = description;
    return false;
  }
  index_->valid = true;
  error_.clear();
  return true;
}

bool XmlDocument::loadFile(const std::string& path) {
  stream_.reset();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    resetTree();
    error_ = "cannot open " + path;
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) {
    resetTree();
    error_ = "cannot read " + path;
    return false;
  }
  const std::string data = bytes.str();
  const pugi::xml_parse_result result = doc_->load_buffer(data.data(), data.size(), kParseOptions, pugi::encoding_auto);
  return finishLoad(static_cast<bool>(result), result.description());
}

bool XmlDocument::loadText(std::string_view text) {
  stream_.reset();
  const pugi::xml_parse_result result = doc_->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  return finishLoad(static_cast<bool>(result), result.description());
}

std::string XmlDocument::text() const {
  if (stream_ && stream_->writing()) {
    std::string text = "<?xml version=\"1.0\" encoding=\"";
    detail::appendEscapedAttribute(text, encoding_.c_str());  // cut at a zero, as the tree does
    text += "\"?>\n";
    stream_->appendText(text);
    return text;
  }
  // The declaration is written by us, so a loaded one is not repeated.
  pugi::xml_node declaration = doc_->first_child();
  while (declaration && declaration.type() != pugi::node_declaration) declaration = declaration.next_sibling();
  if (!declaration) {
    declaration = doc_->prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
  }
  if (!declaration.attribute("version")) declaration.prepend_attribute("version") = "1.0";
  pugi::xml_attribute enc = declaration.attribute("encoding");
  if (!enc) enc = declaration.append_attribute("encoding");
  enc.set_value(encoding_.c_str());

  // pugixml hands its output over in small pieces: they go into blocks of
  // growing size, so no byte is moved while writing, and then into one string
  // of the exact size.
  struct BlockWriter : pugi::xml_writer {
    std::vector<std::string> blocks;
    std::size_t total = 0;
    void write(const void* data, std::size_t size) override {
      if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < size) {
        std::string block;
        block.reserve(std::max({size, std::size_t{16} << 10, total}));
        blocks.push_back(std::move(block));
      }
      blocks.back().append(static_cast<const char*>(data), size);
      total += size;
    }
  } out;
  doc_->save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  if (out.blocks.size() == 1) return std::move(out.blocks.front());
  std::string text;
  text.reserve(out.total);
  for (const std::string& block : out.blocks) text += block;
  return text;
}

Status XmlDocument::saveFile(const std::string& path) const { return replaceFileContents(path, text()); }

XmlElement XmlDocument::root() const {
  if (stream_ && stream_->writing()) return XmlElement(stream_.get(), 0);
  return XmlElement(doc_->document_element().internal_object(), index_.get());
}

void XmlDocument::toTree() const {
  if (stream_) stream_->toTree();
}

XmlElement XmlDocument::setRoot(std::string_view name) {
  toTree();
  pugi::xml_node rootNode = doc_->document_element();
  if (!rootNode) rootNode = doc_->append_child(pugi::node_element);
  rootNode.set_name(key(name).c_str());
  return XmlElement(rootNode.internal_object(), index_.get());
}

XmlElement XmlDocument::startWriting(std::string_view name) {
  resetTree();
  stream_.reset();
  if (!detail::XmlStream::writableName(name)) return setRoot(name);
  stream_ = std::make_unique<detail::XmlStream>(*doc_, name);
  return XmlElement(stream_.get(), 0);
}

void XmlDocument::clear() {
  stream_.reset();
  resetTree();
}

void XmlDocument::resetTree() {
  // The index names nodes the tree may give out again.
  index_->clear();
  doc_->reset();
}

}  // namespace zt::platform
