#include "platform/shell/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace zt::platform {
namespace {

// More links than this in a row are taken as a loop, as the kernel does.
constexpr int kMaxLinkHops = 40;
// Names tried for a temporary file before giving up.
constexpr int kTemporaryNameTries = 64;
constexpr std::string_view kTemporaryPrefix = ".zt";
constexpr std::size_t kTemporaryRandomChars = 6;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the kernel's rule for links in shared folders lets us follow the
// link `link` (lstat facts) that lies in `folder`: in a sticky folder anyone
// may write to, only links of our own or of the folder's owner are followed.
Status mayFollow(const std::string& path, const struct stat& link) {
  struct stat folder{};
  if (::stat(folderOf(path).c_str(), &folder) != 0)
    return Status::fromErrno(ErrorKind::WriteFailed, "cannot look at the folder of " + path, errno);
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (!shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid) return Status::success();
  return Status::failure(ErrorKind::WriteFailed,
                         "cannot save " + path + ": it is another user's symbolic link in a shared folder");
}

// The file a save of `target` replaces: its links followed, as far as they
// may be, down to a file that is not a link or does not exist yet.
Status resolveLinks(const std::string& target, std::string& resolved) {
  std::string path = target;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return Status::fromErrno(ErrorKind::WriteFailed, "cannot save " + path, errno);
      resolved = path;  // a new file, or the file a dangling link names
      return Status::success();
    }
    if (!S_ISLNK(st.st_mode)) {
      if (!S_ISREG(st.st_mode)) return Status::failure(ErrorKind::NotAFile, path + " is not a regular file");
      resolved = path;
      return Status::success();
    }
    Status s = mayFollow(path, st);
    if (!s.ok()) return s;
    std::string next(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), next.data(), next.size());
    if (n < 0) return Status::fromErrno(ErrorKind::WriteFailed, "cannot read the link " + path, errno);
    // A link that changed between lstat and readlink is read on the next hop.
    if (static_cast<std::size_t>(n) >= next.size()) continue;
    next.resize(static_cast<std::size_t>(n));
    if (next.empty()) return Status::failure(ErrorKind::WriteFailed, "the link " + path + " is empty", ENOENT);
    path = next.front() == '/' ? next : folderOf(path) + "/" + next;
  }
  return Status::fromErrno(ErrorKind::WriteFailed, "cannot save " + target, ELOOP);
}

std::string randomName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kTemporaryRandomChars]{};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No random bytes: O_EXCL still keeps the name ours, only a clash is likelier.
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + counter++;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string name(kTemporaryPrefix);
  for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
  return name;
}

// A name randomName() gives.
bool isTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryRandomChars || !name.starts_with(kTemporaryPrefix))
    return false;
  for (const char c : name.substr(kTemporaryPrefix.size())) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return true;
}

// Removes the temporary files that saves into the folder left behind when
// they were killed. A save holds a lock on its temporary file from the moment
// the file has its name until it is renamed or removed, so a file of our
// names, of this user, that nobody holds locked belongs to no live save.
void removeAbandonedTemporaries(int folder) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;  // a folder we may not list keeps them
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir))
    if (isTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  for (const std::string& name : names) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileDescriptor file(::openat(folder, name.c_str(), O_RDONLY | flags));
    if (!file.valid()) file.reset(::openat(folder, name.c_str(), O_WRONLY | flags));
    struct stat st{};
    if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1)
      continue;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;  // a save is writing it
    // Only the file looked at, should the name have moved on meanwhile.
    struct stat named{};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino)
      ::unlinkat(folder, name.c_str(), 0);
  }
}

// Makes the temporary file `name` in the folder, new, locked before it has
// its name (so no other save's clean-up can take it for abandoned). -1 with
// errno set when it cannot be made (EEXIST when the name is taken).
int createLockedTemporary(int folder, const std::string& name) {
  // An unnamed file, locked, then linked in under the name.
  FileDescriptor unnamed(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (unnamed.valid()) {
    if (::flock(unnamed.get(), LOCK_EX) != 0) return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return unnamed.release();
    if (errno == EEXIST) return -1;
  }
  // A file system without unnamed files (or without /proc): made, then
  // locked at once.
  const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
    const int error = errno;
    ::unlinkat(folder, name.c_str(), 0);
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// A file may be replaced only when it may be written: this process has write
// permission for it (by its effective ids), and it has some write permission
// bit at all. A file without any is read-only for every user, root included,
// whom permission bits would not stop; replacing it by the rename would pass
// over that.
Status checkWritable(int folder, const std::string& name, const struct stat& st, const std::string& path) {
  int error = 0;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    error = EACCES;
  else if (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0)
    error = errno;
  if (error == 0) return Status::success();
  const bool readOnly = error == EACCES || error == EPERM || error == EROFS;
  return Status::failure(ErrorKind::WriteFailed,
                         "cannot save " + path + ": " + (readOnly ? std::string("the file is read-only") : std::strerror(error)),
                         error);
}

}  // namespace

unsigned currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  }
  return 022;
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

FileReplacement::~FileReplacement() { abandon(); }

Status FileReplacement::begin(const std::string& target, const std::string& temporaryName) {
  abandon();
  if (target.empty()) return Status::failure(ErrorKind::FileNotFound, "no file name given", ENOENT);
  std::string resolved;
  Status s = resolveLinks(target, resolved);
  if (!s.ok()) return s;
  const std::string name = nameOf(resolved);
  if (name.empty() || name == "." || name == "..") return Status::failure(ErrorKind::NotAFile, target + " is not a file");

  // Everything below works relative to the folder, so the length of its path
  // does not count against the temporary file's.
  const std::string folder = folderOf(resolved);
  FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid() && errno == EACCES) folderFd.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid()) return Status::fromErrno(ErrorKind::WriteFailed, "cannot save " + target, errno);

  struct stat st{};
  const bool exists = ::fstatat(folderFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Status::failure(ErrorKind::NotAFile, resolved + " is not a regular file");
  if (exists) {
    s = checkWritable(folderFd.get(), name, st, resolved);
    if (!s.ok()) return s;
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
  removeAbandonedTemporaries(folderFd.get());

  std::string tempName;
  int fd = -1;
  if (!temporaryName.empty()) {
    if (temporaryName.find('/') != std::string::npos)
      return Status::failure(ErrorKind::WriteFailed, "the temporary name " + temporaryName + " holds a folder", EINVAL);
    tempName = temporaryName;
    fd = createLockedTemporary(folderFd.get(), tempName);
  } else {
    for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
      tempName = randomName();
      fd = createLockedTemporary(folderFd.get(), tempName);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) return Status::fromErrno(ErrorKind::WriteFailed, "cannot create a file beside " + resolved, errno);
  (void)::fchmod(fd, mode);  // a mode we cannot set is no reason to fail the save
  file_.reset(fd);
  // The lock lives on this second descriptor until the file is renamed or
  // removed: closing the first reports its last errors before the rename.
  lock_.reset(::dup(fd));
  folder_ = std::move(folderFd);
  target_ = resolved;
  name_ = name;
  tempName_ = tempName;
  return Status::success();
}

Status FileReplacement::write(std::string_view bytes) {
  if (!file_.valid()) return Status::failure(ErrorKind::WriteFailed, "no file is being written", EBADF);
  const Status s = writeAll(file_.get(), bytes.data(), bytes.size());
  if (!s.ok()) return Status::fromErrno(ErrorKind::WriteFailed, "cannot write " + target_, s.error);
  return s;
}

Status FileReplacement::commit() {
  if (!file_.valid()) return Status::failure(ErrorKind::WriteFailed, "no file is being written", EBADF);
  Status s = ::fsync(file_.get()) == 0 ? Status::success()
                                       : Status::fromErrno(ErrorKind::WriteFailed, "cannot write " + target_, errno);
  const Status closed = file_.close();
  if (s.ok() && !closed.ok()) s = Status::fromErrno(ErrorKind::WriteFailed, "cannot write " + target_, closed.error);
  if (s.ok() && ::renameat(folder_.get(), tempName_.c_str(), folder_.get(), name_.c_str()) != 0)
    s = Status::fromErrno(ErrorKind::WriteFailed, "cannot replace " + target_, errno);
  if (!s.ok()) {
    abandon();
    return s;
  }
  tempName_.clear();
  lock_.reset();
  (void)::fsync(folder_.get());  // the rename is done; a folder that cannot be flushed keeps it anyway
  folder_.reset();
  return Status::success();
}

void FileReplacement::abandon() {
  file_.reset();
  if (folder_.valid() && !tempName_.empty()) ::unlinkat(folder_.get(), tempName_.c_str(), 0);
  lock_.reset();
  tempName_.clear();
  folder_.reset();
}

Status replaceFileContents(const std::string& target, std::string_view bytes) {
  FileReplacement r;
  Status s = r.begin(target);
  if (s.ok()) s = r.write(bytes);
  if (s.ok()) s = r.commit();
  return s;
}

}  // namespace zt::platform
