/*
 * Fills the window's menus, shortcuts and the bar above the player, tying each to a handler on the
 * form or on an object it holds. The menus are created first, then groups of items are added by
 * menu id, and lastly the menus' opening signals and the bar's buttons are connected. The registry
 * belongs to the form, and callbacks hold the form by reference, reaching its controllers only
 * when they run. Keys shared by several lists are settled at the moment of the press, from the
 * list that has the focus.
 */
#include "app/main/main_form_commands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/window_icons.h"
#include "app/main/main_dialogs.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "app/main/picture_filter.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "foundation/identity.h"

namespace zt::app {

namespace {

// The window's own items of the slide menu and the timeline's menu.
void addEditorItems(MainForm& form) {
  // The same two actions appear in both menus, under separate item names because commands are
  // addressed by name. In full screen the edit item leaves that mode instead of opening the
  // editor, as a double click on the preview does.
  form.Commands().add({
      {"ItemEditSlide1", "Редактировать слайд", {}, kMenuSlide, [&form] { form.PanelPlayerDblClick(false); }},
      {"MainItemSelectStyle", "Выбрать стиль для слайда", {}, kMenuSlide, [&form] { form.BtnImgApplyStyleClick(); }},
      {"ItemEditSlide2", "Редактировать слайд", {}, kPopupTimeLine, [&form] { form.PanelPlayerDblClick(false); }},
      {"PopUpItemSelectStyle", "Выбрать стиль для слайда", {}, kPopupTimeLine,
       [&form] { form.BtnImgApplyStyleClick(); }},
  });
}

// Viewing, settings and help.
void addWindowItems(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  using From = MainForm::FullscreenFrom;
  // Added in a separate call so that the separator lands between this item and the viewing items.
  commands.add({
      {"ItemProjectMusic", "Музыка проекта", QKeySequence("Ctrl+M"), kMenuProject,
       [&form] { form.ItemMusicProjectClick(); }},
  });
  commands.addSeparator(kMenuProject, "SepProject1");
  // Where two items run the same handler, only one carries the key: Qt triggers neither of two
  // active actions that claim the same shortcut.
  commands.add({
      {"ItemFullscreen1", "Просмотр", QKeySequence(Qt::Key_F5), kMenuProject,
       [&form] { form.ButtonFullscreenClick(From::Start); }},
      {"ItemFullscreen2", "Просмотр с выделенного слайда", QKeySequence("Ctrl+F5"), kMenuProject,
       [&form] { form.ButtonFullscreenClick(From::Position); }},
      {"ItemFullscreen3", "Просмотр с выделенного слайда", {}, kPopupTimeLine,
       [&form] { form.ButtonFullscreenClick(From::Position); }},
      {"ItemSettings", "Настройки проекта", QKeySequence("Ctrl+P"), kMenuSettings, [&form] { form.ButtonSettingsClick(); }},
      {"ItemSettings1", "Основные настройки", {}, kMenuSettings, [&form] { form.ButtonSettingsClick(); }},
      {"ItemWatermark", "Вставить логотип", {}, kMenuSettings, [&form] { form.ButtonWatermarkSettingsClick(); }},
      {"ItemTutorial", "Он-лайн учебник", {}, kMenuHelp, [&form] { form.OpenSitePage(kTutorialPagePath); }},
      {"ItemExamples", "Примеры презентаций", {}, kMenuHelp, [&form] { form.OpenSitePage("/presentations.php"); }},
      {"ItemSite", "Сайт программы", {}, kMenuHelp, [&form] { form.OpenSitePage(""); }},
      {"ItemSupport", "Техническая поддержка", {}, kMenuHelp, [&form] { form.OpenSitePage(kSupportPagePath); }},
      {"ItemProposal", "Предложить новую функцию", {}, kMenuHelp, [&form] { form.OpenProposals(); }},
  });
  commands.addSeparator(kMenuHelp, "SepHelp1");
  // Dialogs is dereferenced on the click, so it need not exist yet when the items are added.
  commands.add({
      {"ItemCheckUpdates", "Проверить обновление...", {}, kMenuHelp, [&form] { form.Dialogs->ShowUpdate(); }},
      {"ItemAbout", "О программе...", {}, kMenuHelp, [&form] { form.Dialogs->ShowAbout(); }},
      // Ctrl+A outside the photo browser: every slide of the timeline.
      {"ItemSelectAllSlides", "Выделить все слайды", {}, "", [&form] {
         // This item has no menu; the shared Ctrl+A reaches it by name. The selection changes in
         // the core, so the widget has to be told to repaint.
         form.TimeLine->core().SelectAll();
         form.TimeLine->update();
       }},
  });
}

// The keys that items of several menus show, each taken by one action that
// forwards to the item of the list with the focus.
void addSharedShortcuts(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  // Builds a chooser for one key from three item names. The names are kept as bare pointers, which
  // is sound only for string literals or other text that outlives the registry.
  const auto pick = [&form](const char* music, const char* browser, const char* story) {
    return [&form, music, browser, story]() -> std::string {
      // Focus is read on every press, not at binding. With Delete, "music" gives ItemMusicDel,
      // "browser" gives ItemDeleteImage and any other answer falls through to ItemSlideDelete1.
      const std::string list = form.FocusedList();
      if (list == "music") return music;
      if (list == "browser") return browser;
      return story;
    };
  };
  commands.addShared("ShortcutInsert", QKeySequence(Qt::Key_Insert), pick("ItemMusicAdd", "ItemAddImages1", "ItemAddImages1"));
  commands.addShared("ShortcutDelete", QKeySequence(Qt::Key_Delete),
                     pick("ItemMusicDel", "ItemDeleteImage", "ItemSlideDelete1"));
  commands.addShared("ShortcutCtrlHome", QKeySequence("Ctrl+Home"),
                     pick("ItemMusicBegin", "ItemMoveSlides1", "ItemMoveSlides1"));
  commands.addShared("ShortcutCtrlEnd", QKeySequence("Ctrl+End"), pick("ItemMusicEnd", "ItemMoveSlides2", "ItemMoveSlides2"));
  // Only the photo browser has its own target here; with the music list focused, Ctrl+A still
  // selects the slides.
  commands.addShared("ShortcutCtrlA", QKeySequence("Ctrl+A"), pick("ItemSelectAllSlides", "ItemSelectAll", "ItemSelectAllSlides"));
}

// PanelPlayerTop must already exist and have no layout, since Qt refuses a second one. The panel
// owns the buttons, so plain local pointers are enough for those not used later.
void buildPlayerTopBar(MainForm& form) {
  auto* top = new QHBoxLayout(form.PanelPlayerTop);
  top->setContentsMargins(6, 2, 6, 2);
  auto* settings = new QToolButton(form.PanelPlayerTop);
  settings->setObjectName("ButtonSettings");
  settings->setText(QString::fromUtf8("Настройки проекта"));
  top->addWidget(settings);
  QObject::connect(settings, &QToolButton::clicked, &form, [&form] { guarded([&form] { form.ButtonSettingsClick(); }); });
  // The stretch takes up the spare width, keeping the settings button at the left and the next two
  // at the right.
  top->addStretch(1);
  auto* proportions = new QToolButton(form.PanelPlayerTop);
  proportions->setObjectName("ButtonProportions");
  proportions->setText(QStringLiteral("16:9"));
  proportions->setToolTip(QString::fromUtf8("Изменить пропорции презентации"));
  top->addWidget(proportions);
  QObject::connect(proportions, &QToolButton::clicked, &form,
                   [&form] { guarded([&form] { form.ActionsProject->ShowSelectProportions(); }); });
  // Kept in a member because the click handler needs its position and height to place the menu.
  form.ButtonFitImages = new QToolButton(form.PanelPlayerTop);
  form.ButtonFitImages->setObjectName("ButtonFitImages");
  form.ButtonFitImages->setText(QString::fromUtf8("Положение фото"));
  form.ButtonFitImages->setIcon(WindowIcon(WindowPicture::PhotoFit));
  form.ButtonFitImages->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  top->addWidget(form.ButtonFitImages);
  QObject::connect(form.ButtonFitImages, &QToolButton::clicked, &form, [&form] {
    guarded([&] {
      if (QMenu* fit = form.Commands().findMenu(kPopupFit)) {
        // The point is the button's lower left corner: for a height of 24 it is (0, 24), turned
        // into screen coordinates. exec returns only after the menu closes, so the focus moves to
        // the timeline afterwards.
        fit->exec(form.ButtonFitImages->mapToGlobal(QPoint(0, form.ButtonFitImages->height())));
      }
      form.TimeLine->setFocus();
    });
  });
}

}  // namespace

// Does nothing when the context has no file dialogs or the dialog returns no files.
// ActionsStoryBoard must exist by the time files are chosen.
void AddImagesFromDialog(MainForm& form) {
  AppContext& context = form.context();
  if (!context.fileDialogs) return;
  FileDialogRequest request;
  request.parent = &form;
  request.caption = "Добавить фотографии";
  request.filter = pictureOpenFilter();
  request.files = DialogFiles::Pictures;
  const std::vector<std::string> files = context.fileDialogs->openFiles(request);
  if (!files.empty()) form.ActionsStoryBoard->AddImages(files);
}

// Needs the registry, TimeLine and PanelPlayerTop to be in place, as all three are used during the
// call.
void BindMainFormCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  const TMenuSpec bar[] = {{kMenuFile, "Файл"},       {kMenuEdit, "Правка"},         {kMenuProject, "Проект"},
                           {kMenuSlide, "Слайд"},     {kMenuSettings, "Настройки"}, {kMenuHelp, "Справка"},
                           {kPopupTimeLine, "", true}, {kPopupFit, "", true}};
  // Keeps the eight menus, six of the bar and two popups, so that their signals can be connected
  // after the items are in.
  std::vector<QMenu*> refreshed;
  for (const TMenuSpec& spec : bar) refreshed.push_back(commands.menu(spec));

  // The order of the calls is the order of the items in each menu.
  addEditorItems(form);
  addProjectCommands(form);
  addStoryBoardCommands(form);
  addWindowItems(form);
  addProjectVideoCommands(form);
  addContentCommands(form);
  addBrowserCommands(form);
  addMusicCommands(form);
  // Choosers return item names, not actions, so the target is picked anew on each press.
  addSharedShortcuts(form);
  form.TimeLine->PopupMenu = commands.findMenu(kPopupTimeLine);

  // Opening any of the menus refreshes the items' states.
  for (QMenu* menu : refreshed) {
    // Despite its name, MenuFileClick serves all eight menus. aboutToShow comes just before a menu
    // appears, so the states are current when it is seen; a shortcut pressed without opening a
    // menu does not pass through here.
    QObject::connect(menu, &QMenu::aboutToShow, &form, [&form] { guarded([&form] { form.MenuFileClick(); }); });
  }
  buildPlayerTopBar(form);
}

}  // namespace zt::app
