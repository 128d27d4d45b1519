#include "foundation/folder_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zt {
namespace {

namespace fs = std::filesystem;

std::string home() { return std::getenv("HOME"); }

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

using Names = std::vector<std::string>;

TEST(FolderHelpers, AppDataFolderIsTheDataHomeWithAFinalSlashAndExists) {
  const std::string data = std::string(std::getenv("XDG_DATA_HOME")) + "/not/yet";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  EXPECT_EQ(GetAppDataFolder(), data + "/");
  EXPECT_TRUE(fs::is_directory(data));
}

TEST(FolderHelpers, ForceFoldersMakesEachMissingPart) {
  touch(home() + "/a-file");
  fs::create_directories(home() + "/exists");
  struct Case {
    std::string path;
    bool result;
  };
  const std::vector<Case> cases = {
      {"", false},
      {home() + "/exists", true},
      {home() + "/one/two//three/", true},
      {home() + "/a-file/below", false},
      {home() + "/a-file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ForceFolders(c.path), c.result);
    if (c.result) {
      EXPECT_TRUE(fs::is_directory(c.path));
    }
  }
}

TEST(FolderHelpers, ImageExtensionsInAnyCase) {
  struct Case {
    const char* name;
    bool image;
  };
  const std::vector<Case> cases = {
      {"A.JPG", true},         {"README", false},        {"photo.jpeg", true},      {"scan.Tif", true},
      {"old.pcx", true},       {"pic.WBMP", true},       {"layers.psd", true},      {"x.all", true},
      {"x.j2k", true},         {"raw.CRW", true},        {"film.mp4", false},       {"x.tiff", false},
      {"x.jpg.txt", false},    {"file.", false},         {"a.jpg/README", false},   {"/some.png/b.gif", true},
      {".png", true},          {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsImageFileExt(c.name), c.image);
  }
}

TEST(FolderHelpers, ListFolderSortsNamesIgnoringCaseAndSplitsFolders) {
  const std::string root = home() + "/list";
  for (const char* f : {"b.jpg", "A.png", "c.txt", "_x.gif", "Ёлка.JPG", "notes"}) touch(root + "/" + f);
  for (const char* d : {"Sub", "alpha", "Zeta.jpg"}) fs::create_directories(root + "/" + d);
  fs::create_directory_symlink(root + "/Sub", root + "/linked");
  fs::create_symlink(root + "/nowhere", root + "/dangling.png");

  Names folders{"stale"}, files{"stale"};
  ASSERT_TRUE(ListFolder(root, &folders, &files, false));
  EXPECT_EQ(folders, (Names{"alpha", "linked", "Sub", "Zeta.jpg"}));
  EXPECT_EQ(files, (Names{"A.png", "b.jpg", "c.txt", "dangling.png", "notes", "_x.gif", "Ёлка.JPG"}));

  ASSERT_TRUE(ListFolder(root + "/", &folders, &files, true));
  EXPECT_EQ(files, (Names{"A.png", "b.jpg", "dangling.png", "_x.gif", "Ёлка.JPG"}));

  // Without a folder list, folders count as files.
  ASSERT_TRUE(ListFolder(root, nullptr, &files, true));
  EXPECT_EQ(files, (Names{"A.png", "b.jpg", "dangling.png", "Zeta.jpg", "_x.gif", "Ёлка.JPG"}));
  ASSERT_TRUE(ListFolder(root, &folders, nullptr, false));
  EXPECT_EQ(folders.size(), 4u);

  folders = {"stale"};
  files = {"stale"};
  EXPECT_FALSE(ListFolder(root + "/missing", &folders, &files, false));
  EXPECT_TRUE(folders.empty());
  EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace zt
