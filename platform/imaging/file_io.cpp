#include "platform/imaging/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/shell/file_replacement.h"

namespace zt::imaging {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int f) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = f;
  }
  int release() {
    const int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

Status errnoStatus(ErrorKind kind, const std::string& what, int error) {
  return Status::failure(kind, what + ": " + std::strerror(error));
}

Status openForReading(const std::string& path, Fd& fd, std::uint64_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    return errnoStatus(e == ENOENT || e == ENOTDIR ? ErrorKind::FileNotFound : ErrorKind::ReadFailed,
                       "cannot open " + path, e);
  }
  if (!S_ISREG(st.st_mode)) return Status::failure(ErrorKind::ReadFailed, path + " is not a file");
  size = std::uint64_t(st.st_size);
  if (size > kMaxFileBytes) return Status::failure(ErrorKind::TooLarge, path + " is too large to read");
  Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (f.get() < 0) return errnoStatus(ErrorKind::ReadFailed, "cannot open " + path, errno);
  fd.reset(f.release());
  return Status::success();
}

Status readUpTo(int fd, std::size_t limit, std::vector<std::uint8_t>& out, const std::string& path) {
  out.clear();
  std::size_t done = 0;
  try {
    out.resize(limit);
  } catch (const std::bad_alloc&) {
    return Status::failure(ErrorKind::TooLarge, path + " is too large to read");
  }
  while (done < limit) {
    const ssize_t n = ::read(fd, out.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      out.clear();
      return errnoStatus(ErrorKind::ReadFailed, "cannot read " + path, e);
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  out.resize(done);
  return Status::success();
}

Status writeAll(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoStatus(ErrorKind::WriteFailed, "cannot write " + path, errno);
    }
    done += std::size_t(n);
  }
  return Status::success();
}

}  // namespace

Status readFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out,
                      bool& complete) {
  Fd fd(-1);
  std::uint64_t size = 0;
  Status s = openForReading(path, fd, size);
  if (!s.ok()) return s;
  const std::size_t want = size < limit ? std::size_t(size) : limit;
  // One byte more than asked tells whether the file goes on.
  s = readUpTo(fd.get(), want + 1, out, path);
  if (!s.ok()) return s;
  complete = out.size() <= want;
  if (!complete) out.resize(want);
  return Status::success();
}

Status readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  Fd fd(-1);
  std::uint64_t size = 0;
  Status s = openForReading(path, fd, size);
  if (!s.ok()) return s;
  s = readUpTo(fd.get(), std::size_t(size), out, path);
  if (!s.ok()) return s;
  // A file that grew while it was read keeps its first `size` bytes.
  return Status::success();
}

Status writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool mustBeNew) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | (mustBeNew ? O_EXCL : O_TRUNC) | O_CLOEXEC, 0666));
  if (fd.get() < 0) return errnoStatus(ErrorKind::WriteFailed, "cannot create " + path, errno);
  Status s = writeAll(fd.get(), bytes, path);
  if (!s.ok()) return s;
  if (::close(fd.release()) != 0) return errnoStatus(ErrorKind::WriteFailed, "cannot write " + path, errno);
  return Status::success();
}

Status replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  platform::FileReplacement replacement;
  if (!replacement.begin(path)) return errnoStatus(ErrorKind::WriteFailed, "cannot create a file beside " + path, errno);
  if (!replacement.write({reinterpret_cast<const char*>(bytes.data()), bytes.size()}))
    return errnoStatus(ErrorKind::WriteFailed, "cannot write " + path, errno);
  if (!replacement.commit()) return errnoStatus(ErrorKind::WriteFailed, "cannot replace " + path, errno);
  return Status::success();
}

}  // namespace zt::imaging
