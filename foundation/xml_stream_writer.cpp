/*
 * Writes a document into one growing byte buffer while a stack, open_, holds the path from the
 * root to the innermost open element. Start pushes the root; AddElement and AddValue first go
 * through openFor, which closes elements until the parent is on top and writes its start tag if
 * that is still pending. Finish closes the rest. Once refused_ is set it stays set, and later
 * additions write nothing.
 */
#include "foundation/xml_stream_writer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/utf16.h"

namespace zt {
namespace {

constexpr std::size_t kFirstCapacity = std::size_t(1) << 16;
constexpr std::size_t kHandlesPerChunk = 256;
// The most bytes one byte of a text can become: "<" as "&lt;".
constexpr std::size_t kMaxBytesPerByte = 8;

// The high byte is fixed at zero, so c must be ASCII.
std::uint8_t* putUnit(std::uint8_t* p, char c) {
  p[0] = static_cast<std::uint8_t>(c);
  p[1] = 0;
  return p + 2;
}

std::uint8_t* putUnits(std::uint8_t* p, std::string_view ascii) {
  for (const char c : ascii) p = putUnit(p, c);
  return p;
}

// The text with "<" and ">" escaped, as UTF-16LE units at p (room for
// kMaxBytesPerByte bytes for each byte of it); gives the end.
std::uint8_t* writeEscaped(std::uint8_t* p, std::string_view s) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (c == '<')
        p = putUnits(p, "&lt;");
      else if (c == '>')
        p = putUnits(p, "&gt;");
      else
        p = putUnit(p, c);
      ++i;
      continue;
    }
    // A run of non-ASCII bytes ends at an ASCII byte, which no ill-formed
    // sequence takes in: converting the run alone gives the units the whole
    // text would.
    std::size_t j = i + 1;
    while (j < n && static_cast<unsigned char>(s[j]) >= 0x80) ++j;
    // The call returns units, hence the doubling. It needs two bytes of room per input byte, well
    // within the eight reserved.
    p += 2 * utf8ToUtf16LE(s.substr(i, j - i), p);
    i = j;
  }
  return p;
}

}  // namespace

void TXMLStreamWriter::FreeBytes::operator()(std::uint8_t* p) const { std::free(p); }

TXMLStreamWriter::TXMLStreamWriter(std::size_t HeadBytes) : head_(HeadBytes), size_(HeadBytes) {
  capacity_ = HeadBytes + kFirstCapacity;
  out_.reset(static_cast<std::uint8_t*>(std::malloc(capacity_)));
  if (!out_) throw std::bad_alloc();
}

TXMLStreamWriter::~TXMLStreamWriter() = default;

// Doubles the capacity, or takes the exact need if that is more: with 65536 bytes, 60000 used and
// 100000 wanted, it becomes 160000. Pointers into the old buffer are invalid afterwards.
void TXMLStreamWriter::grow(std::size_t bytes) {
  std::size_t capacity = capacity_ * 2;
  if (capacity - size_ < bytes) capacity = size_ + bytes;
  auto* p = static_cast<std::uint8_t*>(std::realloc(out_.get(), capacity));
  if (p == nullptr) throw std::bad_alloc();
  (void)out_.release();
  // realloc has already disposed of the old block, so out_ had to let go of it first; otherwise
  // reset would free it a second time.
  out_.reset(p);
  capacity_ = capacity;
}

void TXMLStreamWriter::putAscii(std::string_view s) {
  std::uint8_t* p = room(2 * s.size());
  size_ = static_cast<std::size_t>(putUnits(p, s) - out_.get());
}

void TXMLStreamWriter::putEscaped(std::string_view s) {
  std::uint8_t* p = room(kMaxBytesPerByte * s.size());
  size_ = static_cast<std::size_t>(writeEscaped(p, s) - out_.get());
}

void TXMLStreamWriter::startTag(Open& e) {
  // These copies let closeTop notice a handle changed after its start tag went out.
  e.name = e.handle->Name();
  e.text = e.handle->Text();
  e.started = true;
  putAscii("<");
  putEscaped(e.name);
  putAscii(">");
  putEscaped(e.text);
}

void TXMLStreamWriter::closeTop() {
  Open& e = open_.back();
  if (!e.started) startTag(e);
  // The end tag is still written from the saved name, so it matches the start tag even when the
  // step is refused.
  if (e.handle->Name() != e.name || e.handle->Text() != e.text || !e.handle->Elements().empty()) refused_ = true;
  putAscii("</");
  putEscaped(e.name);
  putAscii(">");
  open_.pop_back();
}

bool TXMLStreamWriter::openFor(const TElementDocXML* Parent) {
  if (refused_) return false;
  // Ends as Parent's index plus one, so with root, a and b open and root as Parent it is 1, and b
  // then a are closed.
  std::size_t at = open_.size();
  while (at > 0 && open_[at - 1].handle != Parent) --at;
  if (at == 0 || finished_) {
    refused_ = true;
    return false;
  }
  while (open_.size() > at) closeTop();
  if (!open_.back().started) startTag(open_.back());
  // closeTop may have refused while closing the elements above Parent.
  return !refused_;
}

TElementDocXML* TXMLStreamWriter::newHandle(const std::string& Name) {
  // A chunk is not resized once made; growing handles_ moves just the pointers to chunks, so
  // handles keep their address.
  if (handles_.empty() || handlesInLastChunk_ == kHandlesPerChunk) {
    handles_.push_back(std::make_unique<TElementDocXML[]>(kHandlesPerChunk));
    handlesInLastChunk_ = 0;
  }
  TElementDocXML* e = &handles_.back()[handlesInLastChunk_++];
  e->SetName(Name);
  return e;
}

TElementDocXML* TXMLStreamWriter::Start(const std::string& RootName) {
  TElementDocXML* root = newHandle(RootName);
  if (started_) {
    refused_ = true;
    return root;
  }
  started_ = true;
  putAscii(kXmlDeclaration);
  open_.push_back(Open{root, {}, {}, false});
  return root;
}

TElementDocXML* TXMLStreamWriter::AddElement(TElementDocXML* Parent, const std::string& Name) {
  // Made before the check, so that the caller gets a usable handle even when refused.
  TElementDocXML* e = newHandle(Name);
  if (openFor(Parent)) open_.push_back(Open{e, {}, {}, false});
  return e;
}

void TXMLStreamWriter::AddValue(TElementDocXML* Parent, std::string_view Name, std::string_view Text) {
  if (!openFor(Parent)) return;
  // Reserved in one go, since a later grow would invalidate p. The 10 bytes are the five units of
  // "<", ">", "</" and ">".
  std::uint8_t* p = room(kMaxBytesPerByte * (2 * Name.size() + Text.size()) + 10);
  p = putUnit(p, '<');
  p = writeEscaped(p, Name);
  p = putUnit(p, '>');
  p = writeEscaped(p, Text);
  p = putUnits(p, "</");
  p = writeEscaped(p, Name);
  p = putUnit(p, '>');
  size_ = static_cast<std::size_t>(p - out_.get());
}

bool TXMLStreamWriter::Finish() {
  if (!finished_) {
    while (!open_.empty()) closeTop();
    finished_ = true;
  }
  // This may move the buffer, so a pointer from Buffer() must be fetched after Finish.
  room(kTailBytes);
  return !refused_;
}

}  // namespace zt
