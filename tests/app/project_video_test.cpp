// Handing the saved project to the video program (a stub the test writes
// into its own program folder, recording its working folder and arguments),
// and the project file type registered for the user at start.

#include <QPushButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main/app_context.h"
#include "app/main/ui_texts.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "platform/shell/file_association.h"
#include "platform/shell/places.h"
#include "project_world.h"
#include "support/eventually.h"

namespace zt::app {
namespace {

using testing::ModalScript;
using testing::ProjectWorld;
using testing::tempPath;

// The tests press StartVideoEncoding on a window built by ProjectWorld and watch two traces of the
// launch. The launcher that start puts into the context fills launches at once, in the test's own
// process; the stub runs as a separate process and answers later through a file that waitForRecord
// polls for. Refused starts are therefore checked in launches, because a file that is not there
// yet proves nothing. The last test leaves video aside and reads the files that registration
// writes during start-up.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program folder of the test's own, with the stub video program.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = tempPath("program");
    // A folder left by an earlier test is accepted, so its contents may still be there.
    std::filesystem::create_directories(home_);
    ::setenv("ZENTAVO_HOME", home_.c_str(), 1);
    writeStub();
  }
  void TearDown() override { ::unsetenv("ZENTAVO_HOME"); }

  void writeStub() const {
    const std::string program = home_ + "/ZtvToVideo";
    // The temporary stream closes at the end of the statement, before the program can be run. The
    // script finds its folder from $0, not from the working folder it is meant to report, and
    // renames the finished record into place, so launched.txt appears with its full text.
    std::ofstream(program) << "#!/bin/sh\n"
                              "out=\"$(dirname \"$0\")/launched\"\n"
                              "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                              "mv \"$out.tmp\" \"$out.txt\"\n";
    // A newly written file has no execute bit. This replaces the whole mode, so it also undoes an
    // earlier read-only one.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }

  // The window on the fakes, the launcher noting each start before it
  // starts the program for real.
  MainForm& start(ProjectWorld& w) {
    w.world.context.launchProgram = [this](const std::string& program, const std::vector<std::string>& arguments,
                                           const std::string& folder) {
      // Noted before launchFails is looked at, so a refused start still counts as an attempt.
      launches.push_back(arguments);
      return launchFails ? false : AppContext::launchWithSpawn(program, arguments, folder);
    };
    return w.start();
  }
  std::string record() const { return home_ + "/launched.txt"; }
  // What the stub noted: its working folder, then its arguments.
  std::vector<std::string> waitForRecord() const {
    EXPECT_TRUE(zt::testing::eventually([&] { return std::filesystem::exists(record()); }));
    // After a timeout the list is empty. Removing the record makes the next wait depend on the
    // next launch instead of finding this one.
    auto lines = readLines(record());
    std::filesystem::remove(record());
    return lines;
  }

  std::string home_;
  std::vector<std::vector<std::string>> launches;
  bool launchFails = false;
};

TEST_F(VideoTest, TheSavedProjectGoesToTheProgramWithItsTarget) {
  ProjectWorld w;
  start(w);
  w.slides({3, 4});
  // The blank and the Cyrillic letters must arrive as one argument; a split name would show as an
  // extra line in the record.
  const std::string project = tempPath("Мой показ.zent");
  w.project().ProjectFile = project;
  ASSERT_TRUE(w.project().SaveProject(false, false));
  // The temporary folder may be reached through a symbolic link, while the stub's pwd can print
  // the resolved path.
  const std::string folder = std::filesystem::canonical(home_).string();
  const std::string absolute = std::filesystem::absolute(project).lexically_normal().string();
  const std::pair<int, std::vector<std::string>> modes[] = {
      {0, {folder, absolute}}, {1, {folder, absolute, "dvd"}}, {3, {folder, absolute, "ytube"}}};
  for (const auto& [mode, expected] : modes) {
    SCOPED_TRACE(mode);
    // Set again in each round, so the cleared flag below shows that this very call saved the
    // project.
    w.project().IsModified = true;
    w.project().StartVideoEncoding(mode);
    EXPECT_EQ(waitForRecord(), expected);
    EXPECT_TRUE(std::filesystem::is_regular_file(project));
    EXPECT_FALSE(w.project().IsModified);
  }
  EXPECT_TRUE(w.world.boxes.shown().empty());
  EXPECT_TRUE(w.world.dialogs->asked.empty());
}

TEST_F(VideoTest, AnUnsavedProjectIsSavedAfterYesWithoutTheNoticeAndNothingHappensAfterNo) {
  ProjectWorld w;
  start(w);
  w.slides({3, 4});
  ModalScript script;
  w.world.boxes.addAnswer(IDNO);
  w.project().StartVideoEncoding(0);
  ASSERT_EQ(w.world.boxes.shown().size(), 1u);
  EXPECT_EQ(w.world.boxes.shown()[0].text, texts::kSaveChanges);
  // The low byte holds the buttons and the icon; higher flags, such as the default button, are
  // left out of the comparison.
  EXPECT_EQ(w.world.boxes.shown()[0].flags & 0xFF, MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(launches.empty());
  EXPECT_TRUE(w.world.dialogs->asked.empty());

  w.world.boxes.addAnswer(IDYES);
  const std::string chosen = tempPath("chosen.zent");
  // The project has no file yet, so saving has to ask for a name, once.
  w.world.dialogs->saveAnswers = {chosen};
  w.project().StartVideoEncoding(3);
  EXPECT_EQ(w.world.dialogs->asked.size(), 1u);
  EXPECT_TRUE(script.seen.empty());
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(waitForRecord().back(), "ytube");
  EXPECT_EQ(w.project().ProjectFile, chosen);
}

TEST_F(VideoTest, NothingIsLaunchedForThePlaceholderOrWhenSavingFails) {
  ProjectWorld w;
  int writes = 0;
  // Set after the constructor has installed the real documents and before the window starts. It
  // counts the attempts and fails each one.
  w.world.context.writeProject = [&](engine::TSlideContainer&, const std::string&, const ProjectParts&, std::string&) {
    ++writes;
    return false;
  };
  start(w);
  w.project().StartVideoEncoding(0);  // only the placeholder slide
  EXPECT_TRUE(w.world.boxes.shown().empty());
  EXPECT_EQ(writes, 0);

  w.slides({3, 4});
  const std::string project = tempPath("busy.zent");
  // With a file name already set, the save needs no question, so the one box expected below is the
  // failure message.
  testing::writeText(project, "old");
  w.project().ProjectFile = project;
  w.project().StartVideoEncoding(1);
  EXPECT_EQ(writes, 1);
  ASSERT_EQ(w.world.boxes.shown().size(), 1u);
  EXPECT_EQ(w.world.boxes.shown()[0].text, texts::kProjectNotSaved);
  EXPECT_TRUE(launches.empty());
}

TEST_F(VideoTest, AMissingOrUnstartableProgramIsToldAndAMissingOneSavesNothing) {
  for (const char* how : {"missing", "not executable", "does not start"}) {
    SCOPED_TRACE(how);
    // Puts back what the previous round removed or made read-only.
    writeStub();
    ProjectWorld w;
    start(w);
    w.slides({3, 4});
    const std::string project = tempPath("video.zent");
    testing::writeText(project, "old");
    w.project().ProjectFile = project;
    w.project().IsModified = true;
    const std::string program = home_ + "/ZtvToVideo";
    // True in the round where the launch is attempted, although launchFails then makes it fail.
    // The other two rounds must stop at the check of the program file, before saving.
    const bool starts = std::string(how) == "does not start";
    if (std::string(how) == "missing") std::filesystem::remove(program);
    if (std::string(how) == "not executable") std::filesystem::permissions(program, std::filesystem::perms::owner_read);
    launchFails = starts;
    w.project().StartVideoEncoding(0);
    ASSERT_EQ(w.world.boxes.shown().size(), 1u);
    EXPECT_EQ(w.world.boxes.shown()[0].text, "Не найден файл для создания видео! Требуется переустановка программы!");
    EXPECT_EQ(w.world.boxes.shown()[0].flags & MB_ICONMASK, MB_ICONERROR);
    // Only a program that is there was tried (after saving).
    EXPECT_EQ(readText(project) != "old", starts);
    EXPECT_EQ(w.project().IsModified, !starts);
    EXPECT_EQ(launches.size(), starts ? 1u : 0u);
    // The list belongs to the fixture and outlives the round's ProjectWorld, so it has to be
    // emptied by hand.
    launches.clear();
  }
}

// Tells a file left alone from one replaced by a new file with the same text. Gives 0 when stat
// fails.
ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(VideoTest, TheFileTypeIsRegisteredAtStartOnceAndTheUsersDefaultStays) {
  // No refreshers on this PATH: nothing is started.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  const std::string noTools = tempPath("no-tools");
  std::filesystem::create_directories(noTools);
  ::setenv("PATH", noTools.c_str(), 1);
  const std::string defaults = platform::configHome() + "/mimeapps.list";
  std::filesystem::create_directories(platform::configHome());
  // The user has already picked another viewer for the type; registration must leave this text
  // exactly as it is.
  const std::string chosen = "[Default Applications]\napplication/x-zentavo-project=viewer.desktop\n";
  std::ofstream(defaults) << chosen;
  {
    ProjectWorld w;
    // Must be set before start, since the files are expected right after it without a further
    // call.
    w.world.context.registerFileType = &platform::registerFileType;
    start(w);
    const std::string entry = platform::dataHome() + "/applications/zentavo.desktop";
    const std::string mime = platform::dataHome() + "/mime/packages/zentavo.xml";
    const std::string text = readText(entry);
    // The line breaks on both sides pin the whole line, so nothing may follow %f, the place where
    // the desktop puts the opened file.
    EXPECT_NE(text.find("\nExec=" + platform::desktopExecArgument(platform::executablePath()) + " %f\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nIcon=" + home_ + "/Resources/Project.png\n"), std::string::npos) << text;
    EXPECT_NE(readText(mime).find("<glob pattern=\"*.zent\"/>"), std::string::npos);
    EXPECT_EQ(readText(defaults), chosen);

    const ino_t entryNode = inodeOf(entry), mimeNode = inodeOf(mime);
    // A second registration reports success yet keeps both files, as the unchanged inodes show.
    EXPECT_TRUE(w.project().RegistryExt());
    EXPECT_EQ(inodeOf(entry), entryNode);
    EXPECT_EQ(inodeOf(mime), mimeNode);

    // No folder can be created below a regular file, so registration has to fail here.
    const std::string blocked = tempPath("a-file");
    testing::writeText(blocked, "x");
    ::setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    EXPECT_FALSE(w.project().RegistryExt());
  }
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace zt::app
