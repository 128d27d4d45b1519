#pragma once
// The program's message boxes: a QMessageBox, modal to the active window of
// the program (or to the main window), with the program's Russian button
// texts. The caption is the box's window title.

#include <QString>

#include "platform/ui/message_boxes.h"

namespace zt::ui {

class QtMessageBoxes final : public MessageBoxes {
 public:
  MessageButton show(const MessageBoxSpec& spec) override;
};

// The text of a button on the program's boxes.
QString messageButtonText(MessageButton button);

}  // namespace zt::ui
