// The packed container reader: any bytes (given a matching size field and
// CRC, so the blocks are reached) either unpack or are refused, and nothing
// is ever written outside the output folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/crc32.h"
#include "vrx/packed.h"

namespace fs = std::filesystem;

namespace {

const fs::path& workFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "zt-packed-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  if (bytes.size() >= 12) {
    put32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
    put32(bytes, 8, zt::crc32Update(0, bytes.data() + 12, bytes.size() - 12));
  }
  const fs::path work = workFolder();
  const fs::path input = work / "in.pak";
  const fs::path out = work / "out";
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  auto pack = zt::vrx::createOwned<zt::vrx::TVrxPacked>();
  pack->UnPack(input.string(), out.string());

  for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    if (name != "in.pak" && name != "out") std::abort();  // written outside
  }
  std::error_code ec;
  fs::remove_all(out, ec);
  return 0;
}
