#pragma once
// The system clipboard behind ClipboardPort, through QClipboard and
// QMimeData. A format name becomes a private MIME type: "application/x-"
// and the name in lower case with every run of other characters than letters
// and digits turned into one "-" ("VrxExt - Page Collection" is
// "application/x-vrxext-page-collection"). Use it on the UI thread while the
// application object lives.

#include <QString>

#include "platform/ui/clipboard_port.h"

namespace zt::ui {

QString clipboardMimeType(std::string_view Format);

class QtClipboard final : public ClipboardPort {
 public:
  bool setData(std::string_view Format, std::string Bytes) override;
  bool hasFormat(std::string_view Format) const override;
  std::optional<std::string> data(std::string_view Format, std::size_t MaxBytes) const override;
};

}  // namespace zt::ui
