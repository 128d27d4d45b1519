#pragma once
// The photo browser controller of the main window; its own work is still to
// come. Its operations are the ones the window's buttons, menus and
// thumbnail views call; each tells the context's call hook that it ran.

#include "app/main/controller.h"

namespace zt::app {

class TActionsBrowser : public TController {
 public:
  explicit TActionsBrowser(AppContext& context) : TController(context, "ActionsBrowser") {}
  void ClearImagePreview() { called("ClearImagePreview"); }
  void HideImagePreview() { called("HideImagePreview"); }
  void UpdateButtons() { called("UpdateButtons"); }
  void UpdateBrowserAddedImage() { called("UpdateBrowserAddedImage"); }
  // The large preview of the photo chosen in the browser (or the tree).
  void OnSelectImage() { called("OnSelectImage"); }
  // Favourite folders.
  void ShowFavorites() { called("ShowFavorites"); }
  void AddCurrentFolderToFavorites() { called("AddCurrentFolderToFavorites"); }
  void ShowFavoritesEditor() { called("ShowFavoritesEditor"); }
  // The history of visited folders.
  void Back() { called("Back"); }
  void Next() { called("Next"); }
  // Photos to slides.
  void AddSelected() { called("AddSelected"); }
  void AddAll() { called("AddAll"); }
  // The selected files through the desktop.
  void OpenSelectImage() { called("OpenSelectImage"); }
  void EditSelectImage() { called("EditSelectImage"); }
  void RotateSelectImage(bool Clockwise) { called("RotateSelectImage", Clockwise ? 1 : 0); }
  void SelectAll() { called("SelectAll"); }
  void DeleteSelectImage() { called("DeleteSelectImage"); }
  void PropertiesSelectImage() { called("PropertiesSelectImage"); }
};

}  // namespace zt::app
