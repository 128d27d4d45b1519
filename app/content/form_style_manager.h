#pragma once
// The modal window "Менеджер стилей": the style library as a grid of
// pictures with the styles' names, "Применить стиль", "Отмена" and the
// check box "Применить ко всем слайдам", with a hint panel the user may
// close for good (remembered as ShowHintStyle in the settings).
//
// The style manager fills the grid in the library's order, so the selected
// picture's index is a style index, opens the window modally
// (TStyleManager::ShowStyleDialog) and, after "Применить стиль", runs
// ApplyAllStyleEvent: the chosen style onto the selected cells' slides, or
// every cell's with the check box, or only the show's current slide when
// the window was opened from the slide editor. Everything runs on the UI
// thread.

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace zt::controls {
class TTimeLineCore;
}  // namespace zt::controls

namespace zt::app {

class AppContext;
class TFormProgress;
class TStyleManager;
class TThumbnailListView;

class TFormStyleManager : public QDialog {
 public:
  static constexpr int kClientWidth = 820;
  static constexpr int kClientHeight = 527;
  static constexpr int kThumbWidth = 180;
  static constexpr int kThumbHeight = 160;

  // TimeLine: the main window's cells (null: none, as in the slide editor
  // on a template).
  TFormStyleManager(AppContext& context, TStyleManager& manager, controls::TTimeLineCore* TimeLine, QWidget* owner);
  ~TFormStyleManager() override;

  // Opened from the slide editor: only the edited slide is styled.
  bool OpenFromEditor = false;
  // How many slides the last ApplyAllStyleEvent styled.
  int StyledCount = 0;

  TThumbnailListView* ImageEnStyleBrowser = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnClose = nullptr;
  QCheckBox* CheckBoxAllSlide = nullptr;
  QWidget* PanelHint = nullptr;
  QLabel* LabelVideo = nullptr;
  QPushButton* ButtonCloseVideo = nullptr;
  QPushButton* ButtonVideo = nullptr;

  void FormShow();
  void BtnOkClick();
  void BtnCloseClick();
  void ButtonCloseVideoClick();
  void ButtonVideoClick();
  // Applies the selected style; Sender is the progress window it runs in
  // (null: none is shown).
  void ApplyAllStyleEvent(TFormProgress* Sender);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& context_;
  TStyleManager& manager_;
  controls::TTimeLineCore* timeLine_;
};

// The picker while it exists (null otherwise).
extern TFormStyleManager* FormStyleManager;

}  // namespace zt::app
