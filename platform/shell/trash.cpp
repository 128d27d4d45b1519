#include "platform/shell/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/shell/places.h"

namespace zt::platform {

namespace {

namespace fs = std::filesystem;

bool makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st {};
  return errno == EEXIST && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolders(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A trash folder with its two sub-folders, on device dev.
bool trashAt(const std::string& folder, dev_t dev, TrashPlace& place) {
  if (!makeFolder(folder) || !makeFolder(folder + "/files") || !makeFolder(folder + "/info")) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || st.st_dev != dev)
    return false;
  place = {folder + "/files", folder + "/info"};
  return true;
}

// The top folder of the mount that holds folder (which exists).
std::string mountTop(const std::string& folder, dev_t dev) {
  fs::path current(folder);
  while (current.has_relative_path()) {
    const fs::path parent = current.parent_path();
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0 || st.st_dev != dev) break;
    current = parent;
  }
  return current.string();
}

// The absolute path with its folder part resolved and its last name kept (a
// link is trashed itself, not what it points to).
std::string absolutePath(const std::string& path) {
  std::error_code error;
  fs::path p = fs::absolute(path, error).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  const fs::path folder = fs::canonical(p.parent_path(), error);
  if (error) return p.string();
  return (folder / p.filename()).string();
}

std::string candidateName(const std::string& name, int n) {
  if (n == 1) return name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "." + std::to_string(n);
  return name.substr(0, dot) + "." + std::to_string(n) + name.substr(dot);
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string trashDate(long long secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local {};
  ::localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string trashPathText(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

Status trashFor(const std::string& path, TrashPlace& place) {
  struct stat item {};
  if (::lstat(path.c_str(), &item) != 0) return Status::fromErrno(ErrorKind::FileNotFound, path, errno);
  const std::string home = dataHome();
  struct stat homeStat {};
  if (makeFolders(home) && ::stat(home.c_str(), &homeStat) == 0 && homeStat.st_dev == item.st_dev) {
    if (trashAt(home + "/Trash", item.st_dev, place)) return Status::success();
    return Status::failure(ErrorKind::Failed, "the trash folder " + home + "/Trash cannot be used");
  }
  const std::string uid = std::to_string(::getuid());
  const std::string top = mountTop(fs::path(absolutePath(path)).parent_path().string(), item.st_dev);
  const std::string shared = (top == "/" ? std::string() : top) + "/.Trash";
  struct stat sharedStat {};
  if (::lstat(shared.c_str(), &sharedStat) == 0 && S_ISDIR(sharedStat.st_mode) && (sharedStat.st_mode & S_ISVTX) &&
      trashAt(shared + "/" + uid, item.st_dev, place))
    return Status::success();
  if (trashAt((top == "/" ? std::string() : top) + "/.Trash-" + uid, item.st_dev, place)) return Status::success();
  return Status::failure(ErrorKind::Failed, "no trash on the disk of " + top + " can take it");
}

Status moveToTrash(const std::string& path) {
  const std::string absolute = absolutePath(path);
  TrashPlace place;
  if (Status status = trashFor(absolute, place); !status.ok()) return status;
  const std::string name = fs::path(absolute).filename().string();
  const std::string record = "[Trash Info]\nPath=" + trashPathText(absolute) +
                             "\nDeletionDate=" + trashDate(static_cast<long long>(std::time(nullptr))) + "\n";
  for (int n = 1; n < 100000; ++n) {
    const std::string candidate = candidateName(name, n);
    const std::string info = place.info + "/" + candidate + ".trashinfo";
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Status::fromErrno(ErrorKind::WriteFailed, info, errno);
    }
    const bool written = writeAll(fd, record);
    const bool closed = ::close(fd) == 0;
    const std::string target = place.files + "/" + candidate;
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) {
      // Taken in "files" without its info file: a name further on.
      ::unlink(info.c_str());
      continue;
    }
    if (!written || !closed) {
      ::unlink(info.c_str());
      return Status::failure(ErrorKind::WriteFailed, "the trash's info file " + info + " cannot be written");
    }
    if (::rename(absolute.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::unlink(info.c_str());
      return Status::fromErrno(ErrorKind::Failed, absolute, error);
    }
    return Status::success();
  }
  return Status::failure(ErrorKind::Failed, "no free name in the trash for " + name);
}

}  // namespace zt::platform
