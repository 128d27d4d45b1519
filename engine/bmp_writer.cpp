#include "engine/bmp_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zt::engine {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFFu);
  put16(out, value >> 16);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

}  // namespace

std::string WriteBmpFile(const std::string& fileName, const raster::Bitmap32& bitmap, int bitsPerPixel) {
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return "unsupported BMP depth";
  if (bitmap.empty()) return "empty bitmap";
  const std::uint64_t width = std::uint64_t(bitmap.width());
  const std::uint64_t height = std::uint64_t(bitmap.height());
  const std::uint64_t rowBytes = (width * std::uint64_t(bitsPerPixel) + 31) / 32 * 4;
  const std::uint32_t paletteBytes = bitsPerPixel == 8 ? 256 * 4 : 0;
  const std::uint32_t headerBytes = 14 + 40 + paletteBytes;
  const std::uint64_t fileBytes = headerBytes + rowBytes * height;
  if (fileBytes > 0x7FFFFFFFu) return "bitmap too large for a BMP file";

  std::vector<std::uint8_t> out;
  out.reserve(std::size_t(fileBytes));
  out.push_back('B');
  out.push_back('M');
  put32(out, std::uint32_t(fileBytes));
  put32(out, 0);
  put32(out, headerBytes);
  put32(out, 40);
  put32(out, std::uint32_t(width));
  put32(out, std::uint32_t(height));  // positive: rows bottom-up
  put16(out, 1);
  put16(out, std::uint32_t(bitsPerPixel));
  put32(out, 0);  // BI_RGB
  put32(out, std::uint32_t(rowBytes * height));
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, bitsPerPixel == 8 ? 256 : 0);
  put32(out, 0);
  for (std::uint32_t i = 0; i < paletteBytes / 4; ++i) {
    out.push_back(std::uint8_t(i));
    out.push_back(std::uint8_t(i));
    out.push_back(std::uint8_t(i));
    out.push_back(0);
  }
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    const raster::Color32* row = bitmap.scanLine(y);
    const std::size_t start = out.size();
    for (int x = 0; x < bitmap.width(); ++x) {
      const raster::Color32 c = row[x];
      out.push_back(raster::blueOf(c));
      if (bitsPerPixel == 8) continue;
      out.push_back(raster::greenOf(c));
      out.push_back(raster::redOf(c));
      if (bitsPerPixel == 32) out.push_back(raster::alphaOf(c));
    }
    out.resize(start + std::size_t(rowBytes), 0);
  }

  std::string temp = folderOf(fileName) + "/.bmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return systemError("cannot create a file beside " + fileName);
  ::fchmod(fd, 0644);
  bool ok = writeAll(fd, out);
  std::string error = ok ? std::string() : systemError("cannot write " + fileName);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = systemError("cannot write " + fileName);
  }
  if (ok && ::rename(temp.c_str(), fileName.c_str()) != 0) {
    ok = false;
    error = systemError("cannot replace " + fileName);
  }
  if (!ok) ::unlink(temp.c_str());
  return error;
}

}  // namespace zt::engine
