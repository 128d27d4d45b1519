#include "app/main/event_hook.h"

#include <algorithm>

#include "app/main/guarded.h"

namespace zt::app {

EventHook::EventHook(QObject* watched, std::initializer_list<QEvent::Type> types, std::function<bool(QEvent*)> handler)
    : QObject(watched), type_(watched->metaObject()), types_(types), handler_(std::move(handler)) {
  watched->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
  if (watched != parent()) return QObject::eventFilter(watched, event);
  if (const QMetaObject* now = watched->metaObject(); now != type_) {
    // Down to one of its base classes: its destructors are running. Grown
    // into a class derived from the one seen: a hook installed by its
    // constructor, which has finished since.
    if (type_->inherits(now)) return QObject::eventFilter(watched, event);
    if (now->inherits(type_)) type_ = now;
  }
  if (std::find(types_.begin(), types_.end(), event->type()) != types_.end()) {
    bool stop = false;
    guarded([&] { stop = handler_(event); });
    if (stop) return true;
  }
  return QObject::eventFilter(watched, event);
}

EventHook* onEvent(QObject* watched, std::initializer_list<QEvent::Type> types, std::function<void(QEvent*)> handler) {
  return new EventHook(watched, types, [handler = std::move(handler)](QEvent* event) {
    handler(event);
    return false;
  });
}

}  // namespace zt::app
