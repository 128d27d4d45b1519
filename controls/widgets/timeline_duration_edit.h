#pragma once
// The timeline's in-place duration editor: a right-justified line edit of at
// most five characters over a time box. It hands the timeline core its text,
// its Enter and Escape, every typed character (which the core filters) and
// the loss of its focus. Up and Down step the value by half a second within
// the editor's limits.

#include <QLineEdit>

namespace zt::controls {

class TTimeLineCore;

class TTimeLineDurationEdit : public QLineEdit {
 public:
  TTimeLineDurationEdit(TTimeLineCore& core, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void step(float by);

  TTimeLineCore& core_;
};

}  // namespace zt::controls
