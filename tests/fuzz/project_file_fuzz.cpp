// Opens any bytes as a document container and reads every value, blob and
// embedded file its document names. Nothing may crash, hang, leak or
// allocate beyond the size of the file.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/project_file.h"
#include "foundation/temp_manager.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace {

// One input file for the whole run, rewritten for every input.
const std::string& inputPath() {
  static const std::string path = [] {
    std::string p = zt::platform::tempFolder() + "/zt-fuzz-container-XXXXXX";
    const int fd = ::mkstemp(p.data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { ::unlink(inputPath().c_str()); });
    return p;
  }();
  return path;
}

void writeInput(const std::uint8_t* data, std::size_t size) {
  zt::platform::FileDescriptor fd;
  if (!zt::platform::openRegularFile(inputPath(), O_WRONLY | O_TRUNC, fd).ok()) std::abort();
  if (!zt::platform::writeAll(fd.get(), data, size).ok() || !fd.close().ok()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  writeInput(data, size);
  zt::TProjectFile pf;
  pf.SetFileName(inputPath());
  try {
    pf.OpenFile(true);
  } catch (const zt::EProjectFileError&) {
    return 0;
  }
  // Every element, parent first, without recursion; a bounded number so that
  // a wide tree cannot make one input quadratic.
  std::vector<const zt::TElementDocXML*> pending;
  if (const zt::TElementDocXML* root = pf.GetRoot()) pending.push_back(root);
  std::size_t visited = 0;
  while (!pending.empty() && visited < 2000) {
    const zt::TElementDocXML* parent = pending.back();
    pending.pop_back();
    for (const auto& child : parent->Elements()) {
      ++visited;
      const std::string& name = child->Name();
      std::vector<std::uint8_t> blob;
      const std::int64_t got = pf.ReadStream(parent, name, blob);
      if (got != static_cast<std::int64_t>(blob.size())) std::abort();
      if (blob.size() > size) std::abort();
      pf.ReadFile(parent, name, "");
      pf.ReadInteger(parent, name, 0);
      pf.ReadDouble(parent, name, 0);
      pf.ReadBoolean(parent, name, false);
      pf.ReadDateTime(parent, name, zt::TDateTime{});
      pending.push_back(child.get());
    }
  }
  pf.CloseFile();
  zt::TempManager().ClearFiles();
  return 0;
}
