#include "foundation/shell_folders.h"

#include <mutex>

namespace zt {
namespace {

std::mutex& tableLock() {
  static std::mutex lock;
  return lock;
}

ShellFolderTable& table() {
  static ShellFolderTable folders;
  return folders;
}

void put(ShellFolderTable& t, ShellFolder common, ShellFolder own, const std::string& path) {
  if (path.empty()) return;
  t[common] = path;
  t[own] = path;
}

}  // namespace

void FillShellFolders(ShellFolderTable& t, const platform::UserDirs& dirs) {
  put(t, kCommonVideo, kMyVideo, dirs.videos);
  put(t, kCommonDocuments, kPersonal, dirs.documents);
  put(t, kCommonPictures, kMyPictures, dirs.pictures);
  put(t, kCommonMusic, kMyMusic, dirs.music);
}

void ReadShellFolders() {
  const platform::UserDirs dirs = platform::readUserDirs();
  std::lock_guard<std::mutex> guard(tableLock());
  FillShellFolders(table(), dirs);
}

ShellFolderTable ShellFolders() {
  std::lock_guard<std::mutex> guard(tableLock());
  return table();
}

}  // namespace zt
