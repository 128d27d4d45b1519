#include "platform/shell/trash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/shell/places.h"

namespace zt::platform {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(tempFolder()) / ("zt_trash_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(root / "photos");
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(TrashTest, ItemsMoveIntoTheHomeTrashWithTheirInfoAndClashingNamesGetANumber) {
  const fs::path photo = root / "photos" / "лето 1.jpg";
  const fs::path folder = root / "photos" / "album";
  fs::create_directories(folder / "inner");
  writeText(folder / "inner" / "x.png", "x");
  writeText(photo, "first");
  ASSERT_TRUE(moveToTrash(photo.string()).ok());
  writeText(photo, "second");
  ASSERT_TRUE(moveToTrash(photo.string()).ok());
  ASSERT_TRUE(moveToTrash(folder.string()).ok());

  const fs::path trash = root / "data" / "Trash";
  EXPECT_FALSE(fs::exists(photo));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(readText(trash / "files" / "лето 1.jpg"), "first");
  EXPECT_EQ(readText(trash / "files" / "лето 1.2.jpg"), "second");
  EXPECT_EQ(readText(trash / "files" / "album" / "inner" / "x.png"), "x") << "a folder goes whole";

  const std::string info = readText(trash / "info" / "лето 1.2.jpg.trashinfo");
  const std::string encoded = trashPathText(photo.string());
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + encoded + "\nDeletionDate=", 0), 0u) << info;
  EXPECT_NE(encoded.find("%D0%BB"), std::string::npos) << "non-ASCII bytes are percent-encoded: " << encoded;
  EXPECT_NE(encoded.find("%20"), std::string::npos);
  EXPECT_TRUE(fs::exists(trash / "info" / "album.trashinfo"));
}

TEST_F(TrashTest, ARefusedItemStaysWhereItWas) {
  const fs::path photo = root / "photos" / "a.jpg";
  writeText(photo, "keep");
  EXPECT_EQ(moveToTrash((root / "photos" / "none.jpg").string()).kind, ErrorKind::FileNotFound);

  // A home trash that is no folder cannot take anything.
  writeText(root / "data" / "Trash", "not a folder");
  const Status status = moveToTrash(photo.string());
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(status.message.empty());
  EXPECT_EQ(readText(photo), "keep");
}

TEST(TrashText, DatesAndPaths) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(trashDate(0), "1970-01-01T00:00:00");
  EXPECT_EQ(trashDate(1797496650), "2026-12-17T08:37:30");
  EXPECT_EQ(trashPathText("/a b/c%d/e_f.~-"), "/a%20b/c%25d/e_f.~-");
}

}  // namespace
}  // namespace zt::platform
