// The editor window: its controls, modes, layout store and window events.

#include "app/editor/form_editor.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "app/editor/editor_audio_texts.h"
#include "app/editor/editor_texts.h"
#include "app/editor/form_input.h"
#include "app/editor/key_frame_browser.h"
#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "controls/widgets/panel_engine_3d.h"
#include "controls/widgets/posbar.h"
#include "engine/base/playback_clock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text3d/vector_fonts.h"
#include "foundation/message_box.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

namespace zt::app {

namespace {

// Serves as the window's object name and as the prefix of its settings names, as in
// "FormEditorWS". Changing it would leave the saved layout unread.
constexpr char kFormName[] = "FormEditor";

// The text constants are UTF-8, so captions go through here on their way to Qt.
QString qs(const char* text) { return QString::fromUtf8(text); }

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(qs(caption), parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

// Picks the name to save a template under. An empty TemplateName asks the user, and gives nothing
// if there is no asker or the user cancels. The path of an existing file comes back whole;
// otherwise the parent folder's name is taken, so "base/Sea/slide" that is no file gives "Sea".
std::optional<std::string> TemplateSaveName(const std::string& TemplateName,
                                            const std::function<std::optional<std::string>()>& askName) {
  if (TemplateName.empty()) {
    if (!askName) return std::nullopt;
    return askName();
  }
  // With an error code the file test doesn't throw: a path that can't be examined just counts as
  // no regular file and falls through to the folder's name.
  std::error_code error;
  const std::filesystem::path path(TemplateName);
  if (std::filesystem::is_regular_file(path, error)) return TemplateName;
  // The name of the folder that holds it.
  return path.parent_path().filename().string();
}

int RunSlideEditor(MainForm& owner, AppContext& context, bool AudioPage) {
  auto editor = std::make_unique<TFormEditor>(owner, context);
  // Has to come after the constructor, because FormCreate turns to the first page.
  if (AudioPage) editor->PageControl->setCurrentWidget(editor->PageAudio);
  return editor->exec();
}

// The owner must already have a show, since Show() is dereferenced here. The order of the body
// matters: the timers and the replaceable functions are set first, buildControls then makes the
// widgets, and FormCreate comes last because it loads the layout into those widgets.
TFormEditor::TFormEditor(MainForm& owner, AppContext& context)
    : QDialog(&owner), owner_(owner), context_(context), show_(*owner.ActionsOpenGL->Show()) {
  setObjectName(kFormName);
  setWindowTitle(qs(texts::kEditorCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(kMinWidth, kMinHeight);
  QFont tahoma = font();
  tahoma.setFamily("Tahoma");
  setFont(tahoma);

  struct TimerSpec {
    QTimer* timer;
    int interval;
  };
  for (const TimerSpec& spec : {TimerSpec{&TimerOpenGL, 1}, TimerSpec{&TimerPlayPreview, 500},
                                TimerSpec{&TimerUpdateKeyFrame, 100}, TimerSpec{&TimerUpdateShape, 100},
                                TimerSpec{&TimerUpdateText, 400}, TimerSpec{&TimerUpdate3dText, 400},
                                TimerSpec{&TimerUpdateStyle, 400}, TimerSpec{&TimerCostylFor3dTextBorder, 200}}) {
    spec.timer->setInterval(spec.interval);
  }
  // Starting a single-shot timer that is already running begins its wait anew, so a burst of
  // starts less than the interval apart ends in one timeout. With 400 ms, starts at 0, 100 and 200
  // ms give a single timeout at about 600 ms.
  for (QTimer* oneShot : {&TimerUpdateKeyFrame, &TimerUpdateShape, &TimerUpdateText, &TimerUpdate3dText,
                          &TimerUpdateStyle, &TimerCostylFor3dTextBorder}) {
    oneShot->setSingleShot(true);
  }
  connect(&TimerOpenGL, &QTimer::timeout, this, [this] { guarded([this] { TimerOpenGLTimer(); }); });
  connect(&TimerPlayPreview, &QTimer::timeout, this, [this] { guarded([this] { TimerPlayPreviewTimer(); }); });

  AskTemplateName = [this]() -> std::optional<std::string> {
    TFormInput input(this);
    // Without a CheckSaveTemplate every name passes. A refusal with an empty reason shows no
    // message, so a checker that has already spoken to the user can leave the reason empty.
    const auto check = [this](TFormInput&, const std::string& name) {
      std::string reason;
      if (!CheckSaveTemplate || CheckSaveTemplate(name, reason)) return true;
      if (!reason.empty()) context_.showMessageBox(reason, MB_OK | MB_ICONINFORMATION);
      return false;
    };
    if (input.ShowModalEx(texts::kEditorTemplateNameCaption, texts::kEditorTemplateNameTitle, check, texts::kEditorSave,
                          texts::kEditorTemplateNameDefault) != QDialog::Accepted) {
      return std::nullopt;
    }
    return input.Text();
  };
  ChooseColour = [this](const QColor& start) -> std::optional<QColor> {
    // The dialog runs its own event loop, in which the drawing timer would go on firing. It is
    // stopped for that time and started again on every way out, cancelling included, but only if
    // there is a render thread to draw with.
    TimerOpenGL.stop();
    ScopeExit resume([this] {
      if (RenderThread) TimerOpenGL.start();
    });
    // Solid colours, with the custom colours shown.
    QColorDialog dialog(start, this);
    dialog.setObjectName("ColorDialog");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) return std::nullopt;
    return dialog.selectedColor();
  };
  // The names are fetched anew at each call, not kept from the time the window was made.
  VectorFontNames = [] { return engine::GetVectorFontNames(engine::VectorFonts()); };

  buildControls();
  FormCreate();
}

// The timer stops first so that no tick reaches a half-dismantled editor. The rest must happen
// here and not be left to the base class: once this destructor has ended, a hide event no longer
// reaches this class's hideEvent, and the child widgets whose state FormDestroy saves are about to
// be deleted.
TFormEditor::~TFormEditor() {
  TimerOpenGL.stop();
  PauseAudioPreview();
  releaseCutPopup();
  releaseSimplePlayer();
  // A window freed while still shown hands its thread back first.
  if (RenderThread) FormHide();
  FormDestroy();
}

QString TFormEditor::tabBarStyle(int width) {
  // The width is the whole tab's: no side padding, so that all four fit.
  return QStringLiteral("QTabBar::tab { width: %1px; padding-left: 0px; padding-right: 0px; }").arg(width);
}

// Lays out the player column, the tab pages and the button row, then connects them and calls the
// helpers that fill the pages. Those helpers get pages and panels made earlier in this method, so
// they can't move up. Qt parents own the widgets; the members only point to them.
void TFormEditor::buildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 6, 6, 6);
  auto* middle = new QHBoxLayout;
  root->addLayout(middle, 1);

  auto* centre = new QWidget(this);
  centre->setObjectName("PanelCenter");
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  centreLayout->setSpacing(2);
  middle->addWidget(centre, 1);

  PanelPlayerTop = new QWidget(centre);
  PanelPlayerTop->setObjectName("PanelPlayerTop");
  PanelPlayerTop->setFixedHeight(40);
  auto* top = new QHBoxLayout(PanelPlayerTop);
  top->setContentsMargins(2, 2, 2, 2);
  ButtonCamera = new QToolButton(PanelPlayerTop);
  ButtonCamera->setObjectName("ButtonCamera");
  ButtonCamera->setText(qs(texts::kEditorCamera));
  ButtonCamera->setCheckable(true);
  top->addWidget(ButtonCamera);
  top->addStretch(1);
  centreLayout->addWidget(PanelPlayerTop);

  // Without render threads a plain widget takes the panel's place. The rest of the window works
  // with either, but the mouse arrives by different routes: connectPanel serves the engine's panel
  // and eventFilter the plain one.
  PanelPlayer = context_.renderThreads ? context_.renderThreads->createPanel(centre) : new QWidget(centre);
  if (PanelPlayer->parentWidget() != centre) PanelPlayer->setParent(centre);
  PanelPlayer->setObjectName("PanelPlayer");
  {
    QPalette palette = PanelPlayer->palette();
    palette.setColor(QPalette::Window, QColor(87, 93, 104));
    PanelPlayer->setPalette(palette);
    PanelPlayer->setAutoFillBackground(true);
  }
  // Lets the panel take the keyboard focus by click or Tab; without focus it would get no key
  // presses.
  PanelPlayer->setFocusPolicy(Qt::StrongFocus);
  // Needed for the plain panel, whose mouse events are picked up in eventFilter.
  PanelPlayer->installEventFilter(this);
  centreLayout->addWidget(PanelPlayer, 1);

  PanelPlayerBottom = new QWidget(centre);
  PanelPlayerBottom->setObjectName("PanelPlayerBottom");
  PanelPlayerBottom->setFixedHeight(100);
  auto* bottomRows = new QVBoxLayout(PanelPlayerBottom);
  bottomRows->setContentsMargins(2, 2, 2, 2);
  bottomRows->setSpacing(2);
  auto* bottom = new QHBoxLayout;
  bottomRows->addLayout(bottom);
  ButtonPlay = new QToolButton(PanelPlayerBottom);
  ButtonPlay->setObjectName("ButtonPlay");
  ButtonPlay->setCheckable(true);
  ButtonPlay->setText(QStringLiteral("▶"));
  TrackBar = new controls::TPosbar(PanelPlayerBottom);
  TrackBar->setObjectName("TrackBar");
  TrackBar->core().SetMin(0);
  TrackBar->core().SetMax(kEditorTrackBarMax);
  ButtonStop = new QToolButton(PanelPlayerBottom);
  ButtonStop->setObjectName("ButtonStop");
  ButtonStop->setText(QStringLiteral("■"));
  LabelTime1 = new QLabel(QStringLiteral("00:00:00.000"), PanelPlayerBottom);
  LabelTime1->setObjectName("LabelTime1");
  LabelTimeSeparator = new QLabel(QStringLiteral("/"), PanelPlayerBottom);
  LabelTime2 = new QLabel(QStringLiteral("00:00:00.000"), PanelPlayerBottom);
  LabelTime2->setObjectName("LabelTime2");
  bottom->addWidget(ButtonPlay);
  bottom->addWidget(TrackBar, 1);
  bottom->addWidget(ButtonStop);
  bottom->addWidget(LabelTime1);
  bottom->addWidget(LabelTimeSeparator);
  bottom->addWidget(LabelTime2);
  KeyFrameBrowser = new TKeyFrameBrowser(PanelPlayerBottom);
  KeyFrameBrowser->setObjectName("KeyFrameBrowser");
  KeyFrameBrowser->setMinimumHeight(56);
  KeyFrameBrowser->OnChangeKeyFrame = [this] { guarded([this] { KeyFrameBrowserChange(); }); };
  // The form's hidden picture of a key-frame mark, which the strip draws.
  auto* imageKeyFrame = new QLabel(PanelPlayerBottom);
  imageKeyFrame->setObjectName("ImageKeyFrame");
  imageKeyFrame->setPixmap(QPixmap::fromImage(KeyFrameBrowser->ImageKeyFrame()));
  imageKeyFrame->hide();
  KeyFrameBrowser->SetImageKeyFrame(imageKeyFrame->pixmap().toImage());
  bottomRows->addWidget(KeyFrameBrowser, 1);
  centreLayout->addWidget(PanelPlayerBottom);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  PageControl->setFixedWidth(360);
  PageControl->tabBar()->setStyleSheet(tabBarStyle(kTabWidth));
  PageSlide = new QWidget;
  PageSlide->setObjectName("PageSlide");
  PageLayer = new QWidget;
  PageLayer->setObjectName("PageLayer");
  PageAnimation = new QWidget;
  PageAnimation->setObjectName("PageAnimation");
  PageAudio = new QWidget;
  PageAudio->setObjectName("PageAudio");
  PageControl->addTab(PageSlide, qs(texts::kEditorPageSlide));
  PageControl->addTab(PageLayer, qs(texts::kEditorPageLayer));
  PageControl->addTab(PageAnimation, qs(texts::kEditorPageAnimation));
  PageControl->addTab(PageAudio, qs(texts::kEditorPageAudio));
  middle->addWidget(PageControl);

  auto* slideLayout = new QVBoxLayout(PageSlide);
  auto* layersTitle = new QLabel(qs(texts::kLayersTitle), PageSlide);
  layersTitle->setObjectName("LabelLayers");
  slideLayout->addWidget(layersTitle);
  ListBoxLayers = new QListWidget(PageSlide);
  ListBoxLayers->setObjectName("ListBoxLayers");
  slideLayout->addWidget(ListBoxLayers);
  PanelLesson = buildLessonPanel(PageSlide, "PanelLesson", texts::kEditorLesson, kEditingLessonPage,
                                 &TFormEditor::ButtonCloseLessonClick);
  slideLayout->addWidget(PanelLesson);
  buildSlideLengths(slideLayout);
  buildFillGroup(BackgroundFill, PageSlide, slideLayout, 4, 40);

  auto* layerLayout = new QVBoxLayout(PageLayer);
  LabelEmptyLayer = new QLabel(qs(texts::kEditorNoLayer), PageLayer);
  LabelEmptyLayer->setObjectName("LabelEmptyLayer");
  layerLayout->addWidget(LabelEmptyLayer);
  layerLayout->addStretch(1);

  auto* animationLayout = new QVBoxLayout(PageAnimation);
  PanelCameraHint = buildLessonPanel(PageAnimation, "PanelCameraHint", texts::kEditorCameraHint, kCameraLessonPage,
                                     &TFormEditor::ButtonCloseCameraHintClick);
  PanelCameraHint->hide();
  animationLayout->addWidget(PanelCameraHint);
  auto* title = new QLabel(qs(texts::kEditorKeyFramesTitle), PageAnimation);
  title->setObjectName("LabelKeyFrames");
  LabelKeyFrames = title;
  animationLayout->addWidget(title);
  PanelKeyFrames = new QWidget(PageAnimation);
  PanelKeyFrames->setObjectName("PanelKeyFrames");
  auto* keyFramesLayout = new QVBoxLayout(PanelKeyFrames);
  keyFramesLayout->setContentsMargins(0, 0, 0, 0);
  ListBoxKeyFrames = new QListWidget(PanelKeyFrames);
  ListBoxKeyFrames->setObjectName("ListBoxKeyFrames");
  keyFramesLayout->addWidget(ListBoxKeyFrames);
  // The two buttons have a panel of their own so that preview mode can hide them and leave the
  // list in place.
  PanelKeyFrameButtons = new QWidget(PanelKeyFrames);
  PanelKeyFrameButtons->setObjectName("PanelKeyFrameButtons");
  // One above the other, so that each caption reads whole on the narrow
  // page.
  auto* keyButtons = new QVBoxLayout(PanelKeyFrameButtons);
  keyButtons->setContentsMargins(0, 0, 0, 0);
  ButtonAddKeyFrame = makeButton(PanelKeyFrameButtons, "ButtonAddKeyFrame", texts::kEditorAddKeyFrame);
  ButtonDeleteKeyFrame = makeButton(PanelKeyFrameButtons, "ButtonDeleteKeyFrame", texts::kEditorDeleteKeyFrameButton);
  keyButtons->addWidget(ButtonAddKeyFrame);
  keyButtons->addWidget(ButtonDeleteKeyFrame);
  keyFramesLayout->addWidget(PanelKeyFrameButtons);
  animationLayout->addWidget(PanelKeyFrames, 1);
  buildAnimationControls(PageAnimation, animationLayout);
  connect(ButtonDeleteKeyFrame, &QPushButton::clicked, this, [this] { guarded([this] { ButtonDeleteKeyFrameClick(); }); });
  connect(ButtonAddKeyFrame, &QPushButton::clicked, this, [this] { guarded([this] { ButtonAddKeyFrameClick(); }); });
  // Qt sends this signal for changes made by code as well as by the user, so filling or clearing
  // the list also runs KeyFrameListToComponents unless the signals are blocked.
  connect(ListBoxKeyFrames, &QListWidget::currentRowChanged, this, [this](int) {
    guarded([this] { KeyFrameListToComponents(); });
  });

  auto* buttons = new QHBoxLayout;
  ButtonSaveAsTemplate = makeButton(this, "ButtonSaveAsTemplate", texts::kEditorSaveAsTemplate);
  ButtonSaveStyle = makeButton(this, "ButtonSaveStyle", texts::kSaveStyle);
  ButtonSaveStyle->hide();
  ButtonAddToPresentation = makeButton(this, "ButtonAddToPresentation", texts::kEditorAddToPresentation);
  // Hidden for editing; SetOnlyPreviewMode shows it in preview, where ButtonSave is hidden.
  ButtonAddToPresentation->hide();
  ButtonSave = makeButton(this, "ButtonSave", texts::kEditorSave);
  ButtonSave->setDefault(true);
  ButtonCancel = makeButton(this, "ButtonCancel", texts::kEditorCancel);
  buttons->addWidget(ButtonSaveAsTemplate);
  buttons->addWidget(ButtonSaveStyle);
  buttons->addWidget(ButtonAddToPresentation);
  buttons->addStretch(1);
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonCancel);
  root->addLayout(buttons);
  connect(ButtonSave, &QPushButton::clicked, this, [this] { guarded([this] { ButtonSaveClick(); }); });
  // Goes through reject(), so the button asks the same question as Escape and the close box.
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { guarded([this] { reject(); }); });
  // Calls done() directly and so skips the question in reject(); the caller tells this ending by
  // its own result code.
  connect(ButtonAddToPresentation, &QPushButton::clicked, this,
          [this] { guarded([this] { done(kEditorResultAddToShow); }); });

  connect(ButtonPlay, &QToolButton::clicked, this, [this] {
    guarded([this] {
      // A checkable button has already flipped itself when clicked arrives. It is set back to the
      // real playing state first, so that ButtonPlayClick starts from what is true and not from
      // the flipped look. setChecked sends no further clicked signal.
      ButtonPlay->setChecked(IsPlaying());
      ButtonPlayClick(true);
    });
  });
  connect(ButtonStop, &QToolButton::clicked, this, [this] { guarded([this] { ButtonStopClick(); }); });
  TrackBar->core().OnChangePosBegin = [this](controls::TMovingState, std::int64_t) {
    guarded([this] { TrackBarChangeBegin(); });
  };
  TrackBar->core().OnChangePosMoving = [this](controls::TMovingState, std::int64_t) {
    guarded([this] { TrackBarChange(); });
  };
  TrackBar->core().OnChangePosEnd = [this](controls::TMovingState, std::int64_t) {
    guarded([this] { TrackBarChangeEnd(); });
  };

  buildPopupMenu();
  buildLayerCommands(PanelPlayerTop);
  buildLayerPages(PageLayer);
  buildShapePage();
  buildTextPages();
  buildAudioPage();
  buildSaveButtons();
  // Comes last because it touches widgets from the whole window, the popup menu among them, and
  // would meet unset pointers earlier. It also gives the panel its first set of handlers.
  SetOnlyPreviewMode(false);
}

void TFormEditor::buildPopupMenu() {
  PopupMenuEdit = new QMenu(this);
  PopupMenuEdit->setObjectName("PopupMenuEdit");
  struct Item {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  // The layer operations fill these handlers.
  const Item items[] = {
      {"ItemCut", texts::kEditorMenuCut, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {"ItemCopy", texts::kEditorMenuCopy, QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"ItemPaste", texts::kEditorMenuPaste, QKeySequence(Qt::CTRL | Qt::Key_V)},
      {nullptr, nullptr, {}},
      {"ItemDelete", texts::kEditorMenuDelete, QKeySequence(Qt::Key_Delete)},
      {nullptr, nullptr, {}},
      {"ItemMoveUp", texts::kEditorMenuUp, QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
      {"ItemMoveDown", texts::kEditorMenuDown, QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
      {nullptr, nullptr, {}},
      {"ItemDuplicate", texts::kEditorMenuDuplicate, QKeySequence(Qt::CTRL | Qt::Key_D)},
  };
  for (const Item& item : items) {
    // An entry without a name stands for a separator; it must be caught before its null caption is
    // used.
    if (item.name == nullptr) {
      PopupMenuEdit->addSeparator();
      continue;
    }
    QAction* action = PopupMenuEdit->addAction(qs(item.caption));
    action->setObjectName(item.name);
    action->setShortcut(item.shortcut);
    // The keys work only while the focus is in a widget that holds the action or in one of its
    // children. With Qt's default, the whole window, Delete or Ctrl+C pressed in a text field
    // could be taken for the menu's command.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
}

// Gives the engine's panel its handlers for editing or takes them away for preview. A plain panel
// fails the cast and is left to eventFilter.
void TFormEditor::connectPanel(bool connect) {
  auto* glPanel = dynamic_cast<controls::TPanelEngine3D*>(PanelPlayer);
  if (glPanel == nullptr) return;
  if (!connect) {
    glPanel->OnMouseDown = nullptr;
    glPanel->OnMouseMove = nullptr;
    glPanel->OnMouseUp = nullptr;
    glPanel->OnDblClick = nullptr;
    // Mouse leave stays connected in preview. Resize and paint aren't touched in this branch
    // either, so the handlers set when the window was built go on fitting and redrawing the
    // picture.
    glPanel->OnMouseLeave = [this] { guarded([this] { PanelPlayerMouseLeave(); }); };
    glPanel->OnKeyDown = nullptr;
    return;
  }
  glPanel->OnMouseDown = [this](const gl::PanelMouseEvent& e) { guarded([this, e] { PanelPlayerMouseDown(e); }); };
  glPanel->OnMouseMove = [this](const gl::PanelMouseEvent& e) { guarded([this, e] { PanelPlayerMouseMove(e); }); };
  glPanel->OnMouseUp = [this](const gl::PanelMouseEvent& e) { guarded([this, e] { PanelPlayerMouseUp(e); }); };
  glPanel->OnDblClick = [this](const gl::PanelMouseEvent&) { guarded([this] { PanelPlayerDblClick(); }); };
  glPanel->OnMouseLeave = [this] { guarded([this] { PanelPlayerMouseLeave(); }); };
  glPanel->OnKeyDown = [this](const gl::PanelKeyEvent& e) { guarded([this, e] { PanelPlayerKeyDown(e); }); };
  glPanel->OnResize = [this](gl::DrawableSize) { guarded([this] { FormResize(); }); };
  glPanel->OnPaint = [this](gl::DrawableSize) { guarded([this] { FormPaint(); }); };
}

// Brings the editor to its starting state once the controls exist. The drawing timer isn't started
// here, as there is no render thread yet; only the play preview timer begins to run.
void TFormEditor::FormCreate() {
  LoadFormLayout();
  RenderThread.reset();
  mSelectedLayer = -1;
  mRestore = false;
  mWasMouseDown = false;
  PageControl->setCurrentIndex(0);
  // Cleared after the controls are built and the layout loaded, so nothing done on the way counts
  // as a change by the user.
  IsModified = false;
  PlayOnTrackBar = false;
  UpdatingText = Updating3dText = UpdatingCamera = false;
  TimerPlayPreview.start();
}

// A preview window is forced to the smallest size, so saving its layout would overwrite the size
// the user chose for editing.
void TFormEditor::FormDestroy() {
  if (!OnlyPreviewMode) SaveFormLayout();
}

void TFormEditor::SetTemplateMode(const std::string& aTemplateName) {
  setWindowTitle(qs(texts::kEditorTemplateCaption));
  // Kept as a flag because SetOnlyPreviewMode(false) sets the title again and chooses it by this.
  IsEditTemplateMode = true;
  TemplateName = aTemplateName;
  ButtonSaveAsTemplate->hide();
}

// Switches the window between editing and preview, and can be called again to switch back. Each
// branch sets the same things the other one changes, so a setting added to one needs its
// counterpart in the other.
void TFormEditor::SetOnlyPreviewMode(bool PreviewMode) {
  OnlyPreviewMode = PreviewMode;
  PanelPlayerTop->setVisible(!PreviewMode);
  PageControl->setVisible(!PreviewMode);
  ButtonSave->setVisible(!PreviewMode);
  PanelKeyFrameButtons->setVisible(!PreviewMode);
  // isVisibleTo asks whether the panel itself was hidden, which works even before the window is on
  // the screen. A lesson the user has closed therefore stays closed when editing is switched on.
  PanelLesson->setVisible(PanelLesson->isVisibleTo(PageSlide) && !PreviewMode);
  ButtonAddToPresentation->setVisible(PreviewMode);
  connectPanel(!PreviewMode);
  if (PreviewMode) {
    PopupMenuEdit->setEnabled(false);
    // In editing a double click here adds a key frame, which a preview must not do.
    TrackBar->core().OnDblClick = nullptr;
    KeyFrameBrowser->OnDblClick = nullptr;
    KeyFrameBrowser->SetShowKeyFrames(false);
    ButtonCancel->setText(qs(texts::kEditorClose));
    setWindowTitle(qs(texts::kEditorPreviewCaption));
    // LoadFormLayout may have maximised the window; that is undone first so that the smallest size
    // takes hold.
    setWindowState(Qt::WindowNoState);
    resize(minimumWidth(), minimumHeight());
  } else {
    PopupMenuEdit->setEnabled(true);
    TrackBar->core().OnDblClick = [this] { guarded([this] { ButtonAddKeyFrameClick(); }); };
    KeyFrameBrowser->OnDblClick = [this] { guarded([this] { KeyFrameBrowserDblClick(); }); };
    KeyFrameBrowser->SetShowKeyFrames(true);
    ButtonCancel->setText(qs(texts::kEditorCancel));
    setWindowTitle(qs(IsEditTemplateMode ? texts::kEditorTemplateCaption : texts::kEditorCaption));
  }
}

// Starts from defaults taken from the screen and lets stored values replace them one by one, so a
// missing value leaves its default standing. With no screen known, 1920 by 1080 is assumed, which
// gives a window of 1728 by 972.
void TFormEditor::LoadFormLayout() {
  const QScreen* screen = QApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->size() : QSize(1920, 1080);
  // The division comes first and drops the remainder: a width of 1366 gives 136 * 9 = 1224.
  resize(size.width() / 10 * 9, size.height() / 10 * 9);
  // On screens up to 768 high the key frame list starts hidden to save room; a stored "KFP" value
  // overrides this.
  bool keyFramesVisible = size.height() > 768;
  auto settings = context_.settings();
  if (OpenSettingsKey(settings.get())) {
    const std::string name = kFormName;
    // The default of -1 matches neither branch, so the size from the screen stays. So does 1,
    // stored when the window was closed minimised.
    const std::int64_t state = settings->readInteger(name + "WS", -1);
    if (state == 2) {
      setWindowState(Qt::WindowMaximized);
    } else if (state == 0) {
      const auto w = settings->readInteger(name + "W");
      const auto h = settings->readInteger(name + "H");
      // Width and height count only as a pair, and values below the minimum are raised to it.
      if (w && h) resize(int(std::max<std::int64_t>(*w, kMinWidth)), int(std::max<std::int64_t>(*h, kMinHeight)));
    }
    if (const auto kfp = settings->readBool(name + "KFP")) keyFramesVisible = *kfp;
    // The presence of the value is what counts, not its content: SaveFormLayout writes false, and
    // that still hides the lesson.
    if (settings->valueExists(name + "PV")) PanelLesson->hide();
    PanelCameraHint->setProperty("Tag", int(settings->readInteger(name + "VHC", 0)));
  }
  PanelKeyFrames->setVisible(keyFramesVisible);
}

void TFormEditor::SaveFormLayout() {
  auto settings = context_.settings();
  if (!OpenSettingsKey(settings.get())) return;
  const std::string name = kFormName;
  const Qt::WindowStates state = windowState();
  // A window can be minimised and maximised at once; maximised wins, so it opens large again next
  // time.
  const int ws = (state & Qt::WindowMaximized) ? 2 : (state & Qt::WindowMinimized) ? 1 : 0;
  settings->writeInteger(name + "WS", ws);
  // Only a normal window stores its size. After a maximised session the last normal size is still
  // in the settings.
  if (ws == 0) {
    settings->writeInteger(name + "W", width());
    settings->writeInteger(name + "H", height());
  }
  // Asked relative to the page: with another tab in front the list isn't visible on the screen,
  // yet it must not be stored as hidden.
  settings->writeBool(name + "KFP", PanelKeyFrames->isVisibleTo(PageAnimation));
  if (!PanelLesson->isVisibleTo(PageSlide)) settings->writeBool(name + "PV", false);
  settings->writeInteger(name + "VHC", PanelCameraHint->property("Tag").toInt());
}

void TFormEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt can send more than one show event, for instance when a minimised window is restored.
  // FormShow must run for the first only.
  if (!shownOnce_) {
    shownOnce_ = true;
    guarded([this] { FormShow(); });
  }
}

void TFormEditor::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // FormHide undoes what FormShow began, so it is skipped for a window that was never shown or is
  // already marked as hidden.
  if (shownOnce_ && !hidden_) guarded([this] { FormHide(); });
}

void TFormEditor::reject() {
  // The close box, Escape and "Отмена" ask first; a Yes there saves and
  // closes on its own.
  setResult(kEditorResultCancel);
  // Starts as true, so the window still closes if the question ends without giving an answer.
  bool close = true;
  guarded([&] { close = FormCloseQuery(); });
  // If saving has already closed the window, isVisible() is false and done() isn't called a second
  // time. Otherwise a result of "saved" set during the question is passed on, and anything else
  // becomes a cancel.
  if (close && isVisible()) QDialog::done(result() == kEditorResultSaved ? kEditorResultSaved : kEditorResultCancel);
}

void TFormEditor::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  guarded([this] { FormResize(); });
}

void TFormEditor::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  guarded([this] { FormPaint(); });
}

void TFormEditor::FormPaint() {
  // A running thread draws its own frames. Only a stopped one needs this single frame to renew a
  // still picture after the window was covered or resized.
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

void TFormEditor::FormResize() {
  // The size is read from the panel, not from the event, because both the window and the engine's
  // panel call this and their events carry different sizes.
  if (RenderThread) RenderThread->Resize(PanelPlayer->width(), PanelPlayer->height());
}

bool TFormEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PanelPlayerTop && event->type() == QEvent::Resize) guarded([this] { PanelPlayerTopResize(); });
  // A click or double click on a sound's name trims it.
  if ((watched == AudioSlide.name || watched == AudioTransition.name) &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    // The same handler trims either sound; the label that was clicked decides which group it gets.
    AudioGroup& group = watched == AudioSlide.name ? AudioSlide : AudioTransition;
    guarded([&] { AudioCutClick(group); });
    return true;
  }
  // Dropping the start list down pauses the slide.
  if (watched == ComboBoxAudioStart && event->type() == QEvent::MouseButtonPress) guarded([this] { PausePlaying(); });
  // A plain panel (no OpenGL here) reports its mouse as the GL panel does.
  if (watched == PanelPlayer && dynamic_cast<controls::TPanelEngine3D*>(PanelPlayer) == nullptr && !OnlyPreviewMode) {
    // Casts without checking, so it may be called for mouse events only. On a move Qt names no
    // button that caused the event, so button becomes None while the held buttons are still in the
    // buttons bits.
    auto mouse = [](QEvent* e) {
      auto* m = static_cast<QMouseEvent*>(e);
      gl::PanelMouseEvent p;
      p.x = int(m->position().x());
      p.y = int(m->position().y());
      p.button = m->button() == Qt::LeftButton    ? gl::MouseButton::Left
                 : m->button() == Qt::RightButton ? gl::MouseButton::Right
                                                  : gl::MouseButton::None;
      if (m->buttons() & Qt::LeftButton) p.buttons |= gl::buttonBit(gl::MouseButton::Left);
      if (m->buttons() & Qt::RightButton) p.buttons |= gl::buttonBit(gl::MouseButton::Right);
      return p;
    };
    switch (event->type()) {
      case QEvent::MouseButtonPress: guarded([&] { PanelPlayerMouseDown(mouse(event)); }); return true;
      case QEvent::MouseMove: guarded([&] { PanelPlayerMouseMove(mouse(event)); }); return true;
      case QEvent::MouseButtonRelease: guarded([&] { PanelPlayerMouseUp(mouse(event)); }); return true;
      case QEvent::MouseButtonDblClick: guarded([&] { PanelPlayerDblClick(); }); return true;
      // A leave event carries no mouse data, so it isn't converted. It is also passed on to the
      // base class, unlike the cases above.
      case QEvent::Leave: guarded([&] { PanelPlayerMouseLeave(); }); break;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormEditor::setLabel(QLabel* label, const std::string& text) {
  const QString value = QString::fromStdString(text);
  // An unchanged text is left alone, which keeps frequent calls cheap and spares the label
  // needless updates.
  if (label->text() != value) label->setText(value);
}

}  // namespace zt::app
