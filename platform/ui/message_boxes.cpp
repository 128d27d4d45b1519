/*
 * Settles which buttons a message box has and which one Enter and closing stand for; both answers
 * are drawn from the list of shownButtons, which is never empty.
 */
#include "platform/ui/message_boxes.h"

#include <algorithm>

namespace zt::ui {

std::vector<MessageButton> shownButtons(const MessageBoxSpec& spec) {
  if (spec.buttons.empty()) return {MessageButton::Ok};
  return spec.buttons;
}

MessageButton effectiveDefault(const MessageBoxSpec& spec) {
  const std::vector<MessageButton> buttons = shownButtons(spec);
  const bool listed = std::find(buttons.begin(), buttons.end(), spec.defaultButton) != buttons.end();
  return listed ? spec.defaultButton : buttons.front();
}

MessageButton closeAnswer(const MessageBoxSpec& spec) {
  const std::vector<MessageButton> buttons = shownButtons(spec);
  if (std::find(buttons.begin(), buttons.end(), MessageButton::Cancel) != buttons.end()) return MessageButton::Cancel;
  if (buttons.size() == 1) return buttons.front();
  // Several buttons, none of them Cancel: Yes and No with default Ok answer Yes.
  return effectiveDefault(spec);
}

}  // namespace zt::ui
