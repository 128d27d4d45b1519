/*
 * Fills a tree model with folders, reading a level from disk only when it is opened. The
 * constructor adds the top entries, each new item carries an empty child so the view shows an
 * expander, and the view's expanded signal leads to fill, which swaps that child for the real
 * sub-folders. setPath walks down the same way, filling and expanding level by level until it
 * reaches the wanted folder.
 */
#include "app/browser/folder_tree.h"

#include <filesystem>
#include <vector>

#include "app/browser/core/browser_folders.h"
#include "platform/shell/places.h"
#include "platform/shell/user_dirs.h"

namespace zt::app {

namespace {

constexpr int kFilledRole = Qt::UserRole + 2;
// A library entry's folder on disk.
constexpr int kLibraryFolderRole = Qt::UserRole + 3;

QString qs(const std::string& text) { return QString::fromStdString(text); }

bool isFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

TFolderTree::TFolderTree(QTreeView& view) : QStandardItemModel(&view), view_(view) {
  const std::string home = platform::homeFolder();
  const std::string homeName = std::filesystem::path(home).filename().string();
  // A home path without a last component, such as one ending in "/", is shown whole.
  if (isFolder(home)) addFolder(invisibleRootItem(), qs(homeName.empty() ? home : homeName), withFinalSlash(home));
  const platform::UserDirs dirs = platform::readUserDirs();
  const std::string library[4] = {dirs.videos, dirs.documents, dirs.pictures, dirs.music};
  for (int i = 0; i < 4; ++i) {
    if (!isFolder(library[i])) continue;
    QStandardItem* item = addFolder(invisibleRootItem(), QString::fromUtf8(kLibraryFolderNames[i]), kLibraryFolderNames[i]);
    item->setData(qs(withFinalSlash(library[i])), kLibraryFolderRole);
  }
  addFolder(invisibleRootItem(), "/", "/");
  view_.setModel(this);
  connect(&view_, &QTreeView::expanded, this, [this](const QModelIndex& index) { fill(itemFromIndex(index)); });
}

QStandardItem* TFolderTree::addFolder(QStandardItem* parent, const QString& name, const std::string& path) {
  auto* item = new QStandardItem(name);
  item->setEditable(false);
  item->setData(qs(path), kPathRole);
  // A child to show the expander until the folder is read.
  item->appendRow(new QStandardItem());
  parent->appendRow(item);
  return item;
}

void TFolderTree::fill(QStandardItem* item) {
  // The mark is set before reading, so a folder is read once and later changes on disk do not
  // appear.
  if (item == nullptr || item->data(kFilledRole).toBool()) return;
  item->setData(true, kFilledRole);
  item->removeRows(0, item->rowCount());
  // A library entry's kPathRole holds only its name, so the real folder comes from its own role.
  QString folder = item->data(kLibraryFolderRole).toString();
  if (folder.isEmpty()) folder = item->data(kPathRole).toString();
  std::vector<std::string> names, paths;
  ListSubFolders(folder.toStdString(), names, paths);
  for (std::size_t i = 0; i < names.size(); ++i) addFolder(item, qs(names[i]), withFinalSlash(paths[i]));
}

bool TFolderTree::setPath(const std::string& folder) {
  // Library names are not disk paths, so they are matched before the disk is asked.
  if (LibraryFolderIndex(folder) > 0) {
    for (int r = 0; r < invisibleRootItem()->rowCount(); ++r) {
      QStandardItem* top = invisibleRootItem()->child(r);
      if (top->data(kPathRole).toString() == qs(folder)) {
        view_.setCurrentIndex(top->index());
        return true;
      }
    }
    return false;
  }
  if (!isFolder(folder)) return false;
  const std::string target = withFinalSlash(std::filesystem::weakly_canonical(folder).string());
  // The top entry with the longest path that holds the folder.
  QStandardItem* best = nullptr;
  std::string bestPath;
  for (int r = 0; r < invisibleRootItem()->rowCount(); ++r) {
    QStandardItem* top = invisibleRootItem()->child(r);
    const std::string path = top->data(kPathRole).toString().toStdString();
    if (LibraryFolderIndex(path) > 0) continue;
    // Stored paths end in "/", so "/home/a/" does not match "/home/ab/"; taking the longest match
    // prefers the home entry over "/".
    if (target.rfind(path, 0) == 0 && path.size() > bestPath.size()) {
      best = top;
      bestPath = path;
    }
  }
  if (best == nullptr) return false;
  QStandardItem* item = best;
  std::string rest = target.substr(bestPath.size());
  // For "/home/a/x/y/" under "/home/a/", rest is "x/y/": the loop takes x, then y, and ends with
  // rest empty.
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string name = rest.substr(0, slash);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    // The level must be filled before the search, or only the empty placeholder would be there.
    fill(item);
    QStandardItem* next = nullptr;
    for (int r = 0; r < item->rowCount(); ++r)
      if (item->child(r)->text() == qs(name)) next = item->child(r);
    if (next == nullptr) {
      // A hidden folder, not listed: added so that it can be shown.
      next = addFolder(item, qs(name), item->data(kPathRole).toString().toStdString() + name + "/");
    }
    // This can also fire the expanded signal, but fill then returns at once as the item is already
    // marked.
    view_.expand(item->index());
    item = next;
  }
  view_.setCurrentIndex(item->index());
  view_.scrollTo(item->index());
  return true;
}

std::string TFolderTree::path() const {
  const QModelIndex index = view_.currentIndex();
  if (!index.isValid()) return {};
  return index.data(kPathRole).toString().toStdString();
}

}  // namespace zt::app
