#pragma once
// The picture picker: the pictures of one folder of the program shown as
// thumbnails; the caller pre-selects one and reads the chosen one back.
// "Выбрать другой файл" (hidden unless the caller shows it) picks any
// picture through the file dialogs instead.
//
//   TFormGallery gallery(this, context);
//   gallery.GalleryFolderName = "Masks";
//   gallery.GalleryFile = current;
//   if (gallery.exec() == QDialog::Accepted && !gallery.GalleryFile.empty()) ...
//
// OK with nothing selected closes with OK and an empty GalleryFile; callers
// take that for a cancel (PickedGalleryFile).

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QPushButton;

namespace zt::app {

class AppContext;
class TThumbnailListView;

class TFormGallery : public QDialog {
 public:
  TFormGallery(QWidget* parent, AppContext& context);

  // Folder of the pictures inside the program folder ("Textures" at first).
  std::string GalleryFolderName = "Textures";
  // In: the picture to pre-select (full path, may be empty); out: the chosen.
  std::string GalleryFile;

  void SetOtherFileShown(bool shown);
  void SetThumbnailSize(int width, int height);

  // The thumbnails' files, in the view's order (after the show).
  const std::vector<std::string>& Files() const { return files_; }
  // Fills the view from the folder, lays it out and pre-selects.
  void FormShow();
  void SelectGalleryFile();
  void ButtonOkClick();
  void ButtonOtherFileClick();
  // The columns rule of the picker, run on every resize.
  void LayoutThumbnails();

  TThumbnailListView* BrowserGallery = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonOtherFile = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& context_;
  std::vector<std::string> files_;
  bool filled_ = false;
};

// Runs a picker over the folder with the current file pre-selected: the
// chosen file, or none when cancelled or closed with nothing selected.
struct GalleryRequest {
  std::string folder = "Textures";
  std::string current;
  bool otherFile = false;
  int thumbWidth = 0;  // 0 keeps the view's size
  int thumbHeight = 0;
};
std::optional<std::string> PickGalleryFile(QWidget* parent, AppContext& context, const GalleryRequest& request);

}  // namespace zt::app
