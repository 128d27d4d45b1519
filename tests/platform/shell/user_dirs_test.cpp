#include "platform/shell/user_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zt::platform {
namespace {

TEST(UserDirs, ReadsTheFileOfTheConfigHome) {
  ::setenv("HOME", "/home/someone", 1);
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  std::ofstream(config + "/user-dirs.dirs")
      << "# This file is written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n"
         "XDG_MUSIC_DIR=\"/srv/music/\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
         "XDG_VIDEOS_DIR=\"$HOME/My \\\"Videos\\\"\"\n";
  const UserDirs d = readUserDirs();
  EXPECT_EQ(d.documents, "/home/someone/Документы");
  EXPECT_EQ(d.music, "/srv/music");
  EXPECT_EQ(d.pictures, "/home/someone/Pictures");
  EXPECT_EQ(d.videos, "/home/someone/My \"Videos\"");
}

TEST(UserDirs, AMissingFileGivesEmptyFolders) {
  const UserDirs d = readUserDirs();
  EXPECT_EQ(d.videos, "");
  EXPECT_EQ(d.documents, "");
  EXPECT_EQ(d.pictures, "");
  EXPECT_EQ(d.music, "");
}

TEST(UserDirs, LinesOfEveryForm) {
  struct Case {
    std::string line;
    std::string videos;  // what XDG_VIDEOS_DIR resolves to; empty: skipped
  };
  const std::vector<Case> cases = {
      {"XDG_VIDEOS_DIR=\"$HOME/Videos\"", "/h/Videos"},
      {"  XDG_VIDEOS_DIR = \"$HOME/Videos\"  # trailing comment", "/h/Videos"},
      {"XDG_VIDEOS_DIR=\"$HOME\"", "/h"},
      {"XDG_VIDEOS_DIR=\"$HOME/\"", "/h"},
      {"XDG_VIDEOS_DIR=$HOME/Bare\r", "/h/Bare"},
      {"XDG_VIDEOS_DIR=\"/abs/path//\"", "/abs/path"},
      {"XDG_VIDEOS_DIR=\"$HOMEWARD/x\"", ""},
      {"XDG_VIDEOS_DIR=\"relative/path\"", ""},
      {"XDG_VIDEOS_DIR=\"$HOME/unclosed", ""},
      {"XDG_VIDEOS_DIR=\"\"", ""},
      {"# XDG_VIDEOS_DIR=\"$HOME/Commented\"", ""},
      {"XDG_VIDEOS_DIRS=\"$HOME/Other\"", ""},
      {"xdg_videos_dir=\"$HOME/Lower\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parseUserDirs(c.line, "/h").videos, c.videos);
  }
}

TEST(UserDirs, ALaterLineWinsAndOtherFoldersAreUntouched) {
  const UserDirs d = parseUserDirs(
      "XDG_MUSIC_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/New\"\nXDG_MUSIC_DIR=\"broken\"\n", "/h");
  EXPECT_EQ(d.music, "/h/New");
  EXPECT_EQ(d.videos, "");
}

}  // namespace
}  // namespace zt::platform
