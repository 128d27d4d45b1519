#include "foundation/app_data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zt {
namespace {

namespace fs = std::filesystem;

std::string env(const char* name) { return std::getenv(name); }

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> filesUnder(const fs::path& root) {
  std::vector<std::string> names;
  if (!fs::exists(root)) return names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_directory()) names.push_back(fs::relative(e.path(), root).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A program folder with a small template tree:
//   Templates/Slides/a.tmplm, b.tmplm, Sub/c.tmplm, Sub/Слайд.tmplm, Sub/Deep/d.jpg
class AppDataTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = env("HOME") + "/program/";
    for (const char* f : {"a.tmplm", "b.tmplm", "Sub/c.tmplm", "Sub/Слайд.tmplm", "Sub/Deep/d.jpg"}) {
      writeFile(program_ + "Templates/Slides/" + f, std::string("original ") + f);
    }
  }

  // The source folder in the stored form callers use.
  std::string source() const { return program_ + "Templates\\Slides\\"; }
  static std::string dataFolder() { return env("XDG_DATA_HOME") + "/Orvane Software/Zentavo/"; }
  static std::string slides() { return dataFolder() + "Templates/Slides/"; }

  std::string program_;
};

const std::vector<std::string> kAllSlides = {"Sub/Deep/d.jpg", "Sub/c.tmplm", "Sub/Слайд.tmplm", "a.tmplm",
                                             "b.tmplm"};

TEST_F(AppDataTest, BlankProductNamesUseTheUnkownFolder) {
  for (const char* name : {"", "   ", " \t "}) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    TAppDataManager m(name);
    EXPECT_EQ(m.AppName(), "Unkown");
    EXPECT_EQ(m.ApplicationDataPath(), env("XDG_DATA_HOME") + "/Orvane Software/Unkown/");
    EXPECT_TRUE(fs::is_directory(m.ApplicationDataPath()));
  }
  TAppDataManager m("Zentavo");
  EXPECT_EQ(m.ApplicationDataPath(), dataFolder());
}

TEST_F(AppDataTest, AddPathCopiesTheWholeTree) {
  TAppDataManager m("Zentavo");
  m.AddPath("Templates\\Slides\\", source(), true);
  EXPECT_EQ(filesUnder(slides()), kAllSlides);
  EXPECT_EQ(readFile(slides() + "Sub/Слайд.tmplm"), "original Sub/Слайд.tmplm");
}

TEST_F(AppDataTest, DeletedFilesStayOutAcrossRunsWhileTheCheckIsOn) {
  {
    TAppDataManager m("Zentavo");
    m.AddPath("Templates\\Slides\\", source(), true);
    EXPECT_TRUE(m.DeleteAppPath(m.ApplicationDataPath() + "Templates\\Slides\\Sub", true, true, true));
    EXPECT_FALSE(fs::exists(slides() + "Sub"));
    EXPECT_TRUE(m.DeleteAppFile(slides() + "b.tmplm"));
    EXPECT_EQ(m.DeletingFiles().size(), 4u);
  }
  // The list went to disk as UTF-8 with a byte-order mark and CR LF.
  const std::string list = readFile(dataFolder() + "DelList.txt");
  EXPECT_EQ(list.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(list.find(slides() + "Sub/Слайд.tmplm\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find(slides() + "b.tmplm\r\n"), std::string::npos) << list;

  {
    TAppDataManager m("Zentavo");
    EXPECT_EQ(m.DeletingFiles().size(), 4u);
    m.AddPath("Templates\\Slides\\", source(), true);
    EXPECT_EQ(filesUnder(slides()), std::vector<std::string>{"a.tmplm"});
    m.AddPath("Templates\\Slides\\", source(), false);
    EXPECT_EQ(filesUnder(slides()), kAllSlides);
  }
}

TEST_F(AppDataTest, AddPathNeverReplacesWhatIsThere) {
  writeFile(slides() + "a.tmplm", "edited by the user");
  // A link in the data folder is not written through either, even when it
  // points nowhere yet.
  const std::string outside = env("HOME") + "/outside.txt";
  fs::create_directories(slides() + "Sub");
  fs::create_symlink(outside, slides() + "Sub/c.tmplm");
  TAppDataManager m("Zentavo");
  m.AddPath("Templates\\Slides\\", source(), true);
  EXPECT_EQ(readFile(slides() + "a.tmplm"), "edited by the user");
  EXPECT_TRUE(fs::is_symlink(slides() + "Sub/c.tmplm"));
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(readFile(slides() + "b.tmplm"), "original b.tmplm");
}

TEST_F(AppDataTest, CountOfElementsEqualsTheStepsOfTheCopy) {
  struct Case {
    const char* name;
    bool deleteFirst;
    bool check;
    int expected;  // folders + files that get a destination
  };
  // Slides, Sub, Deep = 3 folders; 5 files, 2 of them deleted in the first case.
  const std::vector<Case> cases = {
      {"fresh", false, true, 8},
      {"deleted, check on", true, true, 6},
      {"deleted, check off", true, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dataFolder());
    TAppDataManager m("Zentavo");
    if (c.deleteFirst) {
      m.AddPath("Templates\\Slides\\", source(), false);
      ASSERT_TRUE(m.DeleteAppFile(slides() + "Sub/c.tmplm"));
      ASSERT_TRUE(m.DeleteAppFile(slides() + "Sub/Deep/d.jpg"));
    }
    const int count = m.GetCountElements("Templates\\Slides\\", source(), c.check);
    int steps = 0;
    m.AddPath("Templates\\Slides\\", source(), c.check, [&] { ++steps; });
    EXPECT_EQ(count, c.expected);
    EXPECT_EQ(steps, count);
  }
}

TEST_F(AppDataTest, ADestinationThatCannotBeMadeIsOneStepAndCopiesNothing) {
  TAppDataManager m("Zentavo");
  writeFile(dataFolder() + "Templates", "a file where a folder should be");
  EXPECT_EQ(m.GetCountElements("Templates\\Slides\\", source(), true), 1);
  int steps = 0;
  m.AddPath("Templates\\Slides\\", source(), true, [&] { ++steps; });
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(m.AddFile("Templates\\Slides\\", "a.tmplm", false), "");
  EXPECT_EQ(m.AddPath("Templates\\Slides\\"), m.ApplicationDataPath());
  EXPECT_EQ(m.AddPath("Styles\\"), dataFolder() + "Styles/");
  EXPECT_TRUE(fs::is_directory(dataFolder() + "Styles"));
}

TEST_F(AppDataTest, AddFileChecksTheListIgnoringLetterCase) {
  TAppDataManager m("Zentavo");
  writeFile(slides() + "Report.TMPLM", "x");
  ASSERT_TRUE(m.DeleteAppFile(slides() + "Report.TMPLM"));
  EXPECT_EQ(m.AddFile("Templates\\Slides\\", "report.tmplm", true), "");
  EXPECT_EQ(m.AddFile("TEMPLATES\\slides\\", "Report.tmplm", true), "");
  EXPECT_EQ(m.AddFile("Templates\\Slides\\", "report.tmplm", false), slides() + "report.tmplm");
  EXPECT_EQ(m.AddFile("Templates\\Slides\\", "other.tmplm", true), slides() + "other.tmplm");
  EXPECT_FALSE(fs::exists(slides() + "other.tmplm"));  // nothing is copied
}

TEST_F(AppDataTest, DeleteAppFileRecordsEachPathOnce) {
  TAppDataManager m("Zentavo");
  EXPECT_FALSE(m.DeleteAppFile(slides() + "missing.tmplm"));
  fs::create_directories(slides() + "folder");
  EXPECT_FALSE(m.DeleteAppFile(slides() + "folder"));
  EXPECT_TRUE(m.DeletingFiles().empty());
  writeFile(slides() + "A.tmplm", "1");
  writeFile(slides() + "a.TMPLM", "2");
  EXPECT_TRUE(m.DeleteAppFile(slides() + "A.tmplm"));
  EXPECT_TRUE(m.DeleteAppFile(slides() + "a.TMPLM"));
  EXPECT_FALSE(fs::exists(slides() + "a.TMPLM"));
  EXPECT_EQ(m.DeletingFiles(), std::vector<std::string>{slides() + "A.tmplm"});
}

TEST_F(AppDataTest, DeleteAppPathWithoutDeleteAllLeavesFilesAndFailsToRemoveTheRoot) {
  const std::string root = slides();
  writeFile(root + "f.txt", "keep");
  writeFile(root + "Sub/g.txt", "keep");
  fs::create_directories(root + "Empty/Inner");
  TAppDataManager m("Zentavo");
  EXPECT_FALSE(m.DeleteAppPath(root, false, true, false));
  EXPECT_EQ(filesUnder(root), (std::vector<std::string>{"Sub/g.txt", "f.txt"}));
  EXPECT_FALSE(fs::exists(root + "Empty"));  // emptied sub-folders go
  EXPECT_TRUE(m.DeletingFiles().empty());
  // A missing folder is nothing to do.
  EXPECT_TRUE(m.DeleteAppPath(root + "missing\\", true, true, true));
}

TEST_F(AppDataTest, DeleteAppPathResultFollowsTheFlags) {
  // Sorted order: "A_full" (holds a file, so it cannot be removed without
  // DeleteAll) comes before "B_empty".
  struct Case {
    const char* name;
    bool deleteRoot;
    bool stopIsFailed;
    bool result;
    bool emptyRemoved;
    bool rootRemains;
  };
  const std::vector<Case> cases = {
      {"stop at the first failure", true, true, false, false, true},
      {"last entry decides, root still full", true, false, false, true, true},
      {"last entry decides, root kept", false, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = env("HOME") + "/tree/";
    fs::remove_all(root);
    writeFile(root + "A_full/file.txt", "x");
    fs::create_directories(root + "B_empty");
    TAppDataManager m("Zentavo");
    EXPECT_EQ(m.DeleteAppPath(root, false, c.deleteRoot, c.stopIsFailed), c.result);
    EXPECT_EQ(!fs::exists(root + "B_empty"), c.emptyRemoved);
    EXPECT_EQ(fs::exists(root), c.rootRemains);
    EXPECT_TRUE(fs::exists(root + "A_full/file.txt"));
  }
}

TEST_F(AppDataTest, DeleteAppPathNeverFollowsLinks) {
  const std::string outside = env("HOME") + "/outside/";
  writeFile(outside + "precious.txt", "precious");
  writeFile(outside + "Folder/inner.txt", "inner");
  const std::string root = slides();
  writeFile(root + "own.txt", "own");
  fs::create_directories(root + "Sub");
  fs::create_directory_symlink(outside + "Folder", root + "Sub/folder-link");
  fs::create_symlink(outside + "precious.txt", root + "file-link");
  fs::permissions(root + "Sub", fs::perms::owner_read | fs::perms::owner_exec);  // read-only folder

  TAppDataManager m("Zentavo");
  EXPECT_TRUE(m.DeleteAppPath(root, true, true, true));
  EXPECT_FALSE(fs::exists(root));
  EXPECT_EQ(readFile(outside + "precious.txt"), "precious");
  EXPECT_EQ(readFile(outside + "Folder/inner.txt"), "inner");
  EXPECT_EQ(m.DeletingFiles().size(), 3u);  // own.txt and the two links themselves

  // A link given as the folder itself is only removed.
  fs::create_directory_symlink(outside + "Folder", env("HOME") + "/root-link");
  EXPECT_TRUE(m.DeleteAppPath(env("HOME") + "/root-link/", true, true, true));
  EXPECT_FALSE(fs::is_symlink(env("HOME") + "/root-link"));
  EXPECT_EQ(readFile(outside + "Folder/inner.txt"), "inner");
}

TEST_F(AppDataTest, ListFileIsReadWithOrWithoutAByteOrderMark) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string a = slides() + "Слайд.tmplm";
  const std::string b = slides() + "b.tmplm";
  const std::vector<Case> cases = {
      {"ours", "\xEF\xBB\xBF" + a + "\r\n" + b + "\r\n"},
      {"no mark, LF, blank lines, no final break", "\n" + a + "\n\r\n" + b},
      {"duplicates in other case", "\xEF\xBB\xBF" + a + "\r\n" + b + "\r\n" + slides() + "B.TMPLM\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dataFolder() + "DelList.txt", c.text);
    TAppDataManager m("Zentavo");
    EXPECT_EQ(m.DeletingFiles(), (std::vector<std::string>{a, b}));
  }
}

TEST_F(AppDataTest, ListFileIsReplacedWholeWithNothingLeftBeside) {
  writeFile(dataFolder() + "DelList.txt", "\xEF\xBB\xBF/old/path\r\n");
  {
    TAppDataManager m("Zentavo");
    writeFile(slides() + "x.tmplm", "x");
    ASSERT_TRUE(m.DeleteAppFile(slides() + "x.tmplm"));
  }
  EXPECT_EQ(readFile(dataFolder() + "DelList.txt"), "\xEF\xBB\xBF/old/path\r\n" + slides() + "x.tmplm\r\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dataFolder())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DelList.txt", "Templates"}));
}

}  // namespace
}  // namespace zt
