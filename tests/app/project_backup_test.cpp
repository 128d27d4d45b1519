// Automatic backups and the recent projects: the backup handler called as
// the timer would (unmodified, busy, written), the backup names (a project
// named like a backup included), the offer of a backup with its three
// questions, the start-up that restores one, and the recent list in the
// settings store.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "app/main/commands.h"
#include "app/main/form_progress.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include "app/main/ui_texts.h"
#include "app/start/frame_start.h"
#include "foundation/message_box.h"
#include "platform/settings/settings.h"
#include "platform/shell/places.h"
#include "project_world.h"
#include "support/eventually.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;
using testing::ProjectWorld;
using testing::tempPath;

constexpr char kKey[] = "\\Software\\Orvane Software\\Zentavo";

std::optional<std::string> storedValue(const std::string& name) {
  platform::Settings settings;
  if (!settings.openKey(kKey, false)) return std::nullopt;
  return settings.readString(name);
}

void storeValue(const std::string& name, const std::string& value) {
  platform::Settings settings;
  ASSERT_TRUE(settings.openKey(kKey, true));
  settings.writeString(name, value);
  ASSERT_TRUE(settings.closeKey().ok());
}

// A project of the given slide lengths written to path by the program's
// writer; the show is left as it was.
void writeShow(ProjectWorld& w, const std::string& path, const std::vector<double>& lengths) {
  w.slides(lengths);
  std::string why;
  ASSERT_TRUE(w.world.context.writeProject(w.show(), path, ProjectParts{&w.timeLine().TrackList(),
                                                                        &w.project().Settings, nullptr},
                                           why))
      << why;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProjectBackupTest, BackupNames) {
  const std::string demo = tempPath("Demo.zent");
  const std::string show = tempPath("Show.backup");
  testing::writeText(demo, "x");
  testing::writeText(show, "x");
  EXPECT_EQ(BackupFileName(demo), tempPath("Demo.backup"));
  // A project saved under a backup's name has a backup of its own.
  EXPECT_EQ(BackupFileName(show), tempPath("Show.backup.backup"));
  const std::string appData = AppDataBackupFile();
  EXPECT_EQ(fs::path(appData).filename(), "LastProject.backup");
  EXPECT_EQ(fs::path(appData).parent_path(), fs::path(platform::dataHome()) / "Orvane Software" / "Zentavo");
  EXPECT_EQ(BackupFileName(""), appData);
  EXPECT_EQ(BackupFileName(tempPath("gone.zent")), appData);  // no such file
  EXPECT_EQ(RecentProjectCaption(1, "/p/Demo.zent"), "1. Demo.zent");
  EXPECT_EQ(RecentProjectCaption(9, "/p/Tom & Jerry.zent"), "9. Tom & Jerry.zent");
}

TEST(ProjectBackupTest, TheHandlerWritesOnlyAModifiedProjectAndRetriesWhileTheShowIsBusy) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  QTimer& timer = w.form->TimerBackup;
  const std::string appData = AppDataBackupFile();

  // Unmodified: nothing written, the interval as it was, the timer running.
  w.project().IsModified = false;
  w.project().CreateBackupProject();
  EXPECT_FALSE(fs::exists(appData));
  EXPECT_EQ(timer.interval(), kBackupIntervalMs);
  EXPECT_TRUE(timer.isActive());

  struct Busy {
    const char* name;
    std::function<void(const std::function<void()>&)> around;
  };
  engine::TSlideContainer& show = w.show();
  const Busy busy[] = {
      {"the show's lock held here", [&](const std::function<void()>& run) {
         engine::TShowLock lock(show);
         run();
       }},
      {"the show's lock held by another thread", [&](const std::function<void()>& run) {
         std::atomic<bool> held{false}, release{false};
         std::thread other([&] {
           engine::TShowLock lock(show);
           held = true;
           while (!release) std::this_thread::yield();
         });
         while (!held) std::this_thread::yield();
         run();
         release = true;
         other.join();
       }},
      {"a cell being dragged", [&](const std::function<void()>& run) {
         w.timeLine().dragWindow().visible = true;
         run();
         w.timeLine().dragWindow().visible = false;
       }},
      {"a progress window", [&](const std::function<void()>& run) {
         TFormProgress progress(w.form.get());
         progress.OnProgressEvent = [&](TFormProgress& sender) {
           run();
           sender.SetModalResult(mrOk);
         };
         progress.ShowModal();
       }},
  };
  w.project().IsModified = true;
  for (const Busy& b : busy) {
    SCOPED_TRACE(b.name);
    timer.setInterval(kBackupIntervalMs);
    b.around([&] { w.project().CreateBackupProject(); });
    EXPECT_FALSE(fs::exists(appData));
    EXPECT_EQ(timer.interval(), kBackupRetryMs);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(w.project().BackupFile.empty());
  }

  // Free: the never-saved project goes to the per-user backup, which reads
  // back as the show, and the interval is four minutes again.
  w.project().CreateBackupProject();
  ASSERT_TRUE(fs::exists(appData));
  EXPECT_EQ(w.project().BackupFile, appData);
  EXPECT_EQ(storedValue("LastBackupFile"), appData);
  EXPECT_EQ(timer.interval(), kBackupIntervalMs);
  EXPECT_TRUE(timer.isActive());
  ASSERT_TRUE(w.project().LoadProject(appData, true));
  EXPECT_EQ(w.show().Count(), 2);

  // Closing normally removes this run's backup and its stored name.
  w.project().IsModified = false;
  EXPECT_TRUE(w.form->FormCloseQuery());
  EXPECT_FALSE(fs::exists(appData));
  EXPECT_EQ(storedValue("LastBackupFile"), std::nullopt);
}

TEST(ProjectBackupTest, ASavedProjectIsBackedUpBesideItAndASaveDeletesTheBackupNeverTheProject) {
  for (const char* name : {"Demo.zent", "Show.backup"}) {
    SCOPED_TRACE(name);
    const std::string project = tempPath(name);
    std::string saved;
    {
      // A run that ends without closing, its project modified.
      ProjectWorld w;
      w.start();
      writeShow(w, project, {3, 4});
      w.project().ProjectFile = project;
      saved = fileText(project);
      w.slides({3, 4, 5});
      w.project().IsModified = true;
      w.project().CreateBackupProject();
      ASSERT_NE(BackupFileName(project), project);
      ASSERT_TRUE(fs::exists(BackupFileName(project)));
      EXPECT_EQ(w.project().BackupFile, BackupFileName(project));
      EXPECT_EQ(fileText(project), saved);  // the project itself untouched
      EXPECT_FALSE(fs::exists(AppDataBackupFile()));
    }
    // The next run offers it at its start; declined there, it stays and is
    // offered again when the project is opened, where Yes reads the backup
    // under the project's name, modified.
    ProjectWorld w;
    w.world.boxes.addAnswer(IDNO);
    w.start();
    ASSERT_EQ(w.world.boxes.shown().size(), 1u);
    EXPECT_EQ(w.world.boxes.shown()[0].text, texts::kLastProjectBackupFound);
    EXPECT_TRUE(fs::exists(BackupFileName(project)));
    w.world.boxes.addAnswer(IDYES);
    ASSERT_TRUE(w.project().LoadProject(project, false));
    ASSERT_EQ(w.world.boxes.shown().size(), 2u);
    EXPECT_EQ(w.world.boxes.shown()[1].text, texts::kProjectBackupFound);
    EXPECT_EQ(w.show().Count(), 3);
    EXPECT_EQ(w.project().ProjectFile, project);
    EXPECT_TRUE(w.project().IsModified);

    ASSERT_TRUE(w.project().SaveProject(false, false));
    EXPECT_FALSE(fs::exists(BackupFileName(project)));
    EXPECT_TRUE(fs::exists(project));
    EXPECT_TRUE(w.project().BackupFile.empty());
  }
}

TEST(ProjectBackupTest, TheOfferOfABackup) {
  struct Case {
    const char* name;
    bool perUser;              // LastProject.backup exists
    bool storedBackup;         // LastBackupFile names Old.backup, which exists
    bool sibling;              // Old.zent exists beside it
    bool withProject;          // asked for Demo.zent (whose Demo.backup exists)
    int answer;                // 0: no question expected
    const char* question;
    std::string expected;      // the file to open ("" none)
    bool backupKept;
  };
  const std::string perUser = AppDataBackupFile();
  const std::string old = tempPath("Old.backup");
  const std::string demo = tempPath("Demo.zent");
  const std::string demoBackup = tempPath("Demo.backup");
  const Case cases[] = {
      {"nothing left", false, false, false, false, 0, nullptr, "", true},
      {"new project, yes", true, false, false, false, IDYES, texts::kNewProjectBackupFound, perUser, true},
      {"new project, no", true, false, false, false, IDNO, texts::kNewProjectBackupFound, "", false},
      {"saved project, yes", false, true, true, false, IDYES, texts::kLastProjectBackupFound,
       tempPath("Old.zent"), true},
      {"stored backup alone, yes", false, true, false, false, IDYES, texts::kLastProjectBackupFound, old, true},
      {"stored backup, no", false, true, true, false, IDNO, texts::kLastProjectBackupFound, "", true},
      {"the project's own, yes", false, false, false, true, IDYES, texts::kProjectBackupFound, demoBackup, true},
      {"the project's own, no", false, false, false, true, IDNO, texts::kProjectBackupFound, demo, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectWorld w;
    w.start();
    for (const std::string& f : {perUser, old, tempPath("Old.zent"), demo, demoBackup}) fs::remove(f);
    fs::create_directories(fs::path(perUser).parent_path());
    std::string backup;
    if (c.perUser) testing::writeText(backup = perUser, "backup");
    if (c.storedBackup) {
      testing::writeText(backup = old, "backup");
      storeValue("LastBackupFile", old);
    }
    if (c.sibling) testing::writeText(tempPath("Old.zent"), "project");
    if (c.withProject) {
      testing::writeText(demo, "project");
      testing::writeText(backup = demoBackup, "backup");
    }
    const std::size_t shown = w.world.boxes.shown().size();
    if (c.answer != 0) w.world.boxes.addAnswer(c.answer);
    EXPECT_EQ(w.project().FoundBackup(c.withProject ? demo : ""), c.expected);
    if (c.answer == 0) {
      EXPECT_EQ(w.world.boxes.shown().size(), shown);
      continue;
    }
    ASSERT_EQ(w.world.boxes.shown().size(), shown + 1);
    EXPECT_EQ(w.world.boxes.shown().back().text, c.question);
    EXPECT_EQ(w.world.boxes.shown().back().flags & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_EQ(fs::exists(backup), c.backupKept);
    EXPECT_EQ(w.project().BackupFile, c.answer == IDYES ? backup : "");
    EXPECT_EQ(storedValue("LastBackupFile"), std::nullopt);  // forgotten after either answer
  }
}

TEST(ProjectBackupTest, AProjectIsNeverOfferedAsItsOwnBackup) {
  ProjectWorld w;
  w.start();
  const std::string project = tempPath("Show.backup");
  testing::writeText(project, "project");
  // Its name stored as the last backup, and asked about by name: no question.
  storeValue("LastBackupFile", project);
  w.project().ProjectFile = project;
  EXPECT_EQ(w.project().FoundBackup(project), project);
  EXPECT_EQ(w.project().FoundBackup(""), "");
  EXPECT_TRUE(w.world.boxes.shown().empty());
  EXPECT_TRUE(fs::exists(project));
}

TEST(ProjectBackupTest, AtStartABackupOfANewProjectIsOfferedAndLoadedModified) {
  const std::string backup = AppDataBackupFile();
  {
    ProjectWorld w;
    w.start();
    fs::create_directories(fs::path(backup).parent_path());
    writeShow(w, backup, {3, 4});
  }
  ProjectWorld w;
  w.world.boxes.addAnswer(IDYES);
  w.start();
  ASSERT_EQ(w.world.boxes.shown().size(), 1u);
  EXPECT_EQ(w.world.boxes.shown()[0].text, texts::kNewProjectBackupFound);
  EXPECT_EQ(w.timeLine().FrameList().Count(), 2);
  EXPECT_TRUE(w.project().IsModified);
  EXPECT_TRUE(w.project().ProjectFile.empty());
  EXPECT_EQ(w.caption(), "Проект 1 - Zentavo");
  EXPECT_FALSE(w.form->FrameStart->IsShown());
  EXPECT_TRUE(w.form->PanelMain->isEnabled());
  EXPECT_EQ(w.project().BackupFile, backup);
}

// The end of a session asks nobody: a modified project goes to its backup
// (the project's own file untouched), which the next start offers. With only
// the message loop running the window just closes; with a window waiting
// for an answer the program ends at once with status 0, answering nothing.
TEST(ProjectBackupTest, TheEndOfASessionKeepsAModifiedProjectInItsBackupAndAsksNothing) {
  const struct {
    const char* what;
    bool saved;         // the project has a file
    bool windowWaits;   // a modal window is up
    const char* offer;  // the question at the next start
  } cases[] = {
      {"a saved project, nothing waiting", true, false, texts::kLastProjectBackupFound},
      {"a new project, a window waiting", false, true, texts::kNewProjectBackupFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string project = tempPath("Session.zent");
    fs::remove(project);
    fs::remove(AppDataBackupFile());
    const std::string backup = c.saved ? tempPath("Session.backup") : AppDataBackupFile();
    fs::remove(backup);
    std::string saved;
    {
      ProjectWorld w;
      w.start();
      if (c.saved) {
        writeShow(w, project, {3, 4});
        w.project().ProjectFile = project;
        saved = fileText(project);
      }
      w.slides({3, 4, 5});
      w.project().IsModified = true;
      int ended = -1;
      w.world.context.endProcess = [&ended](int status) { ended = status; };
      QDialog question(w.form.get());
      if (c.windowWaits) {
        question.setWindowModality(Qt::ApplicationModal);
        question.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &question);
      }
      w.form->Terminate();
      EXPECT_TRUE(w.world.boxes.shown().empty()) << "no question";
      EXPECT_TRUE(fs::exists(backup));
      if (c.saved) {
        EXPECT_EQ(fileText(project), saved);
      }
      EXPECT_EQ(storedValue("LastBackupFile"), backup);
      if (c.windowWaits) {
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(question.result(), 0) << "the window was not answered";
      } else {
        EXPECT_EQ(ended, -1) << "the window closes as usual";
        EXPECT_FALSE(w.form->isVisible());
        EXPECT_TRUE(fs::exists(backup)) << "the close keeps the backup";
      }
    }
    ProjectWorld w;
    w.world.boxes.addAnswer(IDYES);
    w.start();
    ASSERT_EQ(w.world.boxes.shown().size(), 1u);
    EXPECT_EQ(w.world.boxes.shown()[0].text, c.offer);
    EXPECT_EQ(w.timeLine().FrameList().Count(), 3);
    EXPECT_TRUE(w.project().IsModified);
    if (c.saved) {
      EXPECT_EQ(w.project().ProjectFile, project);
      EXPECT_EQ(fileText(project), saved);
    }
    fs::remove(backup);
  }
}

TEST(ProjectBackupTest, TheRecentList) {
  ProjectWorld w;
  w.start();
  std::vector<std::string> files;
  for (int k = 0; k < 10; ++k) {
    files.push_back(tempPath("p" + std::to_string(k) + ".zent"));
    testing::writeText(files.back(), "x");
  }
  TActionsProject& p = w.project();
  p.RecentProjects.clear();
  for (int k = 0; k < 9; ++k) p.AddRecentProject(files[std::size_t(k)]);
  ASSERT_EQ(p.RecentProjects.size(), 9u);
  EXPECT_EQ(p.RecentProjects.front(), files[8]);
  p.AddRecentProject(files[9]);  // a tenth drops the oldest
  ASSERT_EQ(p.RecentProjects.size(), 9u);
  EXPECT_EQ(p.RecentProjects.front(), files[9]);
  EXPECT_EQ(p.RecentProjects.back(), files[1]);
  p.AddRecentProject(tempPath("P4.ZENT"));  // already there (any case): moved up
  ASSERT_EQ(p.RecentProjects.size(), 9u);
  EXPECT_EQ(p.RecentProjects.front(), files[4]);
  EXPECT_EQ(p.RecentProjects[1], files[9]);

  // Five entries: 6 to 9 are written empty; a missing file is dropped when
  // the list is read again.
  p.RecentProjects.assign(files.begin(), files.begin() + 5);
  p.SaveRecentProjects();
  EXPECT_EQ(storedValue("RecentFile_1"), files[0]);
  EXPECT_EQ(storedValue("RecentFile_5"), files[4]);
  for (int k = 6; k <= 9; ++k) EXPECT_EQ(storedValue("RecentFile_" + std::to_string(k)), "") << k;
  fs::remove(files[2]);
  p.RecentProjects.clear();
  p.LoadRecentProjects();
  EXPECT_EQ(p.RecentProjects, (std::vector<std::string>{files[0], files[1], files[3], files[4]}));

  // Opening: out of range or the current project does nothing; a modified
  // project asks first, and Cancel keeps it.
  writeShow(w, files[1], {3, 4, 5});
  w.slides({3});
  p.ProjectFile = files[0];
  p.IsModified = false;
  p.OpenRecentProject(0);
  p.OpenRecentProject(7);
  p.OpenRecentProject(-1);
  EXPECT_EQ(w.show().Count(), 1);
  EXPECT_TRUE(w.world.boxes.shown().empty());
  p.IsModified = true;
  w.world.boxes.addAnswer(IDCANCEL);
  p.OpenRecentProject(1);
  ASSERT_EQ(w.world.boxes.shown().size(), 1u);
  EXPECT_EQ(w.world.boxes.shown()[0].text, texts::kSaveChanges);
  EXPECT_EQ(w.show().Count(), 1);
  w.world.boxes.addAnswer(IDNO);
  p.OpenRecentProject(1);
  EXPECT_EQ(w.show().Count(), 3);
  EXPECT_EQ(p.ProjectFile, files[1]);
  EXPECT_EQ(p.RecentProjects.front(), files[1]);
}

TEST(ProjectBackupTest, TheRecentProjectsMenuShowsTheListWithItsCaptions) {
  ProjectWorld w;
  w.start();
  TCommandRegistry& commands = w.form->Commands();
  TActionsProject& p = w.project();
  p.RecentProjects.clear();
  p.UpdateRecentProjects();
  EXPECT_FALSE(commands.isEnabled("ItemRecentProjects"));
  for (int k = 1; k <= kMaxRecentProjects; ++k) EXPECT_FALSE(commands.action("ItemRecentProject" + std::to_string(k))->isVisible()) << k;

  p.AddRecentProject("/p/Tom & Jerry.zent");
  p.AddRecentProject("/p/Demo.zent");
  EXPECT_TRUE(commands.isEnabled("ItemRecentProjects"));
  EXPECT_EQ(commands.action("ItemRecentProject1")->text().toStdString(), "1. Demo.zent");
  EXPECT_EQ(commands.action("ItemRecentProject2")->text().toStdString(), "2. Tom && Jerry.zent");
  EXPECT_TRUE(commands.action("ItemRecentProject2")->isVisible());
  EXPECT_FALSE(commands.action("ItemRecentProject3")->isVisible());
}

}  // namespace
}  // namespace zt::app
