#include "foundation/app_data_manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "foundation/case_fold.h"
#include "foundation/folder_helpers.h"
#include "foundation/identity.h"
#include "foundation/path_forms.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/file_replacement.h"

namespace zt {
namespace {

// A list file larger than this is not ours and is not read.
constexpr std::uint64_t kMaxListBytes = 16 * 1024 * 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// "\" becomes "/" and runs of "/" become one.
std::string managerPath(std::string_view path) {
  const std::string native = toNativePath(path);
  std::string out;
  out.reserve(native.size());
  for (char c : native) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

bool isBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

bool isFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies a file to a destination that must not exist yet: the destination
// is made with O_EXCL, so an existing file (or link) there is never replaced,
// whatever happens between a check and the copy. A partial copy is removed.
bool copyWithoutOverwriting(const std::string& source, const std::string& destination) {
  platform::FileDescriptor in;
  struct stat st{};
  if (!platform::openRegularFile(source, O_RDONLY, in, &st).ok()) return false;
  // The user owns the copy and may change it, even when the original is
  // read-only.
  const mode_t mode = (st.st_mode & 0777) | S_IRUSR | S_IWUSR;
  platform::FileDescriptor out;
  if (!platform::openRegularFile(destination, O_WRONLY | O_CREAT | O_EXCL, out, nullptr, mode).ok()) return false;
  bool ok = true;
  char buffer[65536];
  for (;;) {
    std::size_t n = 0;
    ok = platform::readUpTo(in.get(), buffer, sizeof buffer, n).ok() &&
         platform::writeAll(out.get(), buffer, n).ok();
    if (!ok || n < sizeof buffer) break;
  }
  if (ok) {
    // Keep the original's modification time, as a file copy does.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
  }
  ok = out.close().ok() && ok;
  if (!ok) ::unlink(destination.c_str());
  return ok;
}

std::vector<std::string> entryNames(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
  return names;
}

}  // namespace

TAppDataManager::TAppDataManager(const std::string& ProductName)
    : appName_(isBlank(ProductName) ? "Unkown" : ProductName) {
  UpdateAppDirectory();
}

TAppDataManager::~TAppDataManager() {
  if (isFolder(appDirectory_)) saveList(appDirectory_ + kDeletedListName);
}

void TAppDataManager::UpdateAppDirectory() {
  appDirectory_ = managerPath(GetAppDataFolder() + std::string(kCompanyName) + "/" + appName_ + "/");
  deletingFiles_.clear();
  deletedKeys_.clear();
  if (!ForceFolders(appDirectory_)) return;
  const std::string list = appDirectory_ + kDeletedListName;
  struct stat st{};
  if (::stat(list.c_str(), &st) == 0 && S_ISREG(st.st_mode)) loadList(list);
}

std::string TAppDataManager::AddPath(const std::string& AppPathName) {
  const std::string path = managerPath(appDirectory_ + managerPath(AppPathName));
  return ForceFolders(path) ? path : appDirectory_;
}

void TAppDataManager::AddPath(const std::string& AppPath, const std::string& Path, bool CheckInDeletingFiles,
                              const StepCallback& onStep) {
  std::vector<FolderId> chain;
  addTree(withFinalSlash(managerPath(AppPath)), withFinalSlash(managerPath(Path)), CheckInDeletingFiles, onStep,
          chain);
}

std::string TAppDataManager::AddFile(const std::string& Path, const std::string& Name, bool CheckInDeletingFiles) {
  return addFileNative(managerPath(Path), Name, CheckInDeletingFiles);
}

int TAppDataManager::GetCountElements(const std::string& AppPath, const std::string& Path,
                                      bool CheckInDeletingFiles) {
  std::vector<FolderId> chain;
  return countTree(withFinalSlash(managerPath(AppPath)), withFinalSlash(managerPath(Path)), CheckInDeletingFiles,
                   chain);
}

std::string TAppDataManager::addFileNative(const std::string& appPath, const std::string& name, bool check) {
  const std::string folder = appDirectory_ + appPath;
  if (!ForceFolders(folder)) return {};
  std::string destination = withFinalSlash(folder) + name;
  if (check && isDeleted(destination)) return {};
  return destination;
}

void TAppDataManager::addTree(const std::string& appPath, const std::string& source, bool check,
                              const StepCallback& onStep, std::vector<FolderId>& chain) {
  const auto step = [&] {
    if (onStep) onStep();
  };
  step();  // the folder itself
  if (!ForceFolders(appDirectory_ + appPath)) return;
  struct stat st{};
  if (::stat(source.c_str(), &st) != 0) return;
  const FolderId id{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  if (std::find(chain.begin(), chain.end(), id) != chain.end()) return;  // a link back up the tree
  chain.push_back(id);

  std::vector<std::string> folders, files;
  ListFolder(source, &folders, &files, false);
  for (const std::string& name : files) {
    const std::string destination = addFileNative(appPath, name, check);
    if (destination.empty()) continue;
    step();
    copyWithoutOverwriting(source + name, destination);
  }
  for (const std::string& name : folders) addTree(appPath + name + "/", source + name + "/", check, onStep, chain);
  chain.pop_back();
}

int TAppDataManager::countTree(const std::string& appPath, const std::string& source, bool check,
                               std::vector<FolderId>& chain) {
  if (!ForceFolders(appDirectory_ + appPath)) return 1;
  struct stat st{};
  if (::stat(source.c_str(), &st) != 0) return 1;
  const FolderId id{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  if (std::find(chain.begin(), chain.end(), id) != chain.end()) return 1;
  chain.push_back(id);

  int count = 1;
  std::vector<std::string> folders, files;
  ListFolder(source, &folders, &files, false);
  for (const std::string& name : files) {
    if (!addFileNative(appPath, name, check).empty()) ++count;
  }
  for (const std::string& name : folders) count += countTree(appPath + name + "/", source + name + "/", check, chain);
  chain.pop_back();
  return count;
}

bool TAppDataManager::DeleteAppFile(const std::string& FileName) {
  const std::string path = managerPath(FileName);
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  const bool ok = ::unlink(path.c_str()) == 0;
  rememberDeleted(path);
  return ok;
}

bool TAppDataManager::DeleteAppPath(const std::string& Path, bool DeleteAll, bool DeleteRoot, bool StopIsFailed) {
  std::string root = managerPath(Path);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty()) return true;
  struct stat st{};
  if (::lstat(root.c_str(), &st) != 0) return true;
  if (S_ISLNK(st.st_mode)) return DeleteRoot ? ::unlink(root.c_str()) == 0 : true;
  if (!S_ISDIR(st.st_mode)) return true;
  return deleteFolder(AT_FDCWD, root, withFinalSlash(root), DeleteAll, DeleteRoot, StopIsFailed, false);
}

// Works through one folder by descriptor, so that no link met on the way is
// ever followed, even when the tree changes meanwhile.
bool TAppDataManager::deleteFolder(int parentFd, const std::string& name, const std::string& path, bool deleteAll,
                                   bool deleteRoot, bool stopIsFailed, bool makeWritable) {
  if (makeWritable) {
    // What clearing a folder's read-only attribute means here: the owner may
    // list and change it. Never applied through a link.
    struct stat st{};
    if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
      ::fchmodat(parentFd, name.c_str(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
    }
  }
  const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  const int dirFd = ::dirfd(dir);
  bool result = true;
  for (const std::string& entry : entryNames(dir)) {
    struct stat st{};
    bool step;
    if (::fstatat(dirFd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      step = false;
    } else if (S_ISDIR(st.st_mode)) {
      step = deleteFolder(dirFd, entry, path + entry + "/", deleteAll, true, stopIsFailed, deleteAll);
    } else if (deleteAll) {
      // Files and links alike: the entry itself goes, never what a link names.
      step = ::unlinkat(dirFd, entry.c_str(), 0) == 0;
      rememberDeleted(path + entry);
    } else {
      continue;  // files are left alone without DeleteAll
    }
    result = step;
    if (!step && stopIsFailed) {
      ::closedir(dir);
      return false;
    }
  }
  ::closedir(dir);
  if (result && deleteRoot) result = ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
  return result;
}

void TAppDataManager::rememberDeleted(const std::string& path) {
  if (deletedKeys_.insert(FoldCase(path)).second) deletingFiles_.push_back(path);
}

bool TAppDataManager::isDeleted(const std::string& path) const { return deletedKeys_.count(FoldCase(path)) != 0; }

void TAppDataManager::loadList(const std::string& file) {
  std::string text;
  if (!platform::readWholeFile(file, text, kMaxListBytes).ok()) return;
  std::string_view rest(text);
  if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) rest.remove_prefix(kUtf8Bom.size());
  while (!rest.empty()) {
    std::size_t eol = rest.find('\n');
    if (eol == std::string_view::npos) eol = rest.size();
    std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(std::min(rest.size(), eol + 1));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) rememberDeleted(std::string(line));
  }
}

bool TAppDataManager::saveList(const std::string& file) const {
  std::string text(kUtf8Bom);
  for (const std::string& path : deletingFiles_) {
    if (path.find_first_of("\r\n") != std::string::npos) continue;
    text += path;
    text += "\r\n";
  }
  return platform::replaceFileContents(file, text).ok();
}

}  // namespace zt
