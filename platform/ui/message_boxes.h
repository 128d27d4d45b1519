#pragma once
// Modal message boxes of the user interface, behind one service so that
// tests replace it with a scripted fake (scripted_message_boxes.h) and the
// program with the Qt one (platform/ui/qt/qt_message_boxes.h).
//
// Message boxes are shown from the UI thread only.

#include <string>
#include <vector>

namespace zt::ui {

enum class MessageIcon { None, Error, Question, Warning, Information };

enum class MessageButton { Ok, Cancel, Abort, Retry, Ignore, Yes, No, TryAgain, Continue };

struct MessageBoxSpec {
  std::string caption;
  std::string text;
  MessageIcon icon = MessageIcon::None;
  // Left to right; an empty list shows OK alone.
  std::vector<MessageButton> buttons{MessageButton::Ok};
  // The button Enter presses; one not in `buttons` means the first.
  MessageButton defaultButton = MessageButton::Ok;
  // The box is modal to the active window of the program rather than to its
  // main window.
  bool ownedByActiveWindow = false;
};

// The buttons a box really shows (OK for an empty list), and the button
// Enter presses.
std::vector<MessageButton> shownButtons(const MessageBoxSpec& spec);
MessageButton effectiveDefault(const MessageBoxSpec& spec);
// The button closing the box answers: Cancel where the box has one, else
// the only button of a one-button box; Enter's button otherwise.
MessageButton closeAnswer(const MessageBoxSpec& spec);

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows the box modally and returns the button pressed.
  virtual MessageButton show(const MessageBoxSpec& spec) = 0;
};

}  // namespace zt::ui
