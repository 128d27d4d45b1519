#pragma once
// What the photo browser lists: the parent of a folder, which files are
// pictures, the pictures and the sub-folders of a folder (sorted by name,
// letter case ignored), and the library folders of the folder tree.
// Folder paths end with "/"; "/" itself is the root, which has no parent
// entry. No state; any thread.

#include <string>
#include <vector>

namespace zt::app {

// The library entries of the folder tree, in order ("Видео", "Документы",
// "Изображения", "Музыка").
extern const char* const kLibraryFolderNames[4];

// Drops one trailing "/", then keeps everything up to and including the last
// "/"; empty when there is none.
std::string ParentFolderPath(const std::string& Path);

// The extension, in lower case, is one of the browser's 23 picture types.
bool IsBrowserImageFile(const std::string& FileName);

// The picture file names (no folder part) of Folder, sorted by name with
// letter case ignored; with MaxCount >= 0 at most that many, the first the
// listing yields. Folders is cleared and left empty. False when Folder is no
// folder.
bool ListFolderImages(const std::string& Folder, std::vector<std::string>& Folders,
                      std::vector<std::string>& Files, int MaxCount);

// The sub-folders of Folder (hidden ones, whose names begin with ".", left
// out), sorted the same way: their names, and their full paths without a
// final "/".
void ListSubFolders(const std::string& Folder, std::vector<std::string>& Names, std::vector<std::string>& Paths);

// 1..4 for a library name, -1 otherwise.
int LibraryFolderIndex(const std::string& Name);

// The folder with exactly one final "/".
std::string withFinalSlash(const std::string& folder);

}  // namespace zt::app
