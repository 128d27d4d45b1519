#pragma once
// The one file a fuzz target hands its inputs to a file reader through:
// made once in the temporary folder, rewritten for every input, removed at
// exit.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace zt::fuzz {

// The file's path; `stem` names it in the temporary folder
// ("zt-fuzz-<stem>-XXXXXX"). Every call gives the file of the first.
inline const std::string& inputFile(const char* stem) {
  static const std::string path = [stem] {
    std::string p = zt::platform::tempFolder() + "/zt-fuzz-" + stem + "-XXXXXX";
    const int fd = ::mkstemp(p.data());
    if (fd < 0) std::abort();
    ::close(fd);
    return p;
  }();
  // Registered once `path` is made, so that the removal runs before the
  // text is destroyed at exit.
  static const bool removedAtExit = [] { return std::atexit([] { ::unlink(path.c_str()); }) == 0; }();
  (void)removedAtExit;
  return path;
}

// The input file holding exactly these bytes.
inline const std::string& writeInputFile(const char* stem, const std::uint8_t* data, std::size_t size) {
  const std::string& path = inputFile(stem);
  zt::platform::FileDescriptor fd;
  if (!zt::platform::openRegularFile(path, O_WRONLY | O_TRUNC, fd).ok()) std::abort();
  if (!zt::platform::writeAll(fd.get(), data, size).ok() || !fd.close().ok()) std::abort();
  return path;
}

}  // namespace zt::fuzz
