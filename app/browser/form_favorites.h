#pragma once
// The two dialogs of the favourite folders: TFormFavorites shows the whole
// list (reorder, edit, delete, clear) and saves it; TFormEditFavorites edits
// one entry's name and folder, for a new favourite and for an entry of the
// list. Both are modal and close with the modal results 1 (Save) or 2
// (Cancel).

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "app/browser/core/favorites.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QToolButton;

namespace zt::app {

class AppContext;

class TFormEditFavorites : public QDialog {
 public:
  TFormEditFavorites(AppContext& context, QWidget* owner);

  // Caption "Изменить" in edit mode, else "Добавить"; the modal result.
  int ShowModalEx(bool EditMode);
  // Save only with both a name and a path.
  void EditNameChange();
  // A path that names no folder is refused with a message; the dialog
  // stays open.
  void ButtonSaveClick();

  bool EditMode = false;
  QLineEdit* EditName = nullptr;
  QLineEdit* EditPath = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;

 private:
  AppContext& context_;
};

class TFormFavorites : public QDialog {
 public:
  // Works on copies of favorites; Save copies them back and calls save.
  TFormFavorites(AppContext& context, TFavorites& favorites, std::function<void()> save, QWidget* owner);

  void FillList();
  void UpdateButtons();
  void ButtonMove1Click();
  void ButtonMove2Click();
  void ButtonEditClick();
  void ButtonDeleteClick();
  void ButtonClearClick();
  void ButtonSaveClick();
  // The selected row, -1 for none.
  int selectedRow() const;
  void selectRow(int row);

  std::vector<std::string> Names;
  std::vector<std::string> Folders;
  QTreeWidget* ListView = nullptr;
  QToolButton* ButtonEdit = nullptr;
  QToolButton* ButtonDelete = nullptr;
  QToolButton* ButtonMove1 = nullptr;
  QToolButton* ButtonMove2 = nullptr;
  QToolButton* ButtonClear = nullptr;
  QPushButton* ButtonSave = nullptr;
  QPushButton* ButtonCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void swapRows(int a, int b);

  AppContext& context_;
  TFavorites& favorites_;
  std::function<void()> save_;
};

}  // namespace zt::app
