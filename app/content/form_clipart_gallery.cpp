/*
 * Builds the gallery window and turns a click into a file path. ShowClipart fills files_ and the
 * browser in the same order, so a cell's index is also its path's index, which SelectGalleryFile
 * and ButtonOKClick rely on. Row r of the list stands for category r + 1, and BrowserGallery->Tag
 * remembers the category shown. GalleryFile carries the path both ways, so it counts as a choice
 * only after mrOk. ChooseClipart sets everything before exec(), because showing the window
 * triggers the first fill and the preselection.
 */
#include "app/content/form_clipart_gallery.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/clipart_catalog.h"
#include "app/content/content_pictures.h"
#include "app/content/group_list_delegate.h"
#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/picture_filter.h"
#include "app/main/ui_texts.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

constexpr int kListWidth = 190;

}  // namespace

TFormClipartGallery::TFormClipartGallery(AppContext& context, QWidget* owner)
    : QDialog(owner), context_(context), programFolder_(platform::programFolder()) {
  setObjectName("FormClipartGallery");
  setWindowTitle(QString::fromUtf8(texts::kEditorClipart));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);

  auto* column = new QVBoxLayout(this);
  auto* middle = new QHBoxLayout;
  column->addLayout(middle, 1);

  ListBoxCollageGroup = new QListWidget(this);
  ListBoxCollageGroup->setObjectName("ListBoxCollageGroup");
  ListBoxCollageGroup->setItemDelegate(new TGroupListDelegate(ListBoxCollageGroup));
  ListBoxCollageGroup->setUniformItemSizes(true);
  ListBoxCollageGroup->setFixedWidth(kListWidth);
  for (const TClipartCategory& category : ClipartCategories) {
    ListBoxCollageGroup->addItem(QString::fromUtf8(category.caption));
  }
  ListBoxCollageGroup->setCurrentRow(0);
  middle->addWidget(ListBoxCollageGroup);

  BrowserGallery = new TThumbnailListView(this);
  BrowserGallery->setObjectName("BrowserGallery");
  BrowserGallery->setCaptionsShown(false);
  BrowserGallery->columnRule = [](TThumbnailListView& view) { FitClipartGrid(&view); };
  middle->addWidget(BrowserGallery, 1);

  auto* buttons = new QHBoxLayout;
  ButtonOpenFile = new QPushButton(QString::fromUtf8("Выбрать другой файл"), this);
  ButtonOpenFile->setObjectName("ButtonOpenFile");
  buttons->addWidget(ButtonOpenFile);
  buttons->addStretch(1);
  ButtonOK = new QPushButton(QString::fromUtf8("Добавить"), this);
  ButtonOK->setObjectName("ButtonOK");
  QFont bold = ButtonOK->font();
  bold.setBold(true);
  ButtonOK->setFont(bold);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QString::fromUtf8(texts::kCancel), this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  column->addLayout(buttons);

  // itemClicked reports mouse clicks, so setting the row from code, as ChooseClipart does, loads
  // no pictures; the first fill is left to FormShow.
  connect(ListBoxCollageGroup, &QListWidget::itemClicked, this,
          [this] { guarded([this] { ListBoxCollageGroupClick(); }); });
  // Goes through the button, so a double click takes the same guarded path as pressing it.
  connect(BrowserGallery, &QAbstractItemView::doubleClicked, this, [this] { ButtonOK->click(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { guarded([this] { ButtonOKClick(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(ButtonOpenFile, &QPushButton::clicked, this, [this] { guarded([this] { ButtonOpenFileClick(); }); });
  BrowserGallery->applyColumnRule();
}

void TFormClipartGallery::ShowClipart(int Category) {
  // A second click on the shown category ends here and keeps the selection and scroll position.
  if (BrowserGallery->Tag == Category) return;
  BrowserGallery->clear();
  files_ = ClipartFiles(programFolder_, Category);
  for (const std::string& file : files_) {
    // Each item keeps only the path and box for now; the picture is read when the item needs it,
    // so filling a large category does not decode every file at once.
    BrowserGallery->addItem(ThumbnailPictureItem(file, BrowserGallery->thumbnailSize()));
  }
  ++fills_;
  BrowserGallery->Tag = Category;
  if (BrowserGallery->count() > 0) BrowserGallery->SelectOnly(0);
}

void TFormClipartGallery::SelectGalleryFile() {
  // Also drops the first-cell selection made by ShowClipart, so when GalleryFile is not in this
  // category nothing stays selected.
  BrowserGallery->ClearSelection();
  if (GalleryFile.empty()) return;
  const QString wanted = QString::fromStdString(GalleryFile);
  for (int i = 0; i < int(files_.size()); ++i) {
    // Compared as QString so that case is ignored for letters outside ASCII too.
    if (QString::fromStdString(files_[std::size_t(i)]).compare(wanted, Qt::CaseInsensitive) == 0) {
      BrowserGallery->SelectOnly(i);
      BrowserGallery->scrollToItem(i);
      return;
    }
  }
}

void TFormClipartGallery::FormShow() {
  const int row = ListBoxCollageGroup->currentRow();
  // No current row (-1) and row 0 both give category 1; row 4 gives category 5.
  ShowClipart(row > 0 ? row + 1 : 1);
  // Columns are settled before the selection scrolls into view, since a cell's position depends on
  // them.
  FormResize();
  SelectGalleryFile();
}

void TFormClipartGallery::FormResize() { BrowserGallery->applyColumnRule(); }

void TFormClipartGallery::ListBoxCollageGroupClick() {
  const int row = ListBoxCollageGroup->currentRow();
  if (row >= 0) ShowClipart(row + 1);
}

void TFormClipartGallery::ButtonOKClick() {
  const int selected = BrowserGallery->selectedIndex();
  // With nothing selected the path becomes empty and the window still closes with mrOk;
  // ChooseClipart's caller sees the same empty string as after a cancel.
  GalleryFile = selected >= 0 && selected < int(files_.size()) ? files_[std::size_t(selected)] : std::string();
  done(mrOk);
}

void TFormClipartGallery::ButtonOpenFileClick() {
  if (!context_.fileDialogs) return;
  FileDialogRequest request;
  request.parent = this;
  request.caption = texts::kEditorClipart;
  request.filter = pictureOpenFilter();
  request.files = DialogFiles::Pictures;
  const std::optional<std::string> file = context_.fileDialogs->openFile(request);
  // Cancelling the file dialog leaves the gallery open and GalleryFile unchanged.
  if (!file || file->empty()) return;
  GalleryFile = *file;
  done(mrOk);
}

void TFormClipartGallery::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (parentWidget() != nullptr) {
    const QRect owner = parentWidget()->window()->frameGeometry();
    // move() takes the top left corner, so half the window's own size is subtracted: at 702 by
    // 437, an owner centre of (960, 540) gives (610, 322).
    move(owner.center() - rect().center());
  }
  guarded([this] { FormShow(); });
}

void TFormClipartGallery::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The browser exists by now although the constructor fixes the size before creating it: Qt holds
  // back a hidden widget's resize event until it is about to be shown.
  FormResize();
}

std::string ChooseClipart(AppContext& context, QWidget* owner, const TClipartRequest& request) {
  TFormClipartGallery gallery(context, owner);
  gallery.GalleryFile = request.current;
  // Category 5 selects row 4, which FormShow turns back into 5. A category out of range keeps row
  // 0 from the constructor.
  if (request.category >= 1 && request.category <= kClipartCategoryCount) {
    gallery.ListBoxCollageGroup->setCurrentRow(request.category - 1);
  }
  if (!request.buttonCaption.empty()) gallery.ButtonOK->setText(QString::fromStdString(request.buttonCaption));
  // Escape and the title bar's close button also end exec() with something other than mrOk, so
  // they count as a cancel and GalleryFile, still holding the preselected path, is not returned.
  if (gallery.exec() != mrOk) return {};
  return gallery.GalleryFile;
}

}  // namespace zt::app
