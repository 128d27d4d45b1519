/*
 * Builds the volume and fades dialog and converts between milliseconds outside and decimal seconds
 * in its edits. load() fills the controls, the user changes them, and the getters read the result
 * straight from the controls, which hold the only state. Save and Cancel just close the dialog
 * with a result code, so it is up to the caller to read the getters and store the values.
 */
#include "app/music/form_faders.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>

#include "app/main/form_progress.h"
#include "app/music/music_ui_texts.h"
#include "controls/widgets/spin_edit.h"

namespace zt::app {

namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

controls::TsQmDecimalSpinEdit* fadeEdit(QWidget* parent, const char* name) {
  auto* edit = new controls::TsQmDecimalSpinEdit(parent);
  edit->setObjectName(name);
  edit->core().MinValue = kFadersSecondsMin;
  edit->core().MaxValue = kFadersSecondsMax;
  edit->core().Increment = kFadersSecondsStep;
  // One decimal place shows each half-second step exactly, such as 1.5.
  edit->core().SetDecimalPlaces(1);
  return edit;
}

}  // namespace

TFormFaders::TFormFaders(QWidget* owner) : QDialog(owner) {
  setObjectName("FormFaders");
  setWindowTitle(utf8(texts::kFadersCaption));
  auto* column = new QVBoxLayout(this);

  auto* volumeGroup = new QGroupBox(utf8(texts::kFadersVolumeGroup), this);
  auto* volumeRow = new QHBoxLayout(volumeGroup);
  TrackBarVolume = new QSlider(Qt::Horizontal, volumeGroup);
  TrackBarVolume->setObjectName("TrackBarVolume");
  TrackBarVolume->setRange(kFadersVolumeMin, kFadersVolumeMax);
  TrackBarVolume->setSingleStep(kFadersVolumeStep);
  TrackBarVolume->setPageStep(kFadersVolumeStep);
  TrackBarVolume->setTickInterval(kFadersVolumeStep);
  TrackBarVolume->setTickPosition(QSlider::TicksBelow);
  LabelVolumeValue = new QLabel(volumeGroup);
  LabelVolumeValue->setObjectName("LabelVolumeValue");
  LabelVolumeValue->setMinimumWidth(40);
  volumeRow->addWidget(TrackBarVolume, 1);
  volumeRow->addWidget(LabelVolumeValue);
  column->addWidget(volumeGroup);
  connect(TrackBarVolume, &QSlider::valueChanged, this, [this](int value) {
    // Only whole steps of the bar's frequency.
    const int stepped = (value + kFadersVolumeStep / 2) / kFadersVolumeStep * kFadersVolumeStep;
    // The nested setValue emits valueChanged again with a whole step, and that inner call writes
    // the label; the outer one must return so as not to overwrite it with the unrounded number.
    // With a step of 5, 37 gives 39 / 5 * 5 = 35 and 38 gives 40 / 5 * 5 = 40.
    if (stepped != value) {
      TrackBarVolume->setValue(stepped);
      return;
    }
    LabelVolumeValue->setText(QString::number(value) + "%");
  });

  auto* fadeGroup = new QGroupBox(utf8(texts::kFadersFadeGroup), this);
  auto* fades = new QVBoxLayout(fadeGroup);
  CheckBoxEnabled = new QCheckBox(utf8(texts::kFadersEnabled), fadeGroup);
  CheckBoxEnabled->setObjectName("CheckBoxEnabled");
  fades->addWidget(CheckBoxEnabled);
  EditFaderIn = fadeEdit(fadeGroup, "EditFaderIn");
  EditFaderOut = fadeEdit(fadeGroup, "EditFaderOut");
  for (const auto& [label, edit] : {std::pair{texts::kFadersIn, EditFaderIn}, std::pair{texts::kFadersOut, EditFaderOut}}) {
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(utf8(label), fadeGroup));
    row->addWidget(edit);
    row->addWidget(new QLabel(utf8(texts::kFadersUnit), fadeGroup));
    row->addStretch(1);
    fades->addLayout(row);
    // Fires for text set by code as well as for typed text, so code that sets these edits must set
    // the box afterwards.
    connect(edit->lineEdit(), &QLineEdit::textChanged, this, [this] { CheckBoxEnabled->setChecked(true); });
  }
  column->addWidget(fadeGroup);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  ButtonSave = new QPushButton(utf8(texts::kEditorSave), this);
  ButtonSave->setObjectName("ButtonSave");
  ButtonSave->setDefault(true);
  ButtonCancel = new QPushButton(utf8(texts::kCancel), this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addWidget(ButtonSave);
  buttons->addWidget(ButtonCancel);
  column->addLayout(buttons);
  connect(ButtonSave, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TFormFaders::load(int Volume, std::int32_t FadersStartMs, std::int32_t FadersEndMs, bool FadersEnabled) {
  TrackBarVolume->setValue(Volume);
  // QSlider emits valueChanged only when the value really changes, so the label is written here
  // too. Setting the range in the constructor already moved the slider to 5 before the signal was
  // connected, and loading a volume of 5 would otherwise leave the label empty.
  LabelVolumeValue->setText(QString::number(TrackBarVolume->value()) + "%");
  EditFaderIn->core().SetValue(FadersStartMs / 1000.0);
  EditFaderOut->core().SetValue(FadersEndMs / 1000.0);
  CheckBoxEnabled->setChecked(FadersEnabled);
}

int TFormFaders::volume() const { return TrackBarVolume->value(); }

bool TFormFaders::fadersEnabled() const { return CheckBoxEnabled->isChecked(); }

std::int32_t TFormFaders::faderInMs() {
  // Rounding instead of cutting keeps a product that lands just below a whole number from losing a
  // millisecond; 2.5 s gives 2500.
  return static_cast<std::int32_t>(std::nearbyint(EditFaderIn->core().GetValue() * 1000.0));
}

std::int32_t TFormFaders::faderOutMs() {
  return static_cast<std::int32_t>(std::nearbyint(EditFaderOut->core().GetValue() * 1000.0));
}

}  // namespace zt::app
