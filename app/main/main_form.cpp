/*
 * Builds the main window, starts the program's work in stages and takes it down again. The
 * constructor makes the widgets first and then the controllers that work on them. The first show
 * queues the filling of the pages, the first paint starts the render thread and the reading of
 * styles, and a timer set off by the first activation opens a project and enables the window.
 * Flags such as shown_, formShowPending_, firstPaintDone_ and IsFirstActivation let a stage run
 * once although several events may ask for it. FormDestroy saves the layout while the controllers
 * still exist and then frees them.
 */
#include "app/main/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <filesystem>

#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app/main/app_context.h"
#include "app/browser/actions_browser.h"
#include "app/browser/drag_drop_form.h"
#include "app/content/actions_effects.h"
#include "app/content/actions_titles.h"
#include "app/content/actions_transitions.h"
#include "app/content/style_manager.h"
#include "app/music/actions_music.h"
#include "app/music/form_cut_music.h"
#include "app/start/form_exception.h"
#include "app/start/frame_start.h"
#include "app/start/review_schedule.h"
#include "app/main/commands.h"
#include "app/main/event_hook.h"
#include "app/main/guarded.h"
#include "app/main/main_dialogs.h"
#include "app/main/main_form_commands.h"
#include "app/main/main_form_parts.h"
#include "controls/widgets/panel_engine_3d.h"
#include "app/main/scope_exit.h"
#include "app/storyboard/main_time_line.h"
#include "app/main/ui_texts.h"
#include "app/main/window_icons.h"
#include "controls/widgets/panel_engine_3d.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/posbar_skin.h"
#include "controls/widgets/timeline.h"
#include "foundation/app_log.h"
#include "foundation/form_placement.h"
#include "foundation/message_box.h"
#include "platform/settings/settings.h"
#include "platform/shell/process_memory.h"

namespace zt::app {
namespace {

// LoadMainFormLayout and SaveMainFormLayout open this same key; if they differed, saved values
// would not be read back.
constexpr char kSettingsKey[] = "\\Software\\Orvane Software\\Zentavo";
constexpr int kTopBarHeight = 30;
constexpr int kBottomBarHeight = 44;
// The storyboard: its cells and music bar, and under them the band of its
// scroll bar.
constexpr int kTimeLineHeight = 146 + controls::kTimeLineScrollBarBand;
constexpr int kHintAnimationHeight = 28;
constexpr int kMinPageControlWidth = 240;
constexpr char kStyleTemplatesFolder[] = "Templates\\Styles\\";

// The main window as the placement rules see it.
class FormPlacement final : public PlacementWindow {
 public:
  explicit FormPlacement(QMainWindow& form) : form_(form) {}
  std::string Name() const override { return form_.objectName().toStdString(); }
  WindowBounds Bounds() const override {
    // While the window is maximized or minimized its current geometry is not the one to come back
    // to, so the normal geometry is reported instead.
    const QRect r = form_.isMaximized() || form_.isMinimized() ? form_.normalGeometry() : form_.geometry();
    return {r.left(), r.top(), r.width(), r.height()};
  }
  void SetBounds(const WindowBounds& b) override {
    // The bounds are those of the normal state; a maximized window stays so.
    const Qt::WindowStates state = form_.windowState();
    // Setting a geometry can drop the maximized state, so the state taken beforehand is compared
    // and put back if it changed.
    form_.setGeometry(b.left, b.top, b.width, b.height);
    if (form_.windowState() != state) form_.setWindowState(state);
  }
  WindowState State() const override {
    // Minimized is tested first because a Qt window can carry the minimized and maximized flags
    // together, and such a window counts as minimized here.
    if (form_.isMinimized()) return WindowState::Minimized;
    if (form_.isMaximized()) return WindowState::Maximized;
    return WindowState::Normal;
  }
  void SetState(WindowState state) override {
    // setWindowState replaces the whole set of flags rather than adding one, so the previous state
    // does not linger beside the new one.
    switch (state) {
      case WindowState::Maximized: form_.setWindowState(Qt::WindowMaximized); break;
      case WindowState::Minimized: form_.setWindowState(Qt::WindowMinimized); break;
      case WindowState::Normal: form_.setWindowState(Qt::WindowNoState); break;
    }
  }
  ScreenSize Screen() const override {
    const QScreen* screen = form_.screen();
    if (screen == nullptr) return {};
    return {screen->size().width(), screen->size().height()};
  }

 private:
  QMainWindow& form_;
};

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, bool checkable) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setCheckable(checkable);
  return button;
}

// Hands Escape to the window while it plays full screen.
class KeyPreview final : public QObject {
 public:
  // A filter on the application object sees events before the widget they are meant for. The form
  // is the parent and frees the filter with itself.
  explicit KeyPreview(MainForm& form) : QObject(&form), form_(form) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Keys sent to the form itself are left to its own keyPressEvent, so they are not handled here
    // as well. The active-window test leaves Escape to a dialog open above the full-screen player.
    // The null test covers key events that come before the player bar is built.
    if (event->type() == QEvent::KeyPress && watched != &form_ && form_.ButtonFullscreen != nullptr &&
        form_.ButtonFullscreen->isChecked() && QApplication::activeWindow() == &form_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      guarded([this] { form_.FormKeyDown(Qt::Key_Escape); });
      // Swallows the key, so the focused widget does not act on Escape too.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  MainForm& form_;
};

}  // namespace

// The order of steps matters: widgets, controllers, saved layout, pages, menu commands, then the
// timeline hooks. Each step uses what the earlier ones made, and the slow work is left to the
// stages after the first show.
MainForm::MainForm(AppContext& context, QWidget* parent) : QMainWindow(parent), context_(context) {
  // FormCreate.
  TAppLog& log = AppLog();
  // Set before the controllers are made, since some of them are handed only the context and not
  // the window.
  context_.mainForm = this;
  SetExceptionReportContext(&context_);
  log.LogI("MainForm.FormCreate.Begin");
  context_.seedRandomOnce();
  setObjectName("MainForm");
  setWindowTitle(QString::fromUtf8(texts::kCaption));
  // The controllers are still null in here. The handlers connected inside may use them without a
  // test because timers and clicks are delivered by the event loop, not during this call.
  buildControls();

  IsFirstRun = false;
  PageControl->setCurrentIndex(0);
  TemplateGroup = kDefaultTemplateGroup;

  log.LogI("MainForm.FormCreate");
  ActionsMusic = std::make_unique<TActionsMusic>(context_);
  FormCutMusic = new TFormCutMusic(this);
  ActionsOpenGL = std::make_unique<TActionsOpenGL>(*this);
  ActionsTitles = std::make_unique<TActionsTitles>(*this);
  ActionsBrowser = std::make_unique<TActionsBrowser>(context_);
  ActionsProject = std::make_unique<TActionsProject>(*this);
  ActionsEffects = std::make_unique<TActionsEffects>(*this);
  ActionsStoryBoard = std::make_unique<TActionsStoryBoard>(*this);
  ActionsTransitions = std::make_unique<TActionsTransitions>(*this);
  StyleManager = std::make_unique<TStyleManager>(context_);
  Dialogs = std::make_unique<MainDialogs>(context_, *this);

  log.LogI("MainForm.CreateOpenGL");
  ActionsOpenGL->CreateOpenGL();
  log.LogI("MainForm.CopyToAppData");
  ActionsTitles->CopyToAppData();
  log.LogI("MainForm.StartPath");
  StartPath.clear();
  IsFirstActivation = true;
  ShowDlgAfterCollage = true;
  // Must follow both the defaults set just above, which stored values override, and the creation
  // of ActionsProject, whose FitPhotosMode it fills in.
  LoadMainFormLayout();
  ActionsProject->LoadRecentProjects();
  ActionsProject->RegistryExt();
  log.LogI("MainForm.ClearImagePreview");
  ActionsBrowser->ClearImagePreview();
  FrameStart = std::make_unique<TFrameStart>(*this);
  // The styles (and the 3D fonts their text layers read) are read once the
  // window has painted: afterFirstPaint.
  {
    auto settings = context_.settings();
    // Without settings or the key, both hint flags keep the values they already have; with the key
    // but no stored value they become true.
    if (OpenSettingsKey(settings.get())) {
      ShowHintEffects = settings->readBool("ShowHintEffects", true);
      ShowHintCollageActions = settings->readBool("ShowHintCollageActions", true);
    }
  }
  buildPages();
  BindMainFormCommands(*this);
  // The recent list was read before its menu items existed.
  ActionsProject->UpdateRecentProjects();
  hookTimeLine();
  DragDropForm = std::make_unique<TDragDropForm>(*TimeLine);
  hookContentDrags(*this);
  // The window sees Escape first in full screen, wherever the key went
  // (the player's own window, a button of the player bar).
  new KeyPreview(*this);
  log.LogI("MainForm.FormCreate.End");
}

// FormDestroy does nothing on a second call, so it may have run earlier. The context's pointer is
// cleared only if it still names this window, which keeps another window's registration intact.
MainForm::~MainForm() {
  FormDestroy();
  if (context_.mainForm == this) {
    context_.mainForm = nullptr;
    SetExceptionReportContext(nullptr);
  }
}

// Creates the widgets, their layouts and the timers. Most widgets are handed to a Qt parent that
// deletes them, so the raw pointers kept in the form do not own them.
void MainForm::buildControls() {
  // The form is sized by its client area; the frame adds to it.
  resize(kClientWidth, kClientHeight);
  setMinimumSize(kMinWidth, kMinHeight);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  setFont(font);
  menuBar()->setObjectName("MainMenu");
  commands_ = std::make_unique<TCommandRegistry>(*this, menuBar());

  PanelMain = new QWidget(this);
  PanelMain->setObjectName("PanelMain");
  // Disabled until TimerOnActivateTimer has finished, so the user cannot work in the pages, player
  // or timeline before a project exists. Child widgets inherit the disabled state.
  PanelMain->setEnabled(false);
  setCentralWidget(PanelMain);
  auto* mainLayout = new QVBoxLayout(PanelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  mainLayout->setSpacing(0);

  SplitterLeft = new QSplitter(Qt::Horizontal, PanelMain);
  SplitterLeft->setObjectName("SplitterLeft");
  SplitterLeft->setChildrenCollapsible(false);
  mainLayout->addWidget(SplitterLeft, 1);

  PageControl = makePageTabs(SplitterLeft);
  PageControl->setObjectName("PageControl");
  // The pages' buttons collapse on narrow panels: the splitter may make the
  // pages narrower than their buttons' captions need.
  PageControl->setMinimumWidth(kMinPageControlWidth);
  SplitterLeft->addWidget(PageControl);

  PanelRight = new QWidget(SplitterLeft);
  PanelRight->setObjectName("PanelRight");
  PanelRight->setAutoFillBackground(true);
  // PanelRight has no layout: eventFilter places its bars on each resize and also takes the clicks
  // that reach it.
  PanelRight->installEventFilter(this);
  SplitterLeft->addWidget(PanelRight);
  // The second pane takes the extra width when the window grows, so the pages keep the width the
  // user gave them.
  SplitterLeft->setStretchFactor(1, 1);

  PanelPlayerTop = new QWidget(PanelRight);
  PanelPlayerTop->setObjectName("PanelPlayerTop");
  // Without render threads a plain widget stands in for the preview panel. Code that needs the
  // real panel therefore tests the type with dynamic_cast.
  PanelPlayer = context_.renderThreads ? context_.renderThreads->createPanel(PanelRight) : new QWidget(PanelRight);
  // The overlay and the bars are children of PanelRight, and the preview copies the player's
  // geometry, so the panel must share that parent for the coordinates to agree.
  if (PanelPlayer->parentWidget() != PanelRight) PanelPlayer->setParent(PanelRight);
  PanelPlayer->setObjectName("PanelPlayer");
  {
    QPalette palette = PanelPlayer->palette();
    palette.setColor(QPalette::Window, Qt::black);
    PanelPlayer->setPalette(palette);
    PanelPlayer->setAutoFillBackground(true);
  }
  PanelButtonEdit = new QWidget(PanelRight);
  PanelButtonEdit->setObjectName("PanelButtonEdit");
  PanelButtonEdit->resize(200, 32);
  PanelButtonEdit->hide();
  PanelStyleEdit = new QWidget(PanelRight);
  PanelStyleEdit->setObjectName("PanelStyleEdit");
  PanelStyleEdit->resize(120, 32);
  PanelStyleEdit->hide();
  // Comes after the panels above, because it puts layouts on PanelButtonEdit and PanelStyleEdit
  // and watches PanelPlayer for moves.
  buildPlayerSide();
  buildPlayerBar();

  TimeLine = makeMainTimeLine(PanelMain);
  TimeLine->setMinimumHeight(kTimeLineHeight);
  mainLayout->addWidget(TimeLine);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  StatusPanel0 = new QLabel(StatusBar);
  StatusPanel0->setFixedWidth(170);
  StatusPanel1 = new QLabel(StatusBar);
  StatusPanel1->setFixedWidth(50);
  StatusBar->addWidget(StatusPanel0);
  StatusBar->addWidget(StatusPanel1);
  setStatusBar(StatusBar);

  // Intervals are in milliseconds: the backup runs every 240000, which is four minutes, and the
  // update check comes after 10000, ten seconds. Timers with false wait until some event starts
  // them.
  const struct {
    QTimer* timer;
    const char* name;
    int interval;
    bool on;
  } timers[] = {
      {&TimerOpenGL, "TimerOpenGL", 1, true},         {&TimerOnActivate, "TimerOnActivate", 400, false},
      {&TimerBackup, "TimerBackup", 240000, true},    {&TimerCheckUpdates, "TimerCheckUpdates", 10000, true},
      {&TimerResize, "TimerResize", 200, false},      {&TimerUpdatePreview, "TimerUpdatePreview", 200, false},
      {&TimerFullscreen, "TimerFullscreen", 4000, false},
  };
  for (const auto& t : timers) {
    t.timer->setObjectName(t.name);
    t.timer->setInterval(t.interval);
    if (t.on) t.timer->start();
  }
  // These three fire once for each start. TimerOnActivate is a repeating timer instead, and its
  // handler stops it as its first step.
  TimerCheckUpdates.setSingleShot(true);
  TimerResize.setSingleShot(true);
  TimerUpdatePreview.setSingleShot(true);
  connect(&TimerOpenGL, &QTimer::timeout, this, [this] { guarded([this] { ActionsOpenGL->UpdateTimer(); }); });
  connect(&TimerOnActivate, &QTimer::timeout, this, [this] { guarded([this] { TimerOnActivateTimer(); }); });
  connect(&TimerBackup, &QTimer::timeout, this, [this] { guarded([this] { ActionsProject->CreateBackupProject(); }); });
  connect(&TimerResize, &QTimer::timeout, this, [this] { guarded([this] { FormResize(true); }); });
  connect(&TimerUpdatePreview, &QTimer::timeout, this, [this] { guarded([this] { TimerUpdatePreviewTimer(); }); });
  connect(&TimerFullscreen, &QTimer::timeout, this, [this] { guarded([this] { TimerFullscreenTimer(); }); });
  connect(&TimerCheckUpdates, &QTimer::timeout, this, [this] { guarded([this] { TimerCheckUpdatesTimer(); }); });
}

// Builds the row under the player and connects it to ActionsOpenGL. The track bar alone has a
// stretch factor, so it takes the width the buttons and time labels leave.
void MainForm::buildPlayerBar() {
  PanelPlayerBottom = new QWidget(PanelRight);
  PanelPlayerBottom->setObjectName("PanelPlayerBottom");
  auto* bar = new QHBoxLayout(PanelPlayerBottom);
  bar->setContentsMargins(6, 4, 6, 4);
  ButtonPlay = toolButton(PanelPlayerBottom, "ButtonPlay", QString::fromUtf8("▶"), true);
  ButtonStop = toolButton(PanelPlayerBottom, "ButtonStop", QString::fromUtf8("■"), false);
  LabelTime1 = new QLabel(PanelPlayerBottom);
  LabelTime1->setObjectName("LabelTime1");
  TrackBar = new controls::TPosbar(PanelPlayerBottom);
  TrackBar->setObjectName("TrackBar");
  controls::applyPlayerPosbarSkin(TrackBar->core(), 1);
  TrackBar->core().SetPosition(0);
  LabelTime2 = new QLabel(PanelPlayerBottom);
  LabelTime2->setObjectName("LabelTime2");
  ButtonFullscreen = toolButton(PanelPlayerBottom, "ButtonFullscreen", QString(), true);
  ButtonFullscreen->setIcon(WindowIcon(WindowPicture::FullScreen));
  ButtonFullscreen->setToolTip(QString::fromUtf8(texts::kFullscreenEnter));
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonPlay, ButtonStop, LabelTime1}) bar->addWidget(w);
  bar->addWidget(TrackBar, 1);
  bar->addWidget(LabelTime2);
  bar->addWidget(ButtonFullscreen);
  LabelTime1->setText(QStringLiteral("00:00.000"));
  LabelTime2->setText(QStringLiteral("00:00.000"));

  // Only the user's moves of the bar raise its events; positions written by
  // the pump raise none.
  TrackBar->core().OnChangePosBegin = [this](controls::TMovingState, std::int64_t) {
    guarded([this] { ActionsOpenGL->ChangeTrackBarBegin(); });
  };
  TrackBar->core().OnChangePosMoving = [this](controls::TMovingState, std::int64_t) {
    guarded([this] { ActionsOpenGL->ChangeTrackBar(); });
  };
  // The final position is applied before the drag is closed, so the place where the user let go
  // counts even if no moving event reported it.
  TrackBar->core().OnChangePosEnd = [this](controls::TMovingState, std::int64_t) {
    guarded([this] {
      ActionsOpenGL->ChangeTrackBar();
      ActionsOpenGL->ChangeTrackBarEnd();
    });
  };
  connect(ButtonPlay, &QToolButton::clicked, this, [this] { guarded([this] { ActionsOpenGL->PlayPause(true, false); }); });
  connect(ButtonStop, &QToolButton::clicked, this, [this] { guarded([this] { ActionsOpenGL->Stop(false); }); });
  connect(ButtonFullscreen, &QToolButton::clicked, this,
          [this] { guarded([this] { ButtonFullscreenClick(FullscreenFrom::Button); }); });
}

// Makes what lies over or beside the player: the still preview, its play button, the hint strip
// and the two edit buttons. The preview, play button and hint start hidden.
void MainForm::buildPlayerSide() {
  // The picture preview of a chosen thumbnail lies over the player, the big
  // play button on its centre; the browsers show it.
  Image32Preview = new QLabel(PanelRight);
  Image32Preview->setObjectName("Image32Preview");
  Image32Preview->setAlignment(Qt::AlignCenter);
  Image32Preview->setAutoFillBackground(true);
  Image32Preview->setPalette(QPalette(Qt::black));
  Image32Preview->hide();
  ButtonPlayTemplate = toolButton(PanelRight, "ButtonPlayTemplate", QString::fromUtf8("▶"), false);
  ButtonPlayTemplate->setFixedSize(64, 64);
  ButtonPlayTemplate->hide();
  connect(ButtonPlayTemplate, &QToolButton::clicked, this, [this] { guarded([this] { ButtonPlayTemplateClick(); }); });
  // Two linked steps: a move or resize of the player sets the preview's geometry, and the
  // preview's own resulting event then calls Image32PreviewResize.
  onEvent(Image32Preview, {QEvent::Resize, QEvent::Move}, [this](QEvent*) { Image32PreviewResize(); });
  onEvent(PanelPlayer, {QEvent::Resize, QEvent::Move},
          [this](QEvent*) { Image32Preview->setGeometry(PanelPlayer->geometry()); });

  PanelHintAnimation = new QWidget(PanelRight);
  PanelHintAnimation->setObjectName("PanelHintAnimation");
  PanelHintAnimation->setAutoFillBackground(true);
  auto* hint = new QHBoxLayout(PanelHintAnimation);
  hint->setContentsMargins(8, 2, 2, 2);
  hint->addWidget(new QLabel(QString::fromUtf8(texts::kPlayTemplateHint), PanelHintAnimation), 1);
  QToolButton* close = toolButton(PanelHintAnimation, "ButtonCloseVideo", QString::fromUtf8("✕"), false);
  hint->addWidget(close);
  connect(close, &QToolButton::clicked, this, [this] { guarded([this] { ButtonCloseVideoClick(); }); });
  PanelHintAnimation->hide();

  auto* edit = new QHBoxLayout(PanelButtonEdit);
  edit->setContentsMargins(0, 0, 0, 0);
  edit->addWidget(pageButton(PanelButtonEdit, "ButtonEdit", "Редактировать слайд", [this] { PanelPlayerDblClick(false); }));
  auto* style = new QHBoxLayout(PanelStyleEdit);
  style->setContentsMargins(0, 0, 0, 0);
  style->addWidget(pageButton(PanelStyleEdit, "BtnImgApplyStyle", "Выбрать стиль", [this] { BtnImgApplyStyleClick(); }));

  // Clicks on the player: on the GL panel's own window, else on the widget.
  if (auto* panel = dynamic_cast<controls::TPanelEngine3D*>(PanelPlayer)) {
    // These callbacks capture the window, so FormDestroy clears them before the controllers go.
    panel->OnMouseDown = [this](const gl::PanelMouseEvent&) { guarded([this] { PanelPlayerMouseDown(false); }); };
    panel->OnDblClick = [this](const gl::PanelMouseEvent&) { guarded([this] { PanelPlayerDblClick(false); }); };
  }
  // Otherwise the panel's presses reach PanelRight, whose filter takes them.
}

// Places the top bar, the bottom bar and the hint strip, but not the player panel. With a height
// of 600 the bottom bar starts at 600 - 44 = 556 and the hint strip at 556 - 28 = 528, directly
// above it.
void MainForm::layoutPanelRight() {
  const int width = PanelRight->width();
  PanelPlayerTop->setGeometry(0, 0, width, kTopBarHeight);
  PanelPlayerBottom->setGeometry(0, PanelRight->height() - kBottomBarHeight, width, kBottomBarHeight);
  PanelHintAnimation->setGeometry(0, PanelPlayerBottom->y() - kHintAnimationHeight, width, kHintAnimationHeight);
}

// Reached from the first expose, from showEvent when there is no window handle, and at the latest
// from TimerOnActivateTimer. Whichever comes first does the work and the others return at once.
void MainForm::afterFirstPaint() {
  if (firstPaintDone_) return;
  firstPaintDone_ = true;
  // The filter on the native window served only to notice the first expose.
  if (QWindow* window = windowHandle()) window->removeEventFilter(this);
  // Makes sure the pages are filled before the render thread and the styles start, in case the
  // paint came ahead of the queued call.
  runFormShow();
  showTransitionCellPictures(*TimeLine);
  ActionsOpenGL->StartRenderThread();
  StyleManager->StartFillStyles(kStyleTemplatesFolder);
}

void MainForm::runFormShow() {
  if (!formShowPending_) return;
  // Cleared before the call, so an event handled inside FormShow cannot start it again. A FormShow
  // that throws is reported and not repeated.
  formShowPending_ = false;
  guarded([this] { FormShow(); });
}

// Watches two objects: the native window until its first paint, and PanelRight for clicks and
// resizes. Only the double click is consumed; the other events go on to the base class.
bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  // The expose event paints the window; what follows it comes after.
  if (!firstPaintDone_ && watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    // Queued rather than called, so the expose is handled first. Several exposes may queue several
    // calls, and firstPaintDone_ lets only one through.
    QTimer::singleShot(0, this, [this] { guarded([this] { afterFirstPaint(); }); });
  }
  if (watched == PanelRight && event->type() == QEvent::MouseButtonDblClick) {
    guarded([this] { PanelPlayerDblClick(false); });
    return true;
  }
  if (watched == PanelRight && event->type() == QEvent::Resize) {
    // The bars are placed before the player is told of the resize. Before the first show only the
    // controller's own resize step runs.
    layoutPanelRight();
    if (!shown_) {
      guarded([this] { ActionsOpenGL->FormOnResize(); });
    } else {
      guarded([this] { PanelRightResize(); });
    }
  }
  if (watched == PanelRight && event->type() == QEvent::MouseButtonPress) {
    guarded([this] { PanelPlayerMouseDown(false); });
  }
  return QMainWindow::eventFilter(watched, event);
}

// Adds the window's reactions and then passes the event to the base class in every case, so Qt's
// own handling is kept.
bool MainForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate: guarded([this] { FormActivate(); }); break;
    case QEvent::WindowDeactivate: guarded([this] { FormDeactivate(); }); break;
    case QEvent::Move:
      // Move events can arrive while the window is being built or after FormDestroy, when there is
      // no controller.
      if (ActionsOpenGL) guarded([this] { ActionsOpenGL->DoExitSizeMove(); });
      break;
    case QEvent::Resize:
      // The panels' own resizes come through PanelRight; the player panel
      // is sized by the relayout itself, so it restarts nothing.
      if (shown_ && ActionsOpenGL) guarded([this] { FormResize(false); });
      break;
    default: break;
  }
  return QMainWindow::event(event);
}

void MainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Everything below belongs to the first show; a window hidden and shown again keeps its splitter
  // position and does not repeat the start.
  if (shown_) return;
  shown_ = true;
  // Done here rather than in the constructor because the splitter now has its laid-out width. With
  // a width of 1600 and pages of 400 the panes get 400 and 1200; the lower limit of 1 keeps the
  // right pane's size positive when the pages are wider than the splitter.
  SplitterLeft->setSizes({PageWidth, std::max(1, SplitterLeft->width() - PageWidth)});
  // The pages are filled right after this event, which asks the X server to
  // map the window, and before the window's first paint; whatever comes
  // first of the activation, the first paint and the start-up work finds
  // them filled.
  formShowPending_ = true;
  // The queued calls can be overtaken by an activation or a paint, which is why each goes through
  // a function that checks its own flag.
  QTimer::singleShot(0, this, [this] { runFormShow(); });
  // The window is mapped and painted first; the preview's render thread and
  // its GL context follow at once (and at the latest before the start-up
  // work).
  if (QWindow* window = windowHandle()) {
    window->installEventFilter(this);
  } else {
    QTimer::singleShot(0, this, [this] { guarded([this] { afterFirstPaint(); }); });
  }
  // Without a window manager no activation may come: the first show counts
  // as one.
  QTimer::singleShot(0, this, [this] { guarded([this] { FormActivate(); }); });
}

// Fills the pages from the controllers. It runs once, through runFormShow, before the start-up
// work opens a project.
void MainForm::FormShow() {
  TAppLog& log = AppLog();
  log.LogI("InitGUI");
  ActionsStoryBoard->UpdateRatio();
  // Guarded on its own, so a start folder that fails to open does not stop the remaining pages
  // from being filled.
  guarded([this] { ActionsBrowser->openStartFolder(StartPath); });
  StartPath.clear();
  PanelButtonEdit->hide();
  PanelStyleEdit->hide();
  log.LogI("UpdateSubPageControl");
  UpdateSubPageControl();
  log.LogI("Update");
  ActionsProject->UpdateProportions();
  ActionsProject->UpdateProjectName();
  ActionsMusic->UpdateComponents();
  ActionsTransitions->ShowPage(0, -1);
  log.LogI("ShowEffects");
  ActionsEffects->ShowEffects(0);
  // The sub-page shown at start opens as its label would open it: the ready
  // slides on their first group, not an empty view.
  PageControlAddChange();
  log.LogI("ShowFrame");
  FrameStart->ShowFrame();
  FrameStart->HideFrame();
}

// Called for each activation and once from the queue after the first show; only the first call
// does anything. The pages are filled here if that has not happened yet, and the start-up work
// follows 400 ms later through TimerOnActivate.
void MainForm::FormActivate() {
  if (!IsFirstActivation) return;
  runFormShow();
  StartPath.clear();
  AppLog().LogI("FormActivate.ActiveteOpenGL");
  IsFirstActivation = false;
  ActionsOpenGL->ActiveteOpenGL();
  AppLog().LogI("FormActivate.TimerOnActivate");
  TimerOnActivate.stop();
  TimerOnActivate.start();
}

void MainForm::FormDeactivate() { ActionsOpenGL->DeativateOpenGL(); }

// The last stage of the start: a new project, then a file named on the command line, then a
// backup. A backup that is found is loaded last and so replaces a project opened from the command
// line.
void MainForm::TimerOnActivateTimer() {
  // The timer repeats, and the message boxes below run their own event loops, so without this stop
  // the start-up could begin again inside itself.
  TimerOnActivate.stop();
  guarded([this] { afterFirstPaint(); });
  // Runs on every way out, so an exception in the start-up work cannot leave the window disabled.
  ScopeExit enable([this] {
    PanelMain->setEnabled(true);
    startupDone_ = true;
  });
  TAppLog& log = AppLog();
  if (!ActionsOpenGL->PreviewError().empty()) context_.showMessageBox(texts::kNoOpenGL, MB_OK | MB_ICONWARNING);
  log.LogI("FormActivate.NewProject");
  // Made before any loading, so there is a project to work with whether or not a file can be read.
  ActionsProject->NewProject();
  log.LogI("TimerActivate.BEGIN");
  std::error_code error;
  // Only the first argument is considered. With the error code given, a path that cannot be
  // examined counts as no file instead of throwing.
  if (!context_.arguments.empty() && std::filesystem::is_regular_file(context_.arguments.front(), error)) {
    ActionsProject->LoadProject(context_.arguments.front(), false);
    FrameStart->HideFrame();
  } else {
    FrameStart->ShowFrame();
    log.LogI("TimerActivate.TransitionAlphaBlend.Execute");
  }
  ShowReviewIfDue(context_);
  log.LogI("TimerActivate.WWW_WELCOME");
  // The quiet way to open an address is preferred and the ordinary one is the fallback; with
  // neither set, no page is opened.
  const auto& openWelcome = context_.openUrlQuietly ? context_.openUrlQuietly : context_.openUrl;
  if (IsFirstRun && openWelcome) openWelcome(context_.productSite + "/welcome.php");
  log.LogI("TimerActivate.FoundBackup");
  const std::string backup = ActionsProject->FoundBackup({});
  if (!backup.empty()) {
    // A backup that could not be read leaves the new project as it was.
    if (ActionsProject->LoadProject(backup, true)) ActionsProject->IsModified = true;
    FrameStart->HideFrame();
  }
  log.LogI("TimerActivate.END");
  // What the start-up work only needed (pictures, parsed documents, the
  // pages' first fill) was freed between the blocks that stay; its pages go
  // back to the system instead of waiting in the allocator.
  platform::releaseFreeMemory();
}

// Decides whether the window may close and deletes the automatic backup when it may. An unmodified
// project closes without a question.
bool MainForm::FormCloseQuery() {
  // The end of a session keeps the backup it has just written.
  if (terminating_ && ActionsProject->IsModified) return true;
  bool canClose = true;
  {
    // The deletion is tied to leaving this block, so it covers the unmodified project, the answer
    // No and a successful save alike. After Cancel or a failed save the backup stays.
    ScopeExit backup([&] {
      if (canClose) ActionsProject->DeleteBackupProject();
    });
    if (ActionsProject->IsModified) {
      ActionsOpenGL->PauseIfPlaying();
      ActionsMusic->UpdateComponents();
      // Cancel refuses the close, Yes makes it depend on the save, and No falls through with
      // canClose still true.
      const int answer = context_.showMessageBox(texts::kSaveChanges, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) {
        canClose = false;
      } else if (answer == IDYES) {
        // Set before the save, so if SaveProject throws, the block is left with false and the
        // backup is kept.
        canClose = false;
        canClose = ActionsProject->SaveProject(false, false);
      }
    }
  }
  return canClose;
}

void MainForm::closeEvent(QCloseEvent* event) {
  // A project being read is told to stop; its controller closes the window
  // again once the reading has returned.
  if (ActionsProject && ActionsProject->DeferClose()) {
    event->ignore();
    return;
  }
  bool allowed = true;
  // A query that ends in an exception counts as permission, so an error there cannot keep the
  // window from closing.
  if (!guarded([&] { allowed = FormCloseQuery(); })) allowed = true;
  if (allowed) {
    AppLog().LogI("MainForm.Close");
    event->accept();
  } else {
    event->ignore();
  }
}

// Serves keys that reach the form itself; Escape pressed in another widget during full screen
// arrives through KeyPreview instead.
void MainForm::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event->key());
  QMainWindow::keyPressEvent(event);
}

void MainForm::FormKeyDown(int key) {
  if (key == Qt::Key_Escape && ButtonFullscreen->isChecked()) ButtonFullscreenClick(FullscreenFrom::Position);
}

// Defaults come first, a maximized window and the default page width, and stored values replace
// them one by one. A missing value thus leaves its default.
void MainForm::LoadMainFormLayout() {
  setWindowState(Qt::WindowMaximized);
  PageWidth = kDefaultPageWidth;
  FormPlacement placement(*this);
  LoadFormPlacement(placement, "Zentavo");
  auto settings = context_.settings();
  if (!settings || !settings->openKey(kSettingsKey, true)) return;
  // The page width is written at every successful save of the layout, so its absence marks a first
  // run. TimerOnActivateTimer uses this to open the welcome page.
  IsFirstRun = !settings->valueExists("MainForm_PageW");
  if (auto v = settings->readInteger("MainForm_PageW")) PageWidth = int(*v);
  if (auto v = settings->readInteger("MainForm_ShellW")) ShellPanelWidth = int(*v);
  if (auto v = settings->readString("MainForm_ShellPath")) StartPath = *v;
  if (auto v = settings->readInteger("MainForm_TmpIdx")) TemplateGroup = int(*v);
  // Limited while still 64 bits wide: a stored 5000000000 becomes kMaxPreviewCount, where
  // converting first would cut it to an unrelated number.
  if (auto v = settings->readInteger("MainForm_PreviewCount")) PreviewCount = int(std::min<std::int64_t>(*v, kMaxPreviewCount));
  if (auto v = settings->readBool("MainForm_AfterCollage")) ShowDlgAfterCollage = *v;
  // A number outside the known modes is ignored and the project keeps the mode it has, so the cast
  // never yields a value beyond that range.
  if (auto v = settings->readInteger("MainForm_FitMode")) {
    if (*v >= engine::fpmFit && *v <= engine::fmpStretchOnlyHorz) ActionsProject->FitPhotosMode = engine::TFitPhotosMode(*v);
  }
}

// Needs ActionsProject for the fit mode and ActionsBrowser for the current folder, so FormDestroy
// calls it before freeing them.
void MainForm::SaveMainFormLayout() {
  FormPlacement placement(*this);
  SaveFormPlacement(placement, "Zentavo");
  auto settings = context_.settings();
  if (!settings || !settings->openKey(kSettingsKey, true)) return;
  settings->writeInteger("MainForm_ShellW", ShellPanelWidth);
  settings->writeString("MainForm_ShellPath", ActionsBrowser ? ActionsBrowser->shellPath() : StartPath);
  // A window that was never shown has not had PageWidth applied to its splitter. The loaded value
  // is then written back instead of a width the user never saw.
  if (shown_) PageWidth = PageControl->width();
  settings->writeInteger("MainForm_PageW", PageWidth);
  settings->writeInteger("MainForm_TmpIdx", TemplateGroup);
  settings->writeInteger("MainForm_PreviewCount", PreviewCount);
  settings->writeBool("MainForm_AfterCollage", ShowDlgAfterCollage);
  settings->writeInteger("MainForm_FitMode", int(ActionsProject->FitPhotosMode));
  // A settings file that cannot be written (full disk, file-size limit)
  // stays as it was; the log says so.
  if (const platform::Status written = settings->closeKey(); !written.ok())
    AppLog().LogW("MainForm.SaveMainFormLayout: " + written.message);
}

// The teardown keeps a fixed order: stop event sources, save, end the preview, free the
// controllers. The flag makes a later call from the destructor harmless.
void MainForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  TAppLog& log = AppLog();
  log.LogI("MainForm.FormDestroy.Begin");
  // The handlers of these timers work through the controllers, so they are stopped before any of
  // those is freed.
  TimerOpenGL.stop();
  TimerFullscreen.stop();
  TimerUpdatePreview.stop();
  TimerResize.stop();
  {
    // The timeline outlives the controllers: its events must not reach them.
    controls::TTimeLineCore& t = TimeLine->core();
    t.OnDblClickFrame = nullptr;
    t.OnStarClick = nullptr;
    t.OnTextClick = nullptr;
    t.OnTracksDblClick = nullptr;
    t.OnAddTrackClick = nullptr;
    t.onMouseDownHook = nullptr;
  }
  if (auto* panel = dynamic_cast<controls::TPanelEngine3D*>(PanelPlayer)) {
    panel->OnMouseDown = nullptr;
    panel->OnDblClick = nullptr;
  }
  // Guarded so that an exception while saving does not skip the rest of the teardown or leave the
  // destructor.
  guarded([this] { SaveMainFormLayout(); });
  ActionsProject->SaveRecentProjects();
  // The preview is shut down while all the controllers still exist; its own controller is freed
  // only afterwards.
  ActionsOpenGL->DestroyOpenGL();
  // From here the pointers become null one after another. Events can still arrive, which is why
  // event tests ActionsOpenGL and closeEvent tests ActionsProject before using them.
  ActionsBrowser.reset();
  ActionsStoryBoard.reset();
  ActionsOpenGL.reset();
  ActionsProject.reset();
  ActionsTransitions.reset();
  ActionsEffects.reset();
  ActionsTitles.reset();
  ActionsMusic.reset();
  StyleManager.reset();
  FrameStart.reset();
  Dialogs.reset();
  log.LogI("MainForm.FormDestroy.End");
}

}  // namespace zt::app
