/*
 * Reads a folder's photos and sub-folders from disk and does the small path work the browser
 * needs. Both listings collect names, sort them ignoring case and report file system trouble
 * through error codes, ending early with what they have when reading the folder fails. Paths are
 * split at '/', and withFinalSlash supplies the ending that lets a name be appended directly.
 */
#include "app/browser/core/browser_folders.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "foundation/case_fold.h"

namespace zt::app {

namespace {

namespace fs = std::filesystem;

// Entries need the dot and lower case, because IsBrowserImageFile lowers the extension before
// searching. The size is part of the type and has to grow with the list.
constexpr std::array<std::string_view, 23> kImageExtensions = {
    ".jpg", ".jpeg", ".tif", ".gif", ".pcx", ".bmp", ".ico", ".cur", ".png", ".dcm", ".wmf", ".emf",
    ".tga", ".pxm", ".wbmp", ".jp2", ".j2k", ".dcx", ".crw", ".psd", ".iev", ".lyr", ".all"};

void sortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
}

}  // namespace

const char* const kLibraryFolderNames[4] = {"Видео", "Документы", "Изображения", "Музыка"};

// "/home/a/" and "/home/a" both give "/home/". The root gives an empty string, which callers read
// as having no parent.
std::string ParentFolderPath(const std::string& Path) {
  std::string path = Path;
  if (!path.empty() && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

bool IsBrowserImageFile(const std::string& FileName) {
  const std::size_t dot = FileName.rfind('.');
  const std::size_t slash = FileName.rfind('/');
  // A dot before the last slash belongs to a folder name: "/a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string extension = FileName.substr(dot);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

// On false both lists keep their old contents. On true Folders is empty, since only files are
// collected here; ListSubFolders supplies the folders.
bool ListFolderImages(const std::string& Folder, std::vector<std::string>& Folders, std::vector<std::string>& Files,
                      int MaxCount) {
  std::error_code error;
  if (!fs::is_directory(Folder, error)) return false;
  Folders.clear();
  Files.clear();
  for (fs::directory_iterator it(Folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    // A negative MaxCount means no limit and 0 gives no files. The limit applies before sorting,
    // so the files kept are the first ones the directory yields, not the first by name.
    if (MaxCount >= 0 && int(Files.size()) >= MaxCount) break;
    std::string name = it->path().filename().string();
    if (name == "." || name == ".." || !IsBrowserImageFile(name)) continue;
    // Kept apart from error, which controls the loop: a single entry that cannot be examined must
    // not end the listing.
    std::error_code kindError;
    if (it->is_directory(kindError)) continue;
    Files.push_back(std::move(name));
  }
  sortNames(Files);
  return true;
}

void ListSubFolders(const std::string& Folder, std::vector<std::string>& Names, std::vector<std::string>& Paths) {
  Names.clear();
  Paths.clear();
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(Folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kindError;
    if (it->is_directory(kindError)) names.push_back(std::move(name));
  }
  // Sorting precedes the building of paths, so Names[i] and Paths[i] describe the same folder.
  sortNames(names);
  const std::string folder = withFinalSlash(Folder);
  for (std::string& name : names) {
    // The path is built first because the move below empties name.
    Paths.push_back(folder + name);
    Names.push_back(std::move(name));
  }
}

// Counts from 1 in the order of kLibraryFolderNames, so "Документы" gives 2; reordering that array
// changes the results. The comparison is exact, including case.
int LibraryFolderIndex(const std::string& Name) {
  for (int i = 0; i < 4; ++i)
    if (Name == kLibraryFolderNames[i]) return i + 1;
  return -1;
}

// Repeated slashes at the end collapse to one: "/a//" and "/a" both give "/a/". An empty string
// becomes "/".
std::string withFinalSlash(const std::string& folder) {
  std::string out = folder;
  while (out.size() > 1 && out.back() == '/' && out[out.size() - 2] == '/') out.pop_back();
  if (out.empty() || out.back() != '/') out.push_back('/');
  return out;
}

}  // namespace zt::app
