/*
 * Checks the packed container format in both directions, byte by byte, and how unpacking treats
 * damaged or unsuitable input. Some tests pack real files and read the bytes back; others assemble
 * containers by hand with the helpers below, so that one field can be wrong while the size and CRC
 * stay right. A container is a 12-byte header of version, total size and CRC, followed by blocks.
 * The tests share one scratch folder, which they do not empty, so each uses its own file names or
 * clears what it depends on.
 */
#include "vrx/packed.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/crc32.h"
#include "foundation/utf16.h"
#include "support/fifo_files.h"
#include "vrx/crc32_helpers.h"

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// An unset or empty TMPDIR falls back to /tmp.
fs::path scratch() {
  const char* tmp = std::getenv("TMPDIR");
  fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / "packed";
  fs::create_directories(dir);
  return dir;
}

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before anyone reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writeText(const fs::path& path, const std::string& text) { writeAll(path, Bytes(text.begin(), text.end())); }

std::string readText(const fs::path& path) {
  const Bytes b = readAll(path);
  return std::string(b.begin(), b.end());
}

// Lowest byte first, whatever the machine's own byte order: 12 becomes 0C 00 00 00.
void putU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint32_t u32At(const Bytes& b, std::size_t at) {
  // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more moved up by
  // 24 does not fit a signed int. The caller must leave four readable bytes from at on.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

// A container of the given blocks with a correct size field and CRC.
Bytes container(const Bytes& blocks, std::uint32_t version = kPackedVersion) {
  Bytes out;
  putU32(out, version);
  // The size field counts the header too, so a container without blocks says 12.
  putU32(out, static_cast<std::uint32_t>(12 + blocks.size()));
  // The CRC covers only the blocks. A changed version therefore still has a matching CRC.
  putU32(out, crc32Update(0, blocks.data(), blocks.size()));
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

// A file block as a writer would make it, with lengths of our choosing.
Bytes fileBlock(const std::string& name, const std::string& data, std::int32_t nameLength = INT32_MIN,
                std::uint32_t dataSize = UINT32_MAX) {
  const std::u16string name16 = utf8ToUtf16(name);
  Bytes payload;
  // INT32_MIN and UINT32_MAX stand for "use the true length"; other values are written as given,
  // even if wrong. The name length counts UTF-16 units, not bytes: "x.txt" is stored as 5 and
  // takes 10 bytes.
  putU32(payload, static_cast<std::uint32_t>(nameLength != INT32_MIN ? nameLength : static_cast<std::int32_t>(name16.size())));
  std::vector<std::uint8_t> nameBytes;
  appendUtf16LE(name16, nameBytes);
  payload.insert(payload.end(), nameBytes.begin(), nameBytes.end());
  putU32(payload, dataSize != UINT32_MAX ? dataSize : static_cast<std::uint32_t>(data.size()));
  payload.insert(payload.end(), data.begin(), data.end());
  Bytes block;
  putU32(block, kBlockTypeFile);
  putU32(block, 0);
  // The size counts its own four bytes as well. For "x.txt" with "hello" the payload is 4 + 10 + 4
  // + 5 = 23, so the field says 27.
  putU32(block, static_cast<std::uint32_t>(payload.size() + 4));
  block.insert(block.end(), payload.begin(), payload.end());
  return block;
}

TEST(VrxCrc32, StandardValuesAndTheUtf16Form) {
  EXPECT_EQ(crc32Update(0, "123456789", 9), 0xCBF43926u);
  // Crc32Buffer leaves out the inversions before and after, so the caller starts from all ones and
  // inverts the result to get the standard value.
  EXPECT_EQ(~Crc32Buffer(0xFFFFFFFFu, "123456789", 9), 0xCBF43926u);
  // A null buffer gives back the running value unchanged, even with a length of 5.
  EXPECT_EQ(Crc32Buffer(0x1234u, nullptr, 5), 0x1234u);
  const std::uint32_t utf16 = Crc32String("abc");
  EXPECT_NE(utf16, crc32Update(0, "abc", 3));
  // The length 6 is passed explicitly because the text contains zero bytes; each letter is
  // followed by one, as in UTF-16LE.
  EXPECT_EQ(utf16, crc32Update(0, "a\0b\0c\0", 6));
}

TEST(VrxPacked, AnEmptyContainerIsTwelveBytes) {
  auto pack = createOwned<TVrxPacked>();
  const fs::path file = scratch() / "empty.pak";
  ASSERT_TRUE(pack->Pack(file.string()));
  EXPECT_EQ(readAll(file), (Bytes{0x00, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(pack->FileSize(), 12u);
}

TEST(VrxPacked, BlockSizesAndBytesOfAPlainAndAFileBlock) {
  const fs::path dir = scratch();
  writeText(dir / "src" / "ten.bin", "0123456789");
  auto pack = createOwned<TVrxPacked>();
  TVrxPackedBlock* plain = create<TVrxPackedBlock>(pack.get());
  auto* file = create<TVrxPackedBlockFile>(pack.get());
  file->SetSrcName((dir / "src" / "ten.bin").string());
  file->SetDstName("a.txt");
  ASSERT_TRUE(pack->Pack((dir / "two.pak").string()));
  const Bytes bytes = readAll(dir / "two.pak");
  // Header 12, plain block 12 (type, offset, size) and file block 40. The file block has type and
  // offset, 8 bytes, then a size of 32: the size field 4, name length 4, "a.txt" as 10, data
  // length 4 and data 10.
  ASSERT_EQ(bytes.size(), 12u + 12u + 40u);
  EXPECT_EQ(plain->BlockSize(), 4u);
  EXPECT_EQ(u32At(bytes, 12), kBlockTypePlain);
  EXPECT_EQ(u32At(bytes, 16), 24u);  // the payload's offset
  EXPECT_EQ(u32At(bytes, 20), 4u);
  EXPECT_EQ(file->BlockSize(), 32u);
  EXPECT_EQ(u32At(bytes, 24), kBlockTypeFile);
  // The block starts at 24 and its type, offset and size take 12 bytes, so the payload begins at
  // 36. The name length is there, the name runs from 40 to 49, the data length is at 50 and the
  // data starts at 54.
  EXPECT_EQ(u32At(bytes, 28), 36u);
  EXPECT_EQ(u32At(bytes, 32), 32u);
  EXPECT_EQ(u32At(bytes, 36), 5u);
  EXPECT_EQ(bytes[40], 'a');
  EXPECT_EQ(bytes[41], 0);
  EXPECT_EQ(u32At(bytes, 50), 10u);
  EXPECT_EQ(std::string(bytes.begin() + 54, bytes.end()), "0123456789");
  EXPECT_EQ(u32At(bytes, 4), bytes.size());
  EXPECT_EQ(u32At(bytes, 8), crc32Update(0, bytes.data() + 12, bytes.size() - 12));
}

TEST(VrxPacked, PackingIsRepeatableAndFewerBlocksCutTheOldTail) {
  const fs::path dir = scratch();
  writeText(dir / "data.txt", "payload");
  auto pack = createOwned<TVrxPacked>();
  for (int i = 0; i < 3; ++i) {
    auto* file = create<TVrxPackedBlockFile>(pack.get());
    file->SetSrcName((dir / "data.txt").string());
    file->SetDstName("f" + std::to_string(i));
  }
  const fs::path out = dir / "out" / "deeper" / "doc.pak";  // folders are made
  ASSERT_TRUE(pack->Pack(out.string()));
  const Bytes first = readAll(out);
  ASSERT_TRUE(pack->Pack(out.string()));
  EXPECT_EQ(readAll(out), first);
  // Destroying the block also takes it out of the pack, so the next Pack writes two blocks over a
  // longer file.
  pack->Item(2)->destroy();
  ASSERT_TRUE(pack->Pack(out.string()));
  const Bytes shorter = readAll(out);
  // The lost block is 12 bytes of fields, 4 for the name length, 4 for a two-letter name in
  // UTF-16, 4 for the data length and 7 for "payload", 31 in all. The old tail must be cut, or the
  // file would not match its size field.
  EXPECT_EQ(shorter.size(), first.size() - (12 + 4 + 4 + 4 + 7));
  EXPECT_EQ(u32At(shorter, 4), shorter.size());
}

TEST(VrxPacked, UnpackingRestoresFilesWithSubFoldersAndReplacesOldOnes) {
  const fs::path dir = scratch();
  writeText(dir / "pic.jpg", "JPEGDATA");
  auto pack = createOwned<TVrxPacked>();
  auto* a = create<TVrxPackedBlockFile>(pack.get());
  a->SetSrcName((dir / "pic.jpg").string());
  a->SetDstName("Textures\\wood\\pic.jpg");
  auto* missing = create<TVrxPackedBlockFile>(pack.get());
  // The source does not exist. Packing still succeeds and stores the block with no data, which
  // unpacks as an empty file.
  missing->SetSrcName((dir / "nothing.here").string());
  missing->SetDstName("empty.bin");
  create<TVrxPackedBlock>(pack.get());
  ASSERT_TRUE(pack->Pack((dir / "doc.pak").string()));

  const fs::path out = dir / "unpacked";
  // Longer than the data that replaces it, so old text left behind would show.
  writeText(out / "empty.bin", "older and longer");
  auto back = createOwned<TVrxPacked>();
  ASSERT_TRUE(back->UnPack((dir / "doc.pak").string(), out.string()));
  EXPECT_EQ(readText(out / "Textures" / "wood" / "pic.jpg"), "JPEGDATA");
  EXPECT_EQ(readText(out / "empty.bin"), "");
  ASSERT_EQ(back->Count(), 3);
  EXPECT_TRUE(back->FindBlockFile("Textures\\wood\\pic.jpg"));
  EXPECT_TRUE(back->FindBlockFile("empty.bin", "empty.bin"));
  // Stored names are compared with case.
  EXPECT_FALSE(back->FindBlockFile("EMPTY.BIN"));
  EXPECT_EQ(back->Crc(), pack->Crc());
}

TEST(VrxPacked, APipeNamedLikeAContainerIsRefusedWithoutBlocking) {
  const fs::path dir = scratch();
  const std::string pipe = (dir / "doc.pak").string();
  ASSERT_TRUE(zt::test::makeFifo(pipe));
  auto back = createOwned<TVrxPacked>();
  // Starts as true, so the false expected below can only come from UnPack having returned it.
  bool unpacked = true;
  // Opening a FIFO for reading normally waits for a writer, and none exists here, so a plain open
  // would hang.
  EXPECT_TRUE(zt::test::returnsWithoutBlocking(pipe, [&] { unpacked = back->UnPack(pipe, (dir / "out").string()); }));
  EXPECT_FALSE(unpacked);
  EXPECT_EQ(back->Count(), 0);
}

TEST(VrxPacked, AChangedByteOrAShortFileIsRefusedBeforeAnythingIsWritten) {
  const fs::path dir = scratch();
  const Bytes good = container(fileBlock("x.txt", "hello"));
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  // The container is 47 bytes long, so these are bytes 12, 23 and 46: the block's type, its size
  // field and the last byte of the data. All lie in the range the CRC covers.
  for (std::size_t at : {std::size_t{12}, good.size() / 2, good.size() - 1}) {
    Bytes changed = good;
    changed[at] ^= 0x20;
    cases.push_back({"changed byte", changed});
  }
  cases.push_back({"truncated", Bytes(good.begin(), good.end() - 1)});
  cases.push_back({"header only part", Bytes(good.begin(), good.begin() + 8)});
  // Size and CRC are right here, so only the version can be the reason for the refusal.
  Bytes otherVersion = container(fileBlock("x.txt", "hello"), 0x00020000);
  cases.push_back({"other version", otherVersion});
  for (const Case& c : cases) {
    const fs::path out = dir / "refused";
    fs::remove_all(out);
    writeAll(dir / "bad.pak", c.bytes);
    auto pack = createOwned<TVrxPacked>();
    EXPECT_FALSE(pack->UnPack((dir / "bad.pak").string(), out.string())) << c.what;
    // The file must not appear even briefly useful: checks come before writing, so a refused
    // container leaves neither a file nor a block.
    EXPECT_FALSE(fs::exists(out / "x.txt")) << c.what;
    EXPECT_EQ(pack->Count(), 0) << c.what;
  }
  auto pack = createOwned<TVrxPacked>();
  EXPECT_FALSE(pack->UnPack((dir / "no-such.pak").string(), (dir / "o").string()));
}

// Each container gets a correct size and CRC from the helper, so the refusal has to come from
// checking the lengths inside the blocks. The cases include a block claiming 1000 bytes with
// nothing after its fields, and two stray bytes where a four-byte type should be.
TEST(VrxPacked, LengthsPastTheEndAreRefused) {
  const fs::path dir = scratch();
  struct Case {
    const char* what;
    Bytes blocks;
  };
  Bytes plainTooLong;
  putU32(plainTooLong, kBlockTypePlain);
  putU32(plainTooLong, 24);
  putU32(plainTooLong, 1000);
  Bytes partialType = fileBlock("ok.txt", "1");
  partialType.push_back(0);
  partialType.push_back(0);
  const Case cases[] = {
      {"negative name length", fileBlock("x.txt", "hello", -5)},
      {"name past the end", fileBlock("x.txt", "hello", 0x10000000)},
      {"data past the end", fileBlock("x.txt", "hello", INT32_MIN, 1000)},
      {"block size past the end", plainTooLong},
      {"a partial block type", partialType},
  };
  for (const Case& c : cases) {
    writeAll(dir / "bad.pak", container(c.blocks));
    auto pack = createOwned<TVrxPacked>();
    EXPECT_FALSE(pack->UnPack((dir / "bad.pak").string(), (dir / "lengths").string())) << c.what;
  }
  // An unknown block type ends the blocks; what came before is kept.
  Bytes unknownAfter = fileBlock("ok.txt", "1");
  // Four full bytes make a readable type, unlike the two stray bytes above, so this ends the
  // reading normally and the one block before it counts.
  putU32(unknownAfter, 0x12345678);
  writeAll(dir / "unknown.pak", container(unknownAfter));
  auto pack = createOwned<TVrxPacked>();
  EXPECT_TRUE(pack->UnPack((dir / "unknown.pak").string(), (dir / "lengths").string()));
  EXPECT_EQ(pack->Count(), 1);
}

TEST(VrxPacked, StoredNamesCannotReachOutsideTheFolder) {
  const fs::path dir = scratch();
  const fs::path out = dir / "jail";
  const fs::path outside = dir / "outside";
  fs::create_directories(out);
  fs::create_directories(outside);
  // The link lies inside the folder but leads out of it, so a name such as link/evil.txt looks
  // harmless as text and is caught only by looking at the disk.
  fs::create_directory_symlink(outside, out / "link");
  const char* names[] = {"/abs.txt", "\\abs.txt", "C:evil.txt", "c:\\evil.txt", "..\\evil.txt", "a/../../evil.txt",
                         "sub\\..\\evil.txt", "link/evil.txt", "link", "", "a/b/.."};
  for (const char* name : names) {
    // The refused block comes first; a good one after it is not reached.
    Bytes blocks = fileBlock(name, "EVIL");
    // If unpacking skipped a refused block and went on, good.txt would appear; its absence shows
    // that the first refusal ends the run.
    const Bytes after = fileBlock("good.txt", "fine");
    blocks.insert(blocks.end(), after.begin(), after.end());
    writeAll(dir / "evil.pak", container(blocks));
    auto pack = createOwned<TVrxPacked>();
    EXPECT_FALSE(pack->UnPack((dir / "evil.pak").string(), out.string())) << name;
  }
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  EXPECT_FALSE(fs::exists(out / "good.txt"));
  // The bare name "link" must not replace the link with a file either.
  EXPECT_TRUE(fs::is_symlink(out / "link"));

  // Dots that are no ".." part are plain names.
  writeAll(dir / "dots.pak", container(fileBlock("a/./..b..\\c.txt", "ok")));
  // Both slashes separate parts and the single dot drops out, while "..b.." is an ordinary folder
  // name, so the file lands in a/..b../c.txt.
  auto pack = createOwned<TVrxPacked>();
  EXPECT_TRUE(pack->UnPack((dir / "dots.pak").string(), out.string()));
  EXPECT_EQ(readText(out / "a" / "..b.." / "c.txt"), "ok");
}

}  // namespace
}  // namespace zt::vrx
