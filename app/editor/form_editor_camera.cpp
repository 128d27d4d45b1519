// Camera mode, which animates the whole slide through its camera layer, and
// the animation page's own buttons: the camera panel, the 3D text rows, the
// nudge buttons, and copying, pasting and resetting key frames.

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/editor/core/key_frame_clipboard.h"
#include "app/editor/core/key_frame_operations.h"
#include "app/editor/core/key_frame_page_enabling.h"
#include "app/editor/core/toolbar_captions.h"
#include "app/editor/editor_icons.h"
#include "app/editor/editor_texts.h"
#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/project/actions_project.h"
#include "engine/scene/layer_camera.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"
#include "platform/ui/qt/caption_fit.h"

namespace zt::app {

namespace {

using editor::KeyControl;
using editor::KeyNudge;

// Switches a slide between its layers and its camera, and edits the current key frame of the
// selected layer with buttons. The state that decides the mode is the slide's UseCamera:
// ButtonCameraClick flips it under TShowLock, and SetCameraMode then reads it back and arranges
// tabs, panels and captions to match. Paste, reset and nudge share one path: find the current
// frame, change it under the lock, refill the controls from it, mark the slide modified and redraw
// if the player stands still. Resetting the camera goes another way, through the edits and
// TimerUpdateKeyFrame. buildCameraControls has to run first, since it creates the panel and
// buttons the rest works on.
QString qs(const char* text) { return QString::fromUtf8(text); }

// The camera button's pictures: 19 (back to the layers) and 20 (a camera).
QIcon cameraIcon(bool cameraMode) { return QIcon(EditorPicture(cameraMode ? kCameraIconLayers : kCameraIconCamera)); }

// A toolbar button at its width, with its caption or with its picture alone
// and the caption as its hint.
void showButtonLook(QToolButton* button, const editor::ToolbarButtonLook& look) {
  button->setFixedWidth(look.width);
  ui::setCaptionShown(*button, look.caption);
}

// Read in two places: buildCameraControls makes one edit row per entry, in this order, and
// CameraResetClick sets the same entries to 0. A control added here therefore gets both its row
// and its reset.
constexpr std::initializer_list<KeyControl> kCameraRows = {
    KeyControl::EditCameraScaleZ, KeyControl::EditCameraRotate, KeyControl::EditCameraRotateY,
    KeyControl::EditCameraRotateZ, KeyControl::EditPosCameraX,  KeyControl::EditPosCameraY,
};

}  // namespace

// The clipboard is a static local, created on the first call and kept until the program ends. It
// belongs to no single window, so a frame copied in one editor can be pasted in an editor opened
// later.
editor::KeyFrameClipboard& TFormEditor::KeyFrameClipboard() {
  static editor::KeyFrameClipboard clipboard;
  return clipboard;
}

// Shares the toolbar's width between the camera button, the style button and the layer buttons at
// the right end. The camera button is laid out first because the style button's left edge is
// computed from its resulting width.
void TFormEditor::PanelPlayerTopResize() {
  // The control pointers are null until the window has built them, so a call that comes before the
  // layer buttons exist has nothing to measure against.
  if (PanelLayerButtons == nullptr) return;
  const int width = PanelPlayerTop->width();
  ui::applyCaptionLayout(*ButtonCamera, width, editor::kCameraButtonCaption, editor::kToolbarButtonNarrowWidth);
  auto* row = static_cast<QHBoxLayout*>(PanelPlayerTop->layout());
  const QMargins margins = row->contentsMargins();
  editor::StyleButtonPlace place;
  place.toolbarWidth = width;
  // A layout may report a negative spacing when the style gives no single value, hence the floor
  // at 0. With a left margin of 4, a camera button of 120 and a spacing of 6, the style button
  // starts at 130.
  place.left = margins.left() + ButtonCamera->width() + std::max(0, row->spacing());
  place.width = ButtonChooseStyle->width();
  // Where the layer buttons begin, reckoned from the right: a toolbar 800 wide with a right margin
  // of 4 and a group asking for 200 gives 596. The size hint is used, so the result does not
  // depend on the group having been laid out at the new width.
  place.groupLeft = width - margins.right() - PanelLayerButtons->sizeHint().width();
  place.wideWidth = ui::fitCaptionWidth(*ButtonChooseStyle, editor::kStyleButtonWideWidth);
  // An empty answer leaves the style button with the width and caption it has now.
  if (const auto look = editor::StyleButtonLook(place)) showButtonLook(ButtonChooseStyle, *look);
}

// Makes a titled box whose rows follow the order of the controls given. The box's layout is a
// QFormLayout, and buildCameraControls relies on that when it casts the layout back to add its
// nudge rows.
QWidget* TFormEditor::buildKeyEditGroup(QWidget* parent, const char* name, const char* title,
                                        std::initializer_list<KeyControl> controls) {
  auto* group = new QGroupBox(qs(title), parent);
  group->setObjectName(name);
  auto* form = new QFormLayout(group);
  for (const KeyControl control : controls) buildKeyEdit(group, form, editor::keyControlRow(control));
  return group;
}

// Makes a row of small buttons, one per pair of object name and nudge, all leading to NudgeClick.
// The captions come from the table below, so a nudge without an entry there gets a button with no
// text.
QWidget* TFormEditor::buildNudgeRow(QWidget* parent, std::initializer_list<std::pair<const char*, KeyNudge>> nudges) {
  static const std::pair<KeyNudge, const char*> kArrows[] = {
      {KeyNudge::PosUp, "↑"},           {KeyNudge::PosDown, "↓"},           {KeyNudge::PosLeft, "←"},
      {KeyNudge::PosRight, "→"},        {KeyNudge::PosCentre, "•"},         {KeyNudge::CameraPosUp, "↑"},
      {KeyNudge::CameraPosDown, "↓"},   {KeyNudge::CameraPosLeft, "←"},     {KeyNudge::CameraPosRight, "→"},
      {KeyNudge::CameraPosCentre, "•"}, {KeyNudge::RotateUp, "⤒"},          {KeyNudge::RotateDown, "⤓"},
      {KeyNudge::RotateRight, "↻"},     {KeyNudge::RotateLeft, "↺"},        {KeyNudge::RotateReset, "0"},
      {KeyNudge::CameraRotateUp, "⤒"},  {KeyNudge::CameraRotateDown, "⤓"},  {KeyNudge::CameraRotateRight, "↻"},
      {KeyNudge::CameraRotateLeft, "↺"}, {KeyNudge::CameraRotateReset, "0"}, {KeyNudge::ShadowUp, "↑"},
      {KeyNudge::ShadowDown, "↓"},      {KeyNudge::ShadowLeft, "←"},        {KeyNudge::ShadowRight, "→"},
      {KeyNudge::MaskUp, "↑"},          {KeyNudge::MaskDown, "↓"},          {KeyNudge::MaskRight, "→"},
      {KeyNudge::MaskLeft, "←"},
  };
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (const auto& [name, nudge] : nudges) {
    auto* button = new QToolButton(row);
    button->setObjectName(name);
    for (const auto& [known, arrow] : kArrows) {
      if (known == nudge) button->setText(QString::fromUtf8(arrow));
    }
    // The nudge is copied into the lambda under a name of its own, because the loop's variables
    // are gone by the time the button is clicked.
    connect(button, &QToolButton::clicked, this, [this, n = nudge] { guarded([this, n] { NudgeClick(n); }); });
    layout->addWidget(button);
  }
  // The stretch takes the spare width, which keeps the buttons together at the left.
  layout->addStretch(1);
  return row;
}

// Needs PageAnimation, PanelKeyFrameButtons, PanelPlayerTop and ButtonCamera to exist already. The
// layouts of the two panels are cast without a check, so PanelKeyFrameButtons must keep a
// QVBoxLayout and PanelPlayerTop a QHBoxLayout.
void TFormEditor::buildCameraControls(QVBoxLayout* layout) {
  PanelCamera = buildKeyEditGroup(PageAnimation, "PanelCamera", texts::kCameraParameters, kCameraRows);
  auto* cameraForm = static_cast<QFormLayout*>(PanelCamera->layout());
  cameraForm->addRow(buildNudgeRow(PanelCamera, {{"ButtonCameraPosUp", KeyNudge::CameraPosUp},
                                                 {"ButtonCameraPosDown", KeyNudge::CameraPosDown},
                                                 {"ButtonCameraPosLeft", KeyNudge::CameraPosLeft},
                                                 {"ButtonCameraPosRight", KeyNudge::CameraPosRight},
                                                 {"ButtonCameraPosCentre", KeyNudge::CameraPosCentre}}));
  cameraForm->addRow(buildNudgeRow(PanelCamera, {{"ButtonCameraRotateUp", KeyNudge::CameraRotateUp},
                                                 {"ButtonCameraRotateDown", KeyNudge::CameraRotateDown},
                                                 {"ButtonCameraRotateRight", KeyNudge::CameraRotateRight},
                                                 {"ButtonCameraRotateLeft", KeyNudge::CameraRotateLeft},
                                                 {"ButtonCameraRotateReset", KeyNudge::CameraRotateReset}}));
  // Its own reset row stays hidden: "Сбросить параметры" does it in camera mode.
  ButtonResetCamera = new QPushButton(qs(texts::kResetCamera), PanelCamera);
  ButtonResetCamera->setObjectName("ButtonResetCamera");
  ButtonResetCamera->hide();
  connect(ButtonResetCamera, &QPushButton::clicked, this, [this] { guarded([this] { CameraResetClick(); }); });
  // Starts hidden, since the editor opens its controls for layers; SetCameraMode shows it when the
  // slide uses its camera.
  PanelCamera->hide();
  layout->addWidget(PanelCamera, 2);

  auto* keyButtons = static_cast<QVBoxLayout*>(PanelKeyFrameButtons->layout());
  // The first item is the address of the member pointer, so the loop below can fill in the
  // header's field as well as create and connect the button.
  const std::tuple<QPushButton**, const char*, const char*, void (TFormEditor::*)()> buttons[] = {
      {&ButtonCopyKeyFrame, "ButtonCopyKeyFrame", texts::kCopyKeyFrame, &TFormEditor::ButtonCopyKeyFrameClick},
      {&ButtonPasteKeyFrame, "ButtonPasteKeyFrame", texts::kPasteKeyFrame, &TFormEditor::ButtonPasteKeyFrameClick},
      {&ButtonResetKeyFrame, "ButtonResetKeyFrame", texts::kResetKeyFrame, &TFormEditor::ButtonResetKeyFrameClick},
  };
  for (const auto& [slot, name, caption, handler] : buttons) {
    auto* button = new QPushButton(qs(caption), PanelKeyFrameButtons);
    button->setObjectName(name);
    keyButtons->addWidget(button);
    // The handler is a pointer to a member function, which is why it is called through this with
    // ->*.
    connect(button, &QPushButton::clicked, this, [this, h = handler] { guarded([this, h] { (this->*h)(); }); });
    *slot = button;
  }

  ButtonCamera->setIcon(cameraIcon(false));
  ButtonCamera->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  ButtonCamera->setText(qs(texts::kCameraControl));
  connect(ButtonCamera, &QToolButton::clicked, this, [this] { guarded([this] { ButtonCameraClick(); }); });
  ButtonChooseStyle = new QToolButton(PanelPlayerTop);
  ButtonChooseStyle->setObjectName("ButtonChooseStyle");
  ButtonChooseStyle->setText(qs(texts::kChooseStyle));
  ButtonChooseStyle->setIcon(StyleButtonIcon());
  ButtonChooseStyle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The width is asked for after caption, icon and button style have been set, so that it is
  // fitted to the button as it will look.
  showButtonLook(ButtonChooseStyle, {ui::fitCaptionWidth(*ButtonChooseStyle, editor::kStyleButtonWideWidth), true});
  // Beside the camera button, left of the layer buttons.
  static_cast<QHBoxLayout*>(PanelPlayerTop->layout())->insertWidget(1, ButtonChooseStyle);
  // Lets this form see the toolbar's events, its resizing among them, in its own event filter.
  PanelPlayerTop->installEventFilter(this);
  connect(ButtonChooseStyle, &QToolButton::clicked, this, [this] { guarded([this] { ButtonChooseStyleClick(); }); });
}

// Turns camera mode on or off for the current slide. Playing is paused first, the slide is changed
// under the lock, and the window is rearranged only after the lock has been released at the end of
// the branch.
void TFormEditor::ButtonCameraClick() {
  if (UpdatingCamera) return;
  PausePlaying();
  engine::TSlide* slide = Slide();
  if (slide == nullptr) {
    // A checkable button has already flipped itself when its click arrives. With no slide there is
    // no mode to enter, so it is put back up.
    ButtonCamera->setChecked(false);
    return;
  }
  if (slide->UseCamera.load()) {
    engine::TShowLock lock(show_);
    slide->UseCamera = false;
    // No layer stays selected on leaving, so the camera layer is not left as the current one among
    // the ordinary layers.
    slide->setSelected(-1);
  } else {
    // Stops the player before the lock is taken, not inside it.
    ButtonStopClick();
    engine::TShowLock lock(show_);
    slide->UseCamera = true;
    // A negative index means that the slide has no camera layer yet. It is made the first time the
    // mode is entered and found again on later visits.
    const int camera = slide->FoundCameraLayer();
    if (camera >= 0) {
      slide->setSelected(camera);
    } else {
      auto created = std::make_unique<engine::TLayerCamera>();
      // Ownership moves to the slide in Add, so this plain pointer serves only to set the layer up
      // before that.
      engine::TLayerCamera* layer = created.get();
      layer->mKeyFrames.animation.mMode = owner_.ActionsProject->Settings.DefaultAnimationMode;
      // Without a render thread the layer is sized from a default viewport, so creating it does
      // not depend on the player running.
      const engine::TRenderViewport viewport = RenderThread ? RenderThread->Viewport() : engine::TRenderViewport{};
      layer->resize(viewport.x, viewport.y, viewport.width, viewport.height, viewport.windowWidth,
                    viewport.windowHeight);
      layer->createGeometry(true);
      const int index = slide->Add(std::move(created));
      // Add reports failure with a negative index, and the selection is then left alone.
      if (index >= 0) slide->setSelected(index);
    }
  }
  // Has to follow the change of UseCamera, because SetCameraMode takes the mode from the slide and
  // not from an argument. False sends the user back to the slide page when the mode is left.
  SetCameraMode(false);
  mSelectedUpdate = 1;
}

// Brings the window in line with the slide's UseCamera; a missing slide counts as layer mode.
// KeepPage matters only outside camera mode, where true leaves the current page open. In camera
// mode the animation page is shown whatever its value.
void TFormEditor::SetCameraMode(bool KeepPage) {
  // The earlier value is restored instead of a plain false, so a call made while the flag is
  // already up does not lower it too soon. ScopeExit does this on an exception as well.
  const bool updating = UpdatingCamera;
  UpdatingCamera = true;
  ScopeExit restore([&] { UpdatingCamera = updating; });
  // Painting is held back while tabs and panels change, so the half-arranged window is not drawn.
  // The guard below turns it on again however the method ends.
  setUpdatesEnabled(false);
  ScopeExit unlock([this] { setUpdatesEnabled(true); });
  engine::TSlide* slide = Slide();
  const bool camera = slide != nullptr && slide->UseCamera.load();
  // Only the animation tab is left in camera mode, as the other three pages deal with the slide, a
  // layer or sound.
  for (QWidget* page : {PageSlide, PageLayer, PageAudio}) PageControl->setTabVisible(PageControl->indexOf(page), !camera);
  if (camera) {
    PageControl->setCurrentWidget(PageAnimation);
  } else if (!KeepPage) {
    PageControl->setCurrentWidget(PageSlide);
  }
  PageControl->tabBar()->setStyleSheet(
      tabBarStyle(camera ? kCameraTabWidth : kTabWidth));
  LabelCommonParams->setVisible(!camera);
  PanelLayerParams->setVisible(!camera);
  PanelCamera->setVisible(camera);
  // A Tag that was never set reads as 0, so the hint appears until ButtonCloseCameraHintClick sets
  // it to 1.
  PanelCameraHint->setVisible(camera && PanelCameraHint->property("Tag").toInt() == 0);
  ButtonCamera->setIcon(cameraIcon(camera));
  // The caption and picture name the mode that a click leads to, not the present one: in camera
  // mode the button offers the layers.
  ButtonCamera->setText(qs(camera ? texts::kCameraLayers : texts::kCameraControl));
  ButtonCamera->setChecked(camera);
  PageControl->setTabText(PageControl->indexOf(PageAnimation), qs(camera ? texts::kCameraAnimation : texts::kEditorPageAnimation));
  LabelKeyFrames->setText(qs(camera ? texts::kCameraKeyFramesTitle : texts::kEditorKeyFramesTitle));
  // The camera button's hint follows its new caption.
  PanelPlayerTopResize();
}

void TFormEditor::ButtonCloseCameraHintClick() {
  // Closed for good: its Tag is stored with the window's layout.
  PanelCameraHint->setProperty("Tag", 1);
  // Hides it for now; the Tag keeps SetCameraMode from showing it the next time camera mode is
  // entered.
  PanelCameraHint->hide();
}

// Resets through the controls and not in the key frame itself: the edits are set to 0 and the
// timer is left to store them. Any answer but Yes leaves both the controls and the frame as they
// were.
void TFormEditor::CameraResetClick() {
  if (context_.showMessageBox(texts::kCameraResetQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  {
    // The flag is up for the whole batch of changes made by code, then returns to its former value
    // at the end of the block, before the timer is started.
    const bool updating = UpdatingKeyFrame;
    UpdatingKeyFrame = true;
    ScopeExit restore([&] { UpdatingKeyFrame = updating; });
    // The zoom and turn track bars at 0 (they copy that into their edits
    // now too), then every camera edit at a plain 0, which differs from
    // what any value shows and so is written.
    for (const KeyControl control : {KeyControl::EditCameraScaleZ, KeyControl::EditCameraRotate}) {
      // The bars go before the edits because moving a bar rewrites its edit; in the opposite order
      // the plain 0 would be replaced by the bar's own text. A control without a bar has a null
      // entry.
      if (QSlider* track = keyTracks_[std::size_t(control)]) track->setValue(0);
    }
    for (const KeyControl control : kCameraRows) {
      if (QLineEdit* edit = keyEdits_[std::size_t(control)]) edit->setText(QStringLiteral("0"));
    }
  }
  // Started once, after all the values are in place, so they are stored together.
  TimerUpdateKeyFrame.start();
}

void TFormEditor::ButtonCopyKeyFrameClick() {
  engine::TLayer* layer = SelectedLayer();
  // A missing layer and a layer without a current frame both end as null here, so one check covers
  // them.
  engine::TKeyFrame* frame = layer != nullptr ? layer->mKeyFrames.GetCurrent() : nullptr;
  if (frame == nullptr) return;
  {
    engine::TShowLock lock(show_);
    KeyFrameClipboard().Copy(*layer, *frame);
  }
  // Copying leaves IsModified alone and asks for no redraw; only the controls are brought up to
  // date.
  KeyFrameToComponents();
}

void TFormEditor::ButtonPasteKeyFrameClick() {
  engine::TLayer* layer = SelectedLayer();
  engine::TKeyFrame* frame = layer != nullptr ? layer->mKeyFrames.GetCurrent() : nullptr;
  // Pasting needs both a frame to write to and something copied before.
  if (frame == nullptr || KeyFrameClipboard().empty()) return;
  {
    engine::TShowLock lock(show_);
    KeyFrameClipboard().Paste(*layer, *frame, &show_);
  }
  KeyFrameToComponents();
  mSelectedUpdate = 1;
  IsModified = true;
  // A player that is running draws the change by itself. A stopped one has to be asked for a
  // single frame, or the picture would stay as it was.
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

void TFormEditor::ButtonResetKeyFrameClick() {
  engine::TSlide* slide = Slide();
  if (slide != nullptr && slide->UseCamera.load()) {
    // The camera has its own question and its own way of resetting, so this returns before the
    // second question could be asked.
    CameraResetClick();
    return;
  }
  engine::TLayer* layer = SelectedLayer();
  engine::TKeyFrame* frame = layer != nullptr ? layer->mKeyFrames.GetCurrent() : nullptr;
  if (frame == nullptr) return;
  if (context_.showMessageBox(texts::kResetKeyFrameQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  {
    engine::TShowLock lock(show_);
    editor::ResetKeyFrame(*layer, *frame);
  }
  KeyFrameToComponents();
  mSelectedUpdate = 1;
  IsModified = true;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

// Moves or turns by one step. The values are taken from the page into a local set, changed there
// and written to the frame, all under one lock; the visible edits follow only when
// KeyFrameToComponents reads the frame back.
void TFormEditor::NudgeClick(KeyNudge nudge) {
  engine::TLayer* layer = SelectedLayer();
  engine::TKeyFrame* frame = layer != nullptr ? layer->mKeyFrames.GetCurrent() : nullptr;
  if (frame == nullptr) return;
  {
    engine::TShowLock lock(show_);
    editor::KeyFrameControls controls = pageControls(*frame);
    editor::ApplyKeyNudge(controls, nudge);
    // The kind of layer is passed along because it decides which of the values are written.
    editor::ControlsToKeyFrame(controls, writeKind(*layer), frame->KeyFrameValue);
  }
  KeyFrameToComponents();
  IsModified = true;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

void TFormEditor::ButtonChooseStyleClick() {
  // The dialog is reached through a callback that may not be set, and then the button does
  // nothing, not even pause.
  if (!context_.showStyleDialog) return;
  PausePlaying();
  context_.showStyleDialog(this);
  // The page of the selected layer's kind again.
  mSelectedUpdate = 1;
  // Gives the keyboard back to the pages after the dialog closes.
  PageControl->setFocus();
}

}  // namespace zt::app
