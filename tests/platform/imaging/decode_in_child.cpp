#include "decode_in_child.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/imaging/decode_budget.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_TEST_ASAN 1
#endif
#endif

namespace zt::imaging::testing {

namespace {

// A "Vm...:" line of /proc/self/status in bytes.
std::size_t statusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(key);
  while (std::getline(in, line)) {
    if (line.compare(0, n, key) == 0) return std::size_t(std::stoull(line.substr(n + 1))) * 1024;
  }
  return 0;
}

struct Report {
  int kind;
  int width, height;
  std::uint64_t peak, reserved;
  char message[256];
};

bool readAllFrom(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t k = read(fd, p, size);
    if (k <= 0) return false;
    p += k;
    size -= std::size_t(k);
  }
  return true;
}

}  // namespace

ChildDecode decodeInChild(std::span<const std::uint8_t> bytes, const DecodeOptions& options) {
  ChildDecode result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
#ifndef ZT_TEST_ASAN
    // Room for the whole budget and a little more, nothing like a runaway.
    const rlim_t limit = rlim_t(statusBytes("VmSize:")) + rlim_t(kDecodeBudgetBytes) + (rlim_t(512) << 20);
    const rlimit as{limit, limit};
    setrlimit(RLIMIT_AS, &as);
#endif
    // Start the peak at what the child holds now, with the free memory the
    // allocator keeps given back, so that reusing it counts.
    malloc_trim(0);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    const std::size_t before = statusBytes("VmRSS:");
    DecodeBudget::shared().resetHighWater();
    Report r{};
    {
      const DecodedImage d = decodeImage(bytes, options);
      r.kind = int(d.status.kind);
      r.width = d.bitmap.width();
      r.height = d.bitmap.height();
      std::snprintf(r.message, sizeof r.message, "%s", d.status.message.c_str());
    }
    const std::size_t peak = statusBytes("VmHWM:");
    r.peak = peak > before ? peak - before : 0;
    r.reserved = DecodeBudget::shared().highWater();
    const ssize_t written = write(fds[1], &r, sizeof r);
    _exit(written == ssize_t(sizeof r) ? 0 : 1);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return result;
  }
  Report r{};
  const bool got = readAllFrom(fds[0], &r, sizeof r);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
  result.finished = true;
  result.kind = ErrorKind(r.kind);
  result.message = r.message;
  result.width = r.width;
  result.height = r.height;
  result.peakBytes = std::size_t(r.peak);
  result.reservedPeak = std::size_t(r.reserved);
  return result;
}

}  // namespace zt::imaging::testing

namespace zt::imaging::testing {

std::size_t measurementSlack(std::size_t reserved) {
#ifdef ZT_TEST_ASAN
  return (std::size_t(32) << 20) + reserved / 4;
#else
  return (std::size_t(16) << 20) + reserved / 64;
#endif
}

}  // namespace zt::imaging::testing
