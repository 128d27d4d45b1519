/*
 * Derives a stored name from a file's path and makes sure the pack holds a block for that path, so
 * repeated calls add no duplicate.
 */
#include "vrx/packed_file_name.h"

#include <cstdio>

#include "foundation/path_helpers.h"
#include "vrx/crc32_helpers.h"
#include "vrx/packed.h"

namespace zt::vrx {

std::string VrxPackFileName(const std::string& FileName, TVrxPacked& Pack) {
  const std::string stem = ExtractFileNameNoExt(FileName);
  const std::string folder = ExtractFolderNoDrive(FileName);
  // A dot counts only behind the last separator: "/a.b/c" has no extension, "/a/c.png" gives
  // ".png".
  const std::size_t dot = FileName.find_last_of('.');
  const std::size_t slash = FileName.find_last_of("/\\");
  const std::string ext =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? FileName.substr(dot) : std::string();
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08X", unsigned(Crc32String(folder + stem)));
  const std::string stored = crc + ext;
  if (!Pack.FindBlockFile(FileName)) {
    auto* block = create<TVrxPackedBlockFile>(&Pack);
    block->SetSrcName(FileName);
    block->SetDstName(stored);
  }
  return stored;
}

}  // namespace zt::vrx
