#pragma once
// The one file a fuzz target hands its inputs over in, for readers that
// take a path: made in the temporary folder on first use, rewritten for
// every input, removed when the run ends.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace zt::fuzz {

// The input file; `stem` names it ("zt-fuzz-<stem>-XXXXXX"). One stem a run.
inline const std::string& inputFile(const char* stem) {
  static const std::string path = [stem] {
    std::string p = zt::platform::tempFolder() + "/zt-fuzz-" + stem + "-XXXXXX";
    const int fd = ::mkstemp(p.data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { ::unlink(inputFile(nullptr).c_str()); });
    return p;
  }();
  return path;
}

// Writes the input into the file and gives its path.
inline const std::string& writeInput(const char* stem, const std::uint8_t* data, std::size_t size) {
  const std::string& path = inputFile(stem);
  zt::platform::FileDescriptor fd;
  if (!zt::platform::openRegularFile(path, O_WRONLY | O_TRUNC, fd).ok()) std::abort();
  if (!zt::platform::writeAll(fd.get(), data, size).ok() || !fd.close().ok()) std::abort();
  return path;
}

}  // namespace zt::fuzz
