/*
 * Builds the notice about overlapping 3D texts and keeps its "do not show again" choice in the
 * settings. The constructor reads the choice into the check box, ShowAfter3dTextNotice decides by
 * the box whether to run the dialog, and the destructor stores the box. The check box is thus the
 * only place the choice lives while the notice exists.
 */
#include "app/editor/form_after_3d_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/editor/editor_texts.h"
#include "app/main/app_context.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

namespace zt::app {

TFormAfter3dText::TFormAfter3dText(QWidget* parent, AppContext& context) : QDialog(parent), context_(context) {
  setObjectName("FormAfter3dText");
  setWindowTitle(QString::fromUtf8(texts::kAfter3dTextCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  // The local layout named texts doesn't hide the namespace: a name before :: is looked up among
  // namespaces and types only.
  auto* title = new QLabel(QString::fromUtf8(texts::kAfter3dTextTitle), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  texts->addWidget(title);
  auto* text = new QLabel(QString::fromUtf8(texts::kAfter3dTextText), this);
  text->setObjectName("LabelText");
  text->setWordWrap(true);
  texts->addWidget(text);
  row->addLayout(texts, 1);
  layout->addLayout(row);
  auto* bottom = new QHBoxLayout;
  CheckBoxNoShow = new QCheckBox(QString::fromUtf8(texts::kAfter3dTextNoShow), this);
  CheckBoxNoShow->setObjectName("CheckBoxNoShow");
  auto* close = new QPushButton(QString::fromUtf8(texts::kAfter3dTextClose), this);
  close->setObjectName("ButtonClose");
  close->setDefault(true);
  bottom->addWidget(CheckBoxNoShow);
  bottom->addStretch(1);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  connect(close, &QPushButton::clicked, this, [this] { accept(); });

  auto settings = context_.settings();
  // With no stored value the box stays clear, so the notice is shown the first time.
  if (OpenSettingsKey(settings.get()) && settings->valueExists(texts::kNoShow3DTextWarning)) {
    CheckBoxNoShow->setChecked(settings->readBool(texts::kNoShow3DTextWarning).value_or(false));
  }
}

// Runs however the notice was closed, and also when it was never shown; in that case the ticked
// box is simply written back as true.
TFormAfter3dText::~TFormAfter3dText() {
  auto settings = context_.settings();
  if (OpenSettingsKey(settings.get())) settings->writeBool(texts::kNoShow3DTextWarning, CheckBoxNoShow->isChecked());
}

void ShowAfter3dTextNotice(QWidget* parent, AppContext& context) {
  TFormAfter3dText notice(parent, context);
  // The result of exec() is ignored, since the notice only informs and the button and the close
  // box mean the same.
  if (!notice.CheckBoxNoShow->isChecked()) notice.exec();
}

}  // namespace zt::app
