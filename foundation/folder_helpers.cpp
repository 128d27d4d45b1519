#include "foundation/folder_helpers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "foundation/case_fold.h"
#include "platform/shell/places.h"

namespace zt {
namespace {

constexpr std::array<std::string_view, 23> kImageExtensions = {
    ".jpg", ".jpeg", ".tif", ".gif", ".pcx", ".bmp", ".ico", ".cur", ".png", ".dcm", ".wmf", ".emf",
    ".tga", ".pxm", ".wbmp", ".jp2", ".j2k", ".dcx", ".crw", ".psd", ".iev", ".lyr", ".all"};

bool isFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void sortIgnoringCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
}

}  // namespace

std::string GetAppDataFolder() {
  const std::string folder = platform::dataHome();
  ForceFolders(folder);
  return folder == "/" ? folder : folder + "/";
}

bool ForceFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string current;
  std::size_t pos = 0;
  if (path[0] == '/') {
    current = "/";
    pos = 1;
  }
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    if (end > pos) {
      if (!current.empty() && current.back() != '/') current += '/';
      current.append(path, pos, end - pos);
      if (!isFolder(current)) {
        if (::mkdir(current.c_str(), 0777) != 0 && !(errno == EEXIST && isFolder(current))) return false;
      }
    }
    pos = end + 1;
  }
  return true;
}

bool IsImageFileExt(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(fileName.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return std::find(kImageExtensions.begin(), kImageExtensions.end(), ext) != kImageExtensions.end();
}

bool ListFolder(const std::string& path, std::vector<std::string>* folders, std::vector<std::string>* files,
                bool onlyImages) {
  if (folders) folders->clear();
  if (files) files->clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return false;
  const std::string base = (!path.empty() && path.back() == '/') ? path : path + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) folder = isFolder(base + name);
    if (folder && folders) {
      folders->push_back(name);
    } else if (files && (!onlyImages || IsImageFileExt(name))) {
      files->push_back(name);
    }
  }
  ::closedir(dir);
  if (folders) sortIgnoringCase(*folders);
  if (files) sortIgnoringCase(*files);
  return true;
}

}  // namespace zt
