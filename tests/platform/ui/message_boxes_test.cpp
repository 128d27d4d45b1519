#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/scripted_message_boxes.h"

namespace zt::ui {
namespace {

using B = MessageButton;

TEST(MessageBoxSpec, EnterAndCloseAnswersFollowTheButtons) {
  struct Case {
    std::vector<B> buttons;
    B defaultButton;
    std::vector<B> shown;
    B enter, close;
  };
  const Case cases[] = {
      {{}, B::Yes, {B::Ok}, B::Ok, B::Ok},
      {{B::Ok}, B::Ok, {B::Ok}, B::Ok, B::Ok},
      {{B::Ok, B::Cancel}, B::Ok, {B::Ok, B::Cancel}, B::Ok, B::Cancel},
      {{B::Yes, B::No}, B::No, {B::Yes, B::No}, B::No, B::No},
      {{B::Yes, B::No}, B::Cancel, {B::Yes, B::No}, B::Yes, B::Yes},
      {{B::Yes, B::No, B::Cancel}, B::No, {B::Yes, B::No, B::Cancel}, B::No, B::Cancel},
      {{B::Abort, B::Retry, B::Ignore}, B::Retry, {B::Abort, B::Retry, B::Ignore}, B::Retry, B::Retry},
  };
  for (const Case& c : cases) {
    MessageBoxSpec spec;
    spec.buttons = c.buttons;
    spec.defaultButton = c.defaultButton;
    EXPECT_EQ(shownButtons(spec), c.shown);
    EXPECT_EQ(effectiveDefault(spec), c.enter);
    EXPECT_EQ(closeAnswer(spec), c.close);
  }
}

TEST(ScriptedMessageBoxes, RecordsEachBoxAndAnswersFromTheScript) {
  ScriptedMessageBoxes boxes({B::No});
  MessageBoxSpec question{"Zentavo", "Сохранить изменения?", MessageIcon::Question, {B::Yes, B::No, B::Cancel},
                          B::Yes, true};
  MessageBoxSpec note{"", "Готово", MessageIcon::Information, {}, B::Ok, false};
  EXPECT_EQ(boxes.show(question), B::No);
  EXPECT_EQ(boxes.unscripted(), 0);
  // Past the script: the box's Enter button, counted.
  question.defaultButton = B::Cancel;
  EXPECT_EQ(boxes.show(question), B::Cancel);
  EXPECT_EQ(boxes.show(note), B::Ok);
  EXPECT_EQ(boxes.unscripted(), 2);

  ASSERT_EQ(boxes.shown().size(), 3u);
  const MessageBoxSpec& first = boxes.shown()[0];
  EXPECT_EQ(first.text, "Сохранить изменения?");
  EXPECT_EQ(first.caption, "Zentavo");
  EXPECT_EQ(first.icon, MessageIcon::Question);
  EXPECT_EQ(first.buttons, (std::vector<B>{B::Yes, B::No, B::Cancel}));
  EXPECT_TRUE(first.ownedByActiveWindow);
  // The recorded buttons are those the box shows.
  EXPECT_EQ(boxes.shown()[2].buttons, std::vector<B>{B::Ok});
  EXPECT_EQ(boxes.shown()[2].icon, MessageIcon::Information);
  boxes.addAnswer(B::Yes);
  EXPECT_EQ(boxes.answersLeft(), 1u);
}

}  // namespace
}  // namespace zt::ui
