/*
 * Asks for one line of text in a modal dialog. Prepare loads the captions, the starting text and
 * an optional check, and ShowModalEx then runs the dialog and returns its result code. OK passes
 * the text through the check before the dialog closes. The text stays in the edit afterwards, so
 * the caller can read it with Text() once ShowModalEx has returned.
 */
#include "app/editor/form_input.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/editor/editor_texts.h"
#include "app/main/guarded.h"

namespace zt::app {

TFormInput::TFormInput(QWidget* parent) : QDialog(parent) {
  setObjectName("FormInput");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  GroupBox = new QGroupBox(this);
  GroupBox->setObjectName("GroupBox");
  auto* group = new QVBoxLayout(GroupBox);
  Edit = new QLineEdit(GroupBox);
  Edit->setObjectName("Edit");
  Edit->setMinimumWidth(280);
  group->addWidget(Edit);
  layout->addWidget(GroupBox);
  auto* buttons = new QHBoxLayout;
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setObjectName("ButtonOk");
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QString::fromUtf8(texts::kDialogCancel), this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addStretch(1);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(Edit, &QLineEdit::textChanged, this, [this] { EditChange(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { guarded([this] { ButtonOkClick(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  // No textChanged has fired yet, so without this call OK would start enabled over an empty edit.
  EditChange();
}

void TFormInput::Prepare(const std::string& Caption, const std::string& Title, TOnSaveEvent OnSaveEvent,
                         const std::string& CaptionOK, const std::string& Default) {
  FOnSaveEvent = std::move(OnSaveEvent);
  setWindowTitle(QString::fromStdString(Caption));
  GroupBox->setTitle(QString::fromStdString(Title));
  Edit->setText(QString::fromStdString(Default));
  ButtonOk->setText(QString::fromStdString(CaptionOK));
  ButtonCancel->setText(QString::fromUtf8(texts::kDialogCancel));
  // The edit emits no textChanged when Default equals the text it already holds, so the button's
  // state is set here in any case.
  EditChange();
}

int TFormInput::ShowModalEx(const std::string& Caption, const std::string& Title, TOnSaveEvent OnSaveEvent,
                            const std::string& CaptionOK, const std::string& Default) {
  Prepare(Caption, Title, std::move(OnSaveEvent), CaptionOK, Default);
  return exec();
}

std::string TFormInput::Text() const { return Edit->text().toStdString(); }

void TFormInput::EditChange() { ButtonOk->setEnabled(!Edit->text().isEmpty()); }

// QDialog's own reject would end with 0, while callers of ShowModalEx compare with
// kInputResultCancel, which is 2.
void TFormInput::reject() {
  // "Отмена", Escape and the close box give the cancel result.
  done(kInputResultCancel);
}

void TFormInput::ButtonOkClick() {
  // The event is optional: with none set, the text is accepted as it is.
  if (FOnSaveEvent && !FOnSaveEvent(*this, Text())) return;  // refused: the dialog stays open
  done(kInputResultOk);
}

}  // namespace zt::app
