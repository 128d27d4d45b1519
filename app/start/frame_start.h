#pragma once
// The start page over the main window's working area: "Новый проект" and
// "Открыть проект", the four most recent projects under "Недавние
// проекты:" (a label per project, "Пусто" and disabled where the list has
// none, underlined while the mouse is over an enabled one, a click opens
// that project), a picture 16 px from the right and bottom corner that
// opens the product's web site, and the check box "Показывать этот диалог
// при запуске программы", kept as FormStart when the page goes.
//
// The labels mirror the recent list of the project controller as its menu
// items show it ("1. Demo.zent").

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "app/main/controller.h"

class QCheckBox;
class QCommandLinkButton;
class QLabel;

namespace zt::app {

class MainForm;

inline constexpr char kFormStartValue[] = "FormStart";
inline constexpr int kStartRecentCount = 4;
inline constexpr int kStartImageMargin = 16;


class TFrameStart : public QWidget, public TController {
 public:
  explicit TFrameStart(MainForm& form);
  ~TFrameStart() override;

  void UpdateRecentFiles();
  void ShowFrame();
  void HideFrame();
  bool IsShown() const { return !isHidden(); }

  void ButtonNewClick();
  void ButtonOpenClick();
  // The recent project of the label's Tag.
  void LabelProjectClick(int Tag);
  void LabelProjectMouseEnter(QLabel* label);
  void LabelProjectMouseLeave(QLabel* label);
  void ImageStartClick();

  QWidget* PanelClient = nullptr;
  QCommandLinkButton* ButtonNewProject = nullptr;
  QCommandLinkButton* ButtonOpenProject = nullptr;
  QLabel* LabelProjects = nullptr;
  std::array<QLabel*, kStartRecentCount> LabelProject{};
  std::array<QLabel*, kStartRecentCount> ImageProject{};
  QLabel* ImageStart = nullptr;
  QCheckBox* CheckBoxStart = nullptr;

  // Opens recent project `index`: the project controller's OpenRecentProject.
  std::function<void(int index)> OpenRecentProject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeOverWorkingArea();
  void placeImageStart();
  // The project icons and the site's picture, drawn when the page is first
  // shown rather than before the window.
  void drawPictures();

  bool picturesDrawn_ = false;

  MainForm& form_;
};

}  // namespace zt::app
