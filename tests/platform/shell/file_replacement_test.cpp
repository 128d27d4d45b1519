#include "platform/shell/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <climits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zt::platform {
namespace {

namespace fs = std::filesystem;

std::string folder() { return std::getenv("TMPDIR"); }

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t entries(const std::string& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(FileReplacement, AnUncommittedReplacementLeavesTheOldFileAndNoTemporary) {
  const std::string target = folder() + "/doc.txt";
  std::ofstream(target) << "old";
  {
    FileReplacement r;
    ASSERT_TRUE(r.begin(target).ok());
    ASSERT_TRUE(r.write("new, half written").ok());
    EXPECT_EQ(entries(folder()), 2u);
  }
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(entries(folder()), 1u);
}

TEST(FileReplacement, CommitReplacesTheFileKeepingItsModeAndLink) {
  const std::string real = folder() + "/real.txt";
  const std::string link = folder() + "/link.txt";
  std::ofstream(real) << "old";
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);

  ASSERT_TRUE(replaceFileContents(link, "new").ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(slurp(real), "new");
  struct stat st{};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entries(folder()), 2u);
}

TEST(FileReplacement, AMissingFolderFailsWithoutCreatingAnything) {
  EXPECT_FALSE(replaceFileContents(folder() + "/no/such/doc.txt", "x").ok());
  EXPECT_FALSE(replaceFileContents("", "x").ok());
  EXPECT_EQ(entries(folder()), 0u);
}

// A folder like /tmp: anyone may write to it, and its sticky bit keeps
// each user's entries their own.
std::string sharedFolder() {
  const std::string shared = folder() + "/shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  return shared;
}

TEST(FileReplacement, AnotherUsersLinkInASharedFolderIsNeverFollowed) {
  const std::string victim = folder() + "/profile";
  std::ofstream(victim) << "theirs";
  const std::string link = sharedFolder() + "/picture.png";
  fs::create_symlink(victim, link);
  // The link belongs to someone who owns neither the folder nor this process.
  const uid_t stranger = ::geteuid() + 4242;
  if (::lchown(link.c_str(), stranger, stranger) != 0) GTEST_SKIP() << "changing a link's owner needs root";

  const Status s = replaceFileContents(link, "a saved picture");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message.find(link), std::string::npos) << s.message;
  EXPECT_EQ(slurp(victim), "theirs");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(entries(folder() + "/shared"), 1u) << "no temporary file is left";
}

TEST(FileReplacement, OwnLinksAreFollowedInSharedAndPrivateFolders) {
  for (const std::string& where : {folder(), sharedFolder()}) {
    const std::string real = folder() + "/real.txt";
    const std::string link = where + "/link.txt";
    std::ofstream(real) << "old";
    fs::remove(link);
    // A relative link, resolved against the link's own folder.
    fs::create_symlink(fs::relative(real, where), link);
    const Status s = replaceFileContents(link, "new");
    ASSERT_TRUE(s.ok()) << where << ": " << s.message;
    EXPECT_TRUE(fs::is_symlink(link)) << where;
    EXPECT_EQ(slurp(real), "new") << where;
  }
}

TEST(FileReplacement, ADanglingLinkIsKeptAndGetsTheFileItNames) {
  const std::string real = folder() + "/later/real.txt";
  fs::create_directory(folder() + "/later");
  const std::string first = folder() + "/first.txt";
  const std::string second = folder() + "/second.txt";
  fs::create_symlink("second.txt", first);  // a chain of two links
  fs::create_symlink(real, second);

  FileReplacement r;
  ASSERT_TRUE(r.begin(first).ok());
  EXPECT_EQ(r.target(), real);
  ASSERT_TRUE(r.write("made").ok());
  ASSERT_TRUE(r.commit().ok());
  EXPECT_TRUE(fs::is_symlink(first));
  EXPECT_TRUE(fs::is_symlink(second));
  EXPECT_EQ(slurp(real), "made");
  EXPECT_EQ(entries(folder() + "/later"), 1u);
}

TEST(FileReplacement, ALinkLoopFailsClearly) {
  fs::create_symlink("b", folder() + "/a");
  fs::create_symlink("a", folder() + "/b");
  const Status s = replaceFileContents(folder() + "/a", "x");
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.error, ELOOP);
  EXPECT_EQ(entries(folder()), 2u);
}

// Every file that can be opened can be saved: names of the longest length a
// folder allows, and paths of the longest length the system opens.
TEST(FileReplacement, TargetsAtTheSystemsLimitsCanBeSaved) {
  const std::string longName(NAME_MAX, 'n');
  std::string deep = folder();
  // Folders of 200 letters down to a path that leaves room for "/x" only.
  while (deep.size() + 1 + 200 + 2 < PATH_MAX - 1) {
    deep += "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << deep.size();
  }
  std::string last(PATH_MAX - 1 - deep.size() - 2 - 1, 'e');
  if (!last.empty()) {
    deep += "/" + last;
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
  }
  const std::string deepFile = deep + "/x";
  ASSERT_EQ(deepFile.size(), std::size_t(PATH_MAX - 1));

  for (const std::string& target : {folder() + "/" + longName, deepFile}) {
    std::ofstream(target) << "old";
    ASSERT_EQ(slurp(target), "old") << "the target can be written and read";
    const Status s = replaceFileContents(target, "new");
    ASSERT_TRUE(s.ok()) << target.size() << ": " << s.message;
    EXPECT_EQ(slurp(target), "new");
  }
  EXPECT_EQ(entries(deep), 1u);
}

TEST(FileReplacement, ACallerGivenTemporaryNameIsUsedAndNeverTakenOver) {
  const std::string target = folder() + "/photo.jpg";
  std::ofstream(target) << "old";
  {
    FileReplacement r;
    ASSERT_TRUE(r.begin(target, "photo.jpg.tmp").ok());
    EXPECT_TRUE(fs::exists(folder() + "/photo.jpg.tmp"));
    ASSERT_TRUE(r.write("new").ok());
    ASSERT_TRUE(r.commit().ok());
  }
  EXPECT_EQ(slurp(target), "new");
  EXPECT_EQ(entries(folder()), 1u);

  std::ofstream(folder() + "/photo.jpg.tmp") << "someone's";
  FileReplacement r;
  EXPECT_FALSE(r.begin(target, "photo.jpg.tmp").ok()) << "an existing file is not a temporary of ours";
  EXPECT_EQ(slurp(folder() + "/photo.jpg.tmp"), "someone's");
  EXPECT_FALSE(r.begin(target, "sub/photo.tmp").ok());
}

TEST(FileReplacement, WhatIsNotARegularFileIsNotReplaced) {
  const std::string fifo = folder() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder() + "/sub");
  for (const std::string& target : {fifo, folder() + "/sub", folder() + "/sub/"}) {
    const Status s = replaceFileContents(target, "x");
    EXPECT_EQ(s.kind, ErrorKind::NotAFile) << target << ": " << s.message;
  }
  EXPECT_EQ(entries(folder()), 2u);
  EXPECT_EQ(entries(folder() + "/sub"), 0u);
}

// The file-size limit makes writes fail (the test main ignores SIGXFSZ, as
// the program does): the save reports it and leaves nothing behind.
TEST(FileReplacement, AFileSizeLimitFailsTheSaveAndKeepsTheOriginal) {
  const std::string target = folder() + "/doc.txt";
  std::ofstream(target) << "old";
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Status s = replaceFileContents(target, std::string(64 * 1024, 'x'));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.error, EFBIG) << s.message;
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(entries(folder()), 1u);
}

// The temporary files of our names in a folder.
std::vector<std::string> temporaries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".zt", 0) == 0) names.push_back(name);
  }
  return names;
}

// A save of `target` in a child process that is killed with its temporary
// file half written.
void killedSave(const std::string& target) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileReplacement r;
    if (r.begin(target).ok() && r.write("half of a new file").ok()) ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save could not begin";
}

TEST(FileReplacement, KilledSavesLeaveAtMostOneTemporaryFileAndTheTargetWhole) {
  const std::string target = folder() + "/show.zent";
  std::ofstream(target) << "the project";
  for (int kill = 0; kill < 5; ++kill) {
    killedSave(target);
    EXPECT_EQ(slurp(target), "the project") << kill;
    EXPECT_EQ(temporaries(folder()).size(), 1u) << "after kill " << kill;
  }
  ASSERT_TRUE(replaceFileContents(target, "saved").ok());
  EXPECT_EQ(slurp(target), "saved");
  EXPECT_TRUE(temporaries(folder()).empty());
}

// The clean-up takes only what no live save holds, and only files of our
// names and of this user.
TEST(FileReplacement, ALiveSavesTemporaryFileAndOtherFilesAreLeftAlone) {
  const std::string target = folder() + "/show.zent";
  std::ofstream(target) << "the project";
  for (const char* other : {".ztabc", ".ztabcdefg", ".zt-abcde", "x.ztabcdef"}) std::ofstream(folder() + "/" + other) << "kept";
  FileReplacement live;
  ASSERT_TRUE(live.begin(target).ok());
  ASSERT_TRUE(live.write("first").ok());
  ASSERT_TRUE(replaceFileContents(folder() + "/other.txt", "another save in the folder").ok());
  ASSERT_TRUE(live.commit().ok());
  EXPECT_EQ(slurp(target), "first");
  EXPECT_EQ(entries(folder()), 6u) << "the project, the other save and the four lookalikes";
  for (const char* other : {".ztabc", ".ztabcdefg", ".zt-abcde", "x.ztabcdef"}) EXPECT_TRUE(fs::exists(folder() + "/" + other)) << other;
}

// Without write permission (or any write bit, which binds root too) a file
// is refused and left as it is.
TEST(FileReplacement, AReadOnlyFileIsRefusedAndLeftAlone) {
  const std::string target = folder() + "/locked.zent";
  std::ofstream(target) << "old";
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  const Status s = replaceFileContents(target, "new");
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.kind, ErrorKind::WriteFailed);
  EXPECT_NE(s.message.find("read-only"), std::string::npos) << s.message;
  EXPECT_NE(s.message.find(target), std::string::npos) << s.message;
  EXPECT_EQ(slurp(target), "old");
  struct stat st{};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(entries(folder()), 1u);
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  EXPECT_TRUE(replaceFileContents(target, "new").ok()) << "writable again";
}

}  // namespace
}  // namespace zt::platform
