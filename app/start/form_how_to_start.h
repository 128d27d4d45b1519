#pragma once
// The getting-started tour: five help screens (Resources/Helps/Screen_1.png
// to Screen_5.png) that turn by themselves while a ring fills (the pictures
// Resources/Helps/Circle0.png to Circle15.png): TimerLoad ticks 16 times
// per screen, about five seconds. The arrows move one screen (and restart
// the ring, also at the ends); "Закрыть" ends the tour (modal result 11)
// and, with "Больше не показывать" ticked, turns it off for new projects
// (ShowHowToStart := false).

#include <QDialog>
#include <QPixmap>
#include <QTimer>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace zt::app {

class AppContext;
class MainForm;

inline constexpr char kShowHowToStartValue[] = "ShowHowToStart";
inline constexpr int kHowToStartPages = 5;
inline constexpr int kCircleSteps = 16;
inline constexpr int kHowToStartSeconds = 5;

class TFormHowToStart : public QDialog {
 public:
  explicit TFormHowToStart(AppContext& context, QWidget* parent = nullptr);

  void FormCreate();
  void StartLoad(int IntervalMax);
  void UpdImage();
  void TimerLoadTimer();
  void ImageNextClick();
  void ImageBackClick();
  void ButtonCancelClick();
  void sBitBtn1Click();

  int DrawIndex = 0;
  int PagesIndex = 0;
  QTimer TimerLoad;

  QStackedWidget* PageControl = nullptr;
  QLabel* ImagePreview = nullptr;
  QToolButton* ImageNext = nullptr;
  QToolButton* ImageBack = nullptr;
  QLabel* ImageCircleDraw = nullptr;
  std::array<QPixmap, kCircleSteps> Circle;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* sBitBtn1 = nullptr;
  QCheckBox* CheckBoxDoNotShowAgain = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void turnTo(int page);

  AppContext& context_;
  bool shownOnce_ = false;
};

// The tour shown modally over the main window.
void ShowHowToStart(MainForm& form);
// The tour after a new project, unless the user turned it off.
void ShowHowToStartIfWanted(MainForm& form);

}  // namespace zt::app
