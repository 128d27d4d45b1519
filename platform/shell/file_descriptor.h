#pragma once
// The one way the program opens, reads and writes files.
//
// FileDescriptor owns a descriptor and closes it. Opening never blocks: a
// path is opened with O_NONBLOCK and looked at with fstat() before anything
// is read, and what is not a regular file (a pipe, a device, a socket, a
// folder) is refused with a clear text, so a FIFO handed over as a document
// cannot hang the program in open() or read(). The reads and writes go on
// after EINTR and short counts until everything asked for is done, and a
// write that makes no progress is a failure, never an endless loop.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shell/status.h"

namespace zt::platform {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held (ignoring close errors) and takes `fd`.
  void reset(int fd = -1);
  // Closes the descriptor and reports a failed close (a written file whose
  // last bytes did not reach the disk).
  Status close();

 private:
  int fd_ = -1;
};

// Opens a regular file without blocking. `flags` are open() flags such as
// O_RDONLY or O_WRONLY | O_CREAT | O_APPEND; O_CLOEXEC and O_NOCTTY are always
// added, and O_NONBLOCK is used for the opening only. `info`, when given,
// receives the file's fstat() facts. A missing file fails as FileNotFound,
// anything but a regular file as NotAFile.
Status openRegularFile(const std::string& path, int flags, FileDescriptor& out, struct stat* info = nullptr,
                       mode_t mode = 0666);

// Reads until `size` bytes are in `data` or the file ends; `got` tells how
// many were read.
Status readUpTo(int fd, void* data, std::size_t size, std::size_t& got);
// Reads exactly `size` bytes at `offset` (the file position is not used);
// a file that ends sooner is a failure.
Status readExactlyAt(int fd, void* data, std::size_t size, std::int64_t offset);
// Writes all `size` bytes at the current position.
Status writeAll(int fd, const void* data, std::size_t size);
// Writes all `size` bytes at `offset` (the file position is not used).
Status writeAllAt(int fd, const void* data, std::size_t size, std::int64_t offset);

// The whole of a regular file. A file of more than `maxBytes` bytes fails as
// TooLarge; on any failure `out` is empty.
Status readWholeFile(const std::string& path, std::string& out, std::uint64_t maxBytes);

}  // namespace zt::platform
