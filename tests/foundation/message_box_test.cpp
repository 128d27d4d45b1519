#include "foundation/message_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/app_log.h"
#include "foundation/scripted_message_service.h"

namespace zt {
namespace {

TEST(MessageBox, ButtonsIconAndDefaultAnswerFollowTheFlags) {
  const struct {
    unsigned flags;
    std::vector<int> buttons;
    int defaultAnswer;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OK | MB_DEFBUTTON2, {IDOK}, IDOK},  // beyond the buttons: the first
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONQUESTION, {IDYES, IDNO, IDCANCEL}, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {MB_YESNO | MB_ICONWARNING, {IDYES, IDNO}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, {IDYES, IDNO}, IDNO},
      {MB_YESNO | MB_DEFBUTTON4, {IDYES, IDNO}, IDYES},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCONTINUE},
      {0xE | MB_ICONERROR, {IDOK}, IDOK},  // an unknown button group
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxButtons(c.flags), c.buttons) << std::hex << c.flags;
    EXPECT_EQ(MessageBoxDefaultAnswer(c.flags), c.defaultAnswer) << std::hex << c.flags;
  }
  EXPECT_EQ(MessageBoxIcon(MB_OK), MessageIcon::None);
  EXPECT_EQ(MessageBoxIcon(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2), MessageIcon::Error);
  EXPECT_EQ(MessageBoxIcon(MB_ICONQUESTION), MessageIcon::Question);
  EXPECT_EQ(MessageBoxIcon(MB_OKCANCEL | MB_ICONWARNING), MessageIcon::Warning);
  EXPECT_EQ(MessageBoxIcon(MB_ICONINFORMATION), MessageIcon::Information);
}

class FakeWindows : public MessageWindowProvider {
 public:
  bool active = false;
  bool activeIsMain = false;
  std::string activeTitle = "Настройки слайда";
  std::string mainTitle = "Zentavo - Проект1";

  bool HasActiveWindow() const override { return active; }
  bool ActiveIsMainWindow() const override { return activeIsMain; }
  std::string ActiveWindowTitle() const override { return activeTitle; }
  std::string MainWindowTitle() const override { return mainTitle; }
};

TEST(MessageBox, CaptionAndOwnerComeFromTheActiveWindowUnlessItIsTheMainOne) {
  const struct {
    bool active, activeIsMain;
    bool ownedByActive;
    const char* caption;
  } cases[] = {
      {true, false, true, "Настройки слайда"},
      {true, true, false, "Zentavo - Проект1"},
      {false, false, false, "Zentavo - Проект1"},  // no active window of ours
  };
  for (const auto& c : cases) {
    FakeWindows w;
    w.active = c.active;
    w.activeIsMain = c.activeIsMain;
    const MessageBoxOwner owner = MessageBoxOwnerFor(w);
    EXPECT_EQ(owner.ownedByActiveWindow, c.ownedByActive) << c.active << c.activeIsMain;
    EXPECT_EQ(owner.caption, c.caption) << c.active << c.activeIsMain;
  }
}

TEST(MessageBox, ServiceShowsTheBoxAndGivesTheAnswer) {
  FakeWindows w;
  w.active = true;
  MessageWindowProvider* previousWindows = setMessageWindowProvider(&w);
  {
    ScriptedMessageService boxes({IDNO, IDCANCEL});
    EXPECT_EQ(ShowMessageBox("Сохранить изменения?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    w.activeIsMain = true;
    EXPECT_EQ(ShowMessageBox("Файл не найден", MB_OKCANCEL | MB_ICONERROR), IDCANCEL);
    EXPECT_EQ(ShowMessageBox("Ещё одно", MB_YESNO | MB_DEFBUTTON2), IDNO) << "beyond the script: default";

    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].text, "Сохранить изменения?");
    EXPECT_EQ(boxes.shown()[0].caption, "Настройки слайда");
    EXPECT_EQ(boxes.shown()[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(boxes.shown()[0].ownedByActiveWindow);
    EXPECT_EQ(boxes.shown()[1].caption, "Zentavo - Проект1");
    EXPECT_FALSE(boxes.shown()[1].ownedByActiveWindow);
    EXPECT_EQ(boxes.unscripted(), 1);
    EXPECT_EQ(boxes.answersLeft(), 0u);
  }
  setMessageWindowProvider(previousWindows);
}

class Lines : public TAppLog::LineWriter {
 public:
  explicit Lines(std::vector<std::string>* out) : out_(out) {}
  void WriteLine(const std::string& line) override { out_->push_back(line); }

 private:
  std::vector<std::string>* out_;
};

TEST(MessageBox, WithoutAServiceTheTextIsLoggedAndTheDefaultButtonAnswers) {
  std::vector<std::string> logged;
  std::unique_ptr<TAppLog::LineWriter> old = AppLog().SetLineWriter(std::make_unique<Lines>(&logged));
  {
    ScriptedMessageService boxes({IDOK});
  }  // installed and removed again: no service is left
  const int yes = ShowMessageBox("Удалить слайд?", MB_YESNO | MB_ICONQUESTION);
  const int no = ShowMessageBox("Удалить всё?", MB_YESNO | MB_DEFBUTTON2);
  const int ok = ShowMessageBox("Готово", MB_OK | MB_ICONINFORMATION);
  AppLog().SetLineWriter(std::move(old));

  EXPECT_EQ(yes, IDYES);
  EXPECT_EQ(no, IDNO);
  EXPECT_EQ(ok, IDOK);
  EXPECT_EQ(logged, (std::vector<std::string>{"W: Удалить слайд?", "W: Удалить всё?", "W: Готово"}));
}

}  // namespace
}  // namespace zt
