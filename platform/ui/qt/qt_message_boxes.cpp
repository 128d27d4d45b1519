/*
 * Shows the message box that a spec describes and returns the chosen answer. The box gets a parent
 * window first, then one push button for each entry of shownButtons(), with its text and role
 * taken from the helpers here. Each button's pointer is stored in a map with its answer, and once
 * the modal exec() returns, the clicked button is looked up in that map.
 */
#include "platform/ui/qt/qt_message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <map>

namespace zt::ui {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The role decides where Qt's platform layout places the button. Yes and Retry can share one
// because show() tells buttons apart by pointer, not by role.
QMessageBox::ButtonRole role(MessageButton button) {
  switch (button) {
    case MessageButton::Ok:
    case MessageButton::Yes:
    case MessageButton::Retry:
    case MessageButton::TryAgain:
    case MessageButton::Continue: return QMessageBox::AcceptRole;
    case MessageButton::No: return QMessageBox::NoRole;
    case MessageButton::Cancel:
    case MessageButton::Abort: return QMessageBox::RejectRole;
    case MessageButton::Ignore: return QMessageBox::ActionRole;
  }
  return QMessageBox::ActionRole;
}

// The window a box is modal to: the active one when asked, else the main
// window (the first visible top-level window without a parent).
QWidget* ownerWindow(bool ownedByActiveWindow) {
  if (ownedByActiveWindow && QApplication::activeWindow()) return QApplication::activeWindow();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !w->parentWidget() && w->isWindow() && w->windowType() == Qt::Window) return w;
  }
  // Null when the program has no active window; the box then has no parent.
  return QApplication::activeWindow();
}

}  // namespace

QString messageButtonText(MessageButton button) {
  switch (button) {
    case MessageButton::Ok: return QStringLiteral("OK");
    case MessageButton::Cancel: return QStringLiteral("Отмена");
    case MessageButton::Abort: return QStringLiteral("Прервать");
    case MessageButton::Retry: return QStringLiteral("Повтор");
    case MessageButton::Ignore: return QStringLiteral("Пропустить");
    case MessageButton::Yes: return QStringLiteral("Да");
    case MessageButton::No: return QStringLiteral("Нет");
    case MessageButton::TryAgain: return QStringLiteral("Повторить");
    case MessageButton::Continue: return QStringLiteral("Продолжить");
  }
  return {};
}

MessageButton QtMessageBoxes::show(const MessageBoxSpec& spec) {
  QMessageBox box(ownerWindow(spec.ownedByActiveWindow));
  box.setWindowTitle(QString::fromStdString(spec.caption));
  box.setText(QString::fromStdString(spec.text));
  // With Qt's default format, text that looks like HTML would be rendered as markup.
  box.setTextFormat(Qt::PlainText);
  box.setIcon(qtIcon(spec.icon));
  box.setWindowModality(Qt::WindowModal);

  std::map<QAbstractButton*, MessageButton> answers;
  const MessageButton enter = effectiveDefault(spec);
  const MessageButton close = closeAnswer(spec);
  for (MessageButton b : shownButtons(spec)) {
    QPushButton* button = box.addButton(messageButtonText(b), role(b));
    // Named by its answer, so that a test driving the program finds it.
    static constexpr const char* kNames[] = {"Ok",     "Cancel", "Abort",    "Retry",   "Ignore",
                                             "Yes",    "No",     "TryAgain", "Continue"};
    // The enum value indexes kNames, so the names must keep the order of MessageButton's
    // enumerators; index 5 gives "MessageButtonYes".
    button->setObjectName(QStringLiteral("MessageButton") + QString::fromLatin1(kNames[int(b)]));
    answers[button] = b;
    if (b == enter) box.setDefaultButton(button);
    // Esc and the window's close button then count as a click on this one.
    if (b == close) box.setEscapeButton(button);
  }
  box.exec();
  const auto it = answers.find(box.clickedButton());
  // No button from the map was clicked, so the box counts as closed.
  return it == answers.end() ? close : it->second;
}

}  // namespace zt::ui
