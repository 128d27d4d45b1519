// The proportions dialog, and the modal results every project dialog ends
// with.

#include <QCommandLinkButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/ui_texts.h"
#include "app/project/project_dialogs.h"

namespace zt::app {

// Sets up a modal window of fixed size with a caption and a close button, the common base of the
// project dialogs, and builds on it a dialog that offers two proportions. The base lays the row of
// OK and cancel buttons but connects just the cancel one; the derived constructor gives OK its
// meaning. The ratio dialog keeps no result field: it ends with mrOk or mrCancel, and the choice
// stays in the checked states of its two ratio buttons.
TProjectDialog::TProjectDialog(QWidget* owner, const char* name, const char* caption, int width, int height)
    : QDialog(owner) {
  setObjectName(name);
  setWindowTitle(QString::fromUtf8(caption));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(width, height);
}

// Escape and the window's close button both come here in Qt, so they end with the same result as
// the cancel button.
void TProjectDialog::reject() { done(mrCancel); }

void TProjectDialog::addButtonRow(QBoxLayout& layout, const char* okName, const char* okText, QPushButton*& ok,
                                  QPushButton*& cancel) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok = new QPushButton(QString::fromUtf8(okText), this);
  ok->setObjectName(okName);
  ok->setDefault(true);
  cancel = new QPushButton(QString::fromUtf8(texts::kCancel), this);
  cancel->setObjectName("ButtonCancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout.addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

namespace {

QCommandLinkButton* ratioButton(QWidget* parent, const char* name, const char* text, const char* note) {
  auto* button = new QCommandLinkButton(QString::fromUtf8(text), QString::fromUtf8(note), parent);
  button->setObjectName(name);
  button->setCheckable(true);
  return button;
}

}  // namespace

TFormRatio::TFormRatio(QWidget* owner)
    : TProjectDialog(owner, "FormRatio", texts::kRatioCaption, kClientWidth, kClientHeight) {
  auto* layout = new QVBoxLayout(this);
  GroupBox = new QGroupBox(QString::fromUtf8(texts::kRatioGroup), this);
  GroupBox->setObjectName("GroupBox1");
  auto* choices = new QHBoxLayout(GroupBox);
  ButtonRatio2 = ratioButton(GroupBox, "ButtonRatio2", texts::kRatio43, texts::kRatio43Note);
  ButtonRatio1 = ratioButton(GroupBox, "ButtonRatio1", texts::kRatio169, texts::kRatio169Note);
  // One choice is checked from the start, so OK pressed at once still leaves an answer.
  ButtonRatio1->setChecked(true);
  choices->addWidget(ButtonRatio2);
  choices->addWidget(ButtonRatio1);
  layout->addWidget(GroupBox, 1);

  addButtonRow(*layout, "ButtonOK", texts::kRatioApply, ButtonOK, ButtonCancel);

  connect(ButtonRatio1, &QCommandLinkButton::clicked, this, [this] { guarded([this] { ButtonRatio1Click(); }); });
  connect(ButtonRatio2, &QCommandLinkButton::clicked, this, [this] { guarded([this] { ButtonRatio2Click(); }); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
}

// Qt toggles a checkable button before it emits clicked, so a click on the chosen one has just
// unchecked it; setting both states brings back exactly one choice.
void TFormRatio::ButtonRatio1Click() {
  ButtonRatio1->setChecked(true);
  ButtonRatio2->setChecked(false);
}

void TFormRatio::ButtonRatio2Click() {
  ButtonRatio2->setChecked(true);
  ButtonRatio1->setChecked(false);
}

}  // namespace zt::app
