// The animation page: one spin edit per key-frame value of the control
// table (app/editor/core/key_frame_controls.h) with its step, range and key
// filter, the track bars beside some of them, the shadow check box, the
// zoom, quarter-turn and mask-zoom buttons and the easing choice. A change
// of any control restarts the 100 ms debounce; when it fires the controls go
// into the current key frame and are shown back in their normal form. The
// camera page builds its edits here too.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSlider>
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
#include "controls/widgets/spin_edit.h"
#include "engine/layers/layer_kinds.h"
#include "engine/scene/layer.h"
#include "engine/scene/layer_camera.h"
#include "engine/scene/slide.h"
#include "engine/text3d/layer_text.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

using editor::KeyControl;
using editor::KeyControlForm;

// The rows the layer part of the page shows as edits (the camera's and the
// 3D text's come with their pages).
bool layerEditRow(const editor::KeyControlRow& row) {
  // Only rows of these two forms get an edit, so a row that is a lone track bar is turned away
  // here.
  if (row.form != KeyControlForm::UnitEdit && row.form != KeyControlForm::DecimalEdit) return false;
  // These controls belong to the camera page and the 3D text panel. keyEdits_ holds one edit per
  // control, so a second edit built here would take the other's place in the table and one of the
  // two would never be read.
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
  // A control without a case gets an empty caption. QFormLayout then makes no label but still puts
  // the edit in the field column, which is how the second of a pair lines up under the first.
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
    case C::TrackBar3dTextWaves: return "Кол-во волн:";
    default: return "";
  }
}

// A track bar's name beside its edit: "EditSoftShadow" -> "TrackBarSoftShadow".
QString trackBarName(const editor::KeyControlRow& row) {
  // The name is read by pointer and length, so the table's text need not end in a zero.
  const QString name = QString::fromUtf8(row.objectName.data(), int(row.objectName.size()));
  if (row.form == KeyControlForm::TrackBar) return name;
  return QStringLiteral("TrackBar") + (name.startsWith(QStringLiteral("Edit")) ? name.mid(4) : name);
}

}  // namespace

// Builds the widgets one table row asks for and registers them in keyEdits_ and keyTracks_ under
// the control's number. pageControls, KeyFrameToComponents and the handlers find them only through
// these two arrays; a row may end up with an edit, a track bar or both.
void TFormEditor::buildKeyEdit(QWidget* parent, QFormLayout* form, const editor::KeyControlRow& row) {
  const QString name = QString::fromUtf8(row.objectName.data(), int(row.objectName.size()));
  const QString caption = QString::fromUtf8(keyEditCaption(row.control));
  const KeyControl control = row.control;
  if (row.form == KeyControlForm::UnitEdit) {
    auto* spin = new controls::TsQmSpinEdit(parent);
    spin->core().MinValue = row.minValue;
    spin->core().MaxValue = row.maxValue;
    spin->core().SetAddChar(std::string(row.unit));
    // The arrows go through keyEditStep, so the step is worked out from the same table row that
    // gives the range and the unit.
    spin->core().OnUpClick = [this, control] { guarded([this, control] { EditAlphaUpClick(control); }); };
    spin->core().OnDownClick = [this, control] { guarded([this, control] { EditAlphaDownClick(control); }); };
    spin->OnKeyPress = [control](char32_t key) { return EditCameraRotateYKeyPress(control, key); };
    spin->setObjectName(name);
    // The inner line edit is stored, not the spin edit around it. Code that enables or disables a
    // control therefore goes through parentWidget(), which takes the arrows along with the text.
    keyEdits_[std::size_t(control)] = spin->lineEdit();
    form->addRow(caption, spin);
  } else if (row.form == KeyControlForm::DecimalEdit) {
    // Decimal edits have no unit, no key filter and no arrow handlers of the form: the widget
    // steps by 1 itself, and the change arrives through textChanged like typing.
    auto* spin = new controls::TsQmDecimalSpinEdit(parent, '.');
    spin->core().MinValue = row.minValue;
    spin->core().MaxValue = row.maxValue;
    spin->core().Increment = 1;
    spin->setObjectName(name);
    keyEdits_[std::size_t(control)] = spin->lineEdit();
    form->addRow(caption, spin);
  }
  if (QLineEdit* edit = keyEdits_[std::size_t(control)]) {
    // Typing, the arrows, the wheel and a track bar's copy all end here.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { guarded([this, edit] { EditAlphaChange(edit); }); });
  }
  // A control without a track range is finished here with its edit alone.
  const auto range = editor::KeyControlTrackRange(control);
  if (!range) return;
  auto* track = new QSlider(Qt::Horizontal, parent);
  track->setObjectName(trackBarName(row));
  // The range is set before valueChanged is connected. A range that does not contain 0 moves the
  // slider at once, and that move must not reach KeyTrackBarChange as if the user had made it.
  track->setRange(range->min, range->max);
  keyTracks_[std::size_t(control)] = track;
  // A lone track bar needs the caption itself; one that accompanies an edit goes on a row of its
  // own under it, since the edit already carries the caption.
  if (row.form == KeyControlForm::TrackBar) {
    form->addRow(caption, track);
  } else {
    form->addRow(track);
  }
  connect(track, &QSlider::valueChanged, this,
          [this, control](int position) { guarded([this, control, position] { KeyTrackBarChange(control, position); }); });
}

// With an edit beside it, the track bar writes nothing to the key frame itself: the position
// becomes the edit's text with its unit, textChanged calls EditAlphaChange, and that restarts the
// debounce. While the page is being filled, only the controls that KeyTrackCopiesWhileFilling
// names are copied.
void TFormEditor::KeyTrackBarChange(KeyControl control, int position) {
  if (UpdatingKeyFrame && !editor::KeyTrackCopiesWhileFilling(control)) return;
  QLineEdit* edit = keyEdits_[std::size_t(control)];
  if (edit == nullptr) {
    // A track bar alone (the wave count) is read as it stands.
    if (!UpdatingKeyFrame) TimerUpdateKeyFrame.start();
    return;
  }
  const QString text = QString::fromStdString(editor::UnitEditText(editor::keyControlRow(control), position));
  // An equal text is left alone because setText moves the cursor to the end and clears the undo
  // history even when nothing changes.
  if (edit->text() != text) edit->setText(text);
}

// Steps from the text as it stands in the edit, so a value typed but not yet written to the key
// frame counts. The direction is 1 or -1, and setText then starts the debounce through
// textChanged.
void TFormEditor::keyEditStep(KeyControl control, int direction) {
  QLineEdit* edit = keyEdits_[std::size_t(control)];
  if (edit == nullptr || UpdatingKeyFrame) return;
  edit->setText(QString::fromStdString(editor::UnitEditStep(editor::keyControlRow(control), edit->text().toStdString(), direction)));
}

void TFormEditor::EditAlphaUpClick(KeyControl control) { keyEditStep(control, 1); }
void TFormEditor::EditAlphaDownClick(KeyControl control) { keyEditStep(control, -1); }

// Serves as the key filter of every unit edit that buildKeyEdit makes, not just the camera's; the
// control picks the row whose rules apply.
bool TFormEditor::EditCameraRotateYKeyPress(KeyControl control, char32_t key) {
  return editor::UnitEditAcceptsKey(editor::keyControlRow(control), key);
}

// Fills a scroll area from the control table, then adds the buttons, the nudge rows and the 3D
// text panel, and puts the camera's controls below the scroll area. The signals are connected as
// the widgets are made, so this must run once: a second run would connect the debounce timer
// twice.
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
  // The table's order is the order on the page, and the captions depend on it: the second edit of
  // a pair has no caption and must directly follow the first.
  for (const editor::KeyControlRow& row : editor::keyControlTable()) {
    if (layerEditRow(row)) buildKeyEdit(box, form, row);
  }
  CheckBoxShadow = new QCheckBox(QStringLiteral("Тень"), box);
  CheckBoxShadow->setObjectName("CheckBoxShadow");
  form->addRow(CheckBoxShadow);
  connect(CheckBoxShadow, &QCheckBox::toggled, this, [this](bool checked) {
    guarded([this, checked] {
      // KeyFrameToComponents also sets this box. Without the guard, showing a key frame would
      // overwrite its shadow opacity with the text meant for a click.
      if (UpdatingKeyFrame) return;
      // The box and the shadow's opacity are kept in step both ways: a click puts the text of
      // ShadowCheckText into the opacity edit, and KeyFrameToComponents ticks the box when the
      // opacity is above 0.
      if (QLineEdit* alpha = keyEdits_[std::size_t(KeyControl::EditAlphaShadow)]) {
        alpha->setText(QString::fromStdString(editor::ShadowCheckText(checked)));
      }
      // Changing the text above has usually started the timer already. This start covers the case
      // where the edit held that very text and sent no signal.
      TimerUpdateKeyFrame.start();
    });
  });
  ComboBoxAnimation = new QComboBox(box);
  ComboBoxAnimation->setObjectName("ComboBoxAnimation");
  // The item's position is what EasingModeOfItem and EasingItemOfMode translate, so items must not
  // be sorted, skipped or inserted here alone.
  for (const std::string_view item : editor::kEasingItemTexts) {
    ComboBoxAnimation->addItem(QString::fromUtf8(item.data(), int(item.size())));
  }
  form->addRow(ComboBoxAnimation);
  // Connected after the items are added, because the first item added to an empty combo box
  // becomes current and sends this signal.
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
    // The handler is copied into the lambda: the buttons array is local and is gone by the time a
    // button is clicked.
    connect(button, &QPushButton::clicked, this, [this, handler = b.handler] { guarded([this, handler] { (this->*handler)(); }); });
  }
  using editor::KeyNudge;
  form->addRow(buildNudgeRow(box, {{"ButtonPosUp", KeyNudge::PosUp},
                                   {"ButtonPosDown", KeyNudge::PosDown},
                                   {"ButtonPosLeft", KeyNudge::PosLeft},
                                   {"ButtonPosRight", KeyNudge::PosRight},
                                   {"ButtonPosCentre", KeyNudge::PosCentre}}));
  // The 3D endings keep these object names apart from ButtonRotateLeft and ButtonRotateRight, the
  // quarter-turn buttons above.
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
  // The order of this list fixes the row numbers that build3dTextForm inserts at, so the two must
  // be changed together. The panel must also exist before that call.
  Panel3dTextParams = buildKeyEditGroup(box, "Panel3dTextParams", texts::kText3DParameters,
                                        {KeyControl::Edit3dTextFormValue1, KeyControl::TrackBar3dTextWaves,
                                         KeyControl::Edit3dTextLight1, KeyControl::Edit3dTextLight2});
  form->addRow(Panel3dTextParams);
  build3dTextForm();
  scroll->setWidget(box);
  layout->addWidget(scroll, 2);
  buildCameraControls(layout);
  TimerUpdateKeyFrame.callOnTimeout(this, [this] { guarded([this] { TimerUpdateKeyFrameTimer(); }); });
}

void TFormEditor::build3dTextForm() {
  // The cast is unchecked, so it relies on buildKeyEditGroup giving the panel a QFormLayout;
  // show3dTextForm relies on the same.
  auto* form = static_cast<QFormLayout*>(Panel3dTextParams->layout());
  // Lighting before the two light angles (after the bending strength's two
  // rows and the wave count's).
  CheckBox3dTextLighting = new QCheckBox(QString::fromUtf8(texts::k3dTextLighting), Panel3dTextParams);
  CheckBox3dTextLighting->setObjectName("CheckBox3dTextLighting");
  // Row 3 is counted before the two insertions at the top further down. Made after them, this one
  // would land between the strength's edit (then row 2) and its track bar (row 3) instead of
  // before the light angles.
  form->insertRow(3, CheckBox3dTextLighting);
  CheckBox3dTextForm = new QCheckBox(QString::fromUtf8(texts::k3dTextBend), Panel3dTextParams);
  CheckBox3dTextForm->setObjectName("CheckBox3dTextForm");
  auto* choices = new QWidget(Panel3dTextParams);
  auto* row = new QHBoxLayout(choices);
  row->setContentsMargins(0, 0, 0, 0);
  // The choices by the form they give: 3 "Изгиб", 1 "Волна", 2 "Выпуклый".
  const std::pair<int, const char*> kinds[] = {{3, texts::k3dTextFormBend}, {1, texts::k3dTextFormWave},
                                               {2, texts::k3dTextFormBulge}};
  for (const auto& [form3d, caption] : kinds) {
    // A copy for the lambdas: clang 14 does not capture structured bindings.
    const int kind = form3d;
    auto* choice = new QRadioButton(QString::fromUtf8(caption), choices);
    choice->setObjectName(QStringLiteral("Button3dTextForm%1").arg(kind));
    // All three may be off (no bending).
    choice->setAutoExclusive(false);
    // The slot is the form's number less one, whatever the order on the screen: the bend stands
    // first in the row but is form 3 and goes into slot 2. Chosen3dTextForm adds the one back.
    Button3dTextForm[std::size_t(kind - 1)] = choice;
    row->addWidget(choice);
    // Uses clicked and not toggled, because setChecked from code sends only toggled. Filling the
    // page, or switching the other choices off, therefore does not call the handler again.
    connect(choice, &QRadioButton::clicked, this, [this, kind] { guarded([this, kind] { Button3dTextForm1Click(kind); }); });
  }
  // After these two insertions the rows are the bending box 0, the choices 1, the strength 2 and
  // 3, the wave count 4 and the lighting box 5, with the light angles after it.
  form->insertRow(0, CheckBox3dTextForm);
  form->insertRow(1, choices);
  connect(CheckBox3dTextForm, &QCheckBox::toggled, this, [this](bool checked) {
    guarded([this, checked] {
      if (UpdatingKeyFrame) return;
      if (checked) {
        // Bending starts as a wave of half strength.
        Button3dTextForm1Click(1);
        if (QSlider* strength = KeyTrack(KeyControl::Edit3dTextFormValue1)) strength->setValue(50);
      } else {
        // Only the choices are cleared. Chosen3dTextForm then gives 0, which the debounce writes
        // as the form, while the strength and the wave count keep their values.
        for (QRadioButton* choice : Button3dTextForm) choice->setChecked(false);
      }
      show3dTextForm();
      TimerUpdateKeyFrame.start();
    });
  });
  connect(CheckBox3dTextLighting, &QCheckBox::toggled, this, [this] {
    guarded([this] {
      if (UpdatingKeyFrame) return;
      show3dTextForm();
      TimerUpdateKeyFrame.start();
    });
  });
}

// Gives the first checked slot's number plus one. ComponentsTo3DTextForm casts the result straight
// to TLayerTextForm, so the numbers here and the values of that enum must agree.
int TFormEditor::Chosen3dTextForm() const {
  for (std::size_t i = 0; i < Button3dTextForm.size(); ++i) {
    if (Button3dTextForm[i]->isChecked()) return int(i) + 1;
  }
  return 0;
}

// Handles all three choices and the bending box, not just form 1. With auto-exclusion off, a click
// on the choice already on switches it off; the loop switches it on again, so it is the bending
// box that ends bending.
void TFormEditor::Button3dTextForm1Click(int form) {
  for (std::size_t i = 0; i < Button3dTextForm.size(); ++i) Button3dTextForm[i]->setChecked(int(i) + 1 == form);
  show3dTextForm();
  if (!UpdatingKeyFrame) TimerUpdateKeyFrame.start();
}

void TFormEditor::show3dTextForm() {
  // The wave count only for a wave; the choices and the bending only while
  // bending is on, the light angles only with lighting.
  const bool bend = CheckBox3dTextForm->isChecked();
  // The wave count must already be in the panel's form here. The whole row is hidden, so that its
  // caption goes with the slider.
  QSlider* waves = KeyTrack(KeyControl::TrackBar3dTextWaves);
  auto* form = static_cast<QFormLayout*>(Panel3dTextParams->layout());
  form->setRowVisible(waves, Chosen3dTextForm() == 1);
  for (QRadioButton* choice : Button3dTextForm) choice->setEnabled(bend);
  for (const KeyControl control : {KeyControl::Edit3dTextFormValue1, KeyControl::TrackBar3dTextWaves}) {
    // The wave count has a track bar and no edit, so each of the two lookups is tested by itself.
    if (QLineEdit* edit = KeyEdit(control)) edit->parentWidget()->setEnabled(bend);
    if (QSlider* track = KeyTrack(control)) track->setEnabled(bend);
  }
  const bool light = CheckBox3dTextLighting->isChecked();
  for (const KeyControl control : {KeyControl::Edit3dTextLight1, KeyControl::Edit3dTextLight2}) {
    if (QLineEdit* edit = KeyEdit(control)) edit->parentWidget()->setEnabled(light);
    if (QSlider* track = KeyTrack(control)) track->setEnabled(light);
  }
}

// The caller must hold the show's lock, as ComponentsToKeyFrame does. The form and the lighting
// are fields of the layer and not of a key frame, so a change made at one key frame holds for the
// whole layer.
void TFormEditor::ComponentsTo3DTextForm(engine::TLayer& layer) {
  auto* text = dynamic_cast<engine::TLayerText*>(&layer);
  if (text == nullptr) return;
  const auto form = static_cast<engine::TLayerTextForm>(Chosen3dTextForm());
  const bool lighting = CheckBox3dTextLighting->isChecked();
  // This runs after every debounced change of a 3D text's page, for instance a new opacity.
  // Leaving early when neither value differs spares a geometry rebuild each time.
  if (form == text->fForm && lighting == text->fUseLighting) return;
  text->fForm = form;
  text->fUseLighting = lighting;
  text->createGeometry(false);
}

// Looked up afresh on each call and null without a slide. A result that is not null also means
// Slide() is not null, which ComponentsToKeyFrame relies on when it passes *slide on.
engine::TLayer* TFormEditor::SelectedLayer() const {
  engine::TSlide* slide = Slide();
  return slide != nullptr ? slide->GetCurrentLayer() : nullptr;
}

// Setting the tidied text sends textChanged and enters this method again. The inner call ends the
// chain once the tidied text equals what the edit holds; both calls start the timer, which merely
// restarts its wait.
void TFormEditor::EditAlphaChange(QLineEdit* edit) {
  if (UpdatingKeyFrame) return;
  for (const editor::KeyControlRow& row : editor::keyControlTable()) {
    // The row is found by comparing edit pointers. A decimal edit matches no row here, so its text
    // stays as typed and only the timer starts.
    if (keyEdits_[std::size_t(row.control)] != edit || row.form != KeyControlForm::UnitEdit) continue;
    if (const auto tidied = editor::TidyUnitEditText(edit->text().toStdString(), row.unit)) {
      const QString text = QString::fromStdString(tidied->text);
      if (edit->text() != text) {
        edit->setText(text);
        // setText leaves the cursor at the end, behind the unit. Without putting it back, the next
        // digit typed would land after the unit.
        edit->setCursorPosition(tidied->caret);
      }
    }
  }
  TimerUpdateKeyFrame.start();
}

// Stops the timer first, so that one pause in editing gives one write and no further tick comes
// while the user is being asked about a new key frame. Showing the key frame afterwards replaces
// the typed texts with the stored values in their normal form, also when nothing was written.
void TFormEditor::TimerUpdateKeyFrameTimer() {
  TimerUpdateKeyFrame.stop();
  ComponentsToKeyFrame();
  KeyFrameToComponents();
}

// Writes the whole page, not just the control that changed, into the layer's current key frame.
// Between key frames the user is asked first, and a No leaves without marking the slide as
// modified.
void TFormEditor::ComponentsToKeyFrame() {
  if (UpdatingBackground) return;
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = SelectedLayer();
  if (layer != nullptr && layer->mKeyFrames.GetCurrent() == nullptr && !AskAddKeyFrameHere(*slide, slide->getSelected())) {
    return;
  }
  if (layer == nullptr) return;
  // Read again after the question, because a Yes has just added the key frame that is now to be
  // written.
  engine::TKeyFrame* frame = layer->mKeyFrames.GetCurrent();
  if (frame == nullptr) return;
  {
    // The render thread draws from the same layer, so the values and a possible geometry rebuild
    // go in under one lock. The braces release it before a frame is asked for below.
    engine::TShowLock lock(show_);
    const editor::KeyFrameWriteKind kind = writeKind(*layer);
    editor::ControlsToKeyFrame(pageControls(*frame), kind, frame->KeyFrameValue);
    if (kind.text3D) ComponentsTo3DTextForm(*layer);
  }
  IsModified = true;
  // A running render thread shows the change with its next frame; a stopped one must be asked for
  // a single frame, or the panel would keep the old picture.
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

editor::KeyFrameControls TFormEditor::pageControls(const engine::TKeyFrame& frame) const {
  // The page's texts over what the key frame shows now, so that rows
  // without a widget here keep their values' form.
  editor::KeyFrameControls controls = editor::KeyFrameToControls(frame.KeyFrameValue);
  for (std::size_t i = 0; i < editor::kKeyControlCount; ++i) {
    // The edit wins where a control has both widgets: its text may hold more than the track bar
    // can show, and the track bar's moves are copied into it anyway. Only a lone track bar is read
    // as a number.
    if (keyEdits_[i] != nullptr) {
      controls.text[i] = keyEdits_[i]->text().toStdString();
    } else if (keyTracks_[i] != nullptr) {
      controls.number[i] = keyTracks_[i]->value();
    }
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

// Fills the page from the current key frame with UpdatingKeyFrame set, which keeps the change
// handlers from taking the filling for editing and starting the debounce. The former value is put
// back rather than false, so a call made while the flag is already set does not clear it too
// early.
void TFormEditor::KeyFrameToComponents() {
  const bool updating = UpdatingKeyFrame;
  UpdatingKeyFrame = true;
  ScopeExit restore([&] { UpdatingKeyFrame = updating; });
  // Holds back repainting until all controls are set; the scope guard turns it on again on every
  // way out.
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
  const auto* text3D = dynamic_cast<const engine::TLayerText*>(layer);
  if (text3D != nullptr) {
    state.textForm = int(text3D->fForm);
    state.textLighting = text3D->fUseLighting;
  }
  if (frame != nullptr) state.shadowOpacity = frame->KeyFrameValue[std::size_t(engine::KeyFrameValueShadowColorW)];
  const editor::KeyFramePageEnabling enabling = editor::keyFramePageEnabling(state);

  ButtonDeleteKeyFrame->setEnabled(enabling.deleteKeyFrame);
  for (const editor::KeyControlRow& row : editor::keyControlTable()) {
    QLineEdit* edit = keyEdits_[std::size_t(row.control)];
    QSlider* track = keyTracks_[std::size_t(row.control)];
    if (edit == nullptr && track == nullptr) continue;
    if (edit != nullptr) edit->parentWidget()->setEnabled(enabling.common);
    if (track != nullptr) track->setEnabled(enabling.common);
    // Without a current key frame, as between two of them, the controls are only enabled or
    // disabled and go on showing the values they had.
    if (!enabling.values || frame == nullptr) continue;
    const editor::KeyControlShown shown = editor::ShowKeyControl(row.control, frame->KeyFrameValue);
    // The track bar first: a camera track bar copies its (limited) position
    // into its edit, which then shows the whole value.
    if (track != nullptr) track->setValue(shown.number);
    if (edit == nullptr) continue;
    // A position edit keeps what is typed while it has the focus.
    if (row.form == KeyControlForm::DecimalEdit && edit->hasFocus()) continue;
    // As in KeyTrackBarChange, an unchanged text is not set again, so the cursor stays where the
    // user is typing after each debounced write.
    const QString text = QString::fromStdString(shown.text);
    if (edit->text() != text) edit->setText(text);
  }
  Panel3dTextParams->setVisible(enabling.text3DPanelVisible);
  // For any other layer the panel's boxes are left as they were, since there is no form or
  // lighting to show.
  if (text3D != nullptr) {
    CheckBox3dTextForm->setChecked(enabling.bendChecked);
    for (std::size_t i = 0; i < Button3dTextForm.size(); ++i) Button3dTextForm[i]->setChecked(state.textForm == int(i) + 1);
    CheckBox3dTextLighting->setChecked(enabling.lightingChecked);
    // Must come after the loop over the table: that enables these rows by enabling.common alone,
    // and running it later would undo what the bending and lighting boxes decide.
    show3dTextForm();
  }
  CheckBoxShadow->setEnabled(enabling.shadowCheck);
  if (frame != nullptr) CheckBoxShadow->setChecked(frame->KeyFrameValue[std::size_t(engine::KeyFrameValueShadowColorW)] > 0);
  if (layer != nullptr) {
    // A mode that has no item in the list leaves the combo box as it was.
    if (const auto item = editor::EasingItemOfMode(layer->mKeyFrames.animation.mMode)) ComboBoxAnimation->setCurrentIndex(*item);
  }
}

// The easing belongs to the layer's key frames as a whole and not to the current one, so it is
// written at once, without the debounce and without needing a current key frame. An item without a
// mode changes nothing.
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

// The common path of the zoom, turn and mask buttons: the key frame is changed directly and the
// controls are filled from it afterwards, the reverse of ComponentsToKeyFrame. It also asks no
// question between key frames, but takes the one CurrentOrPrecedingKeyFrame finds for the bar's
// time.
void TFormEditor::changeKeyFrame(const std::function<void(engine::TKeyFrame&)>& change) {
  engine::TLayer* layer = SelectedLayer();
  if (layer == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::TKeyFrame* frame = editor::CurrentOrPrecedingKeyFrame(layer->mKeyFrames, barTime());
    // Leaves before the slide is marked as modified, as nothing was changed.
    if (frame == nullptr) return;
    // Runs while the show's lock is held, so the function passed in should do no more than alter
    // the key frame.
    change(*frame);
  }
  KeyFrameToComponents();
  mSelectedUpdate = 1;
  IsModified = true;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

// Gives the bar's position as a share of its range and not in seconds: position 2500 of 10000 is
// 0.25. An empty range gives 0 instead of a division by zero, and the casts keep the integer
// division from cutting the share down to 0.
double TFormEditor::barTime() const {
  const std::int64_t max = TrackBar->core().GetMax();
  return max > 0 ? double(TrackBar->core().GetPosition()) / double(max) : 0.0;
}

// The flag gives the direction in this and the following pairs: true zooms in, or turns
// counter-clockwise for QuarterTurn, and false does the opposite.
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
// Goes through ZoomMask instead of ZoomKeyFrame, so that the mask's size is changed and not the
// layer's.
void TFormEditor::ButtonMaskZoomInClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::ZoomMask(f, true); });
}
void TFormEditor::ButtonMaskZoomOutClick() {
  changeKeyFrame([](engine::TKeyFrame& f) { editor::ZoomMask(f, false); });
}

}  // namespace zt::app
