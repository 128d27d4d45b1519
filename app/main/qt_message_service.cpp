/*
 * Translates between the numeric flags and answer codes of the foundation's message box and the
 * enums of the Qt one. Show turns the flags into icon, buttons and default button, waits for the
 * choice and maps it back to an answer code. The window provider supplies the titles and tells
 * whether the active window is the main one; it reads the main window anew at each question.
 */
#include "app/main/qt_message_service.h"

#include <QApplication>
#include <QWidget>

#include "app/main/main_form.h"
#include "platform/ui/qt/qt_message_boxes.h"

namespace zt::app {
namespace {

// Mirror of answerOf: a code added to one switch needs its partner in the other, or the user's
// choice comes back as a different answer. IDOK and unknown codes become Ok.
ui::MessageButton buttonOf(int answer) {
  switch (answer) {
    case IDCANCEL: return ui::MessageButton::Cancel;
    case IDABORT: return ui::MessageButton::Abort;
    case IDRETRY: return ui::MessageButton::Retry;
    case IDIGNORE: return ui::MessageButton::Ignore;
    case IDYES: return ui::MessageButton::Yes;
    case IDNO: return ui::MessageButton::No;
    case IDTRYAGAIN: return ui::MessageButton::TryAgain;
    case IDCONTINUE: return ui::MessageButton::Continue;
    default: return ui::MessageButton::Ok;
  }
}

int answerOf(ui::MessageButton button) {
  switch (button) {
    case ui::MessageButton::Cancel: return IDCANCEL;
    case ui::MessageButton::Abort: return IDABORT;
    case ui::MessageButton::Retry: return IDRETRY;
    case ui::MessageButton::Ignore: return IDIGNORE;
    case ui::MessageButton::Yes: return IDYES;
    case ui::MessageButton::No: return IDNO;
    case ui::MessageButton::TryAgain: return IDTRYAGAIN;
    case ui::MessageButton::Continue: return IDCONTINUE;
    // Leaves the switch for the common return, which also serves a value outside the enumerators.
    case ui::MessageButton::Ok: break;
  }
  return IDOK;
}

ui::MessageIcon iconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return ui::MessageIcon::Error;
    case MessageIcon::Question: return ui::MessageIcon::Question;
    case MessageIcon::Warning: return ui::MessageIcon::Warning;
    case MessageIcon::Information: return ui::MessageIcon::Information;
    case MessageIcon::None: break;
  }
  return ui::MessageIcon::None;
}

class QtMessageService final : public MessageService {
 public:
  int Show(const MessageBoxRequest& request) override {
    ui::MessageBoxSpec spec;
    spec.caption = request.caption;
    spec.text = request.text;
    spec.icon = iconOf(MessageBoxIcon(request.flags));
    // The flags alone decide the buttons, so whatever list the spec starts with is dropped.
    spec.buttons.clear();
    for (const int answer : MessageBoxButtons(request.flags)) spec.buttons.push_back(buttonOf(answer));
    spec.defaultButton = buttonOf(MessageBoxDefaultAnswer(request.flags));
    spec.ownedByActiveWindow = request.ownedByActiveWindow;
    return answerOf(boxes_.show(spec));
  }

 private:
  ui::QtMessageBoxes boxes_;
};

class QtWindowProvider final : public MessageWindowProvider {
 public:
  explicit QtWindowProvider(MainForm* const* mainForm) : mainForm_(mainForm) {}
  bool HasActiveWindow() const override { return active() != nullptr; }
  bool ActiveIsMainWindow() const override {
    QWidget* window = active();
    // Without the null test, no active window and no main window yet would compare equal and count
    // as a match.
    return window != nullptr && window == main();
  }
  std::string ActiveWindowTitle() const override {
    QWidget* window = active();
    return window != nullptr ? window->windowTitle().toStdString() : std::string();
  }
  std::string MainWindowTitle() const override {
    QWidget* window = main();
    return window != nullptr ? window->windowTitle().toStdString() : std::string("Zentavo");
  }

 private:
  static QWidget* active() {
    // A modal dialog goes first, as activeWindow() is null while another program has the focus.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
  }
  QWidget* main() const { return *mainForm_; }
  // Address of the caller's own pointer, so a form created later is seen. It must not be null, and
  // that variable must outlive this object.
  MainForm* const* mainForm_;
};

}  // namespace

std::unique_ptr<MessageService> makeQtMessageService() { return std::make_unique<QtMessageService>(); }

std::unique_ptr<MessageWindowProvider> makeQtWindowProvider(MainForm* const* mainForm) {
  return std::make_unique<QtWindowProvider>(mainForm);
}

}  // namespace zt::app
