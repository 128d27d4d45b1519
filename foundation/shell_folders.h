#pragma once
// The table of the machine's shell folders: eight paths, empty until read
// at start-up. The four "common" entries take the same folders as the
// user's own, since the desktop names one set of them per user.
// The folder browser maps its captions 1 to 4 onto entries 0 to 3 here.

#include <array>
#include <cstddef>
#include <string>

#include "platform/shell/user_dirs.h"

namespace zt {

enum ShellFolder : std::size_t {
  kCommonVideo,
  kCommonDocuments,
  kCommonPictures,
  kCommonMusic,
  kMyVideo,
  kPersonal,  // the user's documents
  kMyPictures,
  kMyMusic,
  kShellFolderCount
};

using ShellFolderTable = std::array<std::string, kShellFolderCount>;

// Copies each folder the desktop names into its two entries; an entry whose
// folder is not named keeps its value.
void FillShellFolders(ShellFolderTable& table, const platform::UserDirs& dirs);

// Fills the process-wide table from the user's folders (FillShellFolders on
// what platform::readUserDirs() gives). Called once at start-up.
void ReadShellFolders();

// A copy of the process-wide table.
ShellFolderTable ShellFolders();

}  // namespace zt
