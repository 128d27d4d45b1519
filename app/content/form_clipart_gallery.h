#pragma once
// The modal window "Клипарт" from which the slide editor takes a clip-art
// picture: a list of the 18 categories on the left, the pictures of the
// shown one on the right, "Добавить" (the editor renames it "Заменить" when
// it replaces a layer's picture), "Отмена" and "Выбрать другой файл", which
// asks the file-dialog service for any picture file. The window only
// chooses a file; the caller makes or changes the layer.
//
// The caller sets GalleryFile (the picture to preselect; it is selected only
// when it lies in the category shown first), the list's row (that category)
// and the button's caption, runs exec() and reads GalleryFile after mrOk;
// an empty GalleryFile then means nothing was chosen. ChooseClipart does
// all of that in one call.

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace zt::app {

class AppContext;
class TThumbnailListView;

class TFormClipartGallery : public QDialog {
 public:
  static constexpr int kClientWidth = 702;
  static constexpr int kClientHeight = 437;

  TFormClipartGallery(AppContext& context, QWidget* owner);

  // in: the file to preselect; out: the chosen file, empty when none.
  std::string GalleryFile;
  // Kept for the caller; the window does not use it.
  int ClipartCategoryUpdate = 0;

  QListWidget* ListBoxCollageGroup = nullptr;
  TThumbnailListView* BrowserGallery = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonOpenFile = nullptr;

  // Fills the browser with the category's pictures unless it shows that
  // category already (BrowserGallery->Tag); selects the first one.
  void ShowClipart(int Category);
  // Selects the first picture that is GalleryFile ignoring case and
  // scrolls it into view; deselects with an empty GalleryFile.
  void SelectGalleryFile();
  void FormShow();
  void FormResize();
  void ListBoxCollageGroupClick();
  void ButtonOKClick();
  void ButtonOpenFileClick();

  // How many times the browser was filled (so that a test sees a click on
  // the shown category leave it alone).
  int fills() const { return fills_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  AppContext& context_;
  std::string programFolder_;
  std::vector<std::string> files_;
  int fills_ = 0;
};

struct TClipartRequest {
  // The picture to preselect and its category (0: none, the first shown).
  std::string current;
  int category = 0;
  // The caption of the choose button ("Добавить" when empty).
  std::string buttonCaption;
};

// Shows the gallery modally over owner; the chosen file, empty when the
// user cancelled or chose nothing.
std::string ChooseClipart(AppContext& context, QWidget* owner, const TClipartRequest& request);

}  // namespace zt::app
