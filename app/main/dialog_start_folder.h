#pragma once
// The folder a file dialog opens in: the folder its caller names; else the
// folder the user last took files of the same kind from; else the user's
// own folder for that kind (the desktop's pictures folder for pictures, its
// music folder for sounds, its documents folder for projects), as the photo
// page's folder tree names them; else the home folder. A folder that no
// longer exists is passed over. So a dialog never opens in the folder the
// program happened to be started from.

#include <functional>
#include <string>

#include "app/main/file_dialogs.h"

namespace zt::app {

struct DialogFolders {
  std::string last;        // where files of the kind were last taken from
  std::string userFolder;  // the user's own folder for the kind ("" when none)
  std::string home;
};

std::string DialogStartFolder(const std::string& requested, const DialogFolders& folders,
                              const std::function<bool(const std::string&)>& isFolder);

}  // namespace zt::app
