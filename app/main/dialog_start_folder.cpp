/*
 * Picks the first candidate that is not empty and passes isFolder; when none does, home is
 * returned unchecked and may itself be empty.
 */
#include "app/main/dialog_start_folder.h"

namespace zt::app {

std::string DialogStartFolder(const std::string& requested, const DialogFolders& folders,
                              const std::function<bool(const std::string&)>& isFolder) {
  for (const std::string* folder : {&requested, &folders.last, &folders.userFolder, &folders.home}) {
    if (!folder->empty() && isFolder(*folder)) return *folder;
  }
  return folders.home;
}

}  // namespace zt::app
