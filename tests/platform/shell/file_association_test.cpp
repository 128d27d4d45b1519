// The project file type for the user in the test's own XDG folders: the MIME
// package and desktop entry written once, their databases refreshed only
// after a write and only with the programs installed, the user's default
// application kept, and a folder that cannot be written reported.

#include "platform/shell/file_association.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/shell/launch.h"
#include "platform/shell/places.h"

namespace zt::platform {
namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class FileAssociation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The refreshers are looked up in a PATH of our own: two programs of
    // those names (never run: the spawner only records).
    tools_ = tempFolder() + "/tools";
    std::filesystem::create_directories(tools_);
    for (const char* name : {"update-mime-database", "update-desktop-database"}) {
      const std::string tool = tools_ + "/" + name;
      std::ofstream(tool) << "#!/bin/sh\n";
      std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    ::setenv("PATH", tools_.c_str(), 1);
    previous_ = setSpawner([this](const LaunchRequest& request) {
      launched.push_back(request);
      return LaunchResult{};
    });
    registration.name = "zentavo";
    registration.mimeType = "application/x-zentavo-project";
    registration.glob = "*.zent";
    registration.comment = "Zentavo Project";
    registration.applicationName = "Zentavo";
    registration.executable = "/opt/Zentavo 2/zentavo";
    registration.icon = "/opt/Zentavo 2/Resources/Project.png";
  }
  void TearDown() override {
    setSpawner(previous_);
    ::setenv("PATH", savedPath_.c_str(), 1);
  }

  std::string mimeFile() const { return dataHome() + "/mime/packages/zentavo.xml"; }
  std::string entryFile() const { return dataHome() + "/applications/zentavo.desktop"; }
  std::string defaultsFile() const { return configHome() + "/mimeapps.list"; }

  FileTypeRegistration registration;
  std::vector<LaunchRequest> launched;
  std::string tools_;

 private:
  std::string savedPath_;
  Spawner previous_;
};

TEST(DesktopExecArgument, QuotesReservedCharactersAndEscapesForTheEntry) {
  const struct {
    std::string argument, expected;
  } cases[] = {
      {"/usr/bin/zentavo", "/usr/bin/zentavo"},
      {"/opt/my app/zentavo", "\"/opt/my app/zentavo\""},
      {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
      {"/opt/a$b", "\"/opt/a\\\\$b\""},
      {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
      {"/opt/100%/z", "/opt/100%%/z"},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopExecArgument(c.argument), c.expected) << c.argument;
}

TEST_F(FileAssociation, WritesBothFilesOnceAndRefreshesTheirDatabasesAfterAWrite) {
  ASSERT_TRUE(registerFileType(registration).ok());
  const std::string mime = readText(mimeFile());
  EXPECT_NE(mime.find("<mime-type type=\"application/x-zentavo-project\">"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.zent\"/>"), std::string::npos);
  EXPECT_NE(mime.find("<comment>Zentavo Project</comment>"), std::string::npos);
  const std::string entry = readText(entryFile());
  EXPECT_NE(entry.find("\nExec=\"/opt/Zentavo 2/zentavo\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-zentavo-project;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=/opt/Zentavo 2/Resources/Project.png\n"), std::string::npos);
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  // No default was chosen: the program's entry becomes it.
  EXPECT_EQ(readText(defaultsFile()), "[Default Applications]\napplication/x-zentavo-project=zentavo.desktop\n");

  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0].program, tools_ + "/update-mime-database");
  EXPECT_EQ(launched[0].arguments, std::vector<std::string>{dataHome() + "/mime"});
  EXPECT_EQ(launched[1].program, tools_ + "/update-desktop-database");
  EXPECT_EQ(launched[1].arguments, std::vector<std::string>{dataHome() + "/applications"});

  // The next start finds everything in place: nothing is written or run.
  const ino_t mimeNode = inodeOf(mimeFile()), entryNode = inodeOf(entryFile()), defaultsNode = inodeOf(defaultsFile());
  ASSERT_TRUE(registerFileType(registration).ok());
  EXPECT_EQ(launched.size(), 2u);
  EXPECT_EQ(inodeOf(mimeFile()), mimeNode);
  EXPECT_EQ(inodeOf(entryFile()), entryNode);
  EXPECT_EQ(inodeOf(defaultsFile()), defaultsNode);

  // A program that moved: only its entry is written again.
  registration.executable = "/usr/bin/zentavo";
  ASSERT_TRUE(registerFileType(registration).ok());
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_EQ(launched[2].program, tools_ + "/update-desktop-database");
  EXPECT_NE(readText(entryFile()).find("\nExec=/usr/bin/zentavo %f\n"), std::string::npos);
}

TEST_F(FileAssociation, TheUsersDefaultApplicationIsKeptAndOtherDefaultsStay) {
  std::filesystem::create_directories(configHome());
  const std::string chosen =
      "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
      "application/x-zentavo-project = other-viewer.desktop\n";
  std::ofstream(defaultsFile()) << chosen;
  ASSERT_TRUE(registerFileType(registration).ok());
  EXPECT_EQ(readText(defaultsFile()), chosen);

  // Defaults for other types only: the program's line joins their section.
  std::ofstream(defaultsFile()) << "[Default Applications]\nimage/png=viewer.desktop\n[Added Associations]\n";
  ASSERT_TRUE(registerFileType(registration).ok());
  EXPECT_EQ(readText(defaultsFile()),
            "[Default Applications]\nimage/png=viewer.desktop\napplication/x-zentavo-project=zentavo.desktop\n"
            "[Added Associations]\n");
}

TEST_F(FileAssociation, WithoutTheRefreshersTheFilesAreStillWritten) {
  std::filesystem::remove_all(tools_);
  ASSERT_TRUE(registerFileType(registration).ok());
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(mimeFile()));
  EXPECT_TRUE(std::filesystem::is_regular_file(entryFile()));
}

TEST_F(FileAssociation, AFolderThatCannotBeWrittenIsReported) {
  const std::string blocked = tempFolder() + "/not-a-folder";
  std::ofstream(blocked) << "a file";
  ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);
  const Status status = registerFileType(registration);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message.find("zentavo.xml"), std::string::npos) << status.message;
  EXPECT_TRUE(launched.empty());
}

}  // namespace
}  // namespace zt::platform
