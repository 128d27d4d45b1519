/*
 * Puts named byte blocks on the system clipboard and reads them back. clipboardMimeType turns the
 * name into the same MIME type in each of the three methods, and a missing application or format
 * comes back as false or an empty optional.
 */
#include "platform/ui/qt/qt_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zt::ui {

namespace {

QClipboard* systemClipboard() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

QString clipboardMimeType(std::string_view Format) {
  std::string name = "application/x-";
  bool pendingDash = false;
  bool any = false;
  // Letters and digits are kept in lower case and each run of other characters becomes one dash,
  // dropped at either end: "My Format (2)" gives application/x-my-format-2. "A B" and "a-b" share
  // a type.
  for (const char c : Format) {
    if (isAsciiAlnum(c)) {
      if (pendingDash && any) name.push_back('-');
      pendingDash = false;
      any = true;
      name.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    } else {
      pendingDash = true;
    }
  }
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool QtClipboard::setData(std::string_view Format, std::string Bytes) {
  QClipboard* clipboard = systemClipboard();
  if (!clipboard || Format.empty()) return false;
  auto* mime = new QMimeData;
  mime->setData(clipboardMimeType(Format), QByteArray(Bytes.data(), qsizetype(Bytes.size())));
  clipboard->setMimeData(mime);  // the clipboard takes the data
  // setMimeData returns nothing, so the clipboard is read back to learn whether it took the data.
  const QMimeData* held = clipboard->mimeData();
  return held && held->hasFormat(clipboardMimeType(Format));
}

bool QtClipboard::hasFormat(std::string_view Format) const {
  QClipboard* clipboard = systemClipboard();
  if (!clipboard) return false;
  const QMimeData* held = clipboard->mimeData();
  return held && held->hasFormat(clipboardMimeType(Format));
}

std::optional<std::string> QtClipboard::data(std::string_view Format, std::size_t MaxBytes) const {
  QClipboard* clipboard = systemClipboard();
  if (!clipboard) return std::nullopt;
  const QMimeData* held = clipboard->mimeData();
  const QString type = clipboardMimeType(Format);
  if (!held || !held->hasFormat(type)) return std::nullopt;
  const QByteArray bytes = held->data(type);
  // Exactly MaxBytes still passes; more gives nothing rather than a cut piece.
  if (std::size_t(bytes.size()) > MaxBytes) return std::nullopt;
  return std::string(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace zt::ui
