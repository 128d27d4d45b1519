#pragma once
// A file opened for the packed container: reads, writes, a position and the
// size, over a POSIX descriptor. Failures answer false or a short count and
// never throw.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zt::vrx {

// A stored name ("\" between its parts) as a path to open ("/").
std::string VrxAccessPath(std::string stored);

class VrxFileStream {
 public:
  VrxFileStream() = default;
  // Works on a descriptor without owning it (the caller closes it).
  explicit VrxFileStream(int fd) : fd_(fd) {}
  ~VrxFileStream();
  VrxFileStream(const VrxFileStream&) = delete;
  VrxFileStream& operator=(const VrxFileStream&) = delete;

  // Opens a regular file for reading; a pipe, a device or a folder is
  // refused at once, never waited on.
  bool openRead(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }

  // Up to `size` bytes at the position; the count read (short at the end or
  // on failure, when failed() turns true).
  std::size_t read(void* data, std::size_t size);
  // Exactly `size` bytes or false.
  bool readExact(void* data, std::size_t size) { return read(data, size) == size; }
  bool readU32(std::uint32_t& value);
  bool write(const void* data, std::size_t size);
  bool writeU32(std::uint32_t value);
  std::uint64_t position() const { return position_; }
  void seek(std::uint64_t position) { position_ = position; }
  // The size of the file now; 0 after a failure, which failed() then tells.
  std::uint64_t size();
  bool truncate(std::uint64_t size);
  bool failed() const { return failed_; }

 private:
  int fd_ = -1;
  bool owns_ = false;
  bool failed_ = false;
  std::uint64_t position_ = 0;
};

}  // namespace zt::vrx
