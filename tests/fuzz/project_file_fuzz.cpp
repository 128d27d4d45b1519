// Opens any bytes as a document container and reads every value, blob and
// embedded file its document names. Nothing may crash, hang, leak or
// allocate beyond the size of the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/project_file.h"
#include "foundation/temp_manager.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& input = zt::fuzz::writeInput("container", data, size);
  zt::TProjectFile pf;
  pf.SetFileName(input);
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
