// The photo browser's commands: the thumbnails' menu, the favourites menu
// and the favourites editor in the settings menu.

#include <QMenu>

#include "app/browser/actions_browser.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/main/commands.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"

namespace zt::app {

// form.ActionsBrowser must exist before this runs. The handlers hold references to the browser and
// the form, so both have to outlive the commands.
void addBrowserCommands(MainForm& form) {
  TCommandRegistry& commands = form.Commands();
  TActionsBrowser& browser = *form.ActionsBrowser;

  // The menu is requested before its entries are added, and the pointer is kept for the popup
  // below. Entries and separators are added in the order in which the groups are meant to appear.
  QMenu* menu = commands.menu({kPopupBrowser, "", true});
  commands.add({
      {"ItemBrowserAdd", "Добавить фото", {}, kPopupBrowser, [&browser] { browser.AddSelected(); }},
      {"ItemBrowserAddAll", "Добавить все фото", {}, kPopupBrowser, [&browser] { browser.AddAll(); }},
  });
  commands.addSeparator(kPopupBrowser, "SepBrowser1");
  commands.add({
      {"ItemOpenImage", "Открыть изображение", {}, kPopupBrowser, [&browser] { browser.OpenSelectImage(); }},
      {"ItemEditImage", "Изменить изображение", {}, kPopupBrowser, [&browser] { browser.EditSelectImage(); }},
      {"ItemRotateRight", "Повернуть по часовой стрелке", {}, kPopupBrowser,
       [&browser] { browser.RotateSelectImage(true); }},
      {"ItemRotateLeft", "Повернуть против часовой стрелки", {}, kPopupBrowser,
       [&browser] { browser.RotateSelectImage(false); }},
  });
  commands.addSeparator(kPopupBrowser, "SepBrowser2");
  // Selecting all takes photos only, through the browser, whereas deselecting goes straight to the
  // view and leaves LastSelectIndex alone.
  commands.add({
      {"ItemSelectAll", "Выделить все", QKeySequence("Ctrl+A"), kPopupBrowser, [&browser] { browser.SelectAll(); }, 0,
       true},
      {"ItemDeselectAll", "Отменить выделение", {}, kPopupBrowser, [&form] { form.BrowserImages->ClearSelection(); }},
  });
  commands.addSeparator(kPopupBrowser, "SepBrowser3");
  // Both commands act on the item last pressed, not on the whole selection, so Delete with several
  // photos selected concerns one of them.
  commands.add({
      {"ItemDeleteImage", "Удалить", QKeySequence(Qt::Key_Delete), kPopupBrowser,
       [&browser] { browser.DeleteSelectImage(); }, 0, true},
      {"ItemPropertiesImage", "Свойства", {}, kPopupBrowser, [&browser] { browser.PropertiesSelectImage(); }},
  });
  // Qt emits customContextMenuRequested only under this policy.
  form.BrowserImages->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(form.BrowserImages, &QWidget::customContextMenuRequested, menu, [&form, menu](const QPoint& at) {
    // For a scrolling view the signal gives viewport coordinates, so the viewport does the mapping
    // to the screen.
    menu->popup(form.BrowserImages->viewport()->mapToGlobal(at));
  });

  commands.menu({kPopupFavorites, "", true});
  commands.add({
      {"ItemAddFavorites", "Добавить в избранное", {}, kPopupFavorites,
       [&browser] { browser.AddCurrentFolderToFavorites(); }},
      {"ItemEditFavorites", "Редактировать избранное", {}, kPopupFavorites,
       [&browser] { browser.ShowFavoritesEditor(); }},
  });
  // GenerateFavoritesMenu keeps the first three entries of this menu and removes the rest. Another
  // fixed entry here needs that number raised, or it disappears the first time the menu is shown.
  commands.addSeparator(kPopupFavorites, "ItemSepFavorites");
  commands.add(
      {{"ItemFavorites", "Избранные папки", {}, kMenuSettings, [&browser] { browser.ShowFavoritesEditor(); }}});
}

}  // namespace zt::app
