#include "platform/imaging/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <new>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/file_replacement.h"

namespace zt::imaging {

namespace {

using platform::FileDescriptor;

Status errnoStatus(ErrorKind kind, const std::string& what, int error) {
  return Status::fromErrno(kind, what, error);
}

Status openForReading(const std::string& path, FileDescriptor& fd, std::uint64_t& size) {
  struct stat st {};
  Status s = platform::openRegularFile(path, O_RDONLY, fd, &st);
  if (!s.ok()) {
    if (s.kind == ErrorKind::NotAFile) return Status::failure(ErrorKind::ReadFailed, path + " is not a file");
    return errnoStatus(s.kind == ErrorKind::FileNotFound ? ErrorKind::FileNotFound : ErrorKind::ReadFailed,
                       "cannot open " + path, s.error);
  }
  size = std::uint64_t(st.st_size);
  if (size > kMaxFileBytes) return Status::failure(ErrorKind::TooLarge, path + " is too large to read");
  return Status::success();
}

template <class Bytes>
Status readUpTo(int fd, std::size_t limit, Bytes& out, const std::string& path) {
  out.clear();
  try {
    out.resize(limit);
  } catch (const std::bad_alloc&) {
    return Status::failure(ErrorKind::TooLarge, path + " is too large to read");
  }
  std::size_t done = 0;
  const Status s = platform::readUpTo(fd, out.data(), limit, done);
  if (!s.ok()) {
    out.clear();
    return errnoStatus(ErrorKind::ReadFailed, "cannot read " + path, s.error);
  }
  out.resize(done);
  return Status::success();
}

template <class Bytes>
Status readWhole(const std::string& path, Bytes& out) {
  FileDescriptor fd;
  std::uint64_t size = 0;
  Status s = openForReading(path, fd, size);
  if (!s.ok()) return s;
  s = readUpTo(fd.get(), std::size_t(size), out, path);
  if (!s.ok()) return s;
  // A file that grew while it was read keeps its first `size` bytes.
  return Status::success();
}

}  // namespace

Status readFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out,
                      bool& complete) {
  FileDescriptor fd;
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

Status readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) { return readWhole(path, out); }

Status readWholeFile(const std::string& path, UninitialisedBytes& out) { return readWhole(path, out); }

Status writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool mustBeNew) {
  FileDescriptor fd;
  Status s = platform::openRegularFile(path, O_WRONLY | O_CREAT | (mustBeNew ? O_EXCL : O_TRUNC), fd);
  if (!s.ok()) {
    if (s.kind == ErrorKind::NotAFile) return Status::failure(ErrorKind::WriteFailed, path + " is not a file");
    return errnoStatus(ErrorKind::WriteFailed, "cannot create " + path, s.error);
  }
  s = platform::writeAll(fd.get(), bytes.data(), bytes.size());
  if (s.ok()) s = fd.close();
  if (!s.ok()) return errnoStatus(ErrorKind::WriteFailed, "cannot write " + path, s.error);
  return Status::success();
}

Status replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                   const std::string& temporaryName) {
  platform::FileReplacement replacement;
  Status s = replacement.begin(path, temporaryName);
  if (s.ok()) s = replacement.write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (s.ok()) s = replacement.commit();
  return s;
}

}  // namespace zt::imaging
