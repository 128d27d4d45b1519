// The one-time notice before the first save under a new name.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/ui_texts.h"
#include "app/project/project_dialogs.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

namespace zt::app {
namespace {

constexpr char kShowFirstSave[] = "ShowFirstSave";
constexpr int kInfoIconSize = 48;

// The label belongs to parent, which deletes it. The object name lets it be found by name.
QLabel* noticeText(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

TFormFirstSave::TFormFirstSave(QWidget* owner)
    : TProjectDialog(owner, "FormFirstSave", texts::kFirstSaveCaption, kClientWidth, kClientHeight) {
  auto* layout = new QVBoxLayout(this);
  auto* body = new QGridLayout;
  ImageInfo = new QLabel(this);
  ImageInfo->setObjectName("ImageInfo");
  ImageInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kInfoIconSize, kInfoIconSize));
  // The icon spans four rows in column 0, one for each of the four labels added to column 1 below;
  // another label would need a larger span.
  body->addWidget(ImageInfo, 0, 0, 4, 1, Qt::AlignTop);
  LabelTitle = noticeText(this, "LabelTitle", texts::kFirstSaveCaption);
  QFont bold = LabelTitle->font();
  bold.setBold(true);
  LabelTitle->setFont(bold);
  LabelText1 = noticeText(this, "LabelText1", texts::kFirstSaveText1);
  LabelText2 = noticeText(this, "LabelText2", texts::kFirstSaveText2);
  LabelText3 = noticeText(this, "LabelText3", texts::kFirstSaveText3);
  int row = 0;
  for (QLabel* label : {LabelTitle, LabelText1, LabelText2, LabelText3}) body->addWidget(label, row++, 1);
  // The stretch of 1 gives spare height to the text, not to the button row.
  layout->addLayout(body, 1);

  addButtonRow(*layout, "ButtonSave", texts::kFirstSaveButton, ButtonSave, ButtonCancel);
  connect(ButtonSave, &QPushButton::clicked, this, [this] { done(mrOk); });
}

// True means the save may go on. That is also the answer, without a notice, when the settings key
// can't be opened or the mark is already there. Only the mark's presence counts, not its value,
// and it is written before the user answers, so after a cancelled notice the next save isn't asked
// about again.
bool ShowFirstSaveNotice(AppContext& context, QWidget* owner) {
  {
    auto settings = context.settings();
    if (!OpenSettingsKey(settings.get()) || settings->valueExists(kShowFirstSave)) return true;
    settings->writeBool(kShowFirstSave, true);
    // Written before the notice is shown: a failure here changes nothing.
    (void)settings->closeKey();
  }
  TFormFirstSave notice(owner);
  // Blocks until the dialog closes; the settings object is already gone, as its scope ended above.
  return notice.exec() == mrOk;
}

}  // namespace zt::app
