#include "foundation/path_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zt {
namespace {

namespace fs = std::filesystem;

TEST(PathHelpers, ExtractFolderNoDrive) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\dir\\file.txt", "dir"},     {"dir\\file.txt", "dir"},
      {"C:/dir/file.txt", "dir"},       {"dir/file.txt", "dir"},
      {"d:\\a\\b\\c.jpg", "a\\b"},      {"a/b\\c.jpg", "a\\b"},
      {"C:\\file.txt", ""},             {"file.txt", ""},
      {"", ""},                         {"/home/user/x.png", "\\home\\user"},
      {"\\\\server\\share\\x", "\\\\server\\share"},
      {"dir:1/x", "dir:1"},             // ":" inside a name is no drive
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractFolderNoDrive(c.path), c.expected) << c.path;
}

TEST(PathHelpers, ExtractFileNameNoExt) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\dir\\photo.jpg", "photo"}, {"dir/archive.tar.gz", "archive.tar"}, {"name", "name"},
      {"dir.d/name", "name"},          {"dir.d\\name", "name"},               {"a/b/", ""},
      {".hidden", ""},                 {"x/.hidden", ""},                     {"", ""},
      {"file.", "file"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractFileNameNoExt(c.path), c.expected) << c.path;
}

TEST(PathHelpers, SlashesAndFolderEnds) {
  EXPECT_EQ(SlashesToBackslashes("a/b\\c/"), "a\\b\\c\\");
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"a/", "a\\"}, {"a", "a\\"}, {"a\\", "a\\"}, {"", ""}, {"C:/x/y", "C:\\x\\y\\"}, {"/", "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeFolderPath(c.path), c.expected) << c.path;
}

class PathHelpersFs : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::string(std::getenv("TMPDIR")) + "/work";
    fs::create_directory(root_);
  }

  std::string at(const std::string& relative) const { return root_ + "/" + relative; }

  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root_;
};

TEST_F(PathHelpersFs, CreateEmptyFile) {
  EXPECT_TRUE(CreateEmptyFile(at("new.txt")));
  EXPECT_EQ(fs::file_size(at("new.txt")), 0u);
  EXPECT_FALSE(CreateEmptyFile(at("new.txt")));

  write(at("old.txt"), "keep me");
  EXPECT_FALSE(CreateEmptyFile(at("old.txt")));
  EXPECT_EQ(read(at("old.txt")), "keep me");

  // Missing folders are made, stored "\" paths are converted, ":" is a name character.
  EXPECT_TRUE(CreateEmptyFile(root_ + "\\deep\\er:1\\f.txt"));
  EXPECT_TRUE(fs::is_regular_file(at("deep/er:1/f.txt")));

  fs::create_directory(at("folder"));
  EXPECT_FALSE(CreateEmptyFile(at("folder")));
  EXPECT_FALSE(CreateEmptyFile(""));
  // A dangling link is an entry of that name: nothing is created through it.
  fs::create_symlink(at("target-absent"), at("dangling"));
  EXPECT_FALSE(CreateEmptyFile(at("dangling")));
  EXPECT_FALSE(fs::exists(at("target-absent")));
}

TEST_F(PathHelpersFs, CreateFolderPath) {
  EXPECT_TRUE(CreateFolderPath(at("a/b/c")));
  EXPECT_TRUE(fs::is_directory(at("a/b/c")));
  EXPECT_FALSE(CreateFolderPath(at("a/b/c")));
  EXPECT_FALSE(CreateFolderPath(at("a/b/c/")));
  EXPECT_FALSE(CreateFolderPath(""));
  EXPECT_TRUE(CreateFolderPath(root_ + "\\x\\y:z\\"));
  EXPECT_TRUE(fs::is_directory(at("x/y:z")));
  EXPECT_TRUE(CreateFolderPath(at("a//double/slash")));
  EXPECT_TRUE(fs::is_directory(at("a/double/slash")));

  write(at("plain"), "x");
  EXPECT_FALSE(CreateFolderPath(at("plain/sub")));

  // A leading drive part is never made as a folder (here relative to the
  // working folder), so a Windows path creates nothing.
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  EXPECT_FALSE(CreateFolderPath("C:\\zt_sub"));
  EXPECT_FALSE(fs::exists(at("C:")));
  EXPECT_FALSE(CreateEmptyFile("C:\\zt_file.txt"));
  EXPECT_FALSE(fs::exists(at("C:")));
  // Only the first part can be a drive.
  EXPECT_TRUE(CreateFolderPath("here\\C:\\there"));
  EXPECT_TRUE(fs::is_directory(at("here/C:/there")));
  fs::current_path(before);
}

TEST_F(PathHelpersFs, DeleteFolderTreeRemovesContentsAndOptionallyTheRoot) {
  for (bool deleteRoot : {false, true}) {
    SCOPED_TRACE(deleteRoot ? "with root" : "contents only");
    const std::string tree = at("tree");
    fs::create_directories(tree + "/a/b");
    fs::create_directories(tree + "/empty");
    write(tree + "/top.txt", "1");
    write(tree + "/a/mid.txt", "2");
    write(tree + "/a/b/low.txt", "3");
    fs::permissions(tree + "/a/b/low.txt", fs::perms::owner_read);
    EXPECT_TRUE(DeleteFolderTree(tree, true, true, deleteRoot));
    EXPECT_EQ(fs::exists(tree), !deleteRoot);
    if (!deleteRoot) {
      EXPECT_TRUE(fs::is_empty(tree));
    }
    fs::remove_all(tree);
  }
  // Not a folder: nothing to do.
  EXPECT_TRUE(DeleteFolderTree(at("missing"), false, true, true));
  write(at("file"), "x");
  EXPECT_TRUE(DeleteFolderTree(at("file"), false, true, true));
  EXPECT_TRUE(fs::exists(at("file")));
  // Stored "\" paths are converted.
  fs::create_directories(at("stored/x"));
  EXPECT_TRUE(DeleteFolderTree(root_ + "\\stored\\", false, true, true));
  EXPECT_FALSE(fs::exists(at("stored")));
}

TEST_F(PathHelpersFs, DeleteFolderTreeNeverFollowsLinks) {
  fs::create_directories(at("outside/inner"));
  write(at("outside/precious.txt"), "precious");
  write(at("outside/readonly.txt"), "ro");
  fs::permissions(at("outside/readonly.txt"), fs::perms::owner_read);
  fs::permissions(at("outside/inner"), fs::perms::owner_read | fs::perms::owner_exec);

  fs::create_directories(at("tree/sub"));
  fs::create_directory_symlink(at("outside"), at("tree/dirlink"));
  fs::create_directory_symlink(at("outside/inner"), at("tree/sub/innerlink"));
  fs::create_symlink(at("outside/readonly.txt"), at("tree/filelink"));
  fs::create_symlink(at("nowhere"), at("tree/dangling"));

  EXPECT_TRUE(DeleteFolderTree(at("tree"), true, true, true));
  EXPECT_FALSE(fs::exists(fs::symlink_status(at("tree"))));
  EXPECT_EQ(read(at("outside/precious.txt")), "precious");
  EXPECT_TRUE(fs::is_directory(at("outside/inner")));
  // The clear flag did not reach through the links either.
  EXPECT_EQ(fs::status(at("outside/readonly.txt")).permissions() & fs::perms::all, fs::perms::owner_read);
  EXPECT_EQ(fs::status(at("outside/inner")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_exec);

  // A path that is itself a link is not a folder: the link and its target stay.
  fs::create_directory_symlink(at("outside"), at("rootlink"));
  EXPECT_TRUE(DeleteFolderTree(at("rootlink"), true, true, true));
  EXPECT_TRUE(fs::is_symlink(at("rootlink")));
  EXPECT_EQ(read(at("outside/precious.txt")), "precious");
  fs::permissions(at("outside/inner"), fs::perms::owner_all);
}

// Permissions stop an ordinary user only; the superuser deletes regardless.
TEST_F(PathHelpersFs, DeleteFolderTreeFailuresAndTheClearFlag) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser ignores folder permissions";
  auto build = [&] {
    fs::create_directories(at("tree/b_locked"));
    write(at("tree/a.txt"), "a");
    write(at("tree/b_locked/x.txt"), "x");
    write(at("tree/c.txt"), "c");
    fs::permissions(at("tree/b_locked"), fs::perms::owner_read | fs::perms::owner_exec);
  };
  // Stop at the first failure: entries after it in name order stay.
  build();
  EXPECT_FALSE(DeleteFolderTree(at("tree"), false, true, true));
  EXPECT_FALSE(fs::exists(at("tree/a.txt")));
  EXPECT_TRUE(fs::exists(at("tree/b_locked/x.txt")));
  EXPECT_TRUE(fs::exists(at("tree/c.txt")));
  // Without stopping, the rest goes, but the result still tells of the failure.
  EXPECT_FALSE(DeleteFolderTree(at("tree"), false, false, true));
  EXPECT_FALSE(fs::exists(at("tree/c.txt")));
  EXPECT_TRUE(fs::exists(at("tree/b_locked/x.txt")));
  // The clear flag makes the locked folder writable, so everything goes.
  EXPECT_TRUE(DeleteFolderTree(at("tree"), true, true, true));
  EXPECT_FALSE(fs::exists(at("tree")));
}

}  // namespace
}  // namespace zt
