#pragma once
// The review prompt: the question, a button that opens the outside review
// form and one that opens the form for proposing a function (each closes
// the window with OK), Close, and the check box that stops further prompts.

#include <QDialog>

#include "foundation/identity.h"

class QCheckBox;
class QPushButton;

namespace zt::app {

class AppContext;

class TFormReview : public QDialog {
 public:
  TFormReview(AppContext& context, WebHosts hosts, QWidget* parent = nullptr);

  void ButtonReview1Click();
  void ButtonReview2Click();
  // Whether "Не показывать это окно" is ticked.
  bool NoMore() const;

  QPushButton* ButtonReview1 = nullptr;
  QPushButton* ButtonReview2 = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QCheckBox* CheckBoxNoShow = nullptr;

 private:
  AppContext& context_;
  WebHosts hosts_;
};

}  // namespace zt::app
