/*
 * Builds the window's menus and actions and keeps them findable by name. Menus are registered
 * through menu() before the commands and separators that go into them, since an unknown menu name
 * throws std::logic_error. Commands, separators, submenu items and shared-shortcut actions live in
 * one name table, so a name may occur only once among them. The tables hold plain pointers: the
 * actions made here belong to the window or to a menu, not to the registry.
 */
#include "app/main/commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <stdexcept>

#include "app/main/guarded.h"

namespace zt::app {

TCommandRegistry::TCommandRegistry(QWidget& window, QMenuBar* bar) : window_(window), bar_(bar) {}

TCommandRegistry::~TCommandRegistry() = default;

QMenu* TCommandRegistry::menu(const TMenuSpec& spec) {
  // A known name returns the existing menu as it is; caption, parent and popup of the new spec are
  // then ignored.
  if (QMenu* known = findMenu(spec.name)) return known;
  QMenu* made = nullptr;
  if (!spec.parent.empty()) {
    QMenu* parent = findMenu(spec.parent);
    if (parent == nullptr) throw std::logic_error("menu " + spec.name + " names no parent menu: " + spec.parent);
    // Both checks come before addMenu, so a throw leaves no half-registered submenu behind.
    if (actions_.count(spec.name) != 0) throw std::logic_error("command added twice: " + spec.name);
    made = parent->addMenu(QString::fromStdString(spec.caption));
    made->menuAction()->setObjectName(QString::fromStdString(spec.name));
    actions_[spec.name] = made->menuAction();
    order_.push_back(made->menuAction());
  } else if (spec.popup || bar_ == nullptr) {
    made = new QMenu(&window_);
    made->setTitle(QString::fromStdString(spec.caption));
  } else {
    made = bar_->addMenu(QString::fromStdString(spec.caption));
  }
  made->setObjectName(QString::fromStdString(spec.name));
  menus_[spec.name] = made;
  return made;
}

QMenu* TCommandRegistry::findMenu(const std::string& name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

void TCommandRegistry::add(const std::vector<TCommand>& commands) {
  // Commands go in one at a time: when one throws, those before it stay added.
  for (const TCommand& command : commands) {
    if (actions_.count(command.name) != 0) throw std::logic_error("command added twice: " + command.name);
    QString text = QString::fromStdString(command.caption);
    // Qt's menus draw the text after a tab in the shortcut column, so the key is shown without
    // being bound to this item.
    if (command.sharedShortcut && !command.shortcut.isEmpty()) {
      text += QLatin1Char('\t') + command.shortcut.toString(QKeySequence::NativeText);
    }
    auto* item = new QAction(text, &window_);
    item->setObjectName(QString::fromStdString(command.name));
    item->setData(command.tag);
    if (!command.shortcut.isEmpty() && !command.sharedShortcut) {
      item->setShortcut(command.shortcut);
      item->setShortcutContext(Qt::WindowShortcut);
    }
    // An action's shortcut works only once the action sits on a widget, so a command without a
    // menu still needs this.
    window_.addAction(item);
    if (command.handler) {
      // The lambda keeps its own copy of the handler, so the table passed in may go away after
      // this call.
      auto handler = command.handler;
      QObject::connect(item, &QAction::triggered, item, [handler] { guarded(handler); });
    }
    if (!command.menu.empty()) {
      QMenu* target = findMenu(command.menu);
      if (target == nullptr) throw std::logic_error("command " + command.name + " names no menu: " + command.menu);
      target->addAction(item);
    }
    actions_[command.name] = item;
    order_.push_back(item);
  }
}

void TCommandRegistry::addSeparator(const std::string& menuName, const std::string& separatorName) {
  QMenu* target = findMenu(menuName);
  if (target == nullptr) throw std::logic_error("separator " + separatorName + " names no menu: " + menuName);
  if (actions_.count(separatorName) != 0) throw std::logic_error("command added twice: " + separatorName);
  QAction* separator = target->addSeparator();
  separator->setObjectName(QString::fromStdString(separatorName));
  actions_[separatorName] = separator;
  order_.push_back(separator);
}

void TCommandRegistry::addShared(const std::string& name, const QKeySequence& shortcut,
                                  std::function<std::string()> target) {
  if (actions_.count(name) != 0) throw std::logic_error("command added twice: " + name);
  auto* forward = new QAction(&window_);
  forward->setObjectName(QString::fromStdString(name));
  forward->setShortcut(shortcut);
  forward->setShortcutContext(Qt::WindowShortcut);
  window_.addAction(forward);
  // The lambda keeps this, so the registry has to live as long as the action can fire. The target
  // is asked at each key press and its item looked up then, so that item may be added after this
  // call.
  QObject::connect(forward, &QAction::triggered, forward, [this, target = std::move(target)] {
    guarded([&] {
      const std::string meant = target ? target() : std::string();
      QAction* item = meant.empty() ? nullptr : action(meant);
      // Triggering the item runs its own connected handler, just as choosing it in a menu would.
      if (item != nullptr && item->isEnabled()) item->trigger();
    });
  });
  actions_[name] = forward;
  order_.push_back(forward);
}

QAction* TCommandRegistry::action(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void TCommandRegistry::setEnabled(const std::string& name, bool enabled) const {
  if (QAction* item = action(name)) item->setEnabled(enabled);
}

void TCommandRegistry::setVisible(const std::string& name, bool visible) const {
  if (QAction* item = action(name)) item->setVisible(visible);
}

bool TCommandRegistry::isEnabled(const std::string& name) const {
  const QAction* item = action(name);
  // An unknown name counts as disabled.
  return item != nullptr && item->isEnabled();
}

}  // namespace zt::app
