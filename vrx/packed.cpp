/*
 * Writes a list of blocks into one container file and extracts them again. TVrxPacked handles the
 * file header, the size and the CRC, while a block writes and reads its own header and leaves the
 * payload to the virtual BlockPack and BlockUnPack. They share one stream, and a block must leave
 * its position at the block's own end, because the next one starts there. Sizes are not known in
 * advance, so placeholders are written first and patched afterwards. Failures and exceptions come
 * back as false.
 */
#include "vrx/packed.h"

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "foundation/path_helpers.h"
#include "foundation/utf16.h"
#include "platform/shell/file_replacement.h"
#include "vrx/crc32_helpers.h"

namespace zt::vrx {

namespace fs = std::filesystem;

namespace {

// Files are copied in pieces of at most this size, so the buffer does not grow with the file:
// 70000 bytes go through as 65535 and then 4465.
constexpr std::size_t kPiece = 65535;
// Offsets and sizes are stored in 32 bits; they are computed in 64 bits and compared with this
// limit before they are narrowed.
constexpr std::uint64_t kFourGiB = std::uint64_t(1) << 32;

// A position past the end gives 0; a plain unsigned subtraction would wrap to a huge number and
// defeat the length tests.
std::uint64_t remaining(VrxFileStream& stream) {
  const std::uint64_t size = stream.size();
  return size > stream.position() ? size - stream.position() : 0;
}

// The parts of a stored name below the output folder, or nothing when the
// name may not be extracted.
bool storedNameParts(const std::string& name, std::vector<std::string>& parts) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  // A path passed to the system as a C string ends at its first NUL, so the file opened would
  // differ from the name checked here.
  if (name.find('\0') != std::string::npos) return false;
  std::string part;
  // Closes the current part. Empty and "." parts are dropped and ".." refuses the whole name:
  // "a//./b\c.txt" gives a, b and c.txt, while "a/../b" is refused although it would stay inside.
  auto flush = [&]() {
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
    return true;
  };
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!flush()) return false;
    } else {
      part += c;
    }
  }
  // The last part has no separator behind it and needs its own flush; a name such as "./" leaves
  // no parts and is refused.
  return flush() && !parts.empty();
}

// The target below OutPath, with the folders on the way made; empty when a
// part of the way is a symbolic link or no folder, or a folder cannot be made.
std::string preparedTarget(const std::string& outPath, const std::vector<std::string>& parts) {
  fs::path path(outPath);
  std::error_code ec;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    path /= parts[i];
    // symlink_status looks at the link itself, where status would follow it and report the folder
    // it leads to.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (fs::is_symlink(st)) return {};
    if (!fs::exists(st)) {
      if (!fs::create_directory(path, ec)) return {};
    } else if (!fs::is_directory(st)) {
      return {};
    }
  }
  path /= parts.back();
  const fs::file_status st = fs::symlink_status(path, ec);
  if (fs::is_symlink(st) || fs::is_directory(st)) return {};
  return path.string();
}

// The answer is false in every case, so a caller can leave the stream behind the refused data and
// report the refusal in one return.
bool skip(VrxFileStream& stream, std::uint64_t bytes) {
  stream.seek(stream.position() + bytes);
  return false;
}

}  // namespace

// TVrxPackedBlock

void TVrxPackedBlock::Construct() {
  TVrxObject::Construct();
  mBlockType = kBlockTypePlain;
  // The size counts its own four bytes, so a block without payload has 4.
  mBlockSize = 4;
  mBlockSizeOf = kPackedHeaderSize;
}

bool TVrxPackedBlock::Pack(VrxFileStream& Stream) {
  try {
    if (Stream.position() + mBlockSizeOf >= kFourGiB) return false;
    // The payload starts right after the 12 header bytes: the first block of a container stands at
    // 12 and gets offset 24.
    mBlockOffset = static_cast<std::uint32_t>(Stream.position() + mBlockSizeOf);
    if (!Stream.writeU32(mBlockType) || !Stream.writeU32(mBlockOffset)) return false;
    const std::uint64_t sizeField = Stream.position();
    if (!Stream.writeU32(mBlockSize)) return false;
    if (!BlockPack(Stream)) return false;
    // Measured from the size field, the length comes out as payload plus 4. A file stored as
    // "a.txt" with 3 bytes of data has a payload of 4 + 10 + 4 + 3 = 21 and a size of 25.
    const std::uint64_t end = Stream.position();
    if (end - sizeField >= kFourGiB) return false;
    mBlockSize = static_cast<std::uint32_t>(end - sizeField);
    Stream.seek(sizeField);
    const bool written = Stream.writeU32(mBlockSize);
    // Without this the next block would overwrite the payload just written.
    Stream.seek(end);
    return written;
  } catch (...) {
    return false;
  }
}

bool TVrxPackedBlock::BlockPack(VrxFileStream&) { return true; }

bool TVrxPackedBlock::UnPack(VrxFileStream& Stream, const std::string& OutPath) {
  try {
    if (!Stream.readU32(mBlockOffset) || !Stream.readU32(mBlockSize)) return false;
    // The test for 4 comes first, since the subtraction would wrap for smaller values.
    if (mBlockSize < 4 || mBlockSize - 4 > remaining(Stream)) return false;
    return BlockUnPack(Stream, OutPath);
  } catch (...) {
    return false;
  }
}

bool TVrxPackedBlock::BlockUnPack(VrxFileStream&, const std::string&) { return true; }

// TVrxPackedBlockFile

void TVrxPackedBlockFile::Construct() {
  TVrxPackedBlock::Construct();
  mBlockType = kBlockTypeFile;
}

bool TVrxPackedBlockFile::BlockPack(VrxFileStream& Stream) {
  try {
    const std::u16string name = utf8ToUtf16(mDstName);
    // The reader takes the length as a signed number; with this bound the byte count, twice the
    // length, stays in the signed range too.
    if (name.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) return false;
    std::vector<std::uint8_t> bytes;
    appendUtf16LE(name, bytes);
    if (!Stream.writeU32(static_cast<std::uint32_t>(name.size())) || !Stream.write(bytes.data(), bytes.size()))
      return false;

    VrxFileStream source;
    const std::string path = VrxAccessPath(mSrcName);
    struct stat st {};
    // A source that is missing, is not a regular file or cannot be opened is stored as empty, so
    // one lost file does not fail the whole container.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !source.openRead(path)) return Stream.writeU32(0);
    const std::uint64_t size = source.size();
    if (size >= kFourGiB || !Stream.writeU32(static_cast<std::uint32_t>(size))) return false;
    std::vector<unsigned char> piece(kPiece);
    std::uint64_t left = size;
    while (left > 0) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPiece));
      if (!source.readExact(piece.data(), want) || !Stream.write(piece.data(), want)) return false;
      left -= want;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool TVrxPackedBlockFile::BlockUnPack(VrxFileStream& Stream, const std::string& OutPath) {
  try {
    std::uint32_t lengthField = 0;
    if (!Stream.readU32(lengthField)) return false;
    const auto length = static_cast<std::int32_t>(lengthField);
    // The length is doubled in 64 bits and compared with what the file still holds before the
    // buffer is allocated, so a false length cannot ask for gigabytes.
    if (length < 0 || std::uint64_t(length) * 2 > remaining(Stream)) return false;
    std::vector<std::uint8_t> nameBytes(std::size_t(length) * 2);
    if (!Stream.readExact(nameBytes.data(), nameBytes.size())) return false;
    // The container does not hold the original source path, so after unpacking both names are the
    // stored one and FindBlockFile matches on that.
    mSrcName = utf16ToUtf8(utf16FromBytes(nameBytes.data(), nameBytes.size()));
    mDstName = mSrcName;

    std::uint32_t dataSize = 0;
    if (!Stream.readU32(dataSize) || dataSize > remaining(Stream)) return false;

    std::vector<std::string> parts;
    if (!storedNameParts(mDstName, parts)) return skip(Stream, dataSize);
    const std::string target = preparedTarget(OutPath, parts);
    if (target.empty()) return skip(Stream, dataSize);

    platform::FileReplacement out;
    if (!out.begin(target).ok()) return skip(Stream, dataSize);
    std::vector<char> piece(kPiece);
    std::uint32_t left = dataSize;
    // With a size of 0 the loop does not run and an empty file is committed. Returning before the
    // commit leaves an older file in place.
    while (left > 0) {
      const std::size_t want = std::min<std::size_t>(left, kPiece);
      if (!Stream.readExact(piece.data(), want) || !out.write(std::string_view(piece.data(), want)).ok()) return false;
      left -= static_cast<std::uint32_t>(want);
    }
    return out.commit().ok();
  } catch (...) {
    return false;
  }
}

// TVrxPacked

void TVrxPacked::Construct() {
  TVrxObjectList::Construct();
  mVersion = kPackedVersion;
}

bool TVrxPacked::Pack(const std::string& FileName) {
  try {
    const fs::path path(FileName);
    if (path.has_parent_path()) CreateFolderPath(path.parent_path().string());
    platform::FileReplacement out;
    if (!out.begin(FileName).ok()) return false;
    VrxFileStream stream(out.fd());
    mFileSize = 0;
    mCrc = 0;
    // Size and CRC are zero for now; they hold the place so that the blocks start at offset 12.
    if (!stream.writeU32(mVersion) || !stream.writeU32(mFileSize) || !stream.writeU32(mCrc)) return false;
    for (const auto& entry : mItems) {
      TVrxObject* object = entry.get();
      if (object && object->Is<TVrxPackedBlock>() && !static_cast<TVrxPackedBlock*>(object)->Pack(stream))
        return false;
    }
    const std::uint64_t size = stream.position();
    if (size >= kFourGiB || !stream.truncate(size)) return false;
    mFileSize = static_cast<std::uint32_t>(size);
    // The CRC starts behind the header, so patching size and CRC afterwards does not change it.
    stream.seek(kPackedHeaderSize);
    mCrc = Crc32Stream(stream);
    if (stream.failed()) return false;
    stream.seek(4);
    if (!stream.writeU32(mFileSize) || !stream.writeU32(mCrc)) return false;
    return out.commit().ok();
  } catch (...) {
    return false;
  }
}

bool TVrxPacked::UnPack(const std::string& FileName, const std::string& OutPath) {
  try {
    std::error_code ec;
    CreateFolderPath(OutPath);
    if (!fs::is_directory(OutPath, ec)) return false;
    VrxFileStream stream;
    if (!stream.openRead(FileName)) return false;
    const std::uint64_t size = stream.size();
    if (stream.failed() || size < kPackedHeaderSize || size >= kFourGiB) return false;
    std::uint32_t version = 0, fileSize = 0, crc = 0;
    if (!stream.readU32(version) || !stream.readU32(fileSize) || !stream.readU32(crc)) return false;
    if (version != kPackedVersion || fileSize != size) return false;
    // The three reads above leave the stream at offset 12, where the CRC range begins. The fields
    // of this object change only after the checks have passed.
    if (Crc32Stream(stream) != crc || stream.failed()) return false;
    mVersion = version;
    mFileSize = fileSize;
    mCrc = crc;

    stream.seek(kPackedHeaderSize);
    for (;;) {
      unsigned char typeBytes[4];
      const std::size_t n = stream.read(typeBytes, 4);
      // No byte at all is the regular end of the container; one to three bytes are a cut-off block
      // header.
      if (n == 0 && !stream.failed()) return true;
      if (n < 4) return false;
      const std::uint32_t type = std::uint32_t(typeBytes[0]) | std::uint32_t(typeBytes[1]) << 8 |
                                 std::uint32_t(typeBytes[2]) << 16 | std::uint32_t(typeBytes[3]) << 24;
      // An unknown type ends the reading with true, and the blocks extracted before it stay.
      TVrxPackedBlock* block = nullptr;
      if (type == kBlockTypePlain)
        block = create<TVrxPackedBlock>(this);
      else if (type == kBlockTypeFile)
        block = create<TVrxPackedBlockFile>(this);
      else
        return true;
      if (!block->UnPack(stream, OutPath)) return false;
    }
  } catch (...) {
    return false;
  }
}

bool TVrxPacked::FindBlockFile(const std::string& SrcName) const {
  for (const auto& entry : mItems) {
    const TVrxObject* object = entry.get();
    if (object && object->Is<TVrxPackedBlockFile>() &&
        static_cast<const TVrxPackedBlockFile*>(object)->SrcName() == SrcName)
      return true;
  }
  return false;
}

bool TVrxPacked::FindBlockFile(const std::string& SrcName, const std::string& DstName) const {
  for (const auto& entry : mItems) {
    const TVrxObject* object = entry.get();
    if (!object || !object->Is<TVrxPackedBlockFile>()) continue;
    const auto* file = static_cast<const TVrxPackedBlockFile*>(object);
    if (file->SrcName() == SrcName && file->DstName() == DstName) return true;
  }
  return false;
}

}  // namespace zt::vrx
