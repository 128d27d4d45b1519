// The photo browser's favourite folders: the settings, the menu under the
// favourites button, and the two dialogs.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>
#include <filesystem>

#include "app/browser/actions_browser.h"
#include "app/browser/folder_tree.h"
#include "app/browser/form_favorites.h"
#include "app/main/app_context.h"
#include "app/main/commands.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/main_form_parts.h"
#include "platform/settings/settings.h"

namespace zt::app {

namespace {

// The picture of a favourite folder's menu item: a folder with a gold star.
const QIcon& favoriteFolderIcon() {
  // Drawn once, on first use, and shared by the menu items. A QPixmap needs the application
  // object, so the first call must come after that exists.
  static const QIcon icon = [] {
    constexpr int kSide = 16;
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(176, 128, 32), 1));
    painter.setBrush(QColor(240, 200, 96));
    painter.drawRect(QRectF(1.5, 4.5, 13, 9));
    painter.drawRect(QRectF(1.5, 2.5, 5, 2));
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between radius 4.5 and 2. The first lies at -90
    // degrees, at (10.5, 5), which is the top because y grows downwards.
    for (int k = 0; k < 10; ++k) {
      const double radius = k % 2 == 0 ? 4.5 : 2;
      const double angle = -M_PI / 2 + k * M_PI / 5;
      const QPointF at(10.5 + radius * std::cos(angle), 9.5 + radius * std::sin(angle));
      if (k == 0) {
        star.moveTo(at);
      } else {
        star.lineTo(at);
      }
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(150, 60, 0), 0.8));
    painter.setBrush(QColor(255, 140, 0));
    painter.drawPath(star);
    // The painter has to let go of the pixmap before it is copied into the icon.
    painter.end();
    return QIcon(picture);
  }();
  return icon;
}

}  // namespace

// The constructor calls this before attach, so it relies on context_ and not on the form. The
// qualified name is needed because the member hides the free function.
void TActionsBrowser::LoadFavorites() {
  auto settings = context_.settings();
  zt::app::LoadFavorites(settings.get(), favorites);
}

// Runs from the destructor and as the editor's save callback.
void TActionsBrowser::SaveFavorites() {
  auto settings = context_.settings();
  zt::app::SaveFavorites(settings.get(), favorites);
}

void TActionsBrowser::GenerateFavoritesMenu() {
  QMenu* menu = form().Commands().findMenu(kPopupFavorites);
  if (menu == nullptr) return;
  // The two commands and the separator stay; the favourites follow.
  const QList<QAction*> items = menu->actions();
  // items is a copy, so removing actions does not disturb the loop. deleteLater puts off the
  // deletion until control is back in the event loop, in case an action is still delivering its
  // signal.
  for (int i = 3; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  if (QAction* separator = form().Commands().action("ItemSepFavorites"))
    separator->setVisible(!favorites.FavoritesPaths.empty());
  for (std::size_t i = 0; i < favorites.FavoritesPaths.size(); ++i) {
    // Names and paths are parallel lists; when the names run short, the path serves as the label.
    const std::string& name = i < favorites.FavoritesNames.size() ? favorites.FavoritesNames[i] : favorites.FavoritesPaths[i];
    QAction* item = menu->addAction(favoriteFolderIcon(), QString::fromStdString(name));
    item->setObjectName(QString("ItemFavorite%1").arg(i + 1));
    const int tag = int(i);
    // The tag is the zero-based position in FavoritesPaths, while object names count from 1: entry
    // 0 is ItemFavorite1. Positions shift when favourites change, which is why ShowFavorites
    // rebuilds the menu before each popup.
    QObject::connect(item, &QAction::triggered, menu, [this, tag] { guarded([this, tag] { FavoritesMenuClick(tag); }); });
  }
}

void TActionsBrowser::ShowFavorites() {
  called("ShowFavorites");
  if (form_ == nullptr) return;
  GenerateFavoritesMenu();
  QMenu* menu = form().Commands().findMenu(kPopupFavorites);
  auto* button = form().findChild<QWidget*>("ButtonFavorites");
  if (menu != nullptr && button != nullptr) menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// A tag outside the list or a folder that is gone does nothing, and the favourite stays in the
// list.
void TActionsBrowser::FavoritesMenuClick(int Tag) {
  called("FavoritesMenuClick", Tag);
  if (Tag < 0 || Tag >= int(favorites.FavoritesPaths.size())) return;
  const std::string& folder = favorites.FavoritesPaths[std::size_t(Tag)];
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return;
  const std::string before = tree_->path();
  // Normally the tree's own change opens the folder; the direct call covers a tree that refused
  // the path or did not move, for instance because it was there already.
  if (!tree_->setPath(folder) || tree_->path() == before) OpenFolder(folder, form().ShellTreeView);
  UpdateButtons();
}

void TActionsBrowser::AddCurrentFolderToFavorites() {
  called("AddCurrentFolderToFavorites");
  if (form_ == nullptr) return;
  TFormEditFavorites edit(context_, &form());
  edit.EditName->setText(QString::fromStdString(favoriteNameOf(CurrentFolder)));
  edit.EditPath->setText(QString::fromStdString(CurrentFolder));
  if (edit.ShowModalEx(false) != 1) return;
  // Both lists must grow together, since an index in one is used in the other. The entry stays in
  // memory until the next SaveFavorites.
  favorites.FavoritesNames.push_back(edit.EditName->text().toStdString());
  favorites.FavoritesPaths.push_back(edit.EditPath->text().toStdString());
}

void TActionsBrowser::ShowFavoritesEditor() {
  called("ShowFavoritesEditor");
  if (form_ == nullptr) return;
  TFormFavorites dialog(context_, favorites, [this] { SaveFavorites(); }, &form());
  dialog.exec();
}

}  // namespace zt::app
