// The content controllers' commands: the transition items of the
// timeline's menu with the easing of the transitions.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <string>

#include "app/content/actions_transitions.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"

namespace zt::app {

// The handlers keep a reference to the transitions controller, so it must exist before this runs
// and outlive the commands.
void addContentCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  TActionsTransitions& transitions = *form.ActionsTransitions;

  commands.addSeparator(kPopupTimeLine, "SepItem3");
  commands.add({
      {"ItemClearTransition", "Убрать эффект", {}, kPopupTimeLine, [&transitions] { transitions.ClearTransitions(false); }},
      {"ItemFadeTransition", "Эффект растворения", {}, kPopupTimeLine,
       [&transitions] { transitions.ClearTransitions(true); }},
  });
  QMenu* modes = commands.menu({kMenuAnimationMode, "Тип анимации", false, kPopupTimeLine});
  const char* captions[] = {"Постоянная скорость", "Плавное движение",   "Выталкивание",
                            "Отскакивание",        "Плавное ускорение", "Плавное замедление"};
  std::vector<TCommand> items;
  // The tag is captured by value and is the index into kAnimationModes, so the captions must stay
  // in that order: tag 2 is ItemAnimationMode3, "Выталкивание", em_BounceOut.
  for (int tag = 0; tag < 6; ++tag) {
    items.push_back({"ItemAnimationMode" + std::to_string(tag + 1), captions[tag], {}, kMenuAnimationMode,
                     [&transitions, tag] { transitions.SetAnimationMode(tag); }, tag});
  }
  commands.add(items);
  auto* group = new QActionGroup(modes);
  // ExclusiveOptional lets all items be unchecked, which UpdateAnimationModeMenu needs for a mixed
  // or empty selection; a plainly exclusive group would hold on to the last check.
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (int tag = 0; tag < 6; ++tag) {
    QAction* item = commands.action("ItemAnimationMode" + std::to_string(tag + 1));
    item->setCheckable(true);
    group->addAction(item);
  }
  // The checks are set afresh at each opening, since the selection may have changed since the last
  // one.
  QObject::connect(modes, &QMenu::aboutToShow, modes,
                   [&transitions] { guarded([&transitions] { transitions.UpdateAnimationModeMenu(); }); });
}

}  // namespace zt::app
