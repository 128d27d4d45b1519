#include "foundation/xml_dialect.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>

#include "foundation/utf16.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/file_replacement.h"

namespace zt {
namespace {

// A document file larger than this is not read (1 GiB).
constexpr std::uint64_t kMaxXmlFileBytes = std::uint64_t(1) << 30;

bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool startsWithNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    char c = s[at + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[k]) return false;
  }
  return true;
}

// Every occurrence of `from` replaced by `to`, scanning left to right
// without looking again at replaced text.
std::string replaceAll(std::string_view s, std::string_view from, char to) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

void appendEscaped(std::string& out, std::string_view s) {
  // Runs without "<" or ">" (most texts are one) go over at once.
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '<' && c != '>') continue;
    out.append(s, from, i - from);
    out += c == '<' ? "&lt;" : "&gt;";
    from = i + 1;
  }
  out.append(s, from, std::string_view::npos);
}

bool closes(const std::string& token, const std::string& name) {
  return token.size() == name.size() + 1 && token[0] == '/' && token.compare(1, std::string::npos, name) == 0;
}

}  // namespace

// --- tokens ---------------------------------------------------------------

namespace {

// The text a token is kept with, or false when the token is dropped (the
// rules of AddTagToken).
bool tokenText(std::string_view Token, std::string& Text) {
  std::size_t b = 0, e = Token.size();
  while (b < e && isTrimmed(Token[b])) ++b;
  while (e > b && isTrimmed(Token[e - 1])) --e;
  if (b == e) return false;
  if (Token.substr(0, 4) == "?xml") return false;
  // Most tokens hold no entity at all.
  Text = Token.find('&') == std::string_view::npos ? std::string(Token)
                                                    : replaceAll(replaceAll(Token, "&lt;", '<'), "&gt;", '>');
  return true;
}

// Splits a text into tokens as ParseTags describes, handing each to
// Offer(token, isTag) in order; stops early once Offer gives false. A text
// runs from one tag to the next, CDATA sections joined in, so most are one
// piece of the text and are handed over without a copy.
template <class Sink>
void scanTags(std::string_view XMLText, Sink&& Offer) {
  std::string joined;  // a text that a CDATA section broke into pieces
  bool joining = false;
  // Once a search for "]]>" has failed, no marker further on can find one
  // either: remember that, so that a text full of unterminated markers is
  // still read in one pass.
  bool noMoreCdataEnds = false;
  const std::size_t n = XMLText.size();
  std::size_t piece = 0;  // where the text's current piece starts
  std::size_t i = 0;
  while (i < n) {
    const std::size_t open = XMLText.find('<', i);
    if (open == std::string_view::npos) return;  // text after the last tag
    if (startsWithNoCase(XMLText, open, "<![CDATA[")) {
      joined.append(XMLText.substr(piece, open - piece));
      joining = true;
      const std::size_t end = noMoreCdataEnds ? std::string_view::npos : XMLText.find("]]>", open + 1);
      noMoreCdataEnds = end == std::string_view::npos;
      if (end != std::string_view::npos) {
        joined.append(XMLText.substr(open + 9, end - (open + 9)));
        i = end + 3;
      } else {
        i = open + 2;
      }
      piece = i;
      continue;
    }
    const std::string_view last = XMLText.substr(piece, open - piece);
    if (joining) {
      joined.append(last);
      if (!Offer(std::string_view(joined), false)) return;
      joined.clear();
      joining = false;
    } else if (!Offer(last, false)) {
      return;
    }
    const std::size_t close = XMLText.find('>', open + 1);
    if (close == std::string_view::npos) return;  // a tag never closed
    if (!Offer(XMLText.substr(open + 1, close - (open + 1)), true)) return;
    i = piece = close + 1;
  }
}

// Builds a tree token by token by the rules of BuildElementTree.
class TTreeBuilder {
 public:
  TTreeBuilder(TElementDocXML& Doc, const TRootChildRead* OnRootChild) : open_{&Doc}, onRootChild_(OnRootChild) {}

  // False once the tree is complete.
  bool Take(std::string Text, bool IsTag) {
    TElementDocXML* current = open_.back();
    if (closes(Text, current->Name())) {
      open_.pop_back();
      // Closing the root (or a stray "/" at the top) ends the document.
      if (open_.size() <= 1) return false;
      if (open_.size() == 2 && onRootChild_ != nullptr) (*onRootChild_)(*current);
    } else if (IsTag) {
      open_.push_back(current->AddElement(std::move(Text)));
    } else {
      current->SetText(std::move(Text));
    }
    return true;
  }

 private:
  std::vector<TElementDocXML*> open_;
  const TRootChildRead* onRootChild_;
};

}  // namespace

void AddTagToken(TTagList& Tags, std::string_view Token, bool IsTag) {
  TTagRecord rec;
  rec.IsTag = IsTag;
  if (tokenText(Token, rec.Text)) Tags.push_back(std::move(rec));
}

TTagList ParseTags(std::string_view XMLText) {
  TTagList tags;
  scanTags(XMLText, [&tags](std::string_view Token, bool IsTag) {
    AddTagToken(tags, Token, IsTag);
    return true;
  });
  return tags;
}

// --- elements -------------------------------------------------------------

TElementDocXML::TElementDocXML(std::string Name) : FName(std::move(Name)) {}

TElementDocXML::~TElementDocXML() { Clear(); }

TElementDocXML* TElementDocXML::AddElement(const std::string& ElementName) {
  return AddElement(std::string(ElementName));
}

TElementDocXML* TElementDocXML::AddElement(std::string&& ElementName) {
  FElements.push_back(std::make_unique<TElementDocXML>(std::move(ElementName)));
  return FElements.back().get();
}

bool TElementDocXML::Delete(std::ptrdiff_t Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FElements.size()) return false;
  std::unique_ptr<TElementDocXML> gone = std::move(FElements[static_cast<std::size_t>(Index)]);
  FElements.erase(FElements.begin() + Index);
  gone.reset();
  return true;
}

TElementList TElementDocXML::ElementsByName(std::string_view ElementName) const {
  TElementList found;
  for (const auto& child : FElements)
    if (child->FName == ElementName) found.push_back(child.get());
  return found;
}

TElementDocXML* TElementDocXML::FirstElement() const {
  return FElements.empty() ? nullptr : FElements.front().get();
}

void TElementDocXML::Clear() {
  // Detach the whole subtree into a flat list first, so that no element is
  // destroyed while it still has children.
  TBlockDocXML pending = std::move(FElements);
  FElements.clear();
  while (!pending.empty()) {
    std::unique_ptr<TElementDocXML> e = std::move(pending.back());
    pending.pop_back();
    for (auto& child : e->FElements) pending.push_back(std::move(child));
    e->FElements.clear();
  }
}

// --- tree -----------------------------------------------------------------

void BuildElementTree(const TTagList& Tags, std::size_t First, TElementDocXML& Doc) {
  TTreeBuilder builder(Doc, nullptr);
  for (std::size_t i = First; i < Tags.size(); ++i)
    if (!builder.Take(Tags[i].Text, Tags[i].IsTag)) return;
}

// --- document -------------------------------------------------------------

TRevazeXML::TRevazeXML() : FDoc(std::make_unique<TElementDocXML>()) {}

TRevazeXML::~TRevazeXML() { Clear(); }

void TRevazeXML::Clear() { FDoc->Clear(); }

TElementDocXML* TRevazeXML::CreateRoot(const std::string& RootName) {
  Clear();
  return FDoc->AddElement(RootName);
}

TElementDocXML* TRevazeXML::Root() const { return FDoc->FirstElement(); }

std::string TRevazeXML::AsString() const {
  const TElementDocXML* root = Root();
  if (root == nullptr) return {};
  std::string out(kXmlDeclaration);
  struct Frame {
    const TElementDocXML* element;
    std::size_t next;
  };
  auto open = [&out](const TElementDocXML* e) {
    out += '<';
    appendEscaped(out, e->Name());
    out += '>';
    appendEscaped(out, e->Text());
  };
  std::vector<Frame> stack{{root, 0}};
  open(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.element->Elements().size()) {
      const TElementDocXML* child = top.element->Elements()[top.next++].get();
      open(child);
      stack.push_back({child, 0});
    } else {
      out += "</";
      appendEscaped(out, top.element->Name());
      out += '>';
      stack.pop_back();
    }
  }
  return out;
}

void TRevazeXML::fail() {
  Clear();
  if (OnXMLError) OnXMLError(*this);
}

bool TRevazeXML::LoadFromString(std::string_view XMLText, const TRootChildRead& OnRootChild) {
  Clear();
  if (XMLText.empty()) {
    fail();
    return false;
  }
  // The tokens are built into the tree as they are read. Texts ahead of the
  // first tag are dropped; a failure to read a token empties the document,
  // one to build the tree keeps what was built so far. Once children of the
  // root were handed on, a failure of either kind keeps them.
  bool handedOn = false;
  const TRootChildRead watch = [&handedOn, &OnRootChild](TElementDocXML& Child) {
    handedOn = true;
    OnRootChild(Child);
  };
  TTreeBuilder builder(*FDoc, OnRootChild ? &watch : nullptr);
  bool started = false, building = true;
  try {
    scanTags(XMLText, [&](std::string_view Token, bool IsTag) {
      std::string text;
      if (!tokenText(Token, text)) return true;
      started = started || IsTag;
      if (!started) return true;
      try {
        building = builder.Take(std::move(text), IsTag);
      } catch (const std::exception&) {
        building = false;
      }
      return building;
    });
  } catch (const std::bad_alloc&) {
    if (!handedOn) fail();
    return handedOn;
  } catch (const std::length_error&) {
    if (!handedOn) fail();
    return handedOn;
  }
  return true;
}

bool TRevazeXML::SaveAsFile(const std::string& FileName) const {
  try {
    const std::string text = AsString();
    std::string bytes = "\xEF\xBB\xBF";
    bytes.reserve(text.size() + 8);
    // Lines end at CR, LF or CR LF; a final line break makes no empty line.
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t end = text.find_first_of("\r\n", i);
      if (end == std::string::npos) {
        bytes.append(text, i, std::string::npos);
        bytes += "\r\n";
        break;
      }
      bytes.append(text, i, end - i);
      bytes += "\r\n";
      i = end + 1;
      if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
    return platform::replaceFileContents(FileName, bytes).ok();
  } catch (const std::exception&) {
    return false;
  }
}

bool TRevazeXML::LoadFromFile(const std::string& FileName) {
  std::string bytes;
  std::string text;
  try {
    if (!platform::readWholeFile(FileName, bytes, kMaxXmlFileBytes).ok()) {
      fail();
      return false;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
      text = utf16ToUtf8(utf8ToUtf16(std::string_view(bytes).substr(3)));
    } else if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
      text = utf16ToUtf8(utf16FromBytes(data + 2, bytes.size() - 2, false));
    } else if (bytes.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
      text = utf16ToUtf8(utf16FromBytes(data + 2, bytes.size() - 2, true));
    } else {
      text = utf16ToUtf8(utf8ToUtf16(bytes));
    }
  } catch (const std::exception&) {
    fail();
    return false;
  }
  return LoadFromString(text);
}

}  // namespace zt
