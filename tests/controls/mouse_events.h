#pragma once
// A synthetic mouse event sent straight to a widget (no window system).

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zt::controls::testing {

inline void send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

}  // namespace zt::controls::testing
