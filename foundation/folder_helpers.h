#pragma once
// Folder helpers: the user's data folder, making folder chains, picture
// extensions and listing a folder. Paths are native ("/" separators). The
// helpers return Booleans and swallow the errors beneath them.

#include <string>
#include <string_view>
#include <vector>

namespace zt {

// The user's application-data folder ($XDG_DATA_HOME, else
// ~/.local/share) with a final "/", made when missing. When it cannot be
// made the path is still given; later file operations in it then fail.
std::string GetAppDataFolder();

// Makes every missing folder of the path, part by part from the first (or
// from "/"). True when no creation failed; false for an empty path, at the
// first part that could not be made, or where a part is not a folder.
bool ForceFolders(const std::string& path);

// Whether the file name's extension (after the last "." of its last part,
// any letter case) is one of the picture extensions the program knows.
bool IsImageFileExt(std::string_view fileName);

// Empties the lists given (either may be null); false when the folder does
// not exist. Else fills them with the names (not paths) of the folder's
// entries but "." and "..", each list sorted ignoring letter case: a folder
// (or a link to one) goes to the folder list when one is given; any other
// entry, and a folder when no folder list is given, goes to the file list
// when one is given and, with onlyImages, only when IsImageFileExt accepts
// it. True.
bool ListFolder(const std::string& path, std::vector<std::string>* folders, std::vector<std::string>* files,
                bool onlyImages);

}  // namespace zt
