#pragma once
// The clipboard of the 2D library: the view copies and pastes pages and
// layers as XML documents under two formats of its own. The library sees the
// clipboard as bytes under a name (ClipboardPort); the program installs the
// Qt clipboard at start-up, tests a MemoryClipboard.
//
// Payload: an XML document (declaration "utf-8") whose root element
// "TVrxObjectList2" holds one element per copied object, named by its class.
// Pasted bytes come from any program and are read as an untrusted file: at
// most kMaxClipboardBytes, only elements of the class the format carries
// (pages under the page format, layers under the layer format) become
// objects, and nesting is limited as in every list load.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/clipboard_port.h"
#include "vrx/object_levels.h"

namespace zt::vrx {

using ClipboardPort = ui::ClipboardPort;

inline constexpr std::string_view kClipboardPageFormat = "VrxExt - Page Collection";
inline constexpr std::string_view kClipboardLayerFormat = "VrxExt - Layer Collection";
inline constexpr std::string_view kClipboardRootName = "TVrxObjectList2";
inline constexpr std::size_t kMaxClipboardBytes = std::size_t(64) << 20;

// The identifiers of the two formats, kept by the start-up; empty before it
// (and after the shutdown), when copying and pasting fail.
void registerClipboardFormats();
void unregisterClipboardFormats();
const std::string& VrxClipboardPageFormat();
const std::string& VrxClipboardLayerFormat();

// The clipboard the library uses where a view has none of its own; nullptr
// when none is installed. The caller keeps the port alive while installed.
void SetVrxClipboard(ClipboardPort* Port);
ClipboardPort* VrxClipboard();

// A temporary, owner-less list that loads only entries of one class (and its
// descendants). Not registered: it never appears in a document.
class TVrxClipboardList : public TVrxObjectList2 {
  ZT_VRX_CLASS(TVrxClipboardList, TVrxObjectList2)

  void SetItemClass(const VrxClassInfo& Class) { mItemClass = &Class; }
  const VrxClassInfo& ItemClass() const override { return *mItemClass; }

 private:
  const VrxClassInfo* mItemClass = &TVrxObject::StaticClass();
};

// The payload of Objects (each saved as a child element named by its class);
// false when there is nothing to save or saving failed.
bool VrxClipboardSave(const std::vector<TVrxObject*>& Objects, std::string& Bytes);
// Reads a payload into List (emptied first). False, with List empty, for
// bytes that are too long, no well-formed document, a root of another name,
// or nesting past the limit; elements of other classes are skipped.
bool VrxClipboardLoad(std::string_view Bytes, TVrxClipboardList& List);

// Copies Objects onto Port under Format; false when there is nothing to copy,
// no format or port, or the clipboard refused.
bool VrxClipboardCopy(ClipboardPort* Port, const std::string& Format, const std::vector<TVrxObject*>& Objects);
// Reads what Port holds under Format into List, which accepts only
// ItemClass; false when there is no such content or it is unreadable.
bool VrxClipboardPaste(const ClipboardPort* Port, const std::string& Format, const VrxClassInfo& ItemClass,
                       TVrxClipboardList& List);

}  // namespace zt::vrx
