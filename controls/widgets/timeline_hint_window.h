#pragma once
// The small tip window of the timeline's hover hints: a frameless balloon
// with one line of text that never takes the focus.

#include <QWidget>

namespace zt::controls {

class TTimeLineHintWindow : public QWidget {
 public:
  explicit TTimeLineHintWindow(QWidget* owner);

  void setTitle(const QString& title);
  const QString& title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
};

}  // namespace zt::controls
