#pragma once
// Hands chosen events of a widget to a function, guarded, without a
// subclass: onEvent(widget, {QEvent::Resize}, [..](QEvent* e) { ... }).
// The function answers true to stop the event there. The hook is a child
// of the widget and goes with it. A widget being destroyed still gets
// events (a focused edit loses its focus in the base class's destructor):
// they no longer reach the function, which knows the widget as its whole
// type.

#include <QEvent>
#include <QObject>

#include <functional>
#include <initializer_list>
#include <vector>

namespace zt::app {

class EventHook final : public QObject {
 public:
  EventHook(QObject* watched, std::initializer_list<QEvent::Type> types, std::function<bool(QEvent*)> handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The watched object's type as last seen whole.
  const QMetaObject* type_;
  std::vector<QEvent::Type> types_;
  std::function<bool(QEvent*)> handler_;
};

// Installs a hook on the widget; a handler that answers nothing lets the
// event go on.
EventHook* onEvent(QObject* watched, std::initializer_list<QEvent::Type> types, std::function<void(QEvent*)> handler);

}  // namespace zt::app
