#pragma once
// The photo page's folder tree: folders only, under the home folder, the
// library entries "Видео", "Документы", "Изображения" and "Музыка" (the
// user's folders of those kinds, listed only when the desktop names them)
// and "/". Sub-folders are read when a folder is opened, sorted by name with
// letter case ignored, hidden ones left out.
//
// Each item's path (kPathRole) is the folder with a final "/", except a
// library entry's, which is its name: the folder view turns the name into
// the folder. setPath selects the item of a folder, opening the folders
// above it; the view's current index is the tree's path.

#include <QStandardItemModel>
#include <QTreeView>

#include <string>

namespace zt::app {

class TFolderTree : public QStandardItemModel {
 public:
  static constexpr int kPathRole = Qt::UserRole + 1;

  explicit TFolderTree(QTreeView& view);

  // Selects the folder's item (false when the folder is not under any top
  // entry or does not exist).
  bool setPath(const std::string& folder);
  // The path of the current item, empty when none.
  std::string path() const;
  // Reads the sub-folders of item once.
  void fill(QStandardItem* item);

 private:
  QStandardItem* addFolder(QStandardItem* parent, const QString& name, const std::string& path);
  QTreeView& view_;
};

}  // namespace zt::app
