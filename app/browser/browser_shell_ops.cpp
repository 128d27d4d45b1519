// The photo browser's operations on the pressed item through the desktop:
// open and edit (xdg-open), the properties window, the trash and rotation.

#include <QApplication>

#include <filesystem>

#include "app/browser/actions_browser.h"
#include "app/browser/form_file_properties.h"
#include "app/browser/thread_preview.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "foundation/message_box.h"
#include "foundation/picture_utils.h"
#include "platform/shell/trash.h"

namespace zt::app {

namespace {

namespace fs = std::filesystem;

// Trailing slashes go first, so "/home/a/" gives "a" and not an empty name. A path without a slash
// comes back whole.
std::string displayName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

std::string TActionsBrowser::trashQuestion(const std::string& name, bool folder) {
  return folder ? "Переместить папку «" + name + "» со всем содержимым в корзину?"
                : "Переместить «" + name + "» в корзину?";
}

std::string TActionsBrowser::trashFailure(const std::string& name, const std::string& reason) {
  return "Не удалось переместить «" + name + "» в корзину.\n" + reason;
}

std::string TActionsBrowser::pressedTarget() const {
  const TThumbnailListView& view = *form().BrowserImages;
  if (LastSelectIndex < 0 || LastSelectIndex >= view.count()) return {};
  const int tag = view.item(LastSelectIndex).tag;
  if (tag == kTagFile) return GetItemFileName(LastSelectIndex);
  if (tag == kTagFolder || tag == kTagFolderWithPreview) {
    // The same shift as in ImageBrowserDblClick: a parent entry at 0 moves each sub-folder one
    // place down, so item 1 is list entry 0.
    const int sub = LastSelectIndex - (view.item(0).tag == kTagParent ? 1 : 0);
    if (sub >= 0 && sub < int(CurrentFolderList.size())) return CurrentFolderList[std::size_t(sub)];
  }
  return {};
}

void TActionsBrowser::OpenSelectImage() {
  called("OpenSelectImage");
  const std::string target = pressedTarget();
  // launchProgram is an optional hook; when it is not set the command does nothing. An empty
  // target, as for the parent entry, is left out too.
  if (!target.empty() && context_.launchProgram) context_.launchProgram("xdg-open", {target}, CurrentFolder);
}

void TActionsBrowser::EditSelectImage() {
  called("EditSelectImage");
  // The desktop has no separate editing verb: the file opens in its program.
  const std::string target = pressedTarget();
  if (!target.empty() && context_.launchProgram) context_.launchProgram("xdg-open", {target}, CurrentFolder);
}

void TActionsBrowser::PropertiesSelectImage() {
  called("PropertiesSelectImage");
  // An index of -1 passes this check on purpose of the fallback below: with nothing pressed, or
  // the parent entry pressed, the properties are those of CurrentFolder.
  if (form_ == nullptr || LastSelectIndex >= form().BrowserImages->count()) return;
  const std::string target = pressedTarget();
  ShowFileProperties(target.empty() ? CurrentFolder : target);
  UpdateButtons();
}

void TActionsBrowser::ShowFileProperties(const std::string& Path) {
  if (Path.empty()) return;
  TFormFileProperties dialog(Path, &form());
  // exec blocks until the window is closed, so the caller's UpdateButtons runs after that.
  dialog.exec();
}

void TActionsBrowser::DeleteSelectImage() {
  called("DeleteSelectImage");
  if (form_ == nullptr) return;
  // Nothing pressed, or the parent entry: nothing is deleted (the folder
  // shown is never trashed from here).
  const std::string target = pressedTarget();
  if (target.empty()) return;
  std::error_code error;
  // Asked before the move, because afterwards the path no longer exists and could not tell a
  // folder from a file.
  const bool folder = fs::is_directory(target, error);
  const std::string name = displayName(target);
  if (context_.showMessageBox(trashQuestion(name, folder), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The list changes only if the move succeeded and the path is really gone. symlink_status looks
  // at the link itself, so a link whose target is missing still counts as present.
  const platform::Status status = platform::moveToTrash(target);
  if (!status.ok()) {
    context_.showMessageBox(trashFailure(name, status.message), MB_OK | MB_ICONWARNING);
  } else if (!fs::exists(fs::symlink_status(target, error))) {
    const TThumbnailListView& view = *form().BrowserImages;
    const int sub = LastSelectIndex - (view.item(0).tag == kTagParent ? 1 : 0);
    // CurrentFolderList has to shrink together with the view. If the first of three folders went
    // from the view alone, the second would take its place and still resolve to the deleted path.
    if (folder && sub >= 0 && sub < int(CurrentFolderList.size()))
      CurrentFolderList.erase(CurrentFolderList.begin() + sub);
    preview_->removeItem(LastSelectIndex);
    // The old index now belongs to the following item or to none, so it is cleared to keep a
    // repeated Delete from hitting the neighbour. removeItem needs it and therefore comes first.
    LastSelectIndex = -1;
    form().BrowserImagesImageSelect(form().BrowserImages);
  }
  UpdateButtons();
}

void TActionsBrowser::RotateSelectImage(bool Clockwise) {
  called("RotateSelectImage", Clockwise ? 1 : 0);
  if (form_ == nullptr || LastSelectIndex < 0) return;
  const std::string file = GetItemFileName(LastSelectIndex);
  std::error_code error;
  // Folders and the parent entry give an empty name, and a file that has vanished since the
  // listing is ignored as well.
  if (file.empty() || !fs::is_regular_file(file, error)) return;
  std::string failure;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The inner block ends the hourglass before a failure message appears, also when the rotation
    // throws.
    struct Restore {
      ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // An empty string means success; otherwise the text is shown to the user as it is.
    failure = RotateImageFile(file, Clockwise ? kRotateClockwise : kRotateCounterClockwise);
  }
  if (!failure.empty()) {
    context_.showMessageBox(failure, MB_OK | MB_ICONWARNING);
    return;
  }
  // The file changed under the same name, so its thumbnail is reloaded explicitly, and then the
  // large preview is made again through the selection handler.
  preview_->reloadItem(LastSelectIndex);
  form().BrowserImagesImageSelect(form().BrowserImages);
}

}  // namespace zt::app
