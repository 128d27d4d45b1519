/*
 * Runs a modal thumbnail picker over one folder inside the program folder. The first show event
 * lists the folder's pictures into files_ and adds one thumbnail per file in the same order, so a
 * view index is also an index into files_. GalleryFile carries a path both ways: before the show
 * it names the picture to pre-select, and after an accepted close it holds the choice. The folder
 * name, current file and thumbnail size therefore have to be set before exec(), as PickGalleryFile
 * does.
 */
#include "app/editor/form_gallery.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "app/browser/thumbnail_list_view.h"
#include "app/editor/core/layer_rules.h"
#include "app/editor/editor_texts.h"
#include "app/editor/layer_pictures.h"
#include "app/main/app_context.h"
#include "app/main/file_dialogs.h"
#include "app/main/guarded.h"
#include "app/main/picture_filter.h"
#include "foundation/case_fold.h"
#include "platform/shell/places.h"

namespace zt::app {

namespace {

QString qs(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TFormGallery::TFormGallery(QWidget* parent, AppContext& context) : QDialog(parent), context_(context) {
  setObjectName("FormGallery");
  setWindowTitle(qs(texts::kGalleryCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(640, 480);
  auto* layout = new QVBoxLayout(this);
  BrowserGallery = new TThumbnailListView(this);
  BrowserGallery->setObjectName("BrowserGallery");
  BrowserGallery->setCaptionsShown(false);
  // A bar that is always there keeps the viewport width the same however many thumbnails there
  // are, so the column fit does not shift once they outgrow the view.
  BrowserGallery->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BrowserGallery->columnRule = [this](TThumbnailListView&) { LayoutThumbnails(); };
  layout->addWidget(BrowserGallery, 1);
  auto* buttons = new QHBoxLayout;
  ButtonOtherFile = new QPushButton(qs(texts::kGalleryOtherFile), this);
  ButtonOtherFile->setObjectName("ButtonOtherFile");
  ButtonOtherFile->hide();
  ButtonOk = new QPushButton(qs(texts::kDialogOk), this);
  ButtonOk->setObjectName("ButtonOk");
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(qs(texts::kDialogCancel), this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addWidget(ButtonOtherFile);
  buttons->addStretch(1);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  connect(ButtonOk, &QPushButton::clicked, this, [this] { guarded([this] { ButtonOkClick(); }); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(ButtonOtherFile, &QPushButton::clicked, this, [this] { guarded([this] { ButtonOtherFileClick(); }); });
  // A double click takes the same path as OK, which reads the view's selection rather than the
  // clicked index.
  connect(BrowserGallery, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { ButtonOkClick(); }); });
}

void TFormGallery::SetOtherFileShown(bool shown) { ButtonOtherFile->setVisible(shown); }

void TFormGallery::SetThumbnailSize(int width, int height) { BrowserGallery->setThumbnailSize({width, height}); }

void TFormGallery::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event again when a hidden dialog is shown again; the flag keeps the list and
  // its selection from being rebuilt then.
  if (!filled_) {
    filled_ = true;
    guarded([this] { FormShow(); });
  }
}

void TFormGallery::FormShow() {
  files_ = PictureFilesIn(platform::programFolder() + "/" + GalleryFolderName);
  BrowserGallery->clear();
  const QSize box = BrowserGallery->thumbnailSize();
  // A file that cannot be read still gets an item, with a null image, so that the view's indexes
  // stay in step with files_.
  for (const std::string& file : files_) BrowserGallery->addItem({LoadPicturePreview(file, box), {}, 0, 0});
  // The grid has to be fitted before the selection, which reads a cell's position to scroll to it.
  LayoutThumbnails();
  SelectGalleryFile();
}

void TFormGallery::LayoutThumbnails() { editor::FitGalleryGrid(BrowserGallery); }

void TFormGallery::SelectGalleryFile() {
  BrowserGallery->ClearSelection();
  if (GalleryFile.empty()) return;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    // Whole paths are compared, so a bare file name selects nothing; the first match wins.
    if (!SameTextIgnoringCase(files_[i], GalleryFile)) continue;
    const int index = int(i);
    BrowserGallery->SelectOnly(index);
    const ThumbRect cell = BrowserGallery->CellRect(index);
    if (const auto top = editor::GalleryScrollTop(cell.top, BrowserGallery->thumbnailSize().height(),
                                                  BrowserGallery->ScrollY(), BrowserGallery->VisibleHeight())) {
      BrowserGallery->ScrollTo(*top);
    }
    return;
  }
}

void TFormGallery::ButtonOkClick() {
  const int selected = BrowserGallery->selectedIndex();
  // An index outside files_, such as -1, or 5 with five files, gives an empty path.
  GalleryFile = selected >= 0 && selected < int(files_.size()) ? files_[std::size_t(selected)] : std::string();
  done(QDialog::Accepted);
}

void TFormGallery::ButtonOtherFileClick() {
  if (!context_.fileDialogs) return;
  FileDialogRequest request;
  request.parent = this;
  request.filter = pictureOpenFilter();
  request.files = DialogFiles::Pictures;
  if (const auto file = context_.fileDialogs->openFile(request)) {
    GalleryFile = *file;
    done(QDialog::Accepted);
  }
}

std::optional<std::string> PickGalleryFile(QWidget* parent, AppContext& context, const GalleryRequest& request) {
  TFormGallery gallery(parent, context);
  gallery.GalleryFolderName = request.folder;
  gallery.GalleryFile = request.current;
  gallery.SetOtherFileShown(request.otherFile);
  if (request.thumbWidth > 0 && request.thumbHeight > 0) gallery.SetThumbnailSize(request.thumbWidth, request.thumbHeight);
  // A cancelled dialog leaves GalleryFile at request.current, so the result code has to be tested
  // as well as the path.
  if (gallery.exec() != QDialog::Accepted || gallery.GalleryFile.empty()) return std::nullopt;
  return gallery.GalleryFile;
}

}  // namespace zt::app
