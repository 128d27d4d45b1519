#include "foundation/shell_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace zt {
namespace {

TEST(ShellFolders, EachUserFolderFillsItsCommonAndItsOwnEntry) {
  ShellFolderTable table;
  table[kCommonMusic] = "/kept/common";
  table[kMyMusic] = "/kept/own";
  platform::UserDirs dirs;
  dirs.videos = "/h/Видео";
  dirs.documents = "/h/Docs";
  dirs.pictures = "/h/Pics";  // music not named: its entries keep their values
  FillShellFolders(table, dirs);
  const ShellFolderTable expected = {"/h/Видео", "/h/Docs", "/h/Pics", "/kept/common",
                                     "/h/Видео", "/h/Docs", "/h/Pics", "/kept/own"};
  EXPECT_EQ(table, expected);
}

TEST(ShellFolders, ReadAtStartFromTheUserDirsFile) {
  ::setenv("HOME", "/home/someone", 1);
  std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs")
      << "XDG_MUSIC_DIR=\"$HOME/Музыка\"\nXDG_PICTURES_DIR=\"/srv/pictures\"\n";
  ReadShellFolders();
  const ShellFolderTable t = ShellFolders();
  EXPECT_EQ(t[kCommonMusic], "/home/someone/Музыка");
  EXPECT_EQ(t[kMyMusic], "/home/someone/Музыка");
  EXPECT_EQ(t[kCommonPictures], "/srv/pictures");
  EXPECT_EQ(t[kMyPictures], "/srv/pictures");
}

}  // namespace
}  // namespace zt
