// The animation page: one edit per key-frame value of the control table
// (app/editor/core/key_frame_controls.h), the shadow check box, the zoom,
// quarter-turn and mask-zoom buttons and the easing choice. A change of any
// control restarts the 100 ms debounce; when it fires the controls go into
// the current key frame and are shown back in their normal form.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/editor/core/key_frame_controls.h"
#include "app/editor/core/key_frame_operations.h"
#include "app/editor/core/key_frame_page_enabling.h"
#include "app/editor/editor_texts.h"
#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "controls/widgets/posbar.h"
#include "engine/layers/layer_kinds.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_camera.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

using editor::KeyControl;
using editor::KeyControlForm;

// The rows the layer part of the page shows as edits (the camera's and the
// 3D text's come with their pages).
bool layerEditRow(const editor::KeyControlRow& row) {
  if (row.form != KeyControlForm::UnitEdit && row.form != KeyControlForm::DecimalEdit) return false;
  switch (row.control) {
    case KeyControl::EditCameraRotate:
    case KeyControl::EditCameraRotateY:
    case KeyControl::EditCameraRotateZ:
    case KeyControl::EditPosCameraX:
    case KeyControl::EditPosCameraY:
    case KeyControl::EditCameraScaleZ:
    case KeyControl::Edit3dTextFormValue1:
    case KeyControl::Edit3dTextLight1:
    case KeyControl::Edit3dTextLight2: return false;
    default: return true;
  }
}

// The caption before a key-frame edit: the group's caption on the first of
// a pair (the second stands under it), else the edit's own.
const char* keyEditCaption(editor::KeyControl control) {
  using C = editor::KeyControl;
  switch (control) {
    case C::EditPosLayerX:
    case C::EditPosCameraX: return "Положение";
    case C::EditAlpha:
    case C::EditAlphaShadow: return "Прозрачность:";
    case C::EditRotate:
    case C::EditCameraRotate: return "Поворот:";
    case C::EditRotateY:
    case C::EditCameraRotateY: return "3D поворот";
    case C::EditScaleX: return "Масштаб";
    case C::EditSoftShadow: return "Мягкость:";
    case C::EditSizeBorder: return "Контур, толщина:";
    case C::EditMaskX: return "Положение маски";
    case C::EditMaskW: return "Размер маски";
    case C::Edit3dTextFormValue1: return "Сила искривления:";
    case C::Edit3dTextLight1: return "Угол по X:";
    case C::Edit3dTextLight2: return "Угол по Y:";
    case C::EditCameraScaleZ: return "Приближение:";
    default: return "";
  }
}

}  // namespace

void TFormEditor::buildAnimationControls(QWidget* page, QVBoxLayout* layout) {
  LabelCommonParams = new QLabel(QString::fromUtf8(texts::kCommonParameters), page);
  LabelCommonParams->setObjectName("LabelCommonParams");
  layout->addWidget(LabelCommonParams);
  auto* scroll = new QScrollArea(page);
  PanelLayerParams = scroll;
  scroll->setObjectName("ScrollBoxKeyFrame");
  scroll->setWidgetResizable(true);
  auto* box = new QWidget(scroll);
  box->setObjectName("PanelKeyFrameParams");
  auto* form = new QFormLayout(box);
  for (const editor::KeyControlRow& row : editor::keyControlTable()) {
    if (!layerEditRow(row)) continue;
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QString::fromUtf8(row.objectName.data(), int(row.objectName.size())));
    keyEdits_[std::size_t(row.control)] = edit;
    form->addRow(QString::fromUtf8(keyEditCaption(row.control)), edit);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { guarded([this, edit] { EditAlphaChange(edit); }); });
  }
  CheckBoxShadow = new QCheckBox(QStringLiteral("Тень"), box);
  CheckBoxShadow->setObjectName("CheckBoxShadow");
  form->addRow(CheckBoxShadow);
  connect(CheckBoxShadow, &QCheckBox::toggled, this, [this](bool checked) {
    guarded([this, checked] {
      if (UpdatingKeyFrame) return;
      if (QLineEdit* alpha = keyEdits_[std::size_t(KeyControl::EditAlphaShadow)]) {
        alpha->setText(QString::fromStdString(editor::ShadowCheckText(checked)));
      }
      TimerUpdateKeyFrame.start();
    });
  });
  ComboBoxAnimation = new QComboBox(box);
  ComboBoxAnimation->setObjectName("ComboBoxAnimation");
  for (const std::string_view item : editor::kEasingItemTexts) {
    ComboBoxAnimation->addItem(QString::fromUtf8(item.data(), int(item.size())));
  }
  form->addRow(ComboBoxAnimation);
  connect(ComboBoxAnimation, &QComboBox::currentIndexChanged, this,
          [this](int item) { guarded([this, item] { ComboBoxAnimationChange(item); }); });
  struct Button {
    const char* name;
    const char* caption;
    void (TFormEditor::*handler)();
  };
  const Button buttons[] = {
      {"ButtonZoomIn", "+", &TFormEditor::ButtonZoomInClick},
      {"ButtonZoomOut", "-", &TFormEditor::ButtonZoomOutClick},
      {"ButtonRotateLeft", "Повернуть повернуть против часовой стрелки", &TFormEditor::ButtonRotateLeftClick},
      {"ButtonRotateRight", "Повернуть по часовой стрелке", &TFormEditor::ButtonRotateRightClick},
      {"ButtonMaskZoomIn", "Увеличить маску", &TFormEditor::ButtonMaskZoomInClick},
      {"ButtonMaskZoomOut", "Уменьшить маску", &TFormEditor::ButtonMaskZoomOutClick},
  };
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.caption), box);
    button->setObjectName(b.name);
    form->addRow(button);
    connect(button, &QPushButton::clicked, this, [this, handler = b.handler] { guarded([this, handler] { (this->*handler)(); }); });
  }
  using editor::KeyNudge;
  form->addRow(buildNudgeRow(box, {{"ButtonPosUp", KeyNudge::PosUp},
                                   {"ButtonPosDown", KeyNudge::PosDown},
                                   {"ButtonPosLeft", KeyNudge::PosLeft},
                                   {"ButtonPosRight", KeyNudge::PosRight},
                                   {"ButtonPosCentre", KeyNudge::PosCentre}}));
  form->addRow(buildNudgeRow(box, {{"ButtonRotateUp", KeyNudge::RotateUp},
                                   {"ButtonRotateDown", KeyNudge::RotateDown},
                                   {"ButtonRotateRight3D", KeyNudge::RotateRight},
                                   {"ButtonRotateLeft3D", KeyNudge::RotateLeft},
                                   {"ButtonRotateReset", KeyNudge::RotateReset}}));
  form->addRow(buildNudgeRow(box, {{"ButtonShadowUp", KeyNudge::ShadowUp},
                                   {"ButtonShadowDown", KeyNudge::ShadowDown},
                                   {"ButtonShadowLeft", KeyNudge::ShadowLeft},
                                   {"ButtonShadowRight", KeyNudge::ShadowRight}}));
  form->addRow(buildNudgeRow(box, {{"ButtonMaskUp", KeyNudge::MaskUp},
                                   {"ButtonMaskDown", KeyNudge::MaskDown},
                                   {"ButtonMaskRight", KeyNudge::MaskRight},
                                   {"ButtonMaskLeft", KeyNudge::MaskLeft}}));
  Panel3dTextParams = buildKeyEditGroup(box, "Panel3dTextParams", texts::kText3DParameters,
                                        {KeyControl::Edit3dTextFormValue1, KeyControl::Edit3dTextLight1,
                                         KeyControl::Edit3dTextLight2});
  form->addRow(Panel3dTextParams);
  scroll->setWidget(box);
  layout->addWidget(scroll, 2);
  buildCameraControls(layout);
  TimerUpdateKeyFrame.callOnTimeout(this, [this] { guarded([this] { TimerUpdateKeyFrameTimer(); }); });
}

engine::TLayer* TFormEditor::SelectedLayer() const {
  engine::TSlide* slide = Slide();
  return slide != nullptr ? slide->GetCurrentLayer() : nullptr;
}

void TFormEditor::EditAlphaChange(QLineEdit* edit) {
  if (UpdatingKeyFrame) return;
  for (const editor::KeyControlRow& row : editor::keyControlTable()) {
    if (keyEdits_[std::size_t(row.control)] != edit || row.form != KeyControlForm::UnitEdit) continue;
    if (const auto tidied = editor::TidyUnitEditText(edit->text().toStdString(), row.unit)) {
      const QString text = QString::fromStdString(tidied->text);
      if (edit->text() != text) {
        edit->setText(text);
        edit->setCursorPosition(tidied->caret);
      }
    }
  }
  TimerUpdateKeyFrame.start();
}

void TFormEditor::TimerUpdateKeyFrameTimer() {
  TimerUpdateKeyFrame.stop();
  ComponentsToKeyFrame();
  KeyFrameToComponents();
}

void TFormEditor::ComponentsToKeyFrame() {
  if (UpdatingBackground) return;
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = SelectedLayer();
  if (layer != nullptr && layer->mKeyFrames.GetCurrent() == nullptr && !AskAddKeyFrameHere(*slide, slide->getSelected())) {
    return;
  }
  if (layer == nullptr) return;
  engine::TKeyFrame* frame = layer->mKeyFrames.GetCurrent();
  if (frame == nullptr) return;
  {
    engine::TShowLock lock(show_);
    editor::ControlsToKeyFrame(pageControls(*frame), writeKind(*layer), frame->KeyFrameValue);
  }
  IsModified = true;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

editor::KeyFrameControls TFormEditor::pageControls(const engine::TKeyFrame& frame) const {
  // The page's texts over what the key frame shows now, so that rows
  // without a widget here keep their values' form.
  editor::KeyFrameControls controls = editor::KeyFrameToControls(frame.KeyFrameValue);
  for (std::size_t i = 0; i < editor::kKeyControlCount; ++i) {
    if (keyEdits_[i] != nullptr) controls.text[i] = keyEdits_[i]->text().toStdString();
  }
  controls.shadowChecked = CheckBoxShadow->isChecked();
  return controls;
}

editor::KeyFrameWriteKind TFormEditor::writeKind(const engine::TLayer& layer) {
  editor::KeyFrameWriteKind kind;
  kind.text3D = editor::keyFrameLayerKind(&layer) == editor::KeyFrameLayerKind::Text3D;
  kind.camera = dynamic_cast<const engine::TLayerCamera*>(&layer) != nullptr;
  return kind;
}

void TFormEditor::KeyFrameToComponents() {
  const bool updating = UpdatingKeyFrame;
  UpdatingKeyFrame = true;
  ScopeExit restore([&] { UpdatingKeyFrame = updating; });
  PageAnimation->setUpdatesEnabled(false);
  ScopeExit unlock([&] { PageAnimation->setUpdatesEnabled(true); });

  engine::TLayer* layer = SelectedLayer();
  engine::TKeyFrame* frame = layer != nullptr ? layer->mKeyFrames.GetCurrent() : nullptr;
  editor::KeyFramePageState state;
  state.kind = editor::keyFrameLayerKind(layer);
  state.hasCurrentKeyFrame = frame != nullptr;
  state.listIndex = ListBoxKeyFrames->currentRow();
  state.listCount = ListBoxKeyFrames->count();
  state.clipboardFilled = false;
  state.hasMask = layer != nullptr && editor::layerHasMask(*layer);
  if (frame != nullptr) state.shadowOpacity = frame->KeyFrameValue[std::size_t(engine::KeyFrameValueShadowColorW)];
  const editor::KeyFramePageEnabling enabling = editor::keyFramePageEnabling(state);

  ButtonDeleteKeyFrame->setEnabled(enabling.deleteKeyFrame);
  for (const editor::KeyControlRow& row : editor::keyControlTable()) {
    QLineEdit* edit = keyEdits_[std::size_t(row.control)];
    if (edit == nullptr) continue;
    edit->setEnabled(enabling.common);
    if (enabling.values && frame != nullptr) {
      // A position edit keeps what is typed while it has the focus.
      if (row.form == KeyControlForm::DecimalEdit && edit->hasFocus()) continue;
      const QString text = QString::fromStdString(editor::ShowKeyControl(row.control, frame->KeyFrameValue).text);
      if (edit->text() != text) edit->setText(text);
    }
  }
  CheckBoxShadow->setEnabled(enabling.shadowCheck);
  if (frame != nullptr) CheckBoxShadow->setChecked(frame->KeyFrameValue[std::size_t(engine::KeyFrameValueShadowColorW)] > 0);
  if (layer != nullptr) {
    if (const auto item = editor::EasingItemOfMode(layer->mKeyFrames.animation.mMode)) ComboBoxAnimation->setCurrentIndex(*item);
  }
}

void TFormEditor::ComboBoxAnimationChange(int item) {
  if (UpdatingKeyFrame) return;
  engine::TLayer* layer = SelectedLayer();
  const auto mode = editor::EasingModeOfItem(item);
  if (layer == nullptr || !mode) return;
  {
    engine::TShowLock lock(show_);
    layer->mKeyFrames.animation.mMode = *mode;
  }
  IsModified = true;
}

void TFormEditor::changeKeyFrame(const std::function<void(engine::TKeyFrame&)>& change) {
  engine::TLayer* layer = SelectedLayer();
  if (layer == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::TKeyFrame* frame = editor::CurrentOrPrecedingKeyFrame(layer->mKeyFrames, barTime());
    if (frame == nullptr) return;
    change(*frame);
  }
  KeyFrameToComponents();
  mSelectedUpdate = 1;
  IsModified = true;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

double TFormEditor::barTime() const {
  const std::int64_t max = TrackBar->core().GetMax();
  return max > 0 ? double(TrackBar->core().GetPosition()) / double(max) : 0.0;
}

void TFormEditor::ButtonZoomInClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::ZoomKeyFrame(f, true); });
}
void TFormEditor::ButtonZoomOutClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::ZoomKeyFrame(f, false); });
}
void TFormEditor::ButtonRotateLeftClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::QuarterTurn(f, true); });
}
void TFormEditor::ButtonRotateRightClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::QuarterTurn(f, false); });
}
void TFormEditor::ButtonMaskZoomInClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::ZoomMask(f, true); });
}
void TFormEditor::ButtonMaskZoomOutClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::ZoomMask(f, false); });
}

}  // namespace zt::app
