/*
 * Builds the about dialog in code and turns clicks on two link-like labels into addresses for the
 * context's openUrl. The constructor lays out the widgets and wires linkActivated, through
 * guarded, to the two click methods, which join the address from the context's product site.
 * ShowAbout runs the dialog and ignores its result.
 */
#include "app/start/form_about.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/start/form_exception.h"
#include "foundation/identity.h"

namespace zt::app {
namespace {

// A label that reads as a link; the click runs through linkActivated.
QLabel* linkLabel(QWidget* parent, const char* name, const char* caption) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // The href is a dummy: it makes Qt draw a link and emit linkActivated, and the handler picks the
  // real address. Escaping keeps a & or < in the caption from being read as markup.
  label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(QString::fromUtf8(caption).toHtmlEscaped()));
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TFormAbout::TFormAbout(AppContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName("FormAbout");
  setWindowTitle(QString::fromUtf8(texts::kAboutCaption));
  auto* layout = new QVBoxLayout(this);
  // The length is passed along, so the title does not have to end in a null character.
  LabelAppName = new QLabel(QString::fromUtf8(kProductTitle.data(), int(kProductTitle.size())), this);
  LabelAppName->setObjectName("LabelAppName");
  QFont big = LabelAppName->font();
  big.setPixelSize(24);
  big.setBold(true);
  LabelAppName->setFont(big);
  layout->addWidget(LabelAppName);
  LabelVersion = new QLabel(QString::fromUtf8((std::string(texts::kAboutVersion) + ": " + std::string(kVersionText)).c_str()), this);
  LabelVersion->setObjectName("LabelVersion");
  layout->addWidget(LabelVersion);
  LabelInfoTitle = new QLabel(QString::fromUtf8(texts::kAboutInfo), this);
  LabelInfoTitle->setObjectName("LabelInfoTitle");
  LabelInfoTitle->setWordWrap(true);
  // A word-wrapped label can shrink to a narrow column; the minimum keeps the text, and with it
  // the dialog, at least 420 pixels wide.
  LabelInfoTitle->setMinimumWidth(420);
  layout->addWidget(LabelInfoTitle);
  LabelSite = linkLabel(this, "LabelSite", texts::kAboutSite);
  LabelSupport = linkLabel(this, "LabelSupport", texts::kAboutSupport);
  layout->addWidget(LabelSite);
  layout->addWidget(LabelSupport);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  CloseButton = new QPushButton(QString::fromUtf8(texts::kClose), this);
  CloseButton->setObjectName("CloseButton");
  buttons->addWidget(CloseButton);
  layout->addLayout(buttons);
  connect(LabelSite, &QLabel::linkActivated, this, [this] { guarded([this] { LabelSiteClick(); }); });
  connect(LabelSupport, &QLabel::linkActivated, this, [this] { guarded([this] { LabelSupportClick(); }); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFormAbout::LabelSiteClick() {
  // Without an openUrl function the click does nothing; calling an empty one would throw.
  if (context_.openUrl) context_.openUrl(context_.productSite);
}

void TFormAbout::LabelSupportClick() {
  if (context_.openUrl) context_.openUrl(context_.productSite + kSupportPagePath);
}

void ShowAbout(MainForm& form) {
  // The dialog lives on the stack, so it is destroyed when exec returns, before its parent could
  // try to delete it.
  TFormAbout about(form.context(), &form);
  about.exec();
}

}  // namespace zt::app
