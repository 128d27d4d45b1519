// The project controller's commands: the "Файл" menu with the recent
// projects, the slide clipboard in "Правка" and the timeline's "Правка"
// submenu, "Сбросить анимацию", and the three videos.

#include <QAction>
#include <QMenu>

#include <string>

#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"

namespace zt::app {

namespace {

// "Вырезать слайд": the copy item's click, then the delete item's.
void cutSlides(MainForm& form, const char* copyItem) {
  // The copy has to come first, since CopySlideToClipboard reads the slides from the show before
  // the delete takes them away. trigger() does nothing on a disabled action; UpdateClipboardItems
  // always enables the cut and copy items together.
  if (QAction* copy = form.Commands().action(copyItem)) copy->trigger();
  form.ActionsStoryBoard->DeleteSelected();
}

}  // namespace

// The handlers run long after this function has returned and hold references to the form and its
// project controller, so both must outlive the commands. The item names are keys as well:
// cutSlides and UpdateClipboardItems look up the slide items by these strings, with the ending 1
// for the Edit menu and 2 for the timeline's menu, so a rename has to be made there too.
void addProjectCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  TActionsProject& project = *form.ActionsProject;

  commands.add({
      {"ItemNewProject", "Новый проект", QKeySequence("Ctrl+N"), kMenuFile, [&project] { project.CommandNewProject(); }},
      {"ItemOpenProject", "Открыть проект", QKeySequence("Ctrl+O"), kMenuFile,
       [&project] { project.CommandOpenProject(); }},
  });
  commands.menu({kMenuRecent, "Недавние проекты", false, kMenuFile});
  std::vector<TCommand> recent;
  // Tags count from 0, names and captions from 1: tag 0 becomes "ItemRecentProject1" with the
  // caption "1." and opens recent project 0.
  for (int tag = 0; tag < kRecentProjectItems; ++tag) {
    recent.push_back({"ItemRecentProject" + std::to_string(tag + 1), std::to_string(tag + 1) + ".", {}, kMenuRecent,
                      [&project, tag] { project.OpenRecentProject(tag); }, tag});
  }
  commands.add(recent);
  // Gives each slot an empty text to start with, once the items have been registered above.
  for (int tag = 0; tag < kRecentProjectItems; ++tag) form.SetRecentProjectItem(tag, "", false);
  commands.add({
      {"ItemSaveProject", "Сохранить проект", QKeySequence("Ctrl+S"), kMenuFile,
       [&project] { project.CommandSaveProject(false); }},
      {"ItemSaveProjectAs", "Сохранить проект как...", {}, kMenuFile, [&project] { project.CommandSaveProject(true); }},
  });
  commands.addSeparator(kMenuFile, "SepFile2");
  // Goes through close(), so leaving by the menu passes the same close event as the window's close
  // button.
  commands.add({{"ItemExit", "Выход", QKeySequence("Alt+F4"), kMenuFile, [&form] { form.close(); }}});

  // The slide clipboard: the Edit menu and the timeline's Edit submenu.
  commands.add({
      {"ItemCutSlide1", "Вырезать слайд", QKeySequence("Ctrl+X"), kMenuEdit,
       [&form] { cutSlides(form, "ItemCopySlide1"); }},
      {"ItemCopySlide1", "Копировать слайд", QKeySequence("Ctrl+C"), kMenuEdit,
       [&project] { project.CopySlideToClipboard(); }},
      {"ItemPasteSlide1", "Вставить слайд", QKeySequence("Ctrl+V"), kMenuEdit,
       [&project] { project.PasteClipboardSlide(); }},
      {"ItemDoubleSlide1", "Дублировать слайд", QKeySequence("Ctrl+D"), kMenuEdit,
       [&project] { project.DoublicateSlide(); }},
  });
  commands.addSeparator(kMenuEdit, "SepEdit1");
  commands.menu({kPopupTimeLineEdit, "Правка", false, kPopupTimeLine});
  // The same keys show in the timeline's menu; the Edit menu's items take
  // them.
  commands.add({
      {"ItemCutSlide2", "Вырезать слайд\tCtrl+X", {}, kPopupTimeLineEdit, [&form] { cutSlides(form, "ItemCopySlide2"); }},
      {"ItemCopySlide2", "Копировать слайд\tCtrl+C", {}, kPopupTimeLineEdit,
       [&project] { project.CopySlideToClipboard(); }},
      {"ItemPasteSlide2", "Вставить слайд\tCtrl+V", {}, kPopupTimeLineEdit,
       [&project] { project.PasteClipboardSlide(); }},
      {"ItemDoubleSlide2", "Дублировать слайд\tCtrl+D", {}, kPopupTimeLineEdit,
       [&project] { project.DoublicateSlide(); }},
  });
  // UpdateClipboardItems doesn't switch this item; ClearAnimation itself returns when no slide is
  // selected.
  commands.add({{"ItemClearAnimation", "Сбросить анимацию", {}, kMenuSlide, [&project] { project.ClearAnimation(); }}});
}

// Offers the same three videos as the Create page. The mode numbers are written out in both
// places, so a change to one has to be made in buildPageSave as well.
void addProjectVideoCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  TActionsProject& project = *form.ActionsProject;
  commands.addSeparator(kMenuProject, "SepProject2");
  commands.add({
      {"ItemSaveVideo", "Создать видео презентацию", QKeySequence(Qt::Key_F9), kMenuProject,
       [&project] { project.StartVideoEncoding(0); }},
      {"ItemSaveDvd", "Создать DVD презентацию", QKeySequence(Qt::Key_F10), kMenuProject,
       [&project] { project.StartVideoEncoding(1); }},
      {"ItemSaveToWeb", "Создать видео для YouTube", QKeySequence(Qt::Key_F11), kMenuProject,
       [&project] { project.StartVideoEncoding(3); }},
  });
}

}  // namespace zt::app
