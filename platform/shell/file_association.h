#pragma once
// A document type of the program for the current user, in place of the
// registry's per-user file classes: a shared-mime-info package (the type, its
// glob and comment) in $XDG_DATA_HOME/mime/packages/<name>.xml, and a desktop
// entry that opens such files with the program in
// $XDG_DATA_HOME/applications/<name>.desktop.
//
// Each file is written (atomically) only when its content differs from what
// is there, and only then is its database refreshed: update-mime-database
// for the mime folder, update-desktop-database for the applications folder,
// each when it is installed, started with an argument vector and reaped,
// never waited for. When the user has no default application for the type
// in $XDG_CONFIG_HOME/mimeapps.list, the program's entry becomes it; a
// default the user chose is never replaced.

#include <string>

#include "platform/shell/status.h"

namespace zt::platform {

struct FileTypeRegistration {
  std::string name;             // base name of both files ("zentavo")
  std::string mimeType;         // "application/x-zentavo-project"
  std::string glob;             // "*.zent"
  std::string comment;          // "Zentavo Project"
  std::string applicationName;  // "Zentavo"
  std::string executable;       // absolute path of the program
  std::string icon;             // absolute path of its picture
};

// The texts of the two files.
std::string mimePackageText(const FileTypeRegistration& registration);
std::string desktopEntryText(const FileTypeRegistration& registration);

// One argument of a desktop entry's Exec key as the file holds it: quoted
// when it holds a reserved character, "%" doubled, and the key's string
// escapes applied.
std::string desktopExecArgument(const std::string& argument);

// Writes what differs (see above). A failure says which file could not be
// written; the programs that refresh the databases are not waited for, and
// their failure to start is no failure of the registration.
Status registerFileType(const FileTypeRegistration& registration);

}  // namespace zt::platform
