#include "foundation/message_box.h"

#include <atomic>

#include "foundation/app_log.h"

namespace zt {
namespace {

std::atomic<MessageService*> gService{nullptr};
std::atomic<MessageWindowProvider*> gWindows{nullptr};

}  // namespace

std::vector<int> MessageBoxButtons(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
      return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
      return {IDOK};
  }
}

MessageIcon MessageBoxIcon(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
      return MessageIcon::Error;
    case MB_ICONQUESTION:
      return MessageIcon::Question;
    case MB_ICONWARNING:
      return MessageIcon::Warning;
    case MB_ICONINFORMATION:
      return MessageIcon::Information;
    default:
      return MessageIcon::None;
  }
}

int MessageBoxDefaultAnswer(unsigned flags) {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  const std::size_t index = (flags & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxOwner MessageBoxOwnerFor(const MessageWindowProvider& windows) {
  MessageBoxOwner owner;
  if (windows.HasActiveWindow() && !windows.ActiveIsMainWindow()) {
    owner.ownedByActiveWindow = true;
    owner.caption = windows.ActiveWindowTitle();
  } else {
    owner.caption = windows.MainWindowTitle();
  }
  return owner;
}

MessageService* setMessageService(MessageService* service) { return gService.exchange(service); }

MessageWindowProvider* setMessageWindowProvider(MessageWindowProvider* windows) {
  return gWindows.exchange(windows);
}

int ShowMessageBox(const std::string& text, unsigned flags) {
  MessageService* service = gService.load();
  if (service == nullptr) {
    AppLog().LogW(text);
    return MessageBoxDefaultAnswer(flags);
  }
  MessageBoxRequest request;
  request.text = text;
  request.flags = flags;
  if (MessageWindowProvider* windows = gWindows.load()) {
    MessageBoxOwner owner = MessageBoxOwnerFor(*windows);
    request.caption = std::move(owner.caption);
    request.ownedByActiveWindow = owner.ownedByActiveWindow;
  }
  return service->Show(request);
}

}  // namespace zt
