/*
 * Builds both dialogs in code and runs the list editor over two parallel vectors, Names and
 * Folders, where index i of each is tree row i. A handler that changes entries updates the vectors
 * first, has FillList rebuild the tree from them, restores a selection where a row remains, and
 * calls UpdateButtons last, because the enabled states depend on the selection and the entry
 * count. The caller's TFavorites keeps its old lists until ButtonSaveClick copies both vectors
 * back. The one-entry dialog stores nothing itself: ButtonEditClick fills its two edits, runs
 * ShowModalEx and reads them back when the result is 1.
 */
#include "app/browser/form_favorites.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <utility>

#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

QString qs(const char* text) { return QString::fromUtf8(text); }

// The work is copied into the slot, so a temporary lambda may be passed; whatever it points to
// must live as long as the button. The button is also the context object, so the connection ends
// with it.
template <typename F>
void onClick(QAbstractButton* button, F work) {
  QObject::connect(button, &QAbstractButton::clicked, button, [work] { guarded(work); });
}

QToolButton* sideButton(QWidget* parent, const char* name, const char* hint, const char* glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(qs(hint));
  button->setText(qs(glyph));
  button->setFixedSize(36, 36);
  return button;
}

// "Сохранить" (the default button) and "Отмена" at the right of a row
// under the dialog's contents.
void addSaveAndCancel(QDialog& dialog, QBoxLayout& column, QPushButton*& save, QPushButton*& cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  save = new QPushButton(qs("Сохранить"), &dialog);
  save->setObjectName("ButtonSave");
  // Enter pressed in an edit field therefore acts as Save; the favourites list has to catch Enter
  // itself to give it another meaning.
  save->setDefault(true);
  cancel = new QPushButton(qs("Отмена"), &dialog);
  cancel->setObjectName("ButtonCancel");
  row->addWidget(save);
  row->addWidget(cancel);
  column.addLayout(row);
}

}  // namespace

// ---- TFormEditFavorites

TFormEditFavorites::TFormEditFavorites(AppContext& context, QWidget* owner) : QDialog(owner), context_(context) {
  setObjectName("FormEditFavorites");
  setFixedSize(465, 190);
  auto* column = new QVBoxLayout(this);
  auto* group = new QGroupBox(qs("Избранное:"), this);
  auto* fields = new QVBoxLayout(group);
  auto* labelName = new QLabel(qs("Название:"), group);
  labelName->setObjectName("LabelName");
  EditName = new QLineEdit(group);
  EditName->setObjectName("EditName");
  auto* labelPath = new QLabel(qs("Путь к папке:"), group);
  labelPath->setObjectName("LabelPath");
  EditPath = new QLineEdit(group);
  EditPath->setObjectName("EditPath");
  for (QWidget* w : std::initializer_list<QWidget*>{labelName, EditName, labelPath, EditPath}) fields->addWidget(w);
  column->addWidget(group);
  addSaveAndCancel(*this, *column, ButtonSave, ButtonCancel);
  // Connected only after addSaveAndCancel, because EditNameChange dereferences ButtonSave.
  connect(EditName, &QLineEdit::textChanged, this, [this] { EditNameChange(); });
  connect(EditPath, &QLineEdit::textChanged, this, [this] { EditNameChange(); });
  onClick(ButtonSave, [this] { ButtonSaveClick(); });
  onClick(ButtonCancel, [this] { done(2); });
  // No text has changed yet, so no signal has set the button: this call disables Save while both
  // fields are empty.
  EditNameChange();
}

// The mode changes only the caption and the stored flag; checking and closing work the same way in
// both modes.
int TFormEditFavorites::ShowModalEx(bool editMode) {
  EditMode = editMode;
  setWindowTitle(qs(editMode ? "Изменить" : "Добавить"));
  EditNameChange();
  return exec();
}

void TFormEditFavorites::EditNameChange() {
  ButtonSave->setEnabled(!EditName->text().isEmpty() && !EditPath->text().isEmpty());
}

void TFormEditFavorites::ButtonSaveClick() {
  std::error_code error;
  // The overload with an error code does not throw: a missing path, a plain file and a path that
  // cannot be examined all give false and end in the same message.
  if (!std::filesystem::is_directory(EditPath->text().toStdString(), error)) {
    context_.showMessageBox("Не удается найти указанную папку.", MB_OK | MB_ICONINFORMATION);
    return;
  }
  done(1);
}

// ---- TFormFavorites

TFormFavorites::TFormFavorites(AppContext& context, TFavorites& favorites, std::function<void()> save, QWidget* owner)
    : QDialog(owner), context_(context), favorites_(favorites), save_(std::move(save)) {
  setObjectName("FormFavorites");
  setWindowTitle(qs("Избранные папки"));
  setFixedSize(556, 334);
  auto* column = new QVBoxLayout(this);
  auto* group = new QGroupBox(qs("Редактировать избранные папки:"), this);
  auto* inside = new QHBoxLayout(group);
  ListView = new QTreeWidget(group);
  ListView->setObjectName("ListView");
  ListView->setRootIsDecorated(false);
  ListView->setColumnCount(2);
  ListView->setHeaderLabels({qs("Имя"), qs("Расположение")});
  ListView->setColumnWidth(0, 150);
  ListView->setColumnWidth(1, 304);
  ListView->header()->setSectionsClickable(false);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The filter sees the list's key presses before the list does, which lets eventFilter replace
  // what Enter and Delete do there.
  ListView->installEventFilter(this);
  inside->addWidget(ListView, 1);
  auto* side = new QVBoxLayout;
  ButtonEdit = sideButton(group, "ButtonEdit", "Изменить", "✎");
  ButtonDelete = sideButton(group, "ButtonDelete", "Удалить из списка", "✕");
  ButtonMove1 = sideButton(group, "ButtonMove1", "Переместить выше", "▲");
  ButtonMove2 = sideButton(group, "ButtonMove2", "Переместить ниже", "▼");
  ButtonClear = sideButton(group, "ButtonClear", "Очистить список", "⌫");
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonEdit, ButtonDelete, ButtonMove1, ButtonMove2}) side->addWidget(w);
  side->addStretch(1);
  side->addWidget(ButtonClear);
  inside->addLayout(side);
  column->addWidget(group, 1);
  addSaveAndCancel(*this, *column, ButtonSave, ButtonCancel);

  onClick(ButtonEdit, [this] { ButtonEditClick(); });
  onClick(ButtonDelete, [this] { ButtonDeleteClick(); });
  onClick(ButtonMove1, [this] { ButtonMove1Click(); });
  onClick(ButtonMove2, [this] { ButtonMove2Click(); });
  onClick(ButtonClear, [this] { ButtonClearClick(); });
  onClick(ButtonSave, [this] { ButtonSaveClick(); });
  onClick(ButtonCancel, [this] { done(2); });
  connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([this] { ButtonEditClick(); }); });

  // FormCreate: working copies of the browser's lists.
  Names = favorites_.FavoritesNames;
  Folders = favorites_.FavoritesPaths;
  // Folders decides the number of entries, so that one index is valid in both vectors. With 3
  // paths and 2 names the third entry gets an empty name; with 3 paths and 5 names the last two
  // names are dropped.
  Names.resize(Folders.size());
  FillList();
  if (!Folders.empty()) selectRow(0);
  // Needed for an empty list too, where no selection signal comes to disable the buttons.
  UpdateButtons();
}

void TFormFavorites::FillList() {
  // Clearing and refilling would otherwise emit selection changes and run UpdateButtons on a
  // half-built tree. The signals stay blocked until this method returns, so callers must update
  // the buttons themselves.
  const QSignalBlocker quiet(ListView);
  // This deletes the old items, so no item pointer may be kept across a refill; the handlers
  // remember row numbers instead.
  ListView->clear();
  for (std::size_t i = 0; i < Folders.size(); ++i)
    ListView->addTopLevelItem(
        new QTreeWidgetItem(QStringList{QString::fromStdString(Names[i]), QString::fromStdString(Folders[i])}));
}

int TFormFavorites::selectedRow() const {
  const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
  // The tree keeps its default single selection, so the first selected item is the only one.
  return selected.isEmpty() ? -1 : ListView->indexOfTopLevelItem(selected.front());
}

void TFormFavorites::selectRow(int row) {
  // A row outside the list is ignored, so callers may pass the -1 that remains after the last
  // entry is deleted.
  if (row < 0 || row >= ListView->topLevelItemCount()) return;
  ListView->setCurrentItem(ListView->topLevelItem(row));
  ListView->topLevelItem(row)->setSelected(true);
}

void TFormFavorites::UpdateButtons() {
  const int s = selectedRow();
  const int n = int(Folders.size());
  ButtonEdit->setEnabled(s != -1);
  ButtonDelete->setEnabled(s != -1);
  ButtonMove1->setEnabled(s > 0);
  // With 3 entries, rows 0 and 1 can move down and row 2 cannot; without a selection s is -1 and
  // the first test fails.
  ButtonMove2->setEnabled(s >= 0 && s < n - 1);
  ButtonClear->setEnabled(n > 0);
}

// Both indices must be valid, which the two move handlers check first. The entry at a ends up at
// b, and selecting b keeps it selected, so repeated clicks carry the same entry along.
void TFormFavorites::swapRows(int a, int b) {
  std::swap(Names[std::size_t(a)], Names[std::size_t(b)]);
  std::swap(Folders[std::size_t(a)], Folders[std::size_t(b)]);
  FillList();
  selectRow(b);
  UpdateButtons();
}

void TFormFavorites::ButtonMove1Click() {
  const int s = selectedRow();
  if (s <= 0) return;
  swapRows(s, s - 1);
}

void TFormFavorites::ButtonMove2Click() {
  const int s = selectedRow();
  // The size is cast to int before subtracting, since an unsigned 0 - 1 would wrap to a huge
  // number instead of giving -1.
  if (s == -1 || s >= int(Folders.size()) - 1) return;
  swapRows(s, s + 1);
}

void TFormFavorites::ButtonEditClick() {
  const int s = selectedRow();
  // Enter and a double click also lead here without going through the button's enabled state, so
  // the row is checked again.
  if (s < 0 || s >= int(Folders.size())) return;
  TFormEditFavorites edit(context_, this);
  edit.EditName->setText(QString::fromStdString(Names[std::size_t(s)]));
  edit.EditPath->setText(QString::fromStdString(Folders[std::size_t(s)]));
  // Cancel gives 2, while Escape or closing the window gives QDialog's own 0, so only an explicit
  // 1 counts as saved.
  if (edit.ShowModalEx(true) != 1) return;
  Names[std::size_t(s)] = edit.EditName->text().toStdString();
  Folders[std::size_t(s)] = edit.EditPath->text().toStdString();
  FillList();
  selectRow(s);
  UpdateButtons();
}

void TFormFavorites::ButtonDeleteClick() {
  const int s = selectedRow();
  if (s < 0 || s >= int(Folders.size())) return;
  Names.erase(Names.begin() + s);
  Folders.erase(Folders.begin() + s);
  FillList();
  // The entry that moves up into the gap is selected, or the new last one. Of 3 entries, deleting
  // row 1 selects row 1 again, deleting row 2 selects row 1, and deleting a sole entry passes -1,
  // which selects nothing.
  selectRow(s < int(Folders.size()) ? s : int(Folders.size()) - 1);
  UpdateButtons();
}

void TFormFavorites::ButtonClearClick() {
  if (context_.showMessageBox("Очистить список избранных папок?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  Names.clear();
  Folders.clear();
  FillList();
  UpdateButtons();
}

void TFormFavorites::ButtonSaveClick() {
  favorites_.FavoritesNames = Names;
  favorites_.FavoritesPaths = Folders;
  // Called after both lists are copied back, so the callback finds the new ones; it may be empty.
  // If it throws, done is not reached and the dialog stays open.
  if (save_) save_();
  done(1);
}

bool TFormFavorites::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      guarded([this] { ButtonEditClick(); });
      // Marks the key as handled; passed on, Enter could reach the dialog and press its default
      // Save button.
      return true;
    }
    if (key == Qt::Key_Delete) {
      guarded([this] { ButtonDeleteClick(); });
      return true;
    }
  }
  // Other keys, such as the arrows, go on to the list as usual.
  return QDialog::eventFilter(watched, event);
}

}  // namespace zt::app
