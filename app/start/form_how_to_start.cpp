/*
 * Runs a tour of help screens that turn by a timer or by two arrows. The first showEvent starts
 * TimerLoad; its ticks advance DrawIndex through the ring pictures and, after the last one, move
 * PagesIndex on. PagesIndex drives both the title in PageControl and the screenshot, so the two
 * have to change together. Closing goes through reject, which saves the check box before the
 * dialog ends.
 */
#include "app/start/form_how_to_start.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"
#include "platform/shell/places.h"
#include "foundation/identity.h"

namespace zt::app {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

// Ends with a slash, so callers append the bare file name.
std::string helpsFolder() { return platform::programFolder() + "/Resources/Helps/"; }

}  // namespace

TFormHowToStart::TFormHowToStart(AppContext& context, QWidget* parent) : QDialog(parent), context_(context) {
  setObjectName("FormHowToStart");
  setWindowTitle(QString::fromUtf8(texts::kHowToStartCaption));
  auto* layout = new QVBoxLayout(this);

  PageControl = new QStackedWidget(this);
  PageControl->setObjectName("PageControl");
  for (int i = 0; i < kHowToStartPages; ++i) {
    // Created without a parent, because addWidget hands the label to the stacked widget.
    auto* title = new QLabel(QString::fromUtf8(texts::kHowToStartSteps[i]));
    title->setObjectName(QString("TabSheet%1").arg(i + 1));
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    PageControl->addWidget(title);
  }
  layout->addWidget(PageControl);

  auto* screen = new QHBoxLayout;
  ImageBack = new QToolButton(this);
  ImageBack->setObjectName("ImageBack");
  ImageBack->setArrowType(Qt::LeftArrow);
  ImageBack->setAutoRaise(true);
  ImagePreview = new QLabel(this);
  ImagePreview->setObjectName("ImagePreview");
  ImagePreview->setFixedSize(kScreenWidth, kScreenHeight);
  // Stretches each picture to the fixed 640 by 400, whatever its own size or proportions.
  ImagePreview->setScaledContents(true);
  ImageNext = new QToolButton(this);
  ImageNext->setObjectName("ImageNext");
  ImageNext->setArrowType(Qt::RightArrow);
  ImageNext->setAutoRaise(true);
  screen->addWidget(ImageBack);
  screen->addWidget(ImagePreview, 1);
  screen->addWidget(ImageNext);
  layout->addLayout(screen);

  auto* bottom = new QHBoxLayout;
  ImageCircleDraw = new QLabel(this);
  ImageCircleDraw->setObjectName("ImageCircleDraw");
  ImageCircleDraw->setFixedSize(32, 32);
  ImageCircleDraw->setScaledContents(true);
  bottom->addWidget(ImageCircleDraw);
  CheckBoxDoNotShowAgain = new QCheckBox(QString::fromUtf8(texts::kHowToStartDoNotShow), this);
  CheckBoxDoNotShowAgain->setObjectName("CheckBoxDoNotShowAgain");
  bottom->addWidget(CheckBoxDoNotShowAgain, 1);
  sBitBtn1 = new QPushButton(QString::fromUtf8(texts::kHowToStartTutorial), this);
  sBitBtn1->setObjectName("sBitBtn1");
  sBitBtn1->setDefault(true);
  ButtonCancel = new QPushButton(QString::fromUtf8(texts::kClose), this);
  ButtonCancel->setObjectName("ButtonCancel");
  bottom->addWidget(sBitBtn1);
  bottom->addWidget(ButtonCancel);
  layout->addLayout(bottom);

  const std::string folder = helpsFolder();
  // Loaded once, so a tick only swaps pixmaps. A file that cannot be read gives a null pixmap, and
  // the ring is blank for that step.
  for (int i = 0; i < kCircleSteps; ++i) Circle[i] = QPixmap(QString::fromStdString(folder + "Circle" + std::to_string(i) + ".png"));

  TimerLoad.setObjectName("TimerLoad");
  connect(&TimerLoad, &QTimer::timeout, this, [this] { guarded([this] { TimerLoadTimer(); }); });
  connect(ImageNext, &QToolButton::clicked, this, [this] { guarded([this] { ImageNextClick(); }); });
  connect(ImageBack, &QToolButton::clicked, this, [this] { guarded([this] { ImageBackClick(); }); });
  connect(sBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { sBitBtn1Click(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Has to follow the creation of the widgets, since it uses PageControl and ImagePreview.
  FormCreate();
}

void TFormHowToStart::FormCreate() {
  PagesIndex = 0;
  PageControl->setCurrentIndex(0);
  UpdImage();
}

void TFormHowToStart::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show event can come again, for instance when a minimised window is restored; without the
  // flag the ring would start over each time.
  if (shownOnce_) return;
  shownOnce_ = true;
  StartLoad(kHowToStartSeconds);
}

void TFormHowToStart::StartLoad(int IntervalMax) {
  TimerLoad.stop();
  DrawIndex = 0;
  // 5 seconds over 16 steps is 312.5 ms, which nearbyint in its default mode rounds to the even
  // 312.
  TimerLoad.setInterval(int(std::nearbyint(double(IntervalMax) / kCircleSteps * 1000.0)));
  TimerLoad.start();
}

void TFormHowToStart::UpdImage() {
  // Pages count from 0 and files from 1: page 0 shows Screen_1.png.
  ImagePreview->setPixmap(
      QPixmap(QString::fromStdString(helpsFolder() + "Screen_" + std::to_string(PagesIndex + 1) + ".png")));
}

void TFormHowToStart::TimerLoadTimer() {
  // Tested before the array is read, so Circle[16] is never touched. After a start, ticks 1 to 16
  // draw pictures 0 to 15; tick 17 turns the page and draws picture 0 at once, so the following
  // turn comes 16 ticks later.
  if (DrawIndex == kCircleSteps) {
    DrawIndex = 0;
    // Wraps around: after page 4 comes page 0, so the tour runs until it is closed.
    PagesIndex = PagesIndex >= kHowToStartPages - 1 ? 0 : PagesIndex + 1;
    PageControl->setCurrentIndex(PagesIndex);
    UpdImage();
  }
  ImageCircleDraw->setPixmap(Circle[DrawIndex]);
  ++DrawIndex;
}

void TFormHowToStart::turnTo(int page) {
  // Stopping and starting gives the chosen page a full first interval; the length set by StartLoad
  // is kept.
  TimerLoad.stop();
  DrawIndex = 0;
  PagesIndex = page;
  PageControl->setCurrentIndex(PagesIndex);
  UpdImage();
  TimerLoad.start();
}

void TFormHowToStart::ImageNextClick() { turnTo(PagesIndex < kHowToStartPages - 1 ? PagesIndex + 1 : PagesIndex); }

void TFormHowToStart::ImageBackClick() { turnTo(PagesIndex > 0 ? PagesIndex - 1 : PagesIndex); }

void TFormHowToStart::ButtonCancelClick() {
  // Only a ticked box is written, as false; an unticked one leaves the stored value as it is.
  if (!CheckBoxDoNotShowAgain->isChecked()) return;
  try {
    auto settings = context_.settings();
    if (OpenSettingsKey(settings.get())) settings->writeBool(kShowHowToStartValue, false);
  } catch (...) {
    // Not remembering the choice is no reason to keep the window open.
  }
}

void TFormHowToStart::sBitBtn1Click() {
  // The tour stays open and keeps turning.
  if (context_.openUrl) context_.openUrl(context_.productSite + kTutorialPagePath);
}

void TFormHowToStart::reject() {
  // "Закрыть" is the window's cancel button: Escape and the window's own
  // close button end the tour the same way.
  TimerLoad.stop();
  ButtonCancelClick();
  // Calling done directly gives the result mrClose; QDialog::reject would end with Rejected
  // instead.
  done(mrClose);
}

void ShowHowToStart(MainForm& form) {
  TFormHowToStart tour(form.context(), &form);
  tour.exec();
}

void ShowHowToStartIfWanted(MainForm& form) {
  // The tour also shows when the settings key cannot be opened or holds no value yet.
  bool wanted = true;
  {
    // The inner block lets go of this settings handle before the modal tour opens;
    // ButtonCancelClick asks for its own.
    auto settings = form.context().settings();
    if (OpenSettingsKey(settings.get())) wanted = settings->readBool(kShowHowToStartValue, true);
  }
  if (wanted) ShowHowToStart(form);
}

}  // namespace zt::app
