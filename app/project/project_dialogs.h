#pragma once
// The project's small modal dialogs: the proportions (16:9 or 4:3), how new
// photos fill their slide, and the one-time notice before the first save
// under a new name that saving a project is not making a video. Each is made
// when needed, shown modally and freed; its modal result is mrOk (1) or
// mrCancel (2), Escape and the window's close giving mrCancel.

#include <QDialog>

#include "engine/layers/show_settings.h"

class QBoxLayout;
class QCommandLinkButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zt::app {

class AppContext;

// A dialog closing with the program's modal results.
class TProjectDialog : public QDialog {
 public:
  // A fixed client size, the caption and the object name.
  TProjectDialog(QWidget* owner, const char* name, const char* caption, int width, int height);
  void reject() override;

 protected:
  // The row of the default button and "Отмена" at the foot of the layout;
  // "Отмена" closes with mrCancel, the default button does what the caller
  // connects.
  void addButtonRow(QBoxLayout& layout, const char* okName, const char* okText, QPushButton*& ok,
                    QPushButton*& cancel);
};

class TFormRatio : public TProjectDialog {
 public:
  static constexpr int kClientWidth = 428;
  static constexpr int kClientHeight = 228;

  explicit TFormRatio(QWidget* owner);

  void ButtonRatio1Click();
  void ButtonRatio2Click();

  QGroupBox* GroupBox = nullptr;
  QCommandLinkButton* ButtonRatio2 = nullptr;  // 4:3
  QCommandLinkButton* ButtonRatio1 = nullptr;  // 16:9, down at first
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
};

class TFormFitSettings : public TProjectDialog {
 public:
  static constexpr int kClientWidth = 435;
  static constexpr int kClientHeight = 258;

  // Shows FitPhotosMode and writes it when OK is pressed.
  TFormFitSettings(QWidget* owner, engine::TFitPhotosMode& FitPhotosMode);

  // The pictures' click: checks the radio button of the picture's tag (1 to 3).
  void ImageMode1Click(int Tag);
  void ButtonOKClick();

  QGroupBox* GroupBox = nullptr;
  QRadioButton* RadioButtonMode1 = nullptr;
  QRadioButton* RadioButtonMode2 = nullptr;
  QRadioButton* RadioButtonMode3 = nullptr;
  QLabel* ImageMode1 = nullptr;
  QLabel* ImageMode2 = nullptr;
  QLabel* ImageMode3 = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  engine::TFitPhotosMode& mode_;
};

class TFormFirstSave : public TProjectDialog {
 public:
  static constexpr int kClientWidth = 577;
  static constexpr int kClientHeight = 210;

  explicit TFormFirstSave(QWidget* owner);

  QLabel* ImageInfo = nullptr;
  QLabel* LabelTitle = nullptr;
  QLabel* LabelText1 = nullptr;
  QLabel* LabelText2 = nullptr;
  QLabel* LabelText3 = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;
};

// The notice before a first save: true at once when the settings store
// cannot be opened or already holds ShowFirstSave; otherwise ShowFirstSave
// is written (before the notice is shown) and the result is whether the
// notice ended with "Сохранить проект".
bool ShowFirstSaveNotice(AppContext& context, QWidget* owner);

}  // namespace zt::app
