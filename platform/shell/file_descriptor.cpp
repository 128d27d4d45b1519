/*
 * Opens, reads, writes and closes files through POSIX calls and turns their errors into Status
 * values. openRegularFile hands an owned descriptor to its caller, while the read and write loops
 * borrow a plain number and leave closing to its owner. These loops go on after short transfers
 * and after EINTR. readWholeFile joins openRegularFile and readUpTo under a size limit.
 */
#include "platform/shell/file_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace zt::platform {

// Passing the number already held keeps it open. The result of ::close is dropped here, so a
// caller that must know of a failed close uses close() instead.
void FileDescriptor::reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

Status FileDescriptor::close() {
  if (fd_ < 0) return Status::success();
  const int fd = release();
  // Linux frees the descriptor even when close() fails, so it is never
  // closed again.
  if (::close(fd) != 0 && errno != EINTR) return Status::fromErrno(ErrorKind::WriteFailed, "cannot close", errno);
  return Status::success();
}

Status openRegularFile(const std::string& path, int flags, FileDescriptor& out, struct stat* info, mode_t mode) {
  out.reset();
  if (path.empty()) return Status::failure(ErrorKind::FileNotFound, "no file name given", ENOENT);
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, before the type is known.
  // O_CLOEXEC keeps the descriptor out of programs started later.
  FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
  if (!fd.valid()) {
    const int e = errno;
    // ENOTDIR means that a folder in the path is really a file. The kind is the same as for
    // ENOENT, but settings.cpp also checks the number and takes ENOENT alone as a missing file.
    const bool missing = e == ENOENT || e == ENOTDIR;
    return Status::fromErrno(missing ? ErrorKind::FileNotFound : ErrorKind::ReadFailed, "cannot open " + path, e);
  }
  struct stat st{};
  // The open descriptor is examined, not the path, so the file checked is the file opened even if
  // the path is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return Status::fromErrno(ErrorKind::ReadFailed, "cannot open " + path, errno);
  if (!S_ISREG(st.st_mode)) return Status::failure(ErrorKind::NotAFile, path + " is not a regular file");
  // Reads and writes of a regular file may block as usual.
  if ((flags & O_NONBLOCK) == 0) {
    const int fileFlags = ::fcntl(fd.get(), F_GETFL);
    if (fileFlags < 0 || ::fcntl(fd.get(), F_SETFL, fileFlags & ~O_NONBLOCK) != 0)
      return Status::fromErrno(ErrorKind::ReadFailed, "cannot open " + path, errno);
  }
  if (info != nullptr) *info = st;
  out = std::move(fd);
  return Status::success();
}

// The end of the file is no error: asked for 10 bytes with 7 left, it succeeds with got at 7, so
// callers must check got.
Status readUpTo(int fd, void* data, std::size_t size, std::size_t& got) {
  got = 0;
  char* p = static_cast<char*>(data);
  while (got < size) {
    const ssize_t n = ::read(fd, p + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::fromErrno(ErrorKind::ReadFailed, "cannot read", errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return Status::success();
}

Status readExactlyAt(int fd, void* data, std::size_t size, std::int64_t offset) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::fromErrno(ErrorKind::ReadFailed, "cannot read", errno);
    }
    if (n == 0) return Status::failure(ErrorKind::Corrupt, "the file ends too soon");
    p += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return Status::success();
}

namespace {

// A write that stores nothing though bytes were asked for would otherwise be
// tried again for ever.
Status noProgress() { return Status::failure(ErrorKind::WriteFailed, "cannot write: nothing was written", EIO); }

}  // namespace

Status writeAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::fromErrno(ErrorKind::WriteFailed, "cannot write", errno);
    }
    if (n == 0) return noProgress();
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return Status::success();
}

// Each round moves the offset on: 10 bytes at 100 with 6 stored leaves 4 to write at 106. After a
// failure the earlier part stays written.
Status writeAllAt(int fd, const void* data, std::size_t size, std::int64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::fromErrno(ErrorKind::WriteFailed, "cannot write", errno);
    }
    if (n == 0) return noProgress();
    p += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return Status::success();
}

// On every returned failure out is empty, so a partly read text is not mistaken for the whole.
Status readWholeFile(const std::string& path, std::string& out, std::uint64_t maxBytes) {
  out.clear();
  FileDescriptor fd;
  struct stat st{};
  Status s = openRegularFile(path, O_RDONLY, fd, &st);
  if (!s.ok()) return s;
  const auto tooLarge = [&] {
    out.clear();
    return Status::failure(ErrorKind::TooLarge, path + " is too large to read");
  };
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return tooLarge();
  try {
    // One byte more than the file had tells whether it grew past the limit.
    const std::uint64_t want = std::min<std::uint64_t>(maxBytes, static_cast<std::uint64_t>(st.st_size)) + 1;
    out.resize(static_cast<std::size_t>(want));
    std::size_t got = 0;
    for (;;) {
      std::size_t n = 0;
      s = readUpTo(fd.get(), out.data() + got, out.size() - got, n);
      if (!s.ok()) {
        out.clear();
        return Status::fromErrno(ErrorKind::ReadFailed, "cannot read " + path, s.error);
      }
      got += n;
      if (got < out.size()) break;
      // This must come before the resize: at maxBytes + 1 the buffer grows no more, and the loop
      // would read zero bytes for ever. With a limit of 150 and a file growing from 100 bytes, the
      // buffer goes from 101 to 151, and filling it means too large.
      if (got > maxBytes) return tooLarge();
      out.resize(std::min<std::uint64_t>(maxBytes + 1, std::uint64_t(out.size()) * 2));
    }
    out.resize(got);
  } catch (const std::bad_alloc&) {
    return tooLarge();
  }
  return Status::success();
}

}  // namespace zt::platform
