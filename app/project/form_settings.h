#pragma once
// The project settings dialog: the defaults new slides take (lengths,
// proportions, background, easing, the second key frame), the photo quality
// of videos and the logo of videos, on three pages whose buttons stand on the
// left. It is made on a copy of the project's background default, shown
// modally and freed; "Сохранить" writes the controls into the settings and
// carries changed defaults over to the slides that still used the old ones
// (settings_apply.h), "Отмена" and closing the window change nothing.
//
// The colour and picture choosers are replaceable so tests answer them.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "app/project/core/settings_apply.h"
#include "app/project/project_dialogs.h"
#include "engine/text/background_data.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace zt::controls {
class TQMShape;
class TsQmDecimalSpinEdit;
class TsQmSpinEdit;
}  // namespace zt::controls

namespace zt::app {

class MainForm;

// The question shown when the logo is on but its file is missing: choose a
// file (mrOk) or switch the logo off (kWaterMarkOffResult, also Escape);
// closing its window answers mrCancel.
class TFormWaterMarkFile : public TProjectDialog {
 public:
  static constexpr int kWaterMarkOffResult = 9;
  static constexpr int kClientWidth = 440;
  static constexpr int kClientHeight = 150;
  explicit TFormWaterMarkFile(QWidget* owner);
  // The cancel key switches the logo off; closing the window is Cancel.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 public:

  QLabel* LabelTitle = nullptr;
  QLabel* LabelText = nullptr;
  QPushButton* ButtonOpen = nullptr;
  QPushButton* ButtonOff = nullptr;
};

class TFormSettings : public QDialog {
 public:
  static constexpr int kPageSettings = 0;
  static constexpr int kPageLogo = 1;
  static constexpr int kPageOther = 2;
  static constexpr int kRowHeight = 32;
  static constexpr int kOpenRowHeight = 62;
  static constexpr double kLengthStep = 0.5;
  static constexpr double kMinTimeLength = 1.0;
  static constexpr double kMinAnimationLength = 0.3;
  static constexpr double kMaxLength = 65000;
  static constexpr int kMinTextureSize = 4;
  static constexpr int kMaxTextureSize = 40;
  static constexpr int kMinKeyFrame = 10;
  static constexpr int kMaxKeyFrame = 100;

  explicit TFormSettings(MainForm& form);
  ~TFormSettings() override;
  void reject() override;

  void SettingsToComponents();
  // What the controls hold, as ComponentsToSettings takes it.
  TSettingsFormValues formValues();
  // Writes the controls into the settings and the show, then repaints the
  // windows that show them.
  void ComponentsToSettings();
  void UpdateBackgroundControls();

  void RadioButtonBg1Click(int Tag);
  void ShapeBgSingleColorMouseDown();
  void ShapeBgGradient1MouseDown();
  void ShapeBgGradient2MouseDown();
  void ComboBoxBgGradientChange();
  void TrackBarBgTextureSizeChange();
  void ButtonBgTextureClick();
  void BtnFonGalleryClick();
  void BtnFonFileClick();
  void EditBgPhotoFileChange();

  void ComboBoxWTBlendChange();
  void ComboBoxWTSizeChange();
  void TrackBarTransparentWTChange();
  void TrackBarSizeWTChange();
  void EditWTFileNameChange();
  void BtnWTImageOpenClick();
  // A corner radio (1 top left .. 4 bottom right).
  void RadioWTClick(int Corner);

  void ButtonApply1Click() { ApplyTimeLength = true; }
  void ButtonApply2Click() { ApplyAnimationLength = true; }
  void ButtonRatio1Click(bool Wide);
  void BitBtnSettingClick() { showPage(kPageSettings); }
  void BitBtnWTClick() { showPage(kPageLogo); }
  void BitBtnOtherClick() { showPage(kPageOther); }
  void ButtonDefaultClick();
  void ButtonSaveClick();

  bool UpdatingBackground = false;
  engine::TBackgroundData BackgroundData;
  bool ApplyTimeLength = false;
  bool ApplyAnimationLength = false;

  // A colour chosen in a colour dialog preset to the given one; nothing when
  // cancelled.
  std::function<std::optional<engine::TColor>(engine::TColor)> chooseColour;
  // A picture chosen from a folder of the program (the textures, the
  // backgrounds), the current one given; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& folder, const std::string& current)> chooseGalleryFile;

  QToolButton* BitBtnSetting = nullptr;
  QToolButton* BitBtnWT = nullptr;
  QToolButton* BitBtnOther = nullptr;
  QStackedWidget* PageControl = nullptr;
  QPushButton* ButtonDefault = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;

  controls::TsQmDecimalSpinEdit* EditTimeLength = nullptr;
  controls::TsQmDecimalSpinEdit* EditAnimationLength = nullptr;
  QPushButton* ButtonApply1 = nullptr;
  QPushButton* ButtonApply2 = nullptr;
  QPushButton* ButtonRatio1 = nullptr;
  QPushButton* ButtonRatio2 = nullptr;
  QWidget* PanelBg[4] = {};
  QRadioButton* RadioButtonBg[4] = {};
  controls::TQMShape* ShapeBgSingleColor = nullptr;
  controls::TQMShape* ShapeBgGradient1 = nullptr;
  controls::TQMShape* ShapeBgGradient2 = nullptr;
  QComboBox* ComboBoxBgGradient = nullptr;
  QPushButton* ButtonBgTexture = nullptr;
  QSlider* TrackBarBgTextureSize = nullptr;
  QPushButton* BtnFonGallery = nullptr;
  QPushButton* BtnFonFile = nullptr;
  QLineEdit* EditBgPhotoFile = nullptr;

  QCheckBox* CheckBoxUseWT = nullptr;
  QLineEdit* EditWTFileName = nullptr;
  QPushButton* BtnWTImageOpen = nullptr;
  QSlider* TrackBarTransparentWT = nullptr;
  QComboBox* ComboBoxWTBlend = nullptr;
  QSlider* TrackBarSizeWT = nullptr;
  QComboBox* ComboBoxWTSize = nullptr;
  QRadioButton* RadioWT[4] = {};  // top left, top right, bottom left, bottom right
  QLabel* ImageWTPosAct = nullptr;

  controls::TsQmSpinEdit* EditTimeKeyFrame = nullptr;
  QComboBox* ComboBoxAnimation = nullptr;
  QComboBox* ComboBoxQuality = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildSettingsPage(QWidget* page);
  void buildLogoPage(QWidget* page);
  void buildOtherPage(QWidget* page);
  void showPage(int page);
  void pickColour(controls::TQMShape* swatch, engine::TColor& colour);
  // A picture file through the open dialog into the edit; false when
  // cancelled.
  bool browsePicture(QLineEdit* edit);
  // Asks about a logo that is on without a file; false keeps the dialog
  // open.
  bool checkWaterMarkFile();
  void checkUseWT();

  MainForm& form_;
};

}  // namespace zt::app
