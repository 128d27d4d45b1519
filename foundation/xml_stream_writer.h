#pragma once
// A document of the dialect (xml_dialect.h) written out as UTF-16LE text
// while it is made, in exactly the bytes TRevazeXML::AsString followed by
// utf8ToUtf16LE give for the same tree, without the tree.
//
// Elements that get children are handed out as TElementDocXML handles
// holding their name and text but never children. An element stays open
// while steps go to it or to its descendants and is closed (its end tag
// written) as soon as a step goes to one of its ancestors. Its start tag and
// text are written when its first child is added, or when it closes: a text
// set on the handle before then is written as it is. A value (AddValue) is
// written at once and gets no handle.
//
// A step the stream cannot write as the tree would is refused: a child of
// an element already closed or of a handle the writer did not give, a
// second root, a name or text changed after it was written, a child added
// to a handle directly. After a refusal the text is no longer the
// document's: the owner writes the document again as a tree. Handles stay
// valid (and are never reused) until the writer is destroyed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/xml_dialect.h"

namespace zt {

class TXMLStreamWriter {
 public:
  // HeadBytes free bytes are kept ahead of the text (for the owner's own
  // count); Finish leaves at least kTailBytes free bytes behind it.
  static constexpr std::size_t kTailBytes = 16;
  explicit TXMLStreamWriter(std::size_t HeadBytes = 0);
  ~TXMLStreamWriter();
  TXMLStreamWriter(const TXMLStreamWriter&) = delete;
  TXMLStreamWriter& operator=(const TXMLStreamWriter&) = delete;

  // The declaration and the root element, whose handle is returned.
  TElementDocXML* Start(const std::string& RootName);
  // Appends an empty child of Parent and returns its handle (a handle that
  // is written nowhere once the stream has refused a step).
  TElementDocXML* AddElement(TElementDocXML* Parent, const std::string& Name);
  // Appends a child of Parent holding Text.
  void AddValue(TElementDocXML* Parent, std::string_view Name, std::string_view Text);

  // Closes every open element; false when a step was refused. Nothing can
  // be added afterwards (a step is refused).
  bool Finish();
  bool Refused() const { return refused_; }

  // The head bytes, then the text; TextUnits() UTF-16 code units long.
  std::uint8_t* Buffer() { return out_.get(); }
  std::size_t TextUnits() const { return (size_ - head_) / 2; }
  std::size_t Size() const { return size_; }

 private:
  struct Open {
    TElementDocXML* handle;
    std::string name;  // as written in its start tag (or to be written)
    std::string text;  // as written, once started
    bool started;      // its start tag and text are written
  };

  std::uint8_t* room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) grow(bytes);
    return out_.get() + size_;
  }
  void grow(std::size_t bytes);
  void putAscii(std::string_view s);
  void putEscaped(std::string_view s);
  void startTag(Open& e);
  void closeTop();
  // Closes the elements above Parent and writes its start tag; false (and
  // refused) when Parent is not open.
  bool openFor(const TElementDocXML* Parent);
  TElementDocXML* newHandle(const std::string& Name);

  struct FreeBytes {
    void operator()(std::uint8_t* p) const;
  };
  // From malloc: a large text grows without a copy.
  std::unique_ptr<std::uint8_t, FreeBytes> out_;
  std::size_t head_ = 0, size_ = 0, capacity_ = 0;
  std::vector<Open> open_;
  // Handles in chunks, so that none moves while the document is written.
  std::vector<std::unique_ptr<TElementDocXML[]>> handles_;
  std::size_t handlesInLastChunk_ = 0;
  bool started_ = false;
  bool finished_ = false;
  bool refused_ = false;
};

}  // namespace zt
