#pragma once
// Reading picture files into memory and writing them back safely.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/imaging/image_types.h"
#include "platform/imaging/uninitialised_bytes.h"

namespace zt::imaging {

// Files above this size are not read (2 GiB).
constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 31;

// The first `limit` bytes of a file (all of it when shorter); `complete`
// tells whether they are the whole file.
Status readFilePrefix(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out,
                      bool& complete);
Status readWholeFile(const std::string& path, std::vector<std::uint8_t>& out);
// The same into a buffer that is not zeroed before the file's bytes go in:
// a buffer kept from file to file is then only written, once.
Status readWholeFile(const std::string& path, UninitialisedBytes& out);

// Creates (or, unless `mustBeNew`, truncates) the file and writes the bytes.
Status writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, bool mustBeNew = false);

// Writes the bytes to a new temporary file in the same folder and renames it
// over `path` on success, so a failed write never loses the previous file
// (see platform::FileReplacement). `temporaryName`, when given, names the
// temporary file in that folder.
Status replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                   const std::string& temporaryName = {});

}  // namespace zt::imaging
