// The main window's pages: the five main pages, the four sub-pages of the
// Add page switched by the labels of the sub-page bar, the hint panels and
// their flags, and the handlers of page and thumbnail changes.

#include <QBoxLayout>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/browser/actions_browser.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_titles.h"
#include "app/main/app_context.h"
#include "app/main/event_hook.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/music/actions_music.h"
#include "app/preview/actions_opengl.h"
#include "app/web/frame_analitics.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

namespace zt::app {

namespace {

constexpr int kSubPageBarHeight = 30;
// The music list's ends: a click on the left plays, on the right cuts.
constexpr int kMusicPlayWidth = 35;
// Counted back from the line's right edge, so the zone moves with the list's width; both ends are
// tested in ListBoxMusicClick and ListBoxMusicMouseMove.
constexpr int kMusicCutWidth = 80;
// The sources of the picture preview (TimerUpdatePreview's Tag).
enum PreviewSource { kPreviewPhotos = 0, kPreviewCollages = 1, kPreviewSlides = 2, kPreviewEffects = 3 };

// Tabs as wide as the window says (its "tabWidth" property), the rest of
// the bar's rules left to Qt.
class PageTabBar final : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  QSize tabSizeHint(int index) const override {
    QSize size = QTabBar::tabSizeHint(index);
    const int width = property("tabWidth").toInt();
    // Until PageControlResize has set the property it reads as 0, and Qt's own width is kept. The
    // height is Qt's in both cases.
    if (width > 0) size.setWidth(width);
    return size;
  }
};

// A subclass is needed because QTabWidget::setTabBar is protected. Qt wants the bar replaced
// before any tab is added, so it is done in the constructor.
class PageTabs final : public QTabWidget {
 public:
  explicit PageTabs(QWidget* parent) : QTabWidget(parent) {
    auto* bar = new PageTabBar(this);
    bar->setObjectName("PageControlTabs");
    setTabBar(bar);
  }
};

void writeFlag(AppContext& context, const char* name, bool value) {
  auto settings = context.settings();
  // If the key does not open, nothing is written: the flag then changes for this session only.
  if (!OpenSettingsKey(settings.get())) return;
  settings->writeBool(name, value);
  (void)settings->closeKey();
}

// Made without a parent; addTab in buildPages gives the page its owner.
QWidget* subPage(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  return page;
}

}  // namespace

QTabWidget* makePageTabs(QWidget* parent) { return new PageTabs(parent); }

// Builds the tabs first, then the content of each page, and only then the event hooks, which need
// the widgets that the page builders create.
void MainForm::buildPages() {
  const struct {
    QWidget** page;
    const char* name;
    const char* caption;
  } pages[] = {{&PageAdd, "PageAdd", "Добавить  "},
               {&PageEffects, "PageEffects", "Эффекты   "},
               {&PageTransitions, "PageTransitions", "Переходы  "},
               {&PageSave, "PageSave", "Создать  "},
               {&PageAnalytics, "PageAnalytics", "Аналитика   "}};
  for (const auto& p : pages) {
    *p.page = new QWidget;
    (*p.page)->setObjectName(p.name);
    // The position here is the tab index that is compared with the kPage constants, so the order
    // of this table and those constants must change together.
    PageControl->addTab(*p.page, QString::fromUtf8(p.caption));
  }
  // Gets just an empty layout now; PageControlChange puts the analytics frame into it on the first
  // visit.
  new QVBoxLayout(PageAnalytics);

  // The Add page: the sub-page bar over the sub-pages, whose tabs are hidden.
  auto* add = new QVBoxLayout(PageAdd);
  add->setContentsMargins(2, 2, 2, 2);
  PanelSubPageControl = new QWidget(PageAdd);
  PanelSubPageControl->setObjectName("PanelSubPageControl");
  PanelSubPageControl->setFixedHeight(kSubPageBarHeight);
  add->addWidget(PanelSubPageControl);
  ImagePanelBg = new QWidget(PanelSubPageControl);
  ImagePanelBg->setObjectName("ImagePanelBg");
  ImagePanelBg->setAutoFillBackground(true);
  ImagePanelBg->setPalette(QPalette(QColor(200, 203, 208)));
  ImageSelectPage = new QWidget(PanelSubPageControl);
  ImageSelectPage->setObjectName("ImageSelectPage");
  ImageSelectPage->setAutoFillBackground(true);
  ImageSelectPage->setPalette(QPalette(QColor(60, 64, 72)));
  QLabel** labels[] = {&LabelAdd1, &LabelAdd2, &LabelAdd3, &LabelAdd4};
  const char* captions[] = {"СЛАЙДЫ", "ФОТОГРАФИИ", "ШАБЛОНЫ", "МУЗЫКА"};
  // The tag serves as label number, caption index and sub-page index at once, so the captions must
  // stay in the order of the addTab calls below: tag 2 is both LabelAdd3 and the third sub-page.
  for (int tag = 0; tag < 4; ++tag) {
    auto* label = new QLabel(QString::fromUtf8(captions[tag]), PanelSubPageControl);
    label->setObjectName(QStringLiteral("LabelAdd%1").arg(tag + 1));
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("Tag", tag);
    label->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the press itself is watched.
    onEvent(label, {QEvent::MouseButtonPress}, [this, tag](QEvent*) { LabelAdd1Click(tag); });
    *labels[tag] = label;
  }

  PageControlAdd = new QTabWidget(PageAdd);
  PageControlAdd->setObjectName("PageControlAdd");
  // The labels above take the place of these tabs, so switching goes through LabelAdd1Click.
  PageControlAdd->tabBar()->hide();
  PageControlAdd->setDocumentMode(true);
  add->addWidget(PageControlAdd, 1);
  PageCollages = subPage("PageCollages");
  PageBrowser = subPage("PageBrowser");
  PageClips = subPage("PageClips");
  PageAddMusic = subPage("PageAddMusic");
  PageControlAdd->addTab(PageCollages, QString::fromUtf8("Слайды"));
  PageControlAdd->addTab(PageBrowser, QString::fromUtf8("Фотографии"));
  PageControlAdd->addTab(PageClips, QString::fromUtf8("Шаблоны"));
  PageControlAdd->addTab(PageAddMusic, QString::fromUtf8("Музыка"));

  // These fill the window's fields, among them the thumbnail views hooked below, so they must run
  // before the hooks.
  buildPageCollages(*this);
  buildPageBrowser(*this);
  buildPageClips(*this);
  buildPageAddMusic(*this);
  buildPageEffects(*this);
  buildPageTransitions(*this);
  buildPageSave(*this);

  // Key presses and choices in the thumbnail views start the preview's wait.
  for (TThumbnailListView* view : {BrowserImages, BrowserCollages, BrowserSlides, BrowserEffects}) {
    // A key press that also changes the selection calls the handler twice, which is harmless to
    // the result: each call just restarts the same wait.
    onEvent(view, {QEvent::KeyPress}, [this, view](QEvent*) { BrowserImagesImageSelect(view); });
    view->onSelectionChanged = [this, view] { guarded([&] { BrowserImagesImageSelect(view); }); };
  }
  for (QWidget* watched : std::initializer_list<QWidget*>{PageControl, PageSave, PanelClipsBottom, PanelMusicBottom,
                                                          PanelEffectsBottom, PanelTransitionsBottom}) {
    // The bottom panels are watched as well as the page control, since moving a splitter can
    // change a panel's width, on which the button captions depend.
    onEvent(watched, {QEvent::Resize}, [this](QEvent*) { PageControlResize(); });
  }
  // Connected only now because adding the first tab already emits currentChanged, which would run
  // PageControlChange on half-built pages.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { guarded([this] { PageControlChange(); }); });
  PageControl->setCurrentIndex(kPageAdd);
  PageControlAdd->setCurrentIndex(kSubPageCollages);
  PanelHint_Effects->setVisible(ShowHintEffects);
}

void MainForm::PageControlChange() {
  ActionsBrowser->ClearImagePreview();
  ActionsMusic->PlayPauseMusic(true);
  // The frame is created on the first visit and kept; the null check makes later visits reuse it.
  if (PageControl->currentIndex() == kPageAnalytics && FrameAnalitics == nullptr) {
    FrameAnalitics = new TFrameAnalitics(context_, PageAnalytics);
    PageAnalytics->layout()->addWidget(FrameAnalitics);
    FrameAnalitics->show();
    FrameAnalitics->ShowFrame();
  }
  UpdateSubPageControl();
  PageControlResize();
  // Restarts the resize wait, so the preview is laid out again shortly after the page change.
  FormResize(false);
}

// Fills a sub-page's list on the first visit, recognised by the list being empty. A list that
// already has items is kept, so returning to the page does not reload it.
void MainForm::PageControlAddChange() {
  const int current = PageControlAdd->currentIndex();
  if (current == kSubPageCollages && BrowserCollages->count() == 0) {
    int group = ListBoxCollageGroup->currentRow();
    // The row is -1 when no group is chosen; the first one is then selected so that the group list
    // and the collages shown agree.
    if (group < 0) {
      group = 0;
      ListBoxCollageGroup->setCurrentRow(0);
    }
    ActionsTitles->ShowCollages(group);
  } else if (current == kSubPageClips && BrowserSlides->count() == 0) {
    ActionsTitles->ShowSlides(kDefaultTemplateGroup);
  }
  // PageControlResize skips hidden sub-pages, so the one just shown must be laid out now.
  PageControlResize();
}

// Shared by all four labels. buildPages connects no handler to PageControlAdd, so after the switch
// PageControlAddChange is called by hand, and the bar is redrawn last, when the new index is in
// place.
void MainForm::LabelAdd1Click(int Tag) {
  ActionsBrowser->ClearImagePreview();
  ActionsTitles->CopyNewTemplatesToAppData(Tag);
  PageControlAdd->setCurrentIndex(Tag);
  PageControlAddChange();
  UpdateSubPageControl();
}

void MainForm::ListBoxCollageGroupClick() {
  const int group = std::max(0, ListBoxCollageGroup->currentRow());
  ActionsTitles->ShowCollages(group);
  // Both conditions are needed: leaving the actions group hides the hint, and once closed it does
  // not return with the group.
  PanelHintCollageActions->setVisible(group == kCollageGroupActions && ShowHintCollageActions);
  ActionsBrowser->ClearImagePreview();
}

// Hides the hint for now, clears the field for this session and writes the setting for later ones.
void MainForm::HintEffectsClose() {
  PanelHint_Effects->hide();
  ShowHintEffects = false;
  writeFlag(context_, "ShowHintEffects", false);
}

void MainForm::HintCollageActionsClose() {
  PanelHintCollageActions->hide();
  // ListBoxCollageGroupClick tests this field; without clearing it, the next click on the actions
  // group would show the hint again.
  ShowHintCollageActions = false;
  writeFlag(context_, "ShowHintCollageActions", false);
}

void MainForm::ButtonCloseVideoClick() {
  PanelHintAnimation->hide();
  ++PreviewCount;
}

void MainForm::ListBoxMusicClick(int Index, int X) {
  QListWidgetItem* line = ListBoxMusic->item(Index);
  if (line == nullptr) return;
  // Selecting the line stops its preview; a click on the play end of the
  // line that was playing leaves it stopped.
  MusicWasPlaying = ActionsMusic->PlaysTrack(Index);
  ActionsMusic->SelectMusic(Index);
  const QRect rect = ListBoxMusic->visualItemRect(line);
  // QRect::right() is the last pixel inside, hence the + 1. For a line from 0 with width 300,
  // right() is 299: X from 220 cuts, X below 35 plays, and anything between just selects. The cut
  // end is tested first, so it wins where the two overlap on a very narrow line.
  if (X >= rect.right() + 1 - kMusicCutWidth) {
    ActionsMusic->ShowCutForm();
  } else if (X < rect.left() + kMusicPlayWidth && !MusicWasPlaying) {
    ActionsMusic->PlayPauseMusic(false);
  }
}

void MainForm::ListBoxMusicMouseMove(int Index, int X) {
  // A negative index means no line under the mouse and gives the arrow.
  QListWidgetItem* line = Index >= 0 ? ListBoxMusic->item(Index) : nullptr;
  bool hand = false;
  if (line != nullptr) {
    const QRect rect = ListBoxMusic->visualItemRect(line);
    // Must stay the same test as in ListBoxMusicClick, or the hand would promise a click that does
    // something else.
    hand = X < rect.left() + kMusicPlayWidth || X >= rect.right() + 1 - kMusicCutWidth;
  }
  ListBoxMusic->viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Delays the preview: each new choice restarts the wait, so running quickly through thumbnails
// loads only the one it stops on.
void MainForm::BrowserImagesImageSelect(QObject* Sender) {
  TimerUpdatePreview.stop();
  ActionsOpenGL->PauseIfPlaying();
  // Any sender other than the three views below counts as the photo browser.
  int source = kPreviewPhotos;
  if (Sender == BrowserCollages) source = kPreviewCollages;
  if (Sender == BrowserSlides) source = kPreviewSlides;
  if (Sender == BrowserEffects) source = kPreviewEffects;
  // The timer carries the source to TimerUpdatePreviewTimer; the last choice overwrites earlier
  // ones.
  TimerUpdatePreview.setProperty("Tag", source);
  TimerUpdatePreview.start();
}

void MainForm::TimerUpdatePreviewTimer() {
  // Stopped first, so one choice gives one preview and the timer does not repeat.
  TimerUpdatePreview.stop();
  ActionsBrowser->RevealImagePreview();
  PanelButtonEdit->hide();
  switch (TimerUpdatePreview.property("Tag").toInt()) {
    case kPreviewPhotos: ActionsBrowser->OnSelectImage(); break;
    case kPreviewCollages: ActionsTitles->OnSelectPreview(BrowserCollages); break;
    case kPreviewSlides: ActionsTitles->OnSelectPreview(BrowserSlides); break;
    case kPreviewEffects: ActionsEffects->OnSelectPreview(BrowserEffects); break;
    default: break;
  }
}

// Opens the editor for the page shown and, if it returns true, clicks that page's own add or apply
// button, so the result takes the same path as a user's click. A disabled button ignores click().
// On other pages nothing happens and PreviewCount stays unchanged.
void MainForm::ButtonPlayTemplateClick() {
  if (PageControl->currentIndex() == kPageAdd && PageControlAdd->currentIndex() == kSubPageCollages) {
    ++PreviewCount;
    if (ActionsTitles->EditTemplate(BrowserCollages, true)) ButtonAddCollage->click();
  } else if (PageControl->currentIndex() == kPageAdd && PageControlAdd->currentIndex() == kSubPageClips) {
    ++PreviewCount;
    if (ActionsTitles->EditTemplate(BrowserSlides, true)) ButtonAddSlide->click();
  } else if (PageControl->currentIndex() == kPageEffects) {
    ++PreviewCount;
    if (ActionsEffects->EditEffect(BrowserEffects, true)) ButtonApplyEffect->click();
  }
}

}  // namespace zt::app
