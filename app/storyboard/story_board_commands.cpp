// The storyboard controller's commands: deleting, adding, moving, timing
// and fitting slides, in the main menus, the timeline's menu and the
// photo-fit menu.

#include <string>
#include <vector>

#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app/main/main_form_commands.h"
#include "controls/widgets/timeline.h"

namespace zt::app {

namespace {

// The seconds of the duration submenus.
constexpr int kSlideSeconds[] = {3, 4, 5, 7, 10};
constexpr int kTransitionSeconds[] = {1, 2, 3, 4, 5};

std::string secondsCaption(int seconds) { return std::to_string(seconds) + " сек."; }

// Adds a submenu called name under parent, with one item for each number of seconds in the chosen
// array. An item's name joins name and seconds, so 4 under "ItemTimeLength1" gives
// "ItemTimeLength1_4"; name must therefore differ between menus, and the seconds within an array.
void addLengthMenu(TCommandRegistry& commands, MainForm& form, const std::string& name, const std::string& caption,
                   const std::string& parent, bool transition) {
  commands.menu({name, caption, false, parent});
  std::vector<TCommand> items;
  const auto add = [&](int seconds) {
    // The action runs after this function has returned, so it holds seconds and transition by
    // value. form is held by reference and must outlive the commands.
    items.push_back({name + "_" + std::to_string(seconds), secondsCaption(seconds), {}, name,
                     [&form, seconds, transition] {
                       if (transition) {
                         form.ActionsStoryBoard->SetSlidesAnimationLength(seconds);
                       } else {
                         form.ActionsStoryBoard->SetSlidesTimeLength(seconds);
                       }
                       form.TimeLine->update();
                     },
                     seconds});
  };
  if (transition) {
    for (int seconds : kTransitionSeconds) add(seconds);
  } else {
    for (int seconds : kSlideSeconds) add(seconds);
  }
  commands.add(items);
}

void pasteEmptySlide(MainForm& form) {
  form.ActionsOpenGL->PauseIfPlaying();
  // GetFrameIndex is -1 when there is no current cell, so the slide then goes in at 0, the front;
  // with cell 2 current it goes in at 3, right after it.
  form.ActionsStoryBoard->InsertEmptySlide(form.TimeLine->core().GetFrameIndex() + 1);
}

}  // namespace

// Registers the entries, several actions appearing in more than one menu under names that differ
// by their final digit. UpdateMenuItems finds entries by these names to enable or hide them, so a
// rename has to be made there too. Shortcuts stand on the main menu entries, and the popup copies
// leave theirs empty.
void addStoryBoardCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  TActionsProject& project = *form.ActionsProject;
  // The actions below capture story and project by reference, which binds them to the objects
  // themselves, not to these locals. Both objects must exist before this call and must not be
  // replaced while the commands can run.
  TActionsStoryBoard& story = *form.ActionsStoryBoard;

  // Edit.
  commands.add({
      {"ItemSlideDelete1", "Удалить", QKeySequence(Qt::Key_Delete), kMenuEdit, [&story] { story.DeleteSelected(); }, 0,
       true},
      {"ItemClearSlides1", "Очистить список слайдов", QKeySequence("Ctrl+Del"), kMenuEdit,
       [&form] { form.ButtonDelAllClick(); }},
  });

  // Project.
  commands.add({
      {"ItemAddImages1", "Добавить фотографии", QKeySequence(Qt::Key_Insert), kMenuProject,
       [&form] { AddImagesFromDialog(form); }, 0, true},
      {"ItemPasteEmpty1", "Вставить пустой слайд", QKeySequence("Ctrl+Insert"), kMenuProject,
       [&form] { pasteEmptySlide(form); }},
  });

  // Slide.
  commands.addSeparator(kMenuSlide, "SepSlide1");
  commands.add({
      {"ItemMoveSlides1", "Переместить в начало", QKeySequence("Ctrl+Home"), kMenuSlide,
       [&story] { story.MoveSlideToBegin(); }, 0, true},
      {"ItemMoveSlides2", "Переместить в конец презентации", QKeySequence("Ctrl+End"), kMenuSlide,
       [&story] { story.MoveSlideToEnd(); }, 0, true},
  });
  addLengthMenu(commands, form, "ItemTimeLength1", "Длительность показа", kMenuSlide, false);
  addLengthMenu(commands, form, "ItemTransitionLength1", "Длительность перехода", kMenuSlide, true);
  commands.addSeparator(kMenuSlide, "SepSlide2");
  // The flag passed to StretchSlides and FitSlides goes with how UpdateMenuItems enables the
  // entry: those passing false need a selected cell, those passing true need just one cell in the
  // timeline.
  commands.add({
      {"ItemStretchImage1", "Заполнить фото на весь экран", {}, kMenuSlide, [&story] { story.StretchSlides(false); }},
      {"ItemFitImage1", "Уместить фото по центру", {}, kMenuSlide, [&story] { story.FitSlides(false); }},
      {"ItemStretchAll1", "Заполнить все фото на экран", QKeySequence("Ctrl+H"), kMenuSlide,
       [&story] { story.StretchSlides(true); }},
      {"ItemFitAll1", "Уместить все фото по центру", QKeySequence("Ctrl+J"), kMenuSlide,
       [&story] { story.FitSlides(true); }},
      {"ItemFitSettings1", "Настройка положения фото", {}, kMenuSlide, [&project] { project.ShowFormFitPhotosMode(); }},
  });

  // The timeline's menu.
  commands.addSeparator(kPopupTimeLine, "SepItem1");
  commands.add({
      {"ItemMoveSlides3", "Переместить в начало", {}, kPopupTimeLine, [&story] { story.MoveSlideToBegin(); }},
      {"ItemMoveSlides4", "Переместить в конец презентации", {}, kPopupTimeLine, [&story] { story.MoveSlideToEnd(); }},
  });
  commands.addSeparator(kPopupTimeLine, "SepItem4");
  addLengthMenu(commands, form, "ItemTimeLength2", "Длительность показа", kPopupTimeLine, false);
  // This submenu and the one above take turns: UpdateMenuItems shows ItemTransitionLength2 while
  // GetEffectIndex is not -1, and otherwise ItemTimeLength2 with the separators around it.
  addLengthMenu(commands, form, "ItemTransitionLength2", "Длительность эффекта", kPopupTimeLine, true);
  commands.addSeparator(kPopupTimeLine, "SepItem5");
  commands.add({
      {"ItemStretchImage2", "Заполнить фото на весь экран", {}, kPopupTimeLine, [&story] { story.StretchSlides(false); }},
      {"ItemFitImage2", "Уместить фото по центру", {}, kPopupTimeLine, [&story] { story.FitSlides(false); }},
      {"ItemSlideDelete2", "Удалить", {}, kPopupTimeLine, [&story] { story.DeleteSelected(); }},
      {"ItemClearSlides2", "Очистить список слайдов", {}, kPopupTimeLine, [&form] { form.ButtonDelAllClick(); }},
  });

  // The photo-fit menu under its button.
  commands.add({
      {"ItemStretchAll2", "Заполнить весь экран", {}, kPopupFit, [&story] { story.StretchSlides(true); }},
      {"ItemFitAll2", "Уместить по центру", {}, kPopupFit, [&story] { story.FitSlides(true); }},
      {"ItemFitSettings2", "Настройка положения", {}, kPopupFit, [&project] { project.ShowFormFitPhotosMode(); }},
  });
}

}  // namespace zt::app
