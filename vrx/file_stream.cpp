/*
 * Reads and writes a file at an offset the stream keeps for itself. Both loops go on through short
 * transfers and interrupted calls until the request is done or can't go further, and the 32-bit
 * helpers build on them. An error sets failed_, which stays set until the next openRead.
 */
#include "vrx/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/shell/file_descriptor.h"

namespace zt::vrx {

std::string VrxAccessPath(std::string stored) {
  for (char& c : stored)
    if (c == '\\') c = '/';
  return stored;
}

VrxFileStream::~VrxFileStream() {
  if (owns_ && fd_ >= 0) ::close(fd_);
}

bool VrxFileStream::openRead(const std::string& path) {
  // An owned descriptor is closed before the new path is tried, so a failed open leaves the stream
  // closed, not on the old file. A borrowed one is only let go.
  if (owns_ && fd_ >= 0) ::close(fd_);
  platform::FileDescriptor file;
  fd_ = platform::openRegularFile(path, O_RDONLY, file).ok() ? file.release() : -1;
  owns_ = fd_ >= 0;
  position_ = 0;
  failed_ = fd_ < 0;
  return fd_ >= 0;
}

std::size_t VrxFileStream::read(void* data, std::size_t size) {
  auto* out = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // pread takes the offset as an argument and leaves the descriptor's own alone, so seek only
    // has to set position_.
    const ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(position_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    // The end of the file stops the loop without setting failed_.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
    position_ += static_cast<std::uint64_t>(n);
  }
  return done;
}

bool VrxFileStream::readU32(std::uint32_t& value) {
  unsigned char b[4];
  if (!readExact(b, 4)) return false;
  // Lowest byte first whatever the machine's order: 01 02 00 00 gives 513.
  value = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
  return true;
}

bool VrxFileStream::write(const void* data, std::size_t size) {
  const auto* in = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(position_));
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, or the loop could spin for ever.
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
    position_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool VrxFileStream::writeU32(std::uint32_t value) {
  const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return write(b, 4);
}

std::uint64_t VrxFileStream::size() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    failed_ = true;
    return 0;
  }
  return static_cast<std::uint64_t>(st.st_size);
}

bool VrxFileStream::truncate(std::uint64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace zt::vrx
