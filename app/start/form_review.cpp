/*
 * Asks the user for a review and reports the answer through the dialog result and NoMore. Both
 * review buttons build an address from hosts_, pass it to the context's openUrl and end with mrOk,
 * while Close ends with mrCancel. The tick is not saved here: whoever runs the dialog has to read
 * NoMore while the object still exists.
 */
#include "app/start/form_review.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/ui_texts.h"
#include "app/start/review_schedule.h"

namespace zt::app {

// The hosts are taken by value and moved into the member, so the dialog does not depend on the
// caller's object.
TFormReview::TFormReview(AppContext& context, WebHosts hosts, QWidget* parent)
    : QDialog(parent), context_(context), hosts_(std::move(hosts)) {
  setObjectName("FormReview");
  setWindowTitle(QString::fromUtf8(texts::kReviewCaption));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromUtf8(texts::kReviewTitle), this);
  title->setObjectName("LabelTitle");
  QFont big = title->font();
  big.setPixelSize(20);
  big.setBold(true);
  title->setFont(big);
  layout->addWidget(title);
  auto* text = new QLabel(QString::fromUtf8(texts::kReviewText), this);
  text->setObjectName("LabelText");
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* buttons = new QHBoxLayout;
  ButtonReview1 = new QPushButton(QString::fromUtf8(texts::kReviewAdd), this);
  ButtonReview1->setObjectName("ButtonReview1");
  ButtonReview2 = new QPushButton(QString::fromUtf8(texts::kReviewPropose), this);
  ButtonReview2->setObjectName("ButtonReview2");
  buttons->addWidget(ButtonReview1);
  buttons->addWidget(ButtonReview2);
  layout->addLayout(buttons);

  auto* bottom = new QHBoxLayout;
  CheckBoxNoShow = new QCheckBox(QString::fromUtf8(texts::kReviewNoShow), this);
  CheckBoxNoShow->setObjectName("CheckBoxNoShow");
  // The stretch gives the box the spare width and pushes Close to the right edge.
  bottom->addWidget(CheckBoxNoShow, 1);
  ButtonCancel = new QPushButton(QString::fromUtf8(texts::kClose), this);
  ButtonCancel->setObjectName("ButtonCancel");
  bottom->addWidget(ButtonCancel);
  layout->addLayout(bottom);

  connect(ButtonReview1, &QPushButton::clicked, this, [this] { guarded([this] { ButtonReview1Click(); }); });
  connect(ButtonReview2, &QPushButton::clicked, this, [this] { guarded([this] { ButtonReview2Click(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFormReview::ButtonReview1Click() {
  if (context_.openUrl) context_.openUrl(ReviewFormUrl(hosts_));
  // Reached also when there is no openUrl; if opening the address throws, this is skipped and the
  // window stays open.
  done(mrOk);
}

void TFormReview::ButtonReview2Click() {
  if (context_.openUrl) context_.openUrl(ProposalFormUrl(hosts_));
  done(mrOk);
}

// Reads the box directly, so a tick counts whichever button closed the window.
bool TFormReview::NoMore() const { return CheckBoxNoShow->isChecked(); }

}  // namespace zt::app
