#pragma once
// A message-box service for tests: it records every box it is asked to show
// (caption, text, icon, buttons) and answers from a script given in advance.
//
//   ScriptedMessageBoxes boxes({MessageButton::Yes});
//   code_under_test(boxes);
//   EXPECT_EQ(boxes.shown().at(0).icon, MessageIcon::Question);
//
// A box beyond the script is answered with its default button and counted
// in unscripted(), so a test tells an unexpected box from an expected one.

#include <deque>
#include <initializer_list>
#include <vector>

#include "platform/ui/message_boxes.h"

namespace zt::ui {

class ScriptedMessageBoxes final : public MessageBoxes {
 public:
  explicit ScriptedMessageBoxes(std::initializer_list<MessageButton> answers = {}) : answers_(answers) {}

  void addAnswer(MessageButton answer) { answers_.push_back(answer); }

  MessageButton show(const MessageBoxSpec& spec) override {
    MessageBoxSpec recorded = spec;
    recorded.buttons = shownButtons(spec);
    shown_.push_back(std::move(recorded));
    if (answers_.empty()) {
      ++unscripted_;
      return effectiveDefault(spec);
    }
    const MessageButton answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  const std::vector<MessageBoxSpec>& shown() const { return shown_; }
  int unscripted() const { return unscripted_; }
  std::size_t answersLeft() const { return answers_.size(); }

 private:
  std::deque<MessageButton> answers_;
  std::vector<MessageBoxSpec> shown_;
  int unscripted_ = 0;
};

}  // namespace zt::ui
