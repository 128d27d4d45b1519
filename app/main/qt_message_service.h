#pragma once
// The classic message box of the foundation (flags in, answer codes out)
// shown as the program's Qt message box, and the window facts that give it
// its caption and owner.

#include <memory>

#include "foundation/message_box.h"

namespace zt::app {

class MainForm;

std::unique_ptr<MessageService> makeQtMessageService();
// The main window is read through the pointer each time (null: none yet).
std::unique_ptr<MessageWindowProvider> makeQtWindowProvider(MainForm* const* mainForm);

}  // namespace zt::app
