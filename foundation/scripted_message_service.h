#pragma once
// A message service for tests: it records every box it is asked to show and
// answers from a script given in advance. Installed for its lifetime.
//
//   ScriptedMessageService boxes({IDYES, IDCANCEL});
//   ... code under test calls ShowMessageBox twice ...
//   EXPECT_EQ(boxes.shown().size(), 2u);
//
// A box beyond the script gets its default answer and is counted in
// unscripted(), so a test can tell an unexpected box from an expected one.

#include <deque>
#include <initializer_list>
#include <vector>

#include "foundation/message_box.h"

namespace zt {

class ScriptedMessageService : public MessageService {
 public:
  explicit ScriptedMessageService(std::initializer_list<int> answers = {})
      : answers_(answers), previous_(setMessageService(this)) {}
  ~ScriptedMessageService() override { setMessageService(previous_); }
  ScriptedMessageService(const ScriptedMessageService&) = delete;
  ScriptedMessageService& operator=(const ScriptedMessageService&) = delete;

  void addAnswer(int answer) { answers_.push_back(answer); }

  int Show(const MessageBoxRequest& request) override {
    shown_.push_back(request);
    if (answers_.empty()) {
      ++unscripted_;
      return MessageBoxDefaultAnswer(request.flags);
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  const std::vector<MessageBoxRequest>& shown() const { return shown_; }
  int unscripted() const { return unscripted_; }
  std::size_t answersLeft() const { return answers_.size(); }

 private:
  std::deque<int> answers_;
  std::vector<MessageBoxRequest> shown_;
  int unscripted_ = 0;
  MessageService* previous_;
};

}  // namespace zt
