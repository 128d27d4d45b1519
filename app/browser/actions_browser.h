#pragma once
// The photo browser of the main window: the folder tree beside the
// thumbnails of the folder shown, with the back and forward history, photos
// turned into slides (double click, the add buttons, a drag onto the
// timeline), the desktop's operations on the pressed item (open, edit,
// rotate, properties, the trash), the large preview of the selected photo,
// the marks of photos the show already uses, and the favourite folders in
// the settings.
//
// The main window makes it; its page (page_browser.cpp) wires the tree, the
// view and the buttons to it. Each operation also tells the context's call
// hook that it ran, so tests see what a command reached. UI thread only; the
// pictures come from TThreadPreview's workers.

#include <QImage>
#include <QPoint>

#include <memory>
#include <string>
#include <vector>

#include "app/browser/core/favorites.h"
#include "app/browser/core/navigation_history.h"
#include "app/browser/drag_drop_form.h"
#include "app/main/controller.h"
#include "platform/raster/bitmap32.h"

class QMouseEvent;
class QObject;
class QPainter;
class QRect;

namespace zt::app {

class MainForm;
class TFolderTree;
class TThreadPreview;

class TActionsBrowser : public TController {
 public:
  // The rotations of the menu items: a quarter turn clockwise, and counter-
  // clockwise (the picture's orientation codes).
  static constexpr int kRotateClockwise = 6;
  static constexpr int kRotateCounterClockwise = 8;
  // The added-photo badge in the thumbnail's lower right corner.
  static constexpr int kBadgeSize = 16;
  // The caption style of a photo the show uses (bold).
  static constexpr int kCaptionAdded = 1;
  // The question before the trash, and its refusal.
  static std::string trashQuestion(const std::string& name, bool folder);
  static std::string trashFailure(const std::string& name, const std::string& reason);

  explicit TActionsBrowser(AppContext& context);
  ~TActionsBrowser() override;

  // Made by the page once the tree and the view exist.
  void attach(MainForm& form, TFolderTree& tree);
  // The first folder shown: StartPath when it names a folder, else the
  // tree's current folder (the home folder).
  void openStartFolder(const std::string& StartPath);
  // The tree's folder, kept in the settings at exit.
  std::string shellPath() const;

  void ShellTreeViewChange();
  void ImageBrowserDblClick();
  void BrowserImageMouseDown(QMouseEvent& event);
  void BrowserImageMouseMove(QMouseEvent& event);
  void BrowserImageMouseUp(QMouseEvent& event);
  void BrowserImageOnDraw(QPainter& painter, const QRect& cell, int index);

  void Back();
  void Next();
  void AddSelected();
  void InsertSelected(int Index);
  void SelectAll();
  void AddAll();
  void OpenSelectImage();
  void EditSelectImage();
  void DeleteSelectImage();
  void PropertiesSelectImage();
  void RotateSelectImage(bool Clockwise);
  void UpdateButtons();
  void UpdateBrowserAddedImage();
  void OnSelectImage();
  void ClearImagePreview();
  // The picture File on the preview's place at its size; a file that gives
  // no picture clears the preview (false).
  bool ShowImagePreview(const std::string& File);
  void HideImagePreview();
  // The picture preview on the player's place, shown over it; the player's
  // own native window steps aside until the preview is hidden.
  void RevealImagePreview();

  void LoadFavorites();
  void SaveFavorites();
  void ShowFavorites();
  void ShowFavoritesEditor();
  void GenerateFavoritesMenu();
  void AddCurrentFolderToFavorites();
  void FavoritesMenuClick(int Tag);

  bool AddToNavigation(const std::string& Folder);
  // Sender: the tree (records the history) or null (moves the tree only).
  void OpenFolder(const std::string& Folder, QObject* Sender);
  std::string GetItemFileName(int Index) const;
  void ShowFileProperties(const std::string& Path);

  // ---- state
  bool WorkShell = false;
  TNavigationHistory history;
  std::string CurrentFolder;
  std::vector<std::string> CurrentFolderList;
  TDragGesture drag;
  int LastSelectIndex = -1;
  TFavorites favorites;
  raster::Bitmap32 FolderImage;
  TThreadPreview& preview() { return *preview_; }

  // The badge drawn on the thumbnails of photos the show uses.
  static QImage addedImageBadge();

 private:
  MainForm& form() const { return *form_; }
  // The path of the item under the last press for properties and the
  // trash: a file, a sub-folder, or empty for the parent entry and none.
  std::string pressedTarget() const;
  std::vector<std::string> selectedFiles() const;
  void dropOnTimeLine(int index);

  MainForm* form_ = nullptr;
  TFolderTree* tree_ = nullptr;
  std::unique_ptr<TThreadPreview> preview_;
  QImage badge_;
};

}  // namespace zt::app
