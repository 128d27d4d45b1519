#pragma once
// The program's own small XML dialect: elements with a name, one text and
// ordered children. No attributes, no namespaces, no comments, no
// empty-element tags; only "<" and ">" are escaped (as "&lt;" and "&gt;").
// Documents are written without line breaks or indentation.
//
// The reader never rejects a text: it builds whatever tree the token rules
// give (an attribute becomes part of an element's name, a stray closing tag a
// child whose name starts with "/", and so on). Stored documents depend on
// these exact rules, so they are kept as they are.
//
// Text is UTF-8; every test the reader makes is on ASCII characters.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

// The declaration a document's text starts with.
inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// One token: the inside of "<...>" (IsTag) or the text between two tags.
struct TTagRecord {
  bool IsTag = false;
  std::string Text;
};
using TTagList = std::vector<TTagRecord>;

// Splits a text into tokens (the list grows as needed). Outside a tag,
// "<![CDATA[" (any letter case) up to the next "]]>" is taken as plain text;
// a marker without "]]>" loses its first two characters and the rest is read
// as text. Text after the last tag and a tag never closed by ">" make no
// token.
TTagList ParseTags(std::string_view XMLText);

// Offers one token: a token that is empty once blanks and control
// characters are trimmed from both ends is dropped, as is one starting with
// "?xml" (the declaration). Otherwise "&lt;" becomes "<", then "&gt;"
// becomes ">", and the untrimmed text is appended.
void AddTagToken(TTagList& Tags, std::string_view Token, bool IsTag);

class TElementDocXML;
// The children of an element, owned by it, in document order.
using TBlockDocXML = std::vector<std::unique_ptr<TElementDocXML>>;
// Elements handed out without ownership.
using TElementList = std::vector<TElementDocXML*>;

class TElementDocXML {
 public:
  explicit TElementDocXML(std::string Name = {});
  ~TElementDocXML();
  TElementDocXML(const TElementDocXML&) = delete;
  TElementDocXML& operator=(const TElementDocXML&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(std::string Name) { FName = std::move(Name); }
  const std::string& Text() const { return FText; }
  void SetText(std::string Text) { FText = std::move(Text); }
  const TBlockDocXML& Elements() const { return FElements; }

  // Appends a new child (empty text, no children) and returns it.
  TElementDocXML* AddElement(const std::string& ElementName);
  TElementDocXML* AddElement(std::string&& ElementName);

  // Frees the child at Index with its subtree; later children move one place
  // forward. False when Index is out of range.
  bool Delete(std::ptrdiff_t Index);

  // Every direct child whose name equals ElementName exactly (letter case
  // counts), in document order.
  TElementList ElementsByName(std::string_view ElementName) const;

  // The first child, nullptr when there is none.
  TElementDocXML* FirstElement() const;

  // Frees every child and its subtree (without recursion, so a very deep
  // tree cannot exhaust the stack).
  void Clear();

 private:
  std::string FText;
  std::string FName;
  TBlockDocXML FElements;
};

// Builds the tree from Tags[First] on into Doc (the document node): a token
// equal to "/" + the open element's name closes it, any other tag opens a
// new child, a text replaces the open element's text. Building ends when the
// document node's first child is closed or the tokens run out (elements
// still open stay as they are).
void BuildElementTree(const TTagList& Tags, std::size_t First, TElementDocXML& Doc);

// Called with each child of the root as soon as its closing tag is read.
// From then on the reader leaves that child's subtree as it is; the root's
// own list of children goes on growing until the reading is done.
using TRootChildRead = std::function<void(TElementDocXML&)>;

class TRevazeXML {
 public:
  TRevazeXML();
  ~TRevazeXML();
  TRevazeXML(const TRevazeXML&) = delete;
  TRevazeXML& operator=(const TRevazeXML&) = delete;

  // The document becomes empty.
  void Clear();

  // Clear, then one root of that name, which is returned.
  TElementDocXML* CreateRoot(const std::string& RootName);

  // The first child of the document node, nullptr when the document is empty.
  TElementDocXML* Root() const;

  // The document node itself (its one child is the root).
  TElementDocXML& Document() { return *FDoc; }

  // The text form: the declaration (kXmlDeclaration) followed directly by
  // the root element; empty when there is no root.
  std::string AsString() const;

  // Replaces the document by the tree read from the text. An empty text
  // clears the document, fires OnXMLError and gives false; a text holding no
  // tag gives an empty document and true. OnRootChild, when given, is
  // called on the reading thread with each child of the root once it is
  // complete; should the reading fail after one was handed on, the document
  // keeps what was read and the result is true.
  bool LoadFromString(std::string_view XMLText, const TRootChildRead& OnRootChild = {});

  // Writes the text form as UTF-8 with a byte-order mark, its lines joined
  // by CR LF with a final CR LF, through a temporary file in the same folder
  // renamed over FileName. False on any failure (the old file is kept).
  bool SaveAsFile(const std::string& FileName) const;

  // Reads a file (UTF-8, or UTF-16 little or big endian after its byte-order
  // mark; without a mark UTF-8) and calls LoadFromString. A missing or
  // unreadable file clears the document, fires OnXMLError and gives false.
  bool LoadFromFile(const std::string& FileName);

  // Called with the document when a text cannot be read.
  std::function<void(TRevazeXML&)> OnXMLError;

 private:
  void fail();

  std::unique_ptr<TElementDocXML> FDoc;
};

}  // namespace zt
