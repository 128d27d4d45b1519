/*
 * Builds a small modal dialog on the stack, runs it, and turns its result code into the edited
 * text or an empty optional.
 */
#include "app/web/input_line.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main/form_progress.h"
#include "app/main/ui_texts.h"

namespace zt::app {

std::optional<std::string> AskOneLine(QWidget* owner, const InputRequest& request) {
  QDialog dialog(owner);
  dialog.setObjectName("FormInput");
  dialog.setWindowTitle(QString::fromStdString(request.caption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* title = new QLabel(QString::fromStdString(request.title), &dialog);
  title->setObjectName("LabelTitle");
  layout->addWidget(title);
  auto* edit = new QLineEdit(QString::fromStdString(request.text), &dialog);
  edit->setObjectName("EditText");
  edit->setMinimumWidth(360);
  layout->addWidget(edit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(QString::fromStdString(request.okCaption), &dialog);
  ok->setObjectName("ButtonOK");
  ok->setDefault(true);
  auto* cancel = new QPushButton(QString::fromUtf8(texts::kCancel), &dialog);
  cancel->setObjectName("ButtonCancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Set once by hand, because the first text was in place before textChanged was connected; from
  // then on the signal keeps the button in step.
  ok->setEnabled(!edit->text().isEmpty());
  QObject::connect(edit, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(mrOk); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(mrCancel); });
  // Any result other than mrOk counts as cancelled, whatever was typed.
  if (dialog.exec() != mrOk) return std::nullopt;
  // The text is taken while the dialog still lives, since the edit is destroyed with it. It is
  // returned as typed, spaces included, so the caller has to check it.
  return edit->text().toStdString();
}

}  // namespace zt::app
