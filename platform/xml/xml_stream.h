#pragma once
// The text of a document written out while it is made, element by element,
// in the bytes the tree writer gives for the same document: a declaration
// of our own, elements indented by two blanks, an empty element as
// `<Name a="1" />`, an element holding only text on one line.
//
// Only steps that keep those bytes and read back into the same tree are
// written out: attributes and text of the newest element while it has no
// children, children of any element still open. Every other step is
// refused (false), and the owner then turns the text into a tree and goes
// on there; toTree() does that and keeps the elements findable by the
// numbers they were given.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace zt::platform::detail {

class XmlStream {
 public:
  // A document whose root element is named `rootName` (element 0), to be
  // turned into a tree in `doc` when asked.
  XmlStream(pugi::xml_document& doc, std::string_view rootName);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // Whether `name` can be written out as an element or attribute name.
  static bool writableName(std::string_view name);

  // Whether the text is still being written out (toTree() not called).
  bool writing() const { return !tree_; }

  // Each gives false when the step cannot be written out.
  bool setName(std::uint32_t id, std::string_view name);
  bool setAttribute(std::uint32_t id, std::string_view name, std::string_view value);
  bool appendChild(std::uint32_t id, std::string_view name, std::uint32_t& child);
  bool setText(std::uint32_t id, std::string_view text);

  // Appends the text so far, every open element closed, without a
  // declaration.
  void appendText(std::string& out) const;

  // Parses the text into the document (replacing what it held) and ends
  // writing.
  void toTree();
  // The tree's element numbered `id`, after toTree().
  pugi::xml_node_struct* node(std::uint32_t id) {
    toTree();
    return id < nodes_.size() ? nodes_[id] : nullptr;
  }

 private:
  struct Open {
    std::uint32_t id;
    std::uint32_t nameAt, nameSize;  // where its name is in out_
    bool hasChildren;                // its start tag is finished
    bool hasText;                    // text_ is its text
  };
  // Where an attribute of the newest start tag sits in out_.
  struct Attr {
    std::uint32_t key;  // a hash of the name
    std::uint32_t nameAt, nameSize, valueAt, valueSize;
  };
  // A cheap key of a name that is not empty, for telling names apart.
  static std::uint32_t nameKey(std::string_view name);
  // A name of 4 to 16 characters by the words that hold it: its first and
  // its last 8 characters (4 for a name shorter than 8), which between them
  // cover it.
  struct KnownName {
    std::uint64_t head = 0, tail = 0;
    std::size_t size = 0;
    static KnownName of(std::string_view name);
    bool operator==(const KnownName&) const = default;
  };
  static constexpr std::size_t kKnownMin = 4, kKnownMax = 16;
  // The slot of known_ (and the bit of keysTaken_) of a name's key.
  static std::size_t slotOf(std::uint32_t key) {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15u) >> 58);
  }
  // writableName(), answered at once for a name found writable before; the
  // name is not empty and `slot` is that of its key.
  bool knownWritable(std::string_view name, std::size_t slot);
  // Gives attribute i of the newest start tag the text `value`.
  bool replaceAttribute(std::size_t i, std::string_view value);

  // The text written so far: out_[0, size_), room behind it.
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return out_ + size_;
  }
  void grow(std::size_t n);
  void put(std::string_view s) {
    char* p = room(s.size());
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    size_ += s.size();
  }
  void putIndent(std::size_t depth);
  void openElement(std::string_view name);
  void closeNewest();
  // Closes `e`, at `depth`, into `out`; its name is read from `from`.
  void closing(std::string& out, const Open& e, std::size_t depth) const;
  std::string_view nameOf(const Open& e) const { return {out_ + e.nameAt, e.nameSize}; }

  pugi::xml_document& doc_;
  char* out_ = nullptr;  // from malloc: a large one grows without a copy
  std::size_t size_ = 0, capacity_ = 0;
  std::vector<Open> open_;
  std::vector<Attr> attrs_;  // the first attrCount_ are the tag's
  std::size_t attrCount_ = 0;
  std::uint64_t keysTaken_ = 0;  // a bit for the key of each of them
  // Names written out before, by the bit of their key: a document
  // gives the same few names over and over, and one found here needs no
  // second look at each of its characters.
  KnownName known_[64];
  std::string text_;  // the newest element's text
  std::uint32_t count_ = 0;
  bool tree_ = false;
  std::vector<pugi::xml_node_struct*> nodes_;
};

// The escaped forms the tree writer uses, written to `out` (room for 6
// characters for each one of the text); give the end.
inline constexpr std::size_t kEscapedGrowth = 6;
char* writeEscapedAttribute(char* out, std::string_view value);
char* writeEscapedText(char* out, std::string_view text);
void appendEscapedAttribute(std::string& out, std::string_view value);

}  // namespace zt::platform::detail
