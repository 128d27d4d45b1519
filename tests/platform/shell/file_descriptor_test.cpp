#include "platform/shell/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace zt::platform {
namespace {

std::string folder() { return std::getenv("TMPDIR"); }

std::string makeFile(const std::string& name, const std::string& bytes) {
  const std::string path = folder() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(FileDescriptor, ReadWholeFileReadsRegularFilesAndRefusesEverythingElse) {
  const std::string fifo = folder() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    std::uint64_t limit;
    ErrorKind kind;
    std::string bytes;
  } cases[] = {
      {makeFile("doc.txt", "hello"), 100, ErrorKind::None, "hello"},
      {makeFile("exact.txt", "12345"), 5, ErrorKind::None, "12345"},
      {makeFile("empty.txt", ""), 0, ErrorKind::None, ""},
      {makeFile("big.txt", "123456"), 5, ErrorKind::TooLarge, ""},
      {folder() + "/missing.txt", 100, ErrorKind::FileNotFound, ""},
      {folder() + "/doc.txt/below", 100, ErrorKind::FileNotFound, ""},
      {folder(), 100, ErrorKind::NotAFile, ""},
      // A pipe nobody writes to: opening it must neither block nor read.
      {fifo, 100, ErrorKind::NotAFile, ""},
      {"/dev/zero", 100, ErrorKind::NotAFile, ""},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    const Status s = readWholeFile(c.path, out, c.limit);
    EXPECT_EQ(s.kind, c.kind) << c.path << ": " << s.message;
    EXPECT_EQ(out, c.bytes) << c.path;
    EXPECT_EQ(s.ok(), s.message.empty()) << c.path;
    if (!s.ok()) {
      EXPECT_NE(s.message.find(c.path), std::string::npos) << s.message;
    }
  }
}

TEST(FileDescriptor, OpenedFilesBlockAgainForReadsAndWrites) {
  FileDescriptor fd;
  struct stat st{};
  ASSERT_TRUE(openRegularFile(makeFile("doc.txt", "abc"), O_RDWR, fd, &st).ok());
  EXPECT_EQ(st.st_size, 3);
  EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0);
  const int raw = fd.get();
  FileDescriptor moved(std::move(fd));
  EXPECT_FALSE(fd.valid());
  EXPECT_EQ(moved.get(), raw);
  EXPECT_TRUE(moved.close().ok());
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1) << "the descriptor was closed";
}

// A pipe hands bytes over in pieces of at most its buffer: the helpers must
// go on after each short count.
TEST(FileDescriptor, ShortCountsAreCarriedOnUntilEverythingIsDone) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor reader(ends[0]), writer(ends[1]);
  std::string sent(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4096);
  Status written;
  std::thread producer([&] {
    written = writeAll(writer.get(), sent.data(), sent.size());
    writer.reset();
  });
  std::string got(sent.size() + 100, '\0');
  std::size_t n = 0;
  const Status read = readUpTo(reader.get(), got.data(), got.size(), n);
  producer.join();
  ASSERT_TRUE(written.ok()) << written.message;
  ASSERT_TRUE(read.ok()) << read.message;
  ASSERT_EQ(n, sent.size()) << "reads stop only at the end of the data";
  got.resize(n);
  EXPECT_TRUE(got == sent);
}

TEST(FileDescriptor, PositionedReadsAndWritesNeedEveryByte) {
  FileDescriptor fd;
  ASSERT_TRUE(openRegularFile(makeFile("doc.bin", "0123456789"), O_RDWR, fd).ok());
  ASSERT_TRUE(writeAllAt(fd.get(), "ab", 2, 4).ok());
  char buf[6] = {};
  ASSERT_TRUE(readExactlyAt(fd.get(), buf, 6, 2).ok());
  EXPECT_EQ(std::string(buf, 6), "23ab67");
  const Status past = readExactlyAt(fd.get(), buf, 6, 7);
  EXPECT_FALSE(past.ok()) << "only 3 bytes are left at offset 7";
  EXPECT_FALSE(readExactlyAt(-1, buf, 1, 0).ok());
  FileDescriptor full;
  full.reset(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  if (full.valid()) {
    const Status s = writeAll(full.get(), "x", 1);
    EXPECT_EQ(s.kind, ErrorKind::WriteFailed);
    EXPECT_EQ(s.error, ENOSPC);
  }
}

}  // namespace
}  // namespace zt::platform
