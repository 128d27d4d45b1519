#pragma once
// A small XML document of elements with attributes, child elements and text,
// over pugixml. The 2D library keeps its documents in it.
//
// Reading takes any text: a malformed document gives false and an error
// text. DOCTYPE declarations are kept as they are and never fetched or
// expanded, so a document cannot make the reader open another file. Writing
// puts an XML declaration first, with the encoding the document names
// ("utf-8" unless set otherwise), and indents elements by two blanks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "platform/shell/status.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace zt::platform {

namespace detail {
class XmlStream;
struct XmlAttributeIndex;
}

// A handle to an element of a document; valid while the document lives and
// the element is in it. A null handle answers empty and ignores writes.
class XmlElement {
 public:
  XmlElement() = default;

  bool isNull() const { return node_ == nullptr && stream_ == nullptr; }
  explicit operator bool() const { return !isNull(); }

  std::string name() const;
  // The name without a copy; valid until the element is renamed.
  std::string_view nameView() const;
  // Whether the element is named `name` (zero-terminated), in one pass over
  // the two names; a null element is named nothing.
  bool nameIs(const char* name) const;
  void setName(std::string_view name);

  // The attribute's text, nothing when the element has no such attribute.
  std::optional<std::string> attribute(std::string_view name) const;
  // The same without a copy: the attribute's zero-terminated text, valid
  // until the attribute changes; nullptr when there is none.
  const char* attributeText(std::string_view name) const;
  bool hasAttribute(std::string_view name) const;
  // Adds the attribute or replaces its text.
  void setAttribute(std::string_view name, std::string_view value);
  void removeAttribute(std::string_view name);
  // Attribute names in document order.
  std::vector<std::string> attributeNames() const;
  // The attributes one by one in document order, without copies: a null
  // attribute ends them.
  class Attribute {
   public:
    explicit operator bool() const { return attr_ != nullptr; }
    const char* name() const;
    const char* value() const;
    Attribute next() const;

   private:
    friend class XmlElement;
    explicit Attribute(void* attr) : attr_(attr) {}
    void* attr_ = nullptr;  // pugi's internal attribute
  };
  Attribute firstAttribute() const;

  // Appends a child element named `name` and gives it.
  XmlElement appendChild(std::string_view name);
  // The first child element named exactly `name`, null when none.
  XmlElement child(std::string_view name) const;
  // Child elements in document order; text, comments and other nodes are
  // skipped.
  XmlElement firstChildElement() const;
  XmlElement nextSiblingElement() const;
  std::vector<XmlElement> childElements() const;
  // The element that holds this one, null for the root.
  XmlElement parentElement() const;

  // The text directly inside the element (its first text or CDATA child).
  std::string text() const;
  void setText(std::string_view text);

  friend bool operator==(const XmlElement& a, const XmlElement& b);

 private:
  friend class XmlDocument;
  friend class XmlAttributeTable;
  XmlElement(void* node, detail::XmlAttributeIndex* index) : node_(node), index_(index) {}
  XmlElement(detail::XmlStream* stream, std::uint32_t id) : stream_(stream), id_(id) {}
  // The element in the tree; an element being written out turns its
  // document into a tree first.
  pugi::xml_node node() const;
  // setAttribute() on the tree, where a document being written out cannot
  // take it: apart, so that writing out stays a short call.
  void setAttributeInTree(std::string_view name, std::string_view value);

  void* node_ = nullptr;  // pugi's internal node
  // The attributes of the document as loaded, which a change of an
  // attribute makes stale.
  detail::XmlAttributeIndex* index_ = nullptr;
  // An element of a document being written out: its number there.
  detail::XmlStream* stream_ = nullptr;
  std::uint32_t id_ = 0;
};

// The attributes of one element read once, for many look-ups by name;
// quickest when the names are asked in the order of the document. Valid
// while the element's attributes stay as they are. An element with more
// attributes than a table holds gives an incomplete table, which finds
// nothing: ask the element instead.
class XmlAttributeTable {
 public:
  explicit XmlAttributeTable(const XmlElement& element);
  XmlAttributeTable(const XmlAttributeTable&) = delete;
  XmlAttributeTable& operator=(const XmlAttributeTable&) = delete;

  bool complete() const { return complete_; }
  std::size_t size() const { return count_; }
  std::string_view name(std::size_t i) const { return {items_[i].name, items_[i].size}; }
  const char* value(std::size_t i) const { return items_[i].value; }
  // The text of the attribute named `name`, nullptr when there is none.
  const char* find(std::string_view name) const;
  // The same for the name `prefix` + `suffix`, without joining them.
  const char* find(std::string_view prefix, std::string_view suffix) const;
  // find(prefix, suffixes[i]) into texts[i] for each of the n suffixes;
  // quickest when the names stand one after the other, as a compound value
  // is written.
  void findEach(std::string_view prefix, const std::string_view* suffixes, std::size_t n, const char** texts) const;

  // An attribute: its zero-terminated name, the name's length and its text.
  struct Entry {
    const char* name;
    std::size_t size;
    const char* value;
  };
  // The bit a name of `size` characters sets in a mask of name sizes.
  static std::uint64_t sizeBit(std::size_t size) { return std::uint64_t{1} << (size & 63); }

 private:
  // Whether some attribute may have a name of `size` characters: a name
  // that is not there is mostly told by its size alone.
  bool mayHoldSize(std::size_t size) const { return (sizes_ & sizeBit(size)) != 0; }

  static constexpr std::size_t kCapacity = 32;
  Entry entries_[kCapacity];
  // The attributes: entries_, or those the document read when it loaded.
  const Entry* items_ = entries_;
  std::size_t count_ = 0;
  std::uint64_t sizes_ = 0;  // the sizeBit of every name
  mutable std::size_t next_ = 0;  // where the next look-up starts
  bool complete_ = true;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replaces the document with the file's (encoding from its byte-order mark
  // or declaration, UTF-8 otherwise). False, with an empty document, when
  // the file cannot be read or is no well-formed document with one root.
  [[nodiscard]] bool loadFile(const std::string& path);
  [[nodiscard]] bool loadText(std::string_view text);
  // What went wrong in the last load, empty after a good one.
  const std::string& errorText() const { return error_; }

  // The whole document as UTF-8 text, declaration first.
  std::string text() const;
  // Writes text() over the file through a temporary file and a rename.
  Status saveFile(const std::string& path) const;

  // The root element, null for an empty document.
  XmlElement root() const;
  // The root element named `name`: the present one renamed, or a new one.
  XmlElement setRoot(std::string_view name);
  // Empties the document and gives it a new root element named `name`.
  // What is then added to the elements is written out to text at once
  // rather than kept as a tree, which saves a large document made once
  // several times faster: new attributes and text of the newest element,
  // new children of an element still open. The document answers the same
  // as one built by setRoot(): reading an element, or any other change,
  // first turns the text into a tree, and text() gives the same bytes.
  XmlElement startWriting(std::string_view name);
  void clear();

  // The encoding the declaration names when writing.
  const std::string& encoding() const { return encoding_; }
  void setEncoding(std::string_view encoding) { encoding_ = std::string(encoding); }

 private:
  bool finishLoad(bool parsed, const char* description);
  // Empties the tree and forgets its attributes.
  void resetTree();
  // Turns a document being written out into a tree.
  void toTree() const;

  std::unique_ptr<pugi::xml_document> doc_;
  // Set from startWriting() until the document is emptied or loaded.
  std::unique_ptr<detail::XmlStream> stream_;
  // The attributes of every element, read once when a text is loaded.
  std::unique_ptr<detail::XmlAttributeIndex> index_;
  std::string encoding_ = "utf-8";
  std::string error_;
};

}  // namespace zt::platform
