#pragma once
// Where things live on disk: the XDG base folders, the program folder and the
// system's temporary folder. Every function reads the environment when it is
// called (nothing is cached), so tests can point them elsewhere.
// Paths are native ("/" separators) and carry no final separator.

#include <string>

namespace zt::platform {

// $HOME, or the password database's home folder when HOME is unset.
std::string homeFolder();

// $XDG_CONFIG_HOME, else ~/.config
std::string configHome();

// $XDG_DATA_HOME, else ~/.local/share
std::string dataHome();

// $XDG_RUNTIME_DIR, else the temporary folder
std::string runtimeFolder();

// $TMPDIR when it names an existing folder, else /tmp
std::string tempFolder();

// $ZENTAVO_HOME when set and not empty, else the folder of the running
// executable (/proc/self/exe).
std::string programFolder();

// The running executable (/proc/self/exe); empty when it cannot be read.
std::string executablePath();

}  // namespace zt::platform
