#include "platform/shell/places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace zt::platform {
namespace {

TEST(Places, XdgFoldersComeFromTheEnvironmentWithoutFinalSlash) {
  ::setenv("XDG_CONFIG_HOME", "/some/config/", 1);
  ::setenv("XDG_DATA_HOME", "/some/data", 1);
  EXPECT_EQ(configHome(), "/some/config");
  EXPECT_EQ(dataHome(), "/some/data");
}

TEST(Places, UnsetXdgFoldersFallBackToHome) {
  ::setenv("HOME", "/home/someone", 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(configHome(), "/home/someone/.config");
  EXPECT_EQ(dataHome(), "/home/someone/.local/share");
}

TEST(Places, TempFolderIgnoresAMissingTmpdir) {
  ::setenv("TMPDIR", "/no/such/folder", 1);
  EXPECT_EQ(tempFolder(), "/tmp");
}

TEST(Places, ProgramFolderIsTheExecutablesFolderUnlessOverridden) {
  ::unsetenv("ZENTAVO_HOME");
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(programFolder(), exe.parent_path().string());
  ::setenv("ZENTAVO_HOME", "/opt/zentavo/", 1);
  EXPECT_EQ(programFolder(), "/opt/zentavo");
  ::unsetenv("ZENTAVO_HOME");
}

}  // namespace
}  // namespace zt::platform
