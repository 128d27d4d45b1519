/*
 * Moves objects between the program and a clipboard port as XML text under named formats. Copying
 * serialises the objects and hands the bytes to the port; pasting fetches bytes and loads them
 * into a list restricted to one class. Both refuse an empty format name, which is what the name
 * getters give until registerClipboardFormats has run. Exceptions thrown while saving, loading or
 * calling the port end as false.
 */
#include "vrx/view_clipboard.h"

namespace zt::vrx {

namespace {

struct ClipboardState {
  std::string pageFormat;
  std::string layerFormat;
  ClipboardPort* port = nullptr;
};

ClipboardState& state() {
  // Built on first use, so calls made during static initialisation of other units find it ready.
  static ClipboardState s;
  return s;
}

}  // namespace

void registerClipboardFormats() {
  state().pageFormat = std::string(kClipboardPageFormat);
  state().layerFormat = std::string(kClipboardLayerFormat);
}

void unregisterClipboardFormats() {
  state().pageFormat.clear();
  state().layerFormat.clear();
}

const std::string& VrxClipboardPageFormat() { return state().pageFormat; }
const std::string& VrxClipboardLayerFormat() { return state().layerFormat; }

void SetVrxClipboard(ClipboardPort* Port) { state().port = Port; }
ClipboardPort* VrxClipboard() { return state().port; }

bool VrxClipboardSave(const std::vector<TVrxObject*>& Objects, std::string& Bytes) {
  try {
    TVrxXml xml;
    xml.setEncoding("utf-8");
    TVrxXmlNote root(xml.setRoot(kClipboardRootName));
    int saved = 0;
    for (TVrxObject* object : Objects) {
      VrxPersistent* persistent = VrxPersistentOf(object);
      // Objects without persistence are skipped, but one failed save drops the whole payload;
      // Bytes is written only at the end.
      if (!persistent) continue;
      if (!persistent->SaveNoteChild(root, nullptr)) return false;
      ++saved;
    }
    if (saved == 0) return false;
    Bytes = xml.text();
    return true;
  } catch (...) {
    return false;
  }
}

bool VrxClipboardLoad(std::string_view Bytes, TVrxClipboardList& List) {
  try {
    List.Clear(true);
    if (Bytes.size() > kMaxClipboardBytes) return false;
    TVrxXml xml;
    if (!xml.loadText(Bytes)) return false;
    const platform::XmlElement root = xml.root();
    if (!root || root.nameView() != kClipboardRootName) return false;
    // A load that fails midway can leave entries behind, so the list is emptied again.
    if (!List.LoadNoteProp(TVrxXmlNote(root), nullptr)) {
      List.Clear(true);
      return false;
    }
    return true;
  } catch (...) {
    List.Clear(true);
    return false;
  }
}

bool VrxClipboardCopy(ClipboardPort* Port, const std::string& Format, const std::vector<TVrxObject*>& Objects) {
  if (!Port || Format.empty() || Objects.empty()) return false;
  std::string bytes;
  if (!VrxClipboardSave(Objects, bytes)) return false;
  try {
    return Port->setData(Format, std::move(bytes));
  } catch (...) {
    return false;
  }
}

bool VrxClipboardPaste(const ClipboardPort* Port, const std::string& Format, const VrxClassInfo& ItemClass,
                       TVrxClipboardList& List) {
  // Set before loading, because the list answers the accepted class through ItemClass(). Only the
  // address is kept, so the class info must outlive the list's use of it.
  List.SetItemClass(ItemClass);
  List.Clear(true);
  if (!Port || Format.empty()) return false;
  std::optional<std::string> bytes;
  try {
    if (!Port->hasFormat(Format)) return false;
    bytes = Port->data(Format, kMaxClipboardBytes);
  } catch (...) {
    return false;
  }
  if (!bytes) return false;
  return VrxClipboardLoad(*bytes, List);
}

}  // namespace zt::vrx
