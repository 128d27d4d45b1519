#include "foundation/temp_manager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zt {
namespace {

namespace fs = std::filesystem;

bool exists(const std::string& p) { return fs::exists(fs::symlink_status(p)); }

void touch(const std::string& p) { std::ofstream(p) << "x"; }

TEST(TempManager, NumbersNamesInsideAPrivateFolder) {
  TTempManager m;
  const std::string folder = m.TempPath();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(fs::path(folder).parent_path().parent_path().string(), std::getenv("TMPDIR"));
  struct stat st{};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(m.AddFile(".png"), folder + "1.png");
  EXPECT_EQ(m.AddFile(".jpg"), folder + "2.jpg");
  EXPECT_EQ(m.Counter(), 2);
  EXPECT_EQ(m.FilesList().size(), 2u);
  EXPECT_FALSE(exists(folder + "1.png")) << "no file is created";
}

TEST(TempManager, TwoManagersNeverShareAName) {
  TTempManager a, b;
  EXPECT_NE(a.AddFile(".png"), b.AddFile(".png"));
}

TEST(TempManager, ClearFilesDeletesOnlyWhatItHandedOut) {
  TTempManager m;
  const std::string one = m.AddFile(".txt");
  touch(one);
  const std::string stranger = m.TempPath() + "other.txt";
  touch(stranger);
  const std::string outside = std::string(std::getenv("TMPDIR")) + "/1.txt";
  touch(outside);

  m.ClearFiles();
  EXPECT_FALSE(exists(one));
  EXPECT_TRUE(exists(stranger));
  EXPECT_TRUE(exists(outside)) << "a same-named file of another program survives";
  EXPECT_EQ(m.Counter(), 0);
  EXPECT_TRUE(m.FilesList().empty());
  EXPECT_EQ(m.AddFile(".txt"), one) << "numbers start again";
}

TEST(TempManager, DestructionRemovesThePrivateFolderWithoutFollowingLinks) {
  const std::string keep = std::string(std::getenv("TMPDIR")) + "/keep";
  fs::create_directory(keep);
  touch(keep + "/precious");
  std::string folder;
  {
    TTempManager m;
    folder = m.TempPath();
    touch(m.AddFile(".bin"));
    fs::create_directory_symlink(keep, folder + "link");
  }
  EXPECT_FALSE(exists(folder));
  EXPECT_TRUE(exists(keep + "/precious"));
}

TEST(TempManager, AFolderRemovedBehindItsBackIsMadeAgain) {
  TTempManager m;
  const std::string first = m.TempPath();
  fs::remove_all(first);
  const std::string name = m.AddFile(".png");
  EXPECT_TRUE(fs::is_directory(fs::path(name).parent_path()));
}

}  // namespace
}  // namespace zt
