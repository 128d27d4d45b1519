// The automatic backup: written every four minutes while the project is
// modified, deleted on a new project, a save and a normal close, and offered
// back when the program starts again or the project is opened again.
//
// A backup is never the project itself: its name always differs from the
// project's, and a backup is only written or deleted under a ".backup" name
// that is not the project's file.

#include <QTimer>

#include <chrono>
#include <exception>
#include <filesystem>
#include <thread>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "controls/widgets/timeline.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/case_fold.h"
#include "foundation/folder_helpers.h"
#include "foundation/form_placement.h"
#include "foundation/identity.h"
#include "foundation/message_box.h"
#include "foundation/path_forms.h"
#include "platform/settings/settings.h"

namespace zt::app {
namespace {

namespace fs = std::filesystem;

constexpr char kLastBackupFile[] = "LastBackupFile";
constexpr std::chrono::milliseconds kTerminationLockWait{500};

bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(toNativePath(path), error);
}

bool hasBackupExt(const std::string& path) {
  return LowerCase(fs::path(toNativePath(path)).extension().string()) == kBackupExt;
}

// The two names lead to the same file (or, for files that do not exist,
// read the same).
bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const fs::path pa(toNativePath(a)), pb(toNativePath(b));
  std::error_code error;
  if (fs::equivalent(pa, pb, error)) return true;
  return pa.lexically_normal() == pb.lexically_normal();
}

void forgetLastBackup(const AppContext& context, const std::string& onlyIf = {}) {
  auto settings = context.settings();
  if (!OpenSettingsKey(settings.get()) || !settings->valueExists(kLastBackupFile)) return;
  if (!onlyIf.empty() && !sameFile(settings->readString(kLastBackupFile, {}), onlyIf)) return;
  (void)settings->deleteValue(kLastBackupFile);
  (void)settings->closeKey();
}

}  // namespace

std::string AppDataBackupFile() {
  return GetAppDataFolder() + std::string(kCompanyName) + "/" + std::string(kProductName) + "/" + kAppDataBackupName;
}

std::string BackupFileName(const std::string& ProjectFile) {
  if (!isFile(ProjectFile)) return AppDataBackupFile();
  const std::string native = toNativePath(ProjectFile);
  if (hasBackupExt(native)) return native + kBackupExt;
  return fs::path(native).replace_extension(kBackupExt).string();
}

void TActionsProject::CreateBackupProject() {
  QTimer& timer = form_.TimerBackup;
  timer.stop();
  ScopeExit restart([&timer] { timer.start(); });
  if (!IsModified) return;
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  if (show == nullptr) return;
  const bool entered = show->TryEnter();
  ScopeExit leave([&] {
    if (entered) show->endLock();
  });
  const bool busy = preview.IsPlaying() || TFormProgress::Showing() > 0 || timeLine().dragWindow().visible ||
                    loading_ || saving_;
  if (busy || !entered) {
    timer.setInterval(kBackupRetryMs);
    return;
  }
  if (writeBackup(*show)) timer.setInterval(kBackupIntervalMs);
}

bool TActionsProject::writeBackup(engine::TSlideContainer& show) {
  const std::string name = BackupFileName(ProjectFile);
  if (!hasBackupExt(name) || sameFile(name, ProjectFile) || !context_.writeProject) return false;
  if (name == AppDataBackupFile()) ForceFolders(fs::path(name).parent_path().string());
  std::string why;
  bool written = false;
  try {
    written = context_.writeProject(show, name, parts(), why);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!written) {
    // Silent for the user; the next try comes after the current interval.
    AppLog().LogW("ActionsProject.CreateBackupProject: " + why);
    return false;
  }
  BackupFile = name;
  auto settings = context_.settings();
  if (OpenSettingsKey(settings.get())) {
    settings->writeString(kLastBackupFile, BackupFile);
    (void)settings->closeKey();
  }
  // Linux has no hidden attribute; the name stays as it is.
  AppLog().LogI("ActionsProject.CreateBackupProject " + BackupFile);
  return true;
}

bool TActionsProject::BackupBeforeTermination() {
  if (!IsModified || loading_ || saving_) return false;
  engine::TSlideContainer* show = form_.ActionsOpenGL ? form_.ActionsOpenGL->Show() : nullptr;
  if (show == nullptr) return false;
  // The render thread holds the lock for one frame at a time; a lock that
  // stays taken longer than that is not waited for.
  const auto deadline = std::chrono::steady_clock::now() + kTerminationLockWait;
  bool entered = show->TryEnter();
  while (!entered && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    entered = show->TryEnter();
  }
  if (!entered) {
    AppLog().LogW("ActionsProject.BackupBeforeTermination: the show stayed locked");
    return false;
  }
  const ScopeExit leave([show] { show->endLock(); });
  return writeBackup(*show);
}

void TActionsProject::DeleteBackupProject() {
  const std::string backup = BackupFile;
  if (isFile(backup) && hasBackupExt(backup) && !sameFile(backup, ProjectFile)) {
    std::error_code error;
    fs::remove(toNativePath(backup), error);
  }
  BackupFile.clear();
  // The stored name goes only with the backup it names: a backup left by an
  // earlier run stays on offer until the start-up has asked about it.
  if (!backup.empty()) forgetLastBackup(context_, backup);
  QTimer& timer = form_.TimerBackup;
  timer.setInterval(kBackupIntervalMs);
  timer.stop();
  timer.start();
}

std::string TActionsProject::FoundBackup(const std::string& FileName) {
  auto settings = context_.settings();
  if (!OpenSettingsKey(settings.get())) return FileName;
  std::string result;
  bool appDataBackup = false;
  if (isFile(FileName)) {
    result = BackupFileName(FileName);
  } else if (isFile(AppDataBackupFile())) {
    result = AppDataBackupFile();
    appDataBackup = true;
  } else {
    result = settings->readString(kLastBackupFile, {});
  }
  settings.reset();
  // A project is never offered as its own backup, nor is a file that is no
  // backup.
  if (!isFile(result) || !hasBackupExt(result) || sameFile(result, FileName) || sameFile(result, ProjectFile))
    return FileName;

  const char* question = !FileName.empty() ? texts::kProjectBackupFound
                         : appDataBackup   ? texts::kNewProjectBackupFound
                                           : texts::kLastProjectBackupFound;
  const int answer = context_.showMessageBox(question, MB_YESNO | MB_ICONQUESTION);
  ScopeExit forget([this] { forgetLastBackup(context_); });
  if (answer == IDYES) {
    BackupFile = result;
    if (FileName.empty() && !appDataBackup) {
      // The backup of a saved project opens as that project, read from its
      // backup.
      const std::string project = fs::path(toNativePath(result)).replace_extension(engine::kProjectFileExt).string();
      if (isFile(project)) result = project;
    }
    return result;
  }
  if (appDataBackup || !ProjectFile.empty()) {
    std::error_code error;
    fs::remove(toNativePath(result), error);
  }
  return FileName;
}

}  // namespace zt::app
