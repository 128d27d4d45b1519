#pragma once
// The user's own folders for videos, documents, pictures and music, as the
// desktop names them in $XDG_CONFIG_HOME/user-dirs.dirs:
//
//   XDG_VIDEOS_DIR="$HOME/Видео"
//   XDG_MUSIC_DIR="/srv/music"
//
// A value is "$HOME" followed by "/..." or nothing, or an absolute path; it
// is normally in double quotes, inside which a backslash makes the next
// character literal. Values of any other form, comment lines ("#") and other
// names are skipped; a later line wins over an earlier one. A folder the
// file does not name (or a missing file) is empty. Paths are native and carry
// no final "/".

#include <string>
#include <string_view>

namespace zt::platform {

struct UserDirs {
  std::string videos;
  std::string documents;
  std::string pictures;
  std::string music;
};

// Reads the file of the current user now (nothing is cached).
UserDirs readUserDirs();

// The folders named by the text of a user-dirs.dirs file; "$HOME" stands for
// homeFolder.
UserDirs parseUserDirs(std::string_view text, const std::string& homeFolder);

}  // namespace zt::platform
