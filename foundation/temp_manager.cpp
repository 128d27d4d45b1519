#include "foundation/temp_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/shell/places.h"

namespace zt {
namespace {

bool isFolder(const std::string& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TTempManager::TTempManager() = default;

TTempManager::~TTempManager() { RemoveAll(); }

void TTempManager::RemoveAll() {
  ClearFiles();
  std::lock_guard<std::mutex> guard(lock_);
  if (!folder_.empty()) {
    std::error_code ec;
    // remove_all removes symbolic links themselves and never follows them.
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }
}

std::string TTempManager::ensureFolderLocked() {
  if (!folder_.empty() && isFolder(folder_)) return folder_;
  std::string pattern = platform::tempFolder() + "/zentavo-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    folder_.clear();
    return folder_;
  }
  folder_ = pattern + "/";
  return folder_;
}

std::string TTempManager::TempPath() {
  std::lock_guard<std::mutex> guard(lock_);
  return ensureFolderLocked();
}

std::string TTempManager::AddFile(const std::string& Ext) {
  std::lock_guard<std::mutex> guard(lock_);
  const std::string folder = ensureFolderLocked();
  if (folder.empty()) return {};
  ++counter_;
  std::string path = folder + std::to_string(counter_) + Ext;
  files_.push_back(path);
  return path;
}

void TTempManager::ClearFiles() {
  std::lock_guard<std::mutex> guard(lock_);
  for (const std::string& f : files_) {
    struct stat st{};
    if (::lstat(f.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(f.c_str());
  }
  files_.clear();
  counter_ = 0;
}

std::vector<std::string> TTempManager::FilesList() const {
  std::lock_guard<std::mutex> guard(lock_);
  return files_;
}

int TTempManager::Counter() const {
  std::lock_guard<std::mutex> guard(lock_);
  return counter_;
}

TTempManager& TempManager() {
  static TTempManager manager;
  return manager;
}

}  // namespace zt
