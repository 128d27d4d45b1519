// How the content generators write into the tree: a folder is replaced only
// as a whole, and what an interrupted run or an earlier description left is
// tidied away.

#include "tools/content/tree_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

namespace zt::tools {
namespace {

namespace fs = std::filesystem;

class TreeOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "zt-tree-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    root_ = folder;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::set<std::string> namesIn(const fs::path& folder) const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }

  fs::path root_;
};

TEST_F(TreeOutput, AFolderIsReplacedWholeOrNotAtAll) {
  const fs::path target = root_ / "Templates" / "Весна";
  write(target / "Template.tmplm", "old");
  write(target / "Preview.jpg", "old");

  // A writer that fails half-way, or throws, leaves the old folder and no
  // trace of its own.
  const std::string failed = writeFolderWhole(target, [](const fs::path& folder, std::string& error) {
    write(folder / "Template.tmplm", "new");
    error = "the preview could not be written";
    return false;
  });
  EXPECT_EQ(failed, "the preview could not be written");
  const std::string thrown = writeFolderWhole(target, [](const fs::path& folder, std::string&) -> bool {
    write(folder / "Template.tmplm", "new");
    throw std::runtime_error("out of memory");
  });
  EXPECT_EQ(thrown, "out of memory");
  EXPECT_EQ(read(target / "Template.tmplm"), "old");
  EXPECT_EQ(namesIn(root_ / "Templates"), std::set<std::string>{"Весна"});

  // A writer that succeeds replaces the folder, files it no longer writes
  // included.
  EXPECT_EQ(writeFolderWhole(target,
                             [](const fs::path& folder, std::string&) {
                               write(folder / "Template.tmplm", "new");
                               return true;
                             }),
            "");
  EXPECT_EQ(namesIn(target), std::set<std::string>{"Template.tmplm"});
  EXPECT_EQ(read(target / "Template.tmplm"), "new");
  EXPECT_EQ(namesIn(root_ / "Templates"), std::set<std::string>{"Весна"});
}

TEST_F(TreeOutput, LeftoversOfAnInterruptedRunAreRemoved) {
  write(root_ / ".ztAbCdEf", "half a picture");             // a file being replaced
  write(root_ / ".Весна.part" / "Template.tmplm", "half");  // a folder being written
  write(root_ / "heart.png", "kept");
  write(root_ / ".ztlonger-name", "not ours");
  removeLeftovers(root_);
  EXPECT_EQ(namesIn(root_), (std::set<std::string>{"heart.png", ".ztlonger-name"}));
}

TEST_F(TreeOutput, FilesAndFoldersOfEarlierDescriptionsAreRemoved) {
  write(root_ / "oak.jpg", "");
  write(root_ / "old.jpg", "");
  write(root_ / "notes.txt", "");
  removeStaleFiles(root_, {"oak.jpg"}, std::vector<std::string_view>{".jpg"});
  EXPECT_EQ(namesIn(root_), (std::set<std::string>{"oak.jpg", "notes.txt"}));

  write(root_ / "Lists" / "Now" / "Template.tmplm", "");
  write(root_ / "Lists" / "Gone" / "Template.tmplm", "");
  write(root_ / "Lists" / "Other" / "readme", "");
  removeStaleFolders(root_ / "Lists", {"Now"}, "Template.tmplm");
  EXPECT_EQ(namesIn(root_ / "Lists"), (std::set<std::string>{"Now", "Other"}));
}

}  // namespace
}  // namespace zt::tools
