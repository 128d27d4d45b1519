#pragma once
// The packed container: a document and the files it refers to in one file,
// guarded by a CRC-32, and unpacked again into a folder.
//
// Layout, all numbers little-endian:
//   0  Version   0x00010000
//   4  FileSize  size of the whole file
//   8  Crc       CRC-32 of every byte from offset 12 to the end
//   12 blocks, one after the other:
//        BlockType (0 plain, 0x80000001 file), BlockOffset (absolute offset
//        of the payload), BlockSize (payload length + 4), payload.
//   A file block's payload: NameLength N (signed, UTF-16 code units), the
//   name in UTF-16LE, DataSize S, the file's S bytes.
//
// Reading trusts nothing: the version, the size field and the CRC are checked
// before anything is extracted, every length is bounded by the bytes that
// remain, and a stored name that is absolute, holds a drive ("X:"), has a ".."
// part or leads through a symbolic link is refused, so nothing is written
// outside the output folder. Files over 4 GiB are refused. Extracted files
// replace older ones through a temporary file and a rename.

#include <cstdint>
#include <string>

#include "vrx/file_stream.h"
#include "vrx/object.h"

namespace zt::vrx {

inline constexpr std::uint32_t kPackedVersion = 0x00010000;
inline constexpr std::uint32_t kPackedHeaderSize = 12;
inline constexpr std::uint32_t kBlockTypePlain = 0;
inline constexpr std::uint32_t kBlockTypeFile = 0x80000001;

// A plain block: a header and no payload.
class TVrxPackedBlock : public TVrxObject {
  ZT_VRX_CLASS(TVrxPackedBlock, TVrxObject)

  std::uint32_t BlockType() const { return mBlockType; }
  std::uint32_t BlockOffset() const { return mBlockOffset; }
  std::uint32_t BlockSize() const { return mBlockSize; }
  std::uint32_t BlockSizeOf() const { return mBlockSizeOf; }

  // Writes the header and the payload at the stream's position; the stream
  // ends after the block.
  virtual bool Pack(VrxFileStream& Stream);
  virtual bool BlockPack(VrxFileStream& Stream);
  // Reads the rest of the header (the type was read) and the payload.
  virtual bool UnPack(VrxFileStream& Stream, const std::string& OutPath);
  virtual bool BlockUnPack(VrxFileStream& Stream, const std::string& OutPath);

 protected:
  void Construct() override;

  std::uint32_t mBlockType = kBlockTypePlain;
  std::uint32_t mBlockOffset = 0;
  std::uint32_t mBlockSize = 4;
  std::uint32_t mBlockSizeOf = kPackedHeaderSize;
};

// One embedded file: SrcName the file to embed (a full path), DstName the
// name stored in the container (a file name or a path relative to the
// unpacking folder, "\" or "/" between its parts).
class TVrxPackedBlockFile : public TVrxPackedBlock {
  ZT_VRX_CLASS(TVrxPackedBlockFile, TVrxPackedBlock)

  const std::string& SrcName() const { return mSrcName; }
  void SetSrcName(std::string Value) { mSrcName = std::move(Value); }
  const std::string& DstName() const { return mDstName; }
  void SetDstName(std::string Value) { mDstName = std::move(Value); }

  // A missing source is stored with size 0.
  bool BlockPack(VrxFileStream& Stream) override;
  // Extracts into OutPath; a refused name skips the data and answers false.
  bool BlockUnPack(VrxFileStream& Stream, const std::string& OutPath) override;

 protected:
  void Construct() override;

  std::string mSrcName;
  std::string mDstName;
};

class TVrxPacked : public TVrxObjectList {
  ZT_VRX_CLASS(TVrxPacked, TVrxObjectList)

  std::uint32_t Version() const { return mVersion; }
  std::uint32_t FileSize() const { return mFileSize; }
  std::uint32_t Crc() const { return mCrc; }

  // Writes every block into FileName (its folders are made); an older file
  // is replaced only when everything was written.
  bool Pack(const std::string& FileName);
  // Checks the container and extracts its blocks into OutPath (made when
  // missing), adding them as entries; blocks read before a failure stay.
  bool UnPack(const std::string& FileName, const std::string& OutPath);
  // Some file block has exactly this source name (and this stored name).
  bool FindBlockFile(const std::string& SrcName) const;
  bool FindBlockFile(const std::string& SrcName, const std::string& DstName) const;

 protected:
  void Construct() override;

  std::uint32_t mVersion = kPackedVersion;
  std::uint32_t mFileSize = 0;
  std::uint32_t mCrc = 0;
};

}  // namespace zt::vrx
