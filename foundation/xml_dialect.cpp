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

void AddTagToken(TTagList& Tags, std::string_view Token, bool IsTag) {
  std::size_t b = 0, e = Token.size();
  while (b < e && isTrimmed(Token[b])) ++b;
  while (e > b && isTrimmed(Token[e - 1])) --e;
  if (b == e) return;
  if (Token.substr(0, 4) == "?xml") return;
  TTagRecord rec;
  rec.IsTag = IsTag;
  // Most tokens hold no entity at all.
  rec.Text = Token.find('&') == std::string_view::npos ? std::string(Token)
                                                       : replaceAll(replaceAll(Token, "&lt;", '<'), "&gt;", '>');
  Tags.push_back(std::move(rec));
}

TTagList ParseTags(std::string_view XMLText) {
  TTagList tags;
  std::string pending;
  bool inTag = false;
  const std::size_t n = XMLText.size();
  // Once a search for "]]>" has failed, no marker further on can find one
  // either: remember that, so that a text full of unterminated markers is
  // still read in one pass.
  bool noMoreCdataEnds = false;
  std::size_t i = 0;
  while (i < n) {
    const char c = XMLText[i];
    if (!inTag) {
      if (c != '<') {
        pending += c;
        ++i;
      } else if (startsWithNoCase(XMLText, i, "<![CDATA[")) {
        const std::size_t end = noMoreCdataEnds ? std::string_view::npos : XMLText.find("]]>", i + 1);
        noMoreCdataEnds = end == std::string_view::npos;
        if (end != std::string_view::npos) {
          pending.append(XMLText.substr(i + 9, end - (i + 9)));
          i = end + 3;
        } else {
          i += 2;
        }
      } else {
        AddTagToken(tags, pending, false);
        pending.clear();
        inTag = true;
        ++i;
      }
    } else {
      if (c != '>') {
        pending += c;
      } else {
        AddTagToken(tags, pending, true);
        pending.clear();
        inTag = false;
      }
      ++i;
    }
  }
  return tags;
}

// --- elements -------------------------------------------------------------

TElementDocXML::TElementDocXML(std::string Name) : FName(std::move(Name)) {}

TElementDocXML::~TElementDocXML() { Clear(); }

TElementDocXML* TElementDocXML::AddElement(const std::string& ElementName) {
  FElements.push_back(std::make_unique<TElementDocXML>(ElementName));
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
  std::vector<TElementDocXML*> open{&Doc};
  for (std::size_t i = First; i < Tags.size(); ++i) {
    const TTagRecord& token = Tags[i];
    TElementDocXML* current = open.back();
    if (closes(token.Text, current->Name())) {
      open.pop_back();
      // Closing the root (or a stray "/" at the top) ends the document.
      if (open.size() <= 1) return;
    } else if (token.IsTag) {
      open.push_back(current->AddElement(token.Text));
    } else {
      current->SetText(token.Text);
    }
  }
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

bool TRevazeXML::LoadFromString(std::string_view XMLText) {
  Clear();
  if (XMLText.empty()) {
    fail();
    return false;
  }
  TTagList tags;
  try {
    tags = ParseTags(XMLText);
  } catch (const std::bad_alloc&) {
    fail();
    return false;
  } catch (const std::length_error&) {
    fail();
    return false;
  }
  std::size_t first = 0;
  while (first < tags.size() && !tags[first].IsTag) ++first;
  if (first == tags.size()) return true;
  try {
    BuildElementTree(tags, first, *FDoc);
  } catch (const std::exception&) {
    // What was built so far stays.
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
