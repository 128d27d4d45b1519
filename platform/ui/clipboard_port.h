#pragma once
// The clipboard as the program's libraries see it: bytes under a format name.
// The program hands the Qt clipboard (platform/ui/qt/qt_clipboard.h); tests
// hand MemoryClipboard. A format name is a plain text such as
// "VrxExt - Layer Collection"; the adapter maps it to what its platform uses.
//
// What a clipboard answers is untrusted input: any program can put anything
// under any name, so a reader checks the bytes as it would a file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zt::ui {

class ClipboardPort {
 public:
  virtual ~ClipboardPort() = default;

  // Replaces the clipboard's content with Bytes under Format; false when the
  // clipboard could not take them.
  virtual bool setData(std::string_view Format, std::string Bytes) = 0;
  // The clipboard holds something under Format.
  virtual bool hasFormat(std::string_view Format) const = 0;
  // The bytes under Format; nothing when there are none, the clipboard is
  // not available, or they are longer than MaxBytes.
  virtual std::optional<std::string> data(std::string_view Format, std::size_t MaxBytes) const = 0;
};

}  // namespace zt::ui
