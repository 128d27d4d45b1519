#pragma once
// The main window's commands as data. Each controller's folder keeps a table
// of its commands: the item's name (its object name, by which tests and the
// enabling rules find it), caption, shortcut, the menu it goes into and the
// handler. The registry makes one QAction per command on the window (so its
// shortcut works wherever the focus is inside it), puts it into its menu
// and runs the handler guarded.

#include <QKeySequence>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace zt::app {

struct TCommand {
  std::string name;
  std::string caption;
  QKeySequence shortcut;
  // The menu's name ("MenuFile"); empty for a command that sits in no menu.
  std::string menu;
  std::function<void()> handler;
  // The item's Tag (seconds of the duration items and the like).
  int tag = 0;
  // The shortcut is one that items of several menus show: the item only
  // shows it, and one forwarding action of the registry (addShared) takes
  // the key. Qt drops a shortcut that two actions hold without a word.
  bool sharedShortcut = false;
};

// A menu of the main menu bar, a pop-up menu, or a submenu of another menu
// (whose item then answers to the menu's name, like a command's).
struct TMenuSpec {
  std::string name;
  std::string caption;
  bool popup = false;
  std::string parent = {};
};

class TCommandRegistry {
 public:
  TCommandRegistry(QWidget& window, QMenuBar* bar);
  ~TCommandRegistry();
  TCommandRegistry(const TCommandRegistry&) = delete;
  TCommandRegistry& operator=(const TCommandRegistry&) = delete;

  // The menu, made on first use: the bar's menus in the order first named.
  QMenu* menu(const TMenuSpec& spec);
  QMenu* findMenu(const std::string& name) const;
  // Adds the commands; a name already present is a programming error
  // (std::logic_error).
  void add(const std::vector<TCommand>& commands);
  void addSeparator(const std::string& menuName, const std::string& separatorName);
  // The action that holds a shortcut several items show: on the key it
  // asks `target` for the name of the item meant now (the one of the list
  // that has the focus) and triggers that item when it is enabled; nothing
  // for an empty or unknown name. Found under `name` like a command.
  void addShared(const std::string& name, const QKeySequence& shortcut, std::function<std::string()> target);
  // The item of that name (commands and separators), null when none.
  QAction* action(const std::string& name) const;
  // Every item, in the order added.
  const std::vector<QAction*>& actions() const { return order_; }

  // Sets an item's state; nothing for an unknown name.
  void setEnabled(const std::string& name, bool enabled) const;
  void setVisible(const std::string& name, bool visible) const;
  bool isEnabled(const std::string& name) const;

 private:
  QWidget& window_;
  QMenuBar* bar_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, QAction*> actions_;
  std::vector<QAction*> order_;
};

}  // namespace zt::app
