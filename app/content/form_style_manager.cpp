/*
 * Lets the user pick a style thumbnail and applies it to slides. The buttons only close the window
 * with a result; the slides change in ApplyAllStyleEvent, which reports to a progress window and
 * reads the selection, CheckBoxAllSlide and OpenFromEditor from this object, so the dialog must
 * still exist when it runs. The browser should hold its thumbnails before the window shows, since
 * FormShow enables BtnOk by their count. Whether the hint panel appears is kept in the settings
 * between runs.
 */
#include "app/content/form_style_manager.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/style_manager.h"
#include "app/content/style_rules.h"
#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "controls/widgets/timeline_core.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

namespace zt::app {

// The dialog built last, or null once that one is destroyed; the constructor and destructor
// maintain it.
TFormStyleManager* FormStyleManager = nullptr;

namespace {

constexpr char kHintValue[] = "ShowHintStyle";
constexpr char kLessonPath[] = "/styles.php";
constexpr int kHintIcon = 32;

}  // namespace

TFormStyleManager::TFormStyleManager(AppContext& context, TStyleManager& manager, controls::TTimeLineCore* TimeLine,
                                     QWidget* owner)
    : QDialog(owner), context_(context), manager_(manager), timeLine_(TimeLine) {
  setObjectName("FormStyleManager");
  setWindowTitle(QString::fromUtf8("Менеджер стилей"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);

  auto* column = new QVBoxLayout(this);
  PanelHint = new QWidget(this);
  PanelHint->setObjectName("PanelHint");
  auto* hint = new QHBoxLayout(PanelHint);
  hint->setContentsMargins(4, 2, 4, 2);
  auto* ImageInfo = new QLabel(PanelHint);
  ImageInfo->setObjectName("ImageInfo");
  ImageInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kHintIcon, kHintIcon));
  hint->addWidget(ImageInfo);
  LabelVideo = new QLabel(
      QString::fromUtf8("Стили позволяют моментально изменить вид отдельного слайда или всей презентации"), PanelHint);
  LabelVideo->setObjectName("LabelVideo");
  LabelVideo->setWordWrap(true);
  hint->addWidget(LabelVideo, 1);
  ButtonVideo = new QPushButton(QString::fromUtf8("Посмотреть видеоурок"), PanelHint);
  ButtonVideo->setObjectName("ButtonVideo");
  hint->addWidget(ButtonVideo);
  ButtonCloseVideo = new QPushButton(QString::fromUtf8("×"), PanelHint);
  ButtonCloseVideo->setObjectName("ButtonCloseVideo");
  ButtonCloseVideo->setFixedSize(22, 22);
  ButtonCloseVideo->setFlat(true);
  hint->addWidget(ButtonCloseVideo, 0, Qt::AlignTop);
  column->addWidget(PanelHint);

  ImageEnStyleBrowser = new TThumbnailListView(this);
  ImageEnStyleBrowser->setObjectName("ImageEnStyleBrowser");
  ImageEnStyleBrowser->setThumbnailSize({kThumbWidth, kThumbHeight});
  ImageEnStyleBrowser->Tag = 1;
  // The names under the pictures, cut on the left when too long.
  TThumbCaptionStyle caption;
  caption.colour = palette().color(QPalette::WindowText);
  caption.elide = Qt::ElideLeft;
  ImageEnStyleBrowser->setCaptionStyle(0, caption);
  column->addWidget(ImageEnStyleBrowser, 1);

  auto* sPanel1 = new QWidget(this);
  sPanel1->setObjectName("sPanel1");
  auto* bottom = new QHBoxLayout(sPanel1);
  bottom->setContentsMargins(0, 0, 0, 0);
  CheckBoxAllSlide = new QCheckBox(QString::fromUtf8("Применить ко всем слайдам"), sPanel1);
  CheckBoxAllSlide->setObjectName("CheckBoxAllSlide");
  bottom->addWidget(CheckBoxAllSlide);
  bottom->addStretch(1);
  BtnOk = new QPushButton(QString::fromUtf8("Применить стиль"), sPanel1);
  BtnOk->setObjectName("BtnOk");
  BtnOk->setDefault(true);
  BtnClose = new QPushButton(QString::fromUtf8(texts::kCancel), sPanel1);
  BtnClose->setObjectName("BtnClose");
  bottom->addWidget(BtnOk);
  bottom->addWidget(BtnClose);
  column->addWidget(sPanel1);

  connect(BtnOk, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });
  connect(ButtonCloseVideo, &QPushButton::clicked, this, [this] { guarded([this] { ButtonCloseVideoClick(); }); });
  connect(ButtonVideo, &QPushButton::clicked, this, [this] { guarded([this] { ButtonVideoClick(); }); });
  connect(ImageEnStyleBrowser, &QAbstractItemView::doubleClicked, this, [this] {
    // Calls BtnOkClick directly, so the button's enabled state plays no part; the selection test
    // takes its place.
    if (ImageEnStyleBrowser->selectedIndex() >= 0) guarded([this] { BtnOkClick(); });
  });

  // FormCreate: the hint shows until the user closed it once; a settings
  // store that cannot be opened leaves it hidden.
  bool showHint = false;
  auto settings = context_.settings();
  if (OpenSettingsKey(settings.get())) {
    // A missing value reads as true, so the hint shows until ButtonCloseVideoClick writes false.
    // closeKey is called only when the key was opened.
    showHint = settings->readBool(kHintValue, true);
    (void)settings->closeKey();
  }
  PanelHint->setVisible(showHint);
  ImageEnStyleBrowser->applyColumnRule();
  FormStyleManager = this;
}

TFormStyleManager::~TFormStyleManager() {
  // If another dialog was built after this one, the pointer already belongs to it and must survive
  // this destructor.
  if (FormStyleManager == this) FormStyleManager = nullptr;
}

void TFormStyleManager::FormShow() {
  const bool any = ImageEnStyleBrowser->count() > 0;
  BtnOk->setEnabled(any);
  // An existing selection is kept; the first style is chosen only when there is none, so that
  // BtnOk has something to apply.
  if (any && ImageEnStyleBrowser->selectedIndex() < 0) ImageEnStyleBrowser->SelectOnly(0);
}

// Sets only the result. The slides are still unchanged at this point.
void TFormStyleManager::BtnOkClick() { done(mrOk); }

void TFormStyleManager::BtnCloseClick() { done(mrClose); }

void TFormStyleManager::ButtonCloseVideoClick() {
  // Hidden before the settings are touched, so the panel goes away even when the choice cannot be
  // stored.
  PanelHint->setVisible(false);
  auto settings = context_.settings();
  if (!OpenSettingsKey(settings.get())) return;
  settings->writeBool(kHintValue, false);
  (void)settings->closeKey();
}

void TFormStyleManager::ButtonVideoClick() {
  // openUrl is optional; without it the button does nothing.
  if (context_.openUrl) context_.openUrl(context_.productSite + kLessonPath);
}

void TFormStyleManager::ApplyAllStyleEvent(TFormProgress* Sender) {
  // Read once before the loop, because processEvents below lets user input in between slides and
  // the whole run must use one style.
  const int style = ImageEnStyleBrowser->selectedIndex();
  // The pointer is loaded once, so the lock is taken and released on the same container even if
  // the global changes meanwhile.
  engine::TSlideContainer* show = engine::SlideShow.load();
  if (Sender != nullptr) Sender->ProgressBar->setValue(0);
  bool stopped = false;
  {
    // The preview's pictures of the selected slide and the next are handed
    // back while their layers change and requested again afterwards.
    const int held = show != nullptr ? show->GetSelectedSlide() : -1;
    if (show != nullptr) {
      show->beginLock();
      show->releaseHeldTextures(engine::TSlideContainer::kPreviewGpu);
    }
    // Runs on every way out of the block, including the break and an exception from ApplyStyle.
    // The textures are requested again before endLock, so both the release and the request happen
    // under the lock.
    ScopeExit restore([&] {
      if (show == nullptr) return;
      show->holdTextures(engine::TSlideContainer::kPreviewGpu, held);
      show->endLock();
    });
    StyledCount = 0;
    if (!OpenFromEditor) {
      // Without a timeline the count is 0 and the loop body, which uses timeLine_ unchecked, never
      // runs.
      const int frames = timeLine_ != nullptr ? timeLine_->FrameList().Count() : 0;
      // Also read once, so toggling the box during the run cannot mix the two modes.
      const bool all = CheckBoxAllSlide->isChecked();
      for (int i = 0; i < frames; ++i) {
        controls::TFrame* frame = timeLine_->FrameList().GetFrame(i);
        if (frame == nullptr || (!all && !frame->GetSelect())) continue;
        if (Sender != nullptr) {
          // The total is all frames, not just the selected ones: with 3 of 12 selected the values
          // passed are 1, 2 and 3 out of 12. The + 1 counts the slide about to be styled.
          Sender->ProgressBar->setValue(StyleProgressValue(StyledCount + 1, frames, Sender->ProgressBar->maximum()));
          // Repaints the bar and delivers a click on the progress window's stop control, which
          // would otherwise wait until the loop ends. Stop is tested before the next slide is
          // touched; slides already styled keep their new style.
          QCoreApplication::processEvents();
          if (Sender->Stop) {
            stopped = true;
            break;
          }
        }
        // A frame without a slide is passed over and does not raise StyledCount.
        if (auto* slide = static_cast<engine::TSlide*>(frame->DataPointer)) {
          manager_.ApplyStyle(style, slide);
          ++StyledCount;
        }
      }
    } else if (show != nullptr) {
      // Opened from the editor, only the current slide is styled; the checkbox and frame selection
      // are ignored, and StyledCount stays 0.
      if (engine::TSlide* slide = show->getCurrentSlide()) manager_.ApplyStyle(style, slide);
    }
  }
  // Placed after the block, so the textures are requested again and the lock is released before
  // the progress window gets its result.
  if (Sender != nullptr) Sender->SetModalResult(stopped ? mrCancel : mrOk);
}

void TFormStyleManager::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (parentWidget() != nullptr) {
    const QRect owner = parentWidget()->window()->frameGeometry();
    move(owner.center() - rect().center());
  }
  // Runs at each showing, so BtnOk follows the number of styles present at that moment.
  guarded([this] { FormShow(); });
}

}  // namespace zt::app
