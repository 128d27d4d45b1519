#include "platform/shell/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zt::platform {
namespace {

namespace fs = std::filesystem;

std::string folder() { return std::getenv("TMPDIR"); }

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t entries(const std::string& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FileReplacement, AnUncommittedReplacementLeavesTheOldFileAndNoTemporary) {
  const std::string target = folder() + "/doc.txt";
  std::ofstream(target) << "old";
  {
    FileReplacement r;
    ASSERT_TRUE(r.begin(target));
    ASSERT_TRUE(r.write("new, half written"));
    EXPECT_EQ(entries(folder()), 2u);
  }
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(entries(folder()), 1u);
}

TEST(FileReplacement, CommitReplacesTheFileKeepingItsModeAndLink) {
  const std::string real = folder() + "/real.txt";
  const std::string link = folder() + "/link.txt";
  std::ofstream(real) << "old";
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);

  ASSERT_TRUE(replaceFileContents(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(real), "new");
  struct stat st{};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entries(folder()), 2u);
}

TEST(FileReplacement, AMissingFolderFailsWithoutCreatingAnything) {
  EXPECT_FALSE(replaceFileContents(folder() + "/no/such/doc.txt", "x"));
  EXPECT_FALSE(replaceFileContents("", "x"));
  EXPECT_EQ(entries(folder()), 0u);
}

}  // namespace
}  // namespace zt::platform
