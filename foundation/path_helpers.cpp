#include "foundation/path_helpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "foundation/path_forms.h"

namespace zt {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isDrivePart(std::string_view part) {
  return part.size() == 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Deletes the entries of the open folder `dir` (closed here).
bool deleteEntries(int dir, bool clear, bool stop) {
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(listing)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());

  bool result = true;
  for (const std::string& name : names) {
    struct stat st {};
    bool ok = true;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = errno == ENOENT;  // gone already
    } else if (S_ISDIR(st.st_mode)) {
      if (clear) ::fchmodat(dir, name.c_str(), (st.st_mode & 07777) | S_IRWXU, 0);
      const int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      ok = sub >= 0 && deleteEntries(sub, clear, stop) && ::unlinkat(dir, name.c_str(), AT_REMOVEDIR) == 0;
    } else {
      // chmod would act on a link's target, so links are left as they are.
      if (clear && S_ISREG(st.st_mode)) ::fchmodat(dir, name.c_str(), (st.st_mode & 07777) | S_IWUSR, 0);
      ok = ::unlinkat(dir, name.c_str(), 0) == 0;
    }
    if (!ok) {
      result = false;
      if (stop) break;
    }
  }
  ::closedir(listing);
  return result;
}

}  // namespace

std::string ExtractFolderNoDrive(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  if (sep == std::string_view::npos) return {};
  std::string_view folder = path.substr(0, sep);
  if (folder.size() >= 2 && isDrivePart(folder.substr(0, 2))) {
    folder.remove_prefix(2);
    if (!folder.empty() && isSeparator(folder.front())) folder.remove_prefix(1);
  }
  return SlashesToBackslashes(folder);
}

std::string ExtractFileNameNoExt(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string SlashesToBackslashes(std::string_view path) { return toStoredPath(path); }

std::string NormalizeFolderPath(std::string_view path) {
  std::string p = SlashesToBackslashes(path);
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p;
}

bool CreateEmptyFile(std::string_view path) {
  const std::string native = toNativePath(path);
  if (native.empty()) return false;
  auto create = [&] {
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  };
  if (create()) return true;
  if (errno != ENOENT) return false;
  const std::size_t sep = native.find_last_of('/');
  if (sep == std::string::npos || sep == 0) return false;
  CreateFolderPath(native.substr(0, sep));
  return create();
}

bool CreateFolderPath(std::string_view path) {
  std::string native = toNativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty() || isDirectory(native)) return false;

  std::string prefix = native.front() == '/' ? "/" : "";
  bool first = true;
  std::size_t start = 0;
  while (start <= native.size()) {
    std::size_t end = native.find('/', start);
    if (end == std::string::npos) end = native.size();
    const std::string_view part = std::string_view(native).substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    prefix += part;
    const bool drive = first && prefix.size() == 2 && isDrivePart(part);
    first = false;
    if (!drive && !isDirectory(prefix)) {
      if (::mkdir(prefix.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(prefix))) return false;
    }
    prefix += '/';
  }
  return true;
}

bool DeleteFolderTree(std::string_view path, bool clearAttributes, bool stopOnFailure, bool deleteRoot) {
  std::string native = toNativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  struct stat st {};
  if (native.empty() || ::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
  const int dir = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  bool result = deleteEntries(dir, clearAttributes, stopOnFailure);
  if (result && deleteRoot) result = ::rmdir(native.c_str()) == 0;
  return result;
}

}  // namespace zt
