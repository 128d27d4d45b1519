#pragma once
// The notice shown before another 3D text layer is added to a slide that
// already holds one. Its check box "Не показывать это сообщение" is read
// from the settings when the notice is made and written back when it goes.

#include <QDialog>

class QCheckBox;

namespace zt::app {

class AppContext;

class TFormAfter3dText : public QDialog {
 public:
  TFormAfter3dText(QWidget* parent, AppContext& context);
  ~TFormAfter3dText() override;

  QCheckBox* CheckBoxNoShow = nullptr;

 private:
  AppContext& context_;
};

// The notice as the editor gives it: made, shown unless turned off, freed
// (which stores the check box).
void ShowAfter3dTextNotice(QWidget* parent, AppContext& context);

}  // namespace zt::app
