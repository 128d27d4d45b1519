#pragma once
// The message box every window uses.
//
// ShowMessageBox takes the classic message-box style flags (buttons, icon,
// default button) and returns the classic answer codes, so callers keep
// their comparisons with IDYES, IDCANCEL ... The box itself is drawn by a
// message service that the user interface installs; tests install a scripted
// one (foundation/scripted_message_service.h). The caption and the owner of a
// box follow one rule, MessageBoxOwnerFor, over the windows a window provider
// reports.
//
// Without a service (no user interface yet, or a tool run), ShowMessageBox
// logs the text as a warning ("W: " + text) and answers the box's default
// button, as pressing Enter would: the button the MB_DEFBUTTONn flag names,
// else the first one (IDOK for MB_OK and MB_OKCANCEL, IDYES for MB_YESNO and
// MB_YESNOCANCEL, IDABORT, IDRETRY, IDCANCEL for the others).
//
// Message boxes are shown from the UI thread only.

#include <string>
#include <vector>

namespace zt {

// Buttons (the low four bits).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_CANCELTRYCONTINUE = 0x6;
inline constexpr unsigned MB_TYPEMASK = 0xF;

// Icons.
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;

// The default button.
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFBUTTON4 = 0x300;
inline constexpr unsigned MB_DEFMASK = 0xF00;

// Modality and window flags (boxes are always modal to their owner here).
inline constexpr unsigned MB_APPLMODAL = 0x0000;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned MB_TASKMODAL = 0x2000;
inline constexpr unsigned MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned MB_TOPMOST = 0x40000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

enum class MessageIcon { None, Error, Question, Warning, Information };

// The answers of the buttons the flags ask for, left to right (an unknown
// button group gives OK alone).
std::vector<int> MessageBoxButtons(unsigned flags);
// The icon the flags ask for.
MessageIcon MessageBoxIcon(unsigned flags);
// The answer of the default button: the one MB_DEFBUTTONn names, the first
// when the box has fewer buttons.
int MessageBoxDefaultAnswer(unsigned flags);

// What the user interface reports of its windows.
class MessageWindowProvider {
 public:
  virtual ~MessageWindowProvider() = default;
  // Whether a window of the program is active, and whether that is the main
  // window.
  virtual bool HasActiveWindow() const = 0;
  virtual bool ActiveIsMainWindow() const = 0;
  virtual std::string ActiveWindowTitle() const = 0;
  virtual std::string MainWindowTitle() const = 0;
};

struct MessageBoxOwner {
  bool ownedByActiveWindow = false;  // false: owned by the application (main window)
  std::string caption;
};

// The caption and owner of a box: the active window's title, owned by it,
// when there is an active window that is not the main window; else the main
// window's title, owned by the application.
MessageBoxOwner MessageBoxOwnerFor(const MessageWindowProvider& windows);

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  unsigned flags = MB_OK;
  bool ownedByActiveWindow = false;
};

// Shows a modal box and returns the answer code of the button pressed
// (closing the box counts as IDCANCEL where the box has a Cancel button and
// as its only button otherwise; that choice belongs to the service).
class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual int Show(const MessageBoxRequest& request) = 0;
};

// Install the service and the window provider (nullptr: none). The objects
// stay owned by the caller and must outlive their installation. Each returns
// the previous one.
MessageService* setMessageService(MessageService* service);
MessageWindowProvider* setMessageWindowProvider(MessageWindowProvider* windows);

// Shows text with the style flags and returns the answer code. Without a
// window provider the caption is empty and the box is owned by the
// application.
int ShowMessageBox(const std::string& text, unsigned flags);

}  // namespace zt
