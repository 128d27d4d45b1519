// The project settings dialog: filling the controls from the settings, the
// reset to the standard values, and saving with its two questions.

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/main_dialogs.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/project/form_settings.h"
#include "app/project/project_dialogs.h"
#include "app/project/settings_texts.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/spin_edit.h"
#include "controls/widgets/timeline.h"
#include "engine/pictures/picture_files.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/form_placement.h"
#include "foundation/message_box.h"
#include "platform/settings/settings.h"

namespace zt::app {
namespace {

// Carries the project settings into the dialog's controls and back. SettingsToComponents fills the
// controls, and ButtonDefaultClick puts standard values into the same controls for a later save to
// store. ButtonSaveClick runs checkWaterMarkFile, which may ask through TFormWaterMarkFile, then
// compares the two lengths, and only after both calls ComponentsToSettings. That method takes a
// snapshot from formValues, has the free function of the same name apply it to the settings and
// the show, and then brings timeline, preview and the stored texture quality into line. Either
// question can stop the save and leave the dialog open.
constexpr double kStandardTimeLength = 7;
// At most half of kStandardTimeLength (2 against 7 / 2 = 3.5), so the standard pair passes the
// length check in ButtonSaveClick without a question. Keep that relation when changing either
// value.
constexpr double kStandardAnimationLength = 2;

// An empty name, a folder or a path that can't be examined all give false; with the error_code
// overload a file system error doesn't throw.
bool fileExists(const QString& name) {
  std::error_code error;
  return !name.isEmpty() && std::filesystem::is_regular_file(name.toStdString(), error);
}

}  // namespace

TFormWaterMarkFile::TFormWaterMarkFile(QWidget* owner)
    : TProjectDialog(owner, "FormWaterMarkFile", texts::kWaterMarkCaption, kClientWidth, kClientHeight) {
  auto* layout = new QVBoxLayout(this);
  LabelTitle = new QLabel(QString::fromUtf8(texts::kWaterMarkTitle), this);
  LabelTitle->setObjectName("LabelTitle");
  LabelText = new QLabel(QString::fromUtf8(texts::kWaterMarkText), this);
  LabelText->setObjectName("LabelText");
  layout->addWidget(LabelTitle);
  layout->addWidget(LabelText);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonOpen = new QPushButton(QString::fromUtf8(texts::kWaterMarkChoose), this);
  ButtonOpen->setObjectName("ButtonOpen");
  ButtonOpen->setDefault(true);
  ButtonOff = new QPushButton(QString::fromUtf8(texts::kWaterMarkOff), this);
  ButtonOff->setObjectName("ButtonOff");
  buttons->addWidget(ButtonOpen);
  buttons->addWidget(ButtonOff);
  layout->addLayout(buttons);
  connect(ButtonOpen, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonOff, &QPushButton::clicked, this, [this] { done(kWaterMarkOffResult); });
}

// Qt calls reject() for the Escape key, so Escape counts as the "off" button and the save goes on
// without the watermark.
void TFormWaterMarkFile::reject() { done(kWaterMarkOffResult); }

// QDialog's own closeEvent would call reject() and so switch the watermark off. Ending with
// mrCancel instead lets checkWaterMarkFile tell a closed window from the "off" answer and stop the
// save.
void TFormWaterMarkFile::closeEvent(QCloseEvent* event) {
  done(mrCancel);
  event->accept();
}

void TFormSettings::SettingsToComponents() {
  const engine::TSlideShowSettings& s = form_.ActionsProject->Settings;
  EditTimeLength->core().SetValue(s.DefaultTimeLength);
  EditAnimationLength->core().SetValue(s.DefaultAnimationLength);
  const engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  // The aspect is read from the show, not from the settings; with no show the dialog starts at
  // 16:9.
  const int aspect = show != nullptr ? show->GetAspectType() : kSettingsAspect169;
  ButtonRatio1->setChecked(aspect == kSettingsAspect169);
  ButtonRatio2->setChecked(aspect == kSettingsAspect43);
  BackgroundData.Assign(&s.DefaultBackgroundData);
  UpdateBackgroundControls();
  EditTimeKeyFrame->core().SetValue(s.DefaultSecondKeyFrame);
  const int quality = engine::TextureQuality.load();
  // Only 1 and 2 are taken over as list positions; any other stored quality selects entry 0.
  ComboBoxQuality->setCurrentIndex(quality == 1 || quality == 2 ? quality : 0);
  ComboBoxAnimation->setCurrentIndex(AnimationIndexOfMode(s.DefaultAnimationMode));
  const int corner = s.WTPos >= engine::kWatermarkTopLeft && s.WTPos <= engine::kWatermarkBottomRight
                         ? s.WTPos
                         : engine::kWatermarkTopRight;
  // Corner numbers start at 1 and the array at 0: corner 3 checks RadioWT[2], and formValues turns
  // that back into 2 + 1 = 3. The range check above keeps a bad stored corner from indexing
  // outside the array.
  RadioWT[corner - 1]->setChecked(true);
  // setChecked() emits no clicked() signal, so the handler is called by hand.
  RadioWTClick(corner);
  EditWTFileName->setText(QString::fromStdString(s.WTPath));
  TrackBarSizeWT->setValue(WatermarkPosition(s.WTSize, kWatermarkDefaultSizePosition));
  // Read back from the slider rather than computed again, so a position the slider limits to its
  // range is limited in the list too.
  ComboBoxWTSize->setCurrentIndex(TrackBarSizeWT->value());
  TrackBarTransparentWT->setValue(WatermarkPosition(s.WTBlend, kWatermarkDefaultBlendPosition));
  ComboBoxWTBlend->setCurrentIndex(TrackBarTransparentWT->value());
  CheckBoxUseWT->setChecked(s.WTUse);
}

TSettingsFormValues TFormSettings::formValues() {
  TSettingsFormValues v;
  v.TimeLength = EditTimeLength->core().GetValue();
  v.AnimationLength = EditAnimationLength->core().GetValue();
  v.ApplyTimeLength = ApplyTimeLength;
  v.ApplyAnimationLength = ApplyAnimationLength;
  v.Ratio169Down = ButtonRatio1->isChecked();
  v.Ratio43Down = ButtonRatio2->isChecked();
  v.Background.Assign(&BackgroundData);
  v.SecondKeyFrame = EditTimeKeyFrame->core().GetValue();
  v.AnimationIndex = ComboBoxAnimation->currentIndex();
  v.QualityIndex = ComboBoxQuality->currentIndex();
  // Stays 0 when no corner button is checked.
  v.WTPos = 0;
  for (int i = 0; i < 4; ++i) {
    if (RadioWT[i]->isChecked()) v.WTPos = i + 1;
  }
  v.WTUse = CheckBoxUseWT->isChecked();
  v.WTPath = EditWTFileName->text().toStdString();
  v.SizePosition = TrackBarSizeWT->value();
  v.BlendPosition = TrackBarTransparentWT->value();
  return v;
}

void TFormSettings::ComponentsToSettings() {
  TActionsProject& project = *form_.ActionsProject;
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  // Without a show nothing is stored, not even the texture quality, which doesn't belong to the
  // show.
  if (show == nullptr) return;
  // The qualified name is needed: inside this class a plain ComponentsToSettings finds the member,
  // which hides the free function.
  const TSettingsSaveResult result = zt::app::ComponentsToSettings(formValues(), project.Settings, *show);
  controls::TTimeLineCore& cells = form_.TimeLine->core();
  if (result.AspectChanged) {
    // Asked after the values were applied, so this is the show's new aspect; the timeline cells
    // get the matching 16:9 or 4:3.
    const bool wide = show->GetAspectType() == kSettingsAspect169;
    cells.SetStoryBoardRatioX(wide ? 16 : 4);
    cells.SetStoryBoardRatioY(wide ? 9 : 3);
  }
  cells.InvalidateComponent(false);
  form_.ActionsStoryBoard->UpdateTime();
  preview.mUpdateSlides = 1;
  preview.FormOnResize();
  project.UpdateProportions();
  // Set even when no value differs from before. CreateBackupProject writes a backup only while
  // this flag is set.
  project.IsModified = true;

  // The quality is program-wide: it changes here at once, and is also written to the program's
  // settings if their key opens.
  engine::TextureQuality = result.TextureQuality;
  auto settings = form_.context().settings();
  if (OpenSettingsKey(settings.get())) settings->writeInteger(kTextureQualitySetting, result.TextureQuality);

  // One or two changed slides pass false, three or more pass true, and with none the previews are
  // left alone.
  if (result.ChangedSlides > 0) project.UpdatePreviewSlides(result.ChangedSlides > 2);
}

void TFormSettings::ButtonDefaultClick() {
  ApplyTimeLength = false;
  ApplyAnimationLength = false;
  BackgroundData.Clear();
  UpdateBackgroundControls();
  ButtonRatio1->setChecked(true);
  ButtonRatio2->setChecked(false);
  EditTimeLength->core().SetValue(kStandardTimeLength);
  EditAnimationLength->core().SetValue(kStandardAnimationLength);
  EditTimeKeyFrame->core().SetValue(engine::TSlideShowSettings::kDefaultSecondKeyFrame);
  ComboBoxQuality->setCurrentIndex(0);
  ComboBoxAnimation->setCurrentIndex(0);
  EditWTFileName->setText(QString());
  TrackBarSizeWT->setValue(kWatermarkDefaultSizePosition);
  ComboBoxWTSize->setCurrentIndex(kWatermarkDefaultSizePosition);
  TrackBarTransparentWT->setValue(kWatermarkDefaultBlendPosition);
  ComboBoxWTBlend->setCurrentIndex(kWatermarkDefaultBlendPosition);
  for (int i = 0; i < 4; ++i) RadioWT[i]->setChecked(i + 1 == engine::kWatermarkTopRight);
  RadioWTClick(engine::kWatermarkTopRight);
  CheckBoxUseWT->setChecked(false);
}

// True lets the save go on: the watermark is off, its file exists, or the user has just switched
// it off. Closing the question gives false.
bool TFormSettings::checkWaterMarkFile() {
  if (!CheckBoxUseWT->isChecked() || fileExists(EditWTFileName->text())) return true;
  TFormWaterMarkFile question(this);
  const int answer = question.exec();
  if (answer == mrOk) {
    BtnWTImageOpenClick();
    // The name is tested again, so leaving the picture choice with a name that still leads to no
    // file stops the save.
    return fileExists(EditWTFileName->text());
  }
  if (answer == TFormWaterMarkFile::kWaterMarkOffResult) {
    CheckBoxUseWT->setChecked(false);
    return true;
  }
  return false;
}

// A refused question returns before anything is stored, but changes already made to the controls
// stay: a watermark switched off in the first question remains off after a "no" to the second.
void TFormSettings::ButtonSaveClick() {
  if (!checkWaterMarkFile()) return;
  const double time = EditTimeLength->core().GetValue();
  double animation = EditAnimationLength->core().GetValue();
  // True when the animation is longer than half the time. With time 7 and animation 4 the minimum
  // is 3.5, so the question appears; "yes" shortens the animation to 3.5 and keeps the time at 7.
  if (animation != std::min(animation, time / 2)) {
    if (form_.context().showMessageBox(texts::kSettingsTransitionTooLong, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return;
    }
    animation = time / 2;
    EditAnimationLength->core().SetValue(animation);
  }
  if (!EditAnimationLength->core().text().empty()) EditTimeLength->core().SetValue(std::max(time, 2 * animation));
  // Reads the controls again through formValues, so the corrected lengths have to be in them by
  // now.
  ComponentsToSettings();
  done(mrOk);
}

void MainDialogs::ShowSettings(bool LogoPage) {
  TFormSettings dialog(form_);
  // click() acts like a press by the user, so the button's own handler runs before the dialog is
  // shown. The result of exec() isn't needed, as ButtonSaveClick has applied everything before it
  // closes the dialog.
  if (LogoPage) dialog.BitBtnWT->click();
  dialog.exec();
}

}  // namespace zt::app
