// The music controller's commands: the music source menu (project music,
// the collection, a file) and the music list's own menu.

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/music/actions_music.h"

namespace zt::app {

// Opens the source menu under a button, its top left corner at the button's bottom left one.
// popup() returns at once, so the chosen command runs later from the event loop. With no menu or
// no button, only the PopupMenuMusicPopup call is done.
void PopupMusicSource(MainForm& form, QWidget* Button) {
  form.PopupMenuMusicPopup(false);
  QMenu* source = form.Commands().findMenu(kPopupMusic);
  if (source == nullptr || Button == nullptr) return;
  source->popup(Button->mapToGlobal(QPoint(0, Button->height())));
}

// Registers both menus and their commands. The lambdas keep references to the form and its music
// controller, so both must outlive the actions. ActionsMusic and ListBoxMusic must already exist,
// so buildPageAddMusic, which creates the list, has to run first.
void addMusicCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  TActionsMusic& music = *form.ActionsMusic;

  QMenu* source = commands.menu({kPopupMusic, "", true});
  commands.add({{"ItemMusicProject2", "Музыка проекта", {}, kPopupMusic, [&form] { form.ItemMusicProjectClick(); }}});
  commands.addSeparator(kPopupMusic, "SepMusicProject");
  commands.add({
      {"ItemMusicCollection", "Коллекция музыки", {}, kPopupMusic, [&music] { music.AddMusicFromCollection(); }},
      {"ItemMusicFile", "Выбрать файл", {}, kPopupMusic, [&music] { music.AddMusic(); }},
  });
  // aboutToShow comes before the menu appears, so MenuFileClick runs on each opening, whichever
  // button opened it.
  QObject::connect(source, &QMenu::aboutToShow, source, [&form] { guarded([&form] { form.MenuFileClick(); }); });

  QMenu* list = commands.menu({kPopupMusicList, "", true});
  // The add command looks its button up when it runs, not when it is registered, so the button may
  // be created later.
  commands.add({
      {"ItemMusicAdd", "Добавить музыку", QKeySequence(Qt::Key_Insert), kPopupMusicList,
       [&form] { PopupMusicSource(form, form.ButtonAddMusic); },
       0, true},
      {"ItemMusicDel", "Удалить", {}, kPopupMusicList, [&music] { music.RemoveMusic(); }},
      {"ItemMusicCopy", "Дублировать", {}, kPopupMusicList, [&music] { music.CopyMusic(); }},
      {"ItemMusicCut", "Обрезать музыку", {}, kPopupMusicList, [&music] { music.ShowCutForm(); }},
      {"ItemMusicReplace", "Заменить музыку", {}, kPopupMusicList, [&music] { music.ReplaceMusic(); }},
  });
  commands.addSeparator(kPopupMusicList, "SepMusicList1");
  commands.add({
      {"ItemMusicMove1", "Переместить вверх", {}, kPopupMusicList, [&music] { music.MoveMusicToTop(); }},
      {"ItemMusicMove2", "Переместить вниз", {}, kPopupMusicList, [&music] { music.MoveMusicToBottom(); }},
      {"ItemMusicBegin", "Переместить в начало", QKeySequence("Ctrl+Home"), kPopupMusicList,
       [&music] { music.MoveMusicToBegin(); }, 0, true},
      {"ItemMusicEnd", "Переместить в конец", QKeySequence("Ctrl+End"), kPopupMusicList,
       [&music] { music.MoveMusicToEnd(); }, 0, true},
  });
  commands.addSeparator(kPopupMusicList, "SepMusicList2");
  commands.add({
      {"ItemMusicClear", "Очистить музыку", {}, kPopupMusicList, [&music] { music.ClearMusic(); }},
      {"ItemMusicFaders", "Громкость и эффекты", {}, kPopupMusicList, [&music] { music.ShowFormFaders(); }},
      {"ItemMusicSync", "Синхронизировать", {}, kPopupMusicList, [&music] { music.SyncMusic(); }},
  });
  // With the menu as context object, the connection ends when the menu is destroyed.
  QObject::connect(list, &QMenu::aboutToShow, list, [&music] { guarded([&music] { music.UpdateComponents(); }); });
  form.ListBoxMusic->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the requested position is in viewport coordinates, so it is mapped from the
  // viewport; mapping it from the list itself would shift the menu by the frame's width.
  QObject::connect(form.ListBoxMusic, &QWidget::customContextMenuRequested, list, [&form, list](const QPoint& at) {
    list->popup(form.ListBoxMusic->viewport()->mapToGlobal(at));
  });
}

}  // namespace zt::app
