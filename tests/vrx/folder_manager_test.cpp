/*
 * Checks how file names are shortened for storage and found again across three groups of folders:
 * base, advance and temp. PathExpand turns a full path into a stored name with backslashes, and
 * PathCollapse goes the other way, from stored name to full path. The flag argument picks the
 * groups to use and changes how a lookup behaves. The tests work on real files below TMPDIR, and
 * those with exact listings need a base folder that holds only what they wrote themselves.
 */
#include "vrx/folder_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/shell/places.h"

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;

// Places the program folder in a temporary location through ZENTAVO_HOME, which must be set before
// a manager is built. The members are initialised in the order they are declared, so tmp has to
// stay ahead of program and outside.
struct VrxFolders : testing::Test {
  std::string tmp = std::string(std::getenv("TMPDIR")) + "/";
  std::string program = tmp + "program";
  std::string base;    // the manager's base folder
  std::string outside = tmp + "outside/";
  void SetUp() override {
    ::setenv("ZENTAVO_HOME", program.c_str(), 1);
    // The closing slash matters: tests append relative names directly to this string.
    base = program + "/Data/";
    fs::create_directories(base);
    fs::create_directories(outside);
  }
  // Removes the variable so that later tests in the same process do not inherit this program
  // folder.
  void TearDown() override { ::unsetenv("ZENTAVO_HOME"); }

  static void write(const std::string& path, const std::string& text = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(VrxFolders, TheBaseFolderIsDataBesideTheProgram) {
  // The manager must list its base folder even when that folder is not on disk.
  fs::remove_all(base);
  TVrxManagerFolder manager;
  ASSERT_EQ(manager.FolderBase().size(), 1u);
  EXPECT_EQ(manager.FolderBase()[0], platform::programFolder() + "/Data/");
  EXPECT_TRUE(manager.FolderAdvance().empty());
  EXPECT_TRUE(manager.FolderTemp().empty());
}

TEST_F(VrxFolders, StoredNamesAreRelativeToTheFirstFolderThatHoldsThePath) {
  TVrxManagerFolder manager;
  const std::string full = base + "Textures/wood.jpg";
  EXPECT_EQ(manager.PathExpand(full, fmffBase), "Textures\\wood.jpg");
  EXPECT_TRUE(manager.CheckPath(full, fmffBase));
  // No temp folder has been added yet, so nothing can lie in that group.
  EXPECT_FALSE(manager.CheckPath(full, fmffTemp));
  // Letter case counts, in the test and in the removal alike.
  std::string upper = program + "/DATA/Textures/wood.jpg";
  EXPECT_FALSE(manager.CheckPath(upper, fmffBase));
  std::string upperStored = upper;
  std::replace(upperStored.begin(), upperStored.end(), '/', '\\');
  // A path outside the chosen folders keeps its full length; only its separators change.
  EXPECT_EQ(manager.PathExpand(upper, fmffBase), upperStored);
  // Only the prefix goes: a folder name that repeats further on stays.
  EXPECT_EQ(manager.PathExpand(base + "Data/x.png", fmffBase), "Data\\x.png");
  // A path that climbs out of the folder is not in it.
  EXPECT_FALSE(manager.CheckPath(base + "../secret.jpg", fmffBase));
  // Cutting the prefix blindly would leave a stored name that climbs out of the folder again.
  EXPECT_NE(manager.PathExpand(base + "../secret.jpg", fmffBase), "..\\secret.jpg");
  // Folders given in the stored form count as well.
  manager.FolderTemp().push_back(std::string(tmp) + "temp");
  // This entry has backslashes and no closing separator, and it must still match the path with
  // slashes below, leaving a\b.jpg.
  std::replace(manager.FolderTemp()[0].begin(), manager.FolderTemp()[0].end(), '/', '\\');
  EXPECT_EQ(manager.PathExpand(tmp + "temp/a/b.jpg", fmffTemp | fmffBase), "a\\b.jpg");
}

TEST_F(VrxFolders, StoredNamesAreFoundAgainTemporaryFirst) {
  TVrxManagerFolder manager;
  const std::string temp = tmp + "temp/";
  manager.FolderTemp().push_back(temp);
  write(base + "Textures/wood.jpg", "base");
  const TVrxManagerFolderFlag all = fmffBase | fmffAdvance | fmffTemp;

  EXPECT_EQ(manager.PathCollapse("Textures\\wood.jpg", fmffBase), base + "Textures/wood.jpg");
  EXPECT_EQ(manager.PathCollapse("Textures/wood.jpg", all), base + "Textures/wood.jpg");
  // A name that is not found comes back unchanged. With fmffOverride, as in the next call, the
  // path in the folder is returned although no such file exists.
  EXPECT_EQ(manager.PathCollapse("Textures\\oak.jpg", fmffBase), "Textures\\oak.jpg");
  EXPECT_EQ(manager.PathCollapse("Textures\\oak.jpg", fmffBase | fmffOverride), base + "Textures/oak.jpg");
  EXPECT_EQ(manager.PathCollapse("", all), "");
  EXPECT_EQ(manager.PathCollapse("Textures\\", fmffBase), base + "Textures/");

  write(temp + "Textures/wood.jpg", "temp");
  // Both folders now hold the file and temp wins, whatever the order in which the flags were
  // combined.
  EXPECT_EQ(manager.PathCollapse("Textures\\wood.jpg", all), temp + "Textures/wood.jpg");
  // A name differing in letter case is another file.
  EXPECT_EQ(manager.PathCollapse("textures\\wood.jpg", all), "textures\\wood.jpg");

  // Round trip.
  const std::string full = base + "Textures/wood.jpg";
  // Only the base group is searched here, because the copy in temp would otherwise be found first
  // and the round trip would end at another path.
  EXPECT_EQ(manager.PathCollapse(manager.PathExpand(full, fmffBase), fmffBase), full);
}

TEST_F(VrxFolders, NamesThatLeaveTheFolderFindNothingAndCreateNothing) {
  TVrxManagerFolder manager;
  write(outside + "secret.jpg", "secret");
  // This is where ..\secret.jpg leads from program/Data/, and Textures\..\..\secret.jpg as well.
  // The file has to exist, or the lookups would fail for the wrong reason.
  write(tmp + "program/secret.jpg", "secret");
  fs::create_directory_symlink(outside, base + "link");
  const TVrxManagerFolderFlag override = fmffBase | fmffOverride;
  for (const char* name : {"..\\secret.jpg", "../secret.jpg", "Textures\\..\\..\\secret.jpg", "/etc/passwd",
                           "\\etc\\passwd", "C:\\secret.jpg", "link\\secret.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(manager.PathCollapse(name, fmffBase), name);
    // True for names that do not begin with "link". For the link itself the result with
    // fmffOverride is left unchecked.
    if (std::string(name).rfind("link", 0) != 0) {
      EXPECT_EQ(manager.PathCollapse(name, override), name);
    }
    // The old entry shows that EnumPath empties the list first, even when it finds nothing.
    std::vector<std::string> list{"stale"};
    manager.EnumPath(list, name, override | fmffRootFolder);
    EXPECT_TRUE(list.empty());
  }
  std::vector<std::string> list;
  manager.EnumPath(list, "link", fmffBase | fmffRootFolder | fmffSubFolder);
  EXPECT_TRUE(list.empty());
  // The search does not go through the link either.
  EXPECT_EQ(manager.FindFile("secret.jpg", fmffBase), "");

  // Copying into a destination never follows a name or a link out of it.
  const std::string temp = tmp + "temp/";
  manager.FolderTemp().push_back(temp);
  // In temp, "link" is an ordinary folder, but in the base folder it is a symbolic link to
  // outside. A plain copy by name would therefore create outside/new.jpg.
  write(temp + "link/new.jpg", "new");
  write(temp + "up.jpg", "up");
  manager.Synchronization("link\\new.jpg", fmffTemp, fmffBase);
  EXPECT_FALSE(fs::exists(outside + "new.jpg"));
  manager.Synchronization("..\\up.jpg", fmffTemp, fmffBase);
  EXPECT_FALSE(fs::exists(tmp + "program/up.jpg"));
  EXPECT_EQ(read(outside + "secret.jpg"), "secret");
}

TEST_F(VrxFolders, CandidateFoldersInSearchOrder) {
  TVrxManagerFolder manager;
  // Created with b before a, so the expected order must come from sorting. The hidden folder, like
  // the plain file beside it, must not be listed.
  for (const char* folder : {"Tex/b/y", "Tex/a/x", "Tex/a/w", "Tex/.hidden"}) fs::create_directories(base + folder);
  write(base + "Tex/file.jpg");
  std::vector<std::string> list;
  // Without fmffRootFolder the folder Tex itself is left out, and without fmffRecursive only its
  // direct sub-folders appear.
  manager.EnumPath(list, "Tex", fmffBase | fmffSubFolder);
  EXPECT_EQ(list, (std::vector<std::string>{base + "Tex/a/", base + "Tex/b/"}));
  // The recursive listing goes level by level: a and b both come before a/w.
  manager.EnumPath(list, "Tex\\", fmffBase | fmffRootFolder | fmffSubFolder | fmffRecursive);
  EXPECT_EQ(list, (std::vector<std::string>{base + "Tex/", base + "Tex/a/", base + "Tex/b/", base + "Tex/a/w/",
                                            base + "Tex/a/x/", base + "Tex/b/y/"}));
  manager.EnumPath(list, "Missing", fmffBase | fmffRootFolder);
  EXPECT_TRUE(list.empty());
  manager.EnumPath(list, "Missing", fmffBase | fmffOverride);
  EXPECT_EQ(list, std::vector<std::string>{base + "Missing/"});

  std::vector<std::string> expanded{base + "Tex/b/", base + "tex/B/", base + "Tex/a/", "/elsewhere/z"};
  manager.EnumExpand(expanded, fmffBase);
  EXPECT_EQ(expanded, (std::vector<std::string>{"Tex\\a\\", "Tex\\b\\", "\\elsewhere\\z"}));
}

TEST_F(VrxFolders, FilesAreSearchedInNameOrderWithExactNames) {
  // The two names differ only in letter case, so the test needs a file system that tells them
  // apart.
  write(base + "one/two/Wood.jpg");
  write(base + "one/two/wood.jpg");
  write(base + "b/leaf.png");
  write(base + "a/leaf.png");
  write(base + "z/deep/leaf.png");
  TVrxManagerFolder manager;
  // The folder part of the name is ignored: the file is found in one/two, although the name says
  // Textures.
  EXPECT_EQ(manager.FindFile("Textures\\wood.jpg", fmffBase), base + "one/two/wood.jpg");
  EXPECT_EQ(manager.FindFile("WOOD.jpg", fmffBase), "");
  EXPECT_EQ(manager.FindFile("leaf.png", fmffBase), base + "a/leaf.png");
  EXPECT_EQ(manager.FindFile("leaf.png", fmffTemp), "");

  TVrxFindFile search;
  search.SetPath(base);
  search.SetInSubFolders(true);
  search.SetFileMask("*.png");
  // A folder's own matches come before those of its sub-folders.
  write(base + "top.png");
  EXPECT_EQ(search.SearchForFiles(),
            (std::vector<std::string>{base + "top.png", base + "a/leaf.png", base + "b/leaf.png",
                                      base + "z/deep/leaf.png"}));
  // Folders only with the directory attribute; hidden entries only when asked.
  write(base + ".hidden.png");
  search.SetInSubFolders(false);
  // top.png is writable and still matches, so this attribute does not limit the result to
  // read-only files. The folders and the hidden file drop out because their attributes were not
  // asked for.
  search.SetFileAttr(ffaReadOnly);
  search.SetFileMask("*");
  EXPECT_EQ(search.SearchForFiles(), std::vector<std::string>{base + "top.png"});
  search.SetFileAttr(ffaDirectory | ffaHidden);
  EXPECT_EQ(search.SearchForFiles().size(), 6u);  // .hidden.png, a, b, one, top.png, z
}

TEST_F(VrxFolders, SynchronizationCopiesWhereTheFileIsMissingAndNeverOverwrites) {
  TVrxManagerFolder manager;
  const std::string temp = tmp + "temp/";
  const std::string other = tmp + "other/";
  manager.FolderTemp().push_back(temp);
  manager.FolderAdvance().push_back(other);
  write(base + "Sub/pic.jpg", "source");
  write(other + "Sub/pic.jpg", "kept");
  // One call serves two destinations: temp lacks the file and gets it together with the Sub
  // folder, while the advance folder keeps its own version.
  manager.Synchronization("Sub\\pic.jpg", fmffBase, fmffTemp | fmffAdvance);
  EXPECT_EQ(read(temp + "Sub/pic.jpg"), "source");
  EXPECT_EQ(read(other + "Sub/pic.jpg"), "kept");
  // A missing source makes no empty file.
  manager.Synchronization("Sub\\none.jpg", fmffBase, fmffTemp);
  EXPECT_FALSE(fs::exists(temp + "Sub/none.jpg"));
}

TEST_F(VrxFolders, CleanerDeletesTheGroupsFolders) {
  TVrxManagerFolder manager;
  // The result names the groups that are done, and a group without folders counts as done.
  EXPECT_EQ(manager.Cleaner(fmffTemp), TVrxManagerFolderFlag{fmffTemp});
  const std::string temp = tmp + "temp/";
  manager.FolderTemp().push_back(temp);
  manager.FolderTemp().push_back(tmp + "temp2");
  write(temp + "a/b/c.jpg");
  write(tmp + "temp2/d.jpg");
  EXPECT_EQ(manager.Cleaner(fmffTemp | fmffAdvance), TVrxManagerFolderFlag{fmffTemp | fmffAdvance});
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_FALSE(fs::exists(tmp + "temp2"));
  EXPECT_TRUE(fs::exists(base));
}

}  // namespace
}  // namespace zt::vrx
