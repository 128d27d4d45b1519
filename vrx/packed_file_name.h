#pragma once
// The name under which a document carries a file that lies outside the
// managed folders: the CRC-32 of its folder and stem, in eight upper-case
// hex digits, with the file's extension.

#include <string>

namespace zt::vrx {

class TVrxPacked;

// The carried name of FileName; the pack gets a block for FileName under
// that name unless it holds one for it already.
std::string VrxPackFileName(const std::string& FileName, TVrxPacked& Pack);

}  // namespace zt::vrx
