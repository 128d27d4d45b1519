#pragma once
// A label that reports clicks and double clicks (the editor's picture
// previews and lesson hints).

#include <QLabel>
#include <QMouseEvent>

#include <functional>

namespace zt::app {

class ClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;
  std::function<void()> onDoubleClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (onClick) onClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QLabel::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
  }
};

}  // namespace zt::app
