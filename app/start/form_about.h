#pragma once
// The about box: the product's name and version, what the program does,
// and links to the product's site and to its support page.

#include <QDialog>

class QLabel;
class QPushButton;

namespace zt::app {

class AppContext;
class MainForm;

class TFormAbout : public QDialog {
 public:
  explicit TFormAbout(AppContext& context, QWidget* parent = nullptr);

  void LabelSiteClick();
  void LabelSupportClick();

  QLabel* LabelAppName = nullptr;
  QLabel* LabelVersion = nullptr;
  QLabel* LabelInfoTitle = nullptr;
  QLabel* LabelSite = nullptr;
  QLabel* LabelSupport = nullptr;
  QPushButton* CloseButton = nullptr;

 private:
  AppContext& context_;
};

// The about box shown modally over the main window.
void ShowAbout(MainForm& form);

}  // namespace zt::app
