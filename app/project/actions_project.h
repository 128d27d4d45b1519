#pragma once
// The project controller: the show as a document. It makes a new project,
// opens a ".zent" file inside the progress window, saves it (asking for a
// name when it has none), keeps the main window's caption and proportions
// button current, redraws the timeline's thumbnails, hands a saved project
// to the separate video program, registers the file type for the user, and
// holds the project's defaults and the fit mode of new photos.
//
// The project's music tracks are the timeline's own track list and its
// defaults are Settings: the project reader and writer read into and write
// from those. Tracks whose files were missing when the project was opened
// are kept here and written back when it is saved.
//
// A close request that comes while a project is being read stops the
// reading; the window closes once the reading has returned.
//
// Everything runs on the UI thread.

#include <memory>
#include <string>
#include <vector>

#include "app/main/controller.h"
#include "app/storyboard/slide_clipboard.h"
#include "engine/document/project_document.h"
#include "engine/layers/show_settings.h"

class QWidget;

namespace zt::controls {
class TTimeLineCore;
}
namespace zt::engine {
class TSlide;
class TSlideContainer;
}  // namespace zt::engine

namespace zt::app {

class MainForm;
class TFormProgress;
struct ProjectParts;

// The suffix a name chosen in the save dialog gets.
inline constexpr char kProjectSuffix[] = "zent";
// The video program in the program folder.
inline constexpr char kVideoProgram[] = "ZtvToVideo";
// The thumbnails the timeline's cells get, at most this large.
inline constexpr int kPreviewWidth = 140;
inline constexpr int kPreviewHeight = 80;
// From this many slides on, the thumbnails are redrawn in the progress window.
inline constexpr int kPreviewDialogSlides = 3;
// The backup timer's interval, and the one after a try that found the show
// busy.
inline constexpr int kBackupIntervalMs = 240000;
inline constexpr int kBackupRetryMs = 15000;
// A backup's extension, and the backup of a project that has no file yet
// (in the per-user data folder).
inline constexpr char kBackupExt[] = ".backup";
inline constexpr char kAppDataBackupName[] = "LastProject.backup";
// The recent projects the File menu lists.
inline constexpr int kMaxRecentProjects = 9;
// From this many selected cells on, the animation reset redraws their
// thumbnails in the progress window.
inline constexpr int kClearAnimationDialogCells = 3;

// The proportions button's caption for an aspect type.
std::string ProportionsCaption(int AspectType);
// The name the caption shows and the save dialog proposes: the file's name
// without folder and extension, or "Проект 1".
std::string ProjectDisplayName(const std::string& ProjectFile);
// The video program's arguments: the project's absolute path and, for modes
// 1, 2 and 3, "dvd", "web" or "ytube".
std::vector<std::string> VideoProgramArguments(const std::string& ProjectFile, int Mode);
// The per-user backup: "LastProject.backup" in the per-user data folder.
std::string AppDataBackupFile();
// The backup of a project: its folder and name with ".backup" (Demo.zent:
// Demo.backup); a project whose own extension is ".backup" keeps it and gets
// a second one (Show.backup: Show.backup.backup), so a backup never is the
// project; no file (or one that does not exist): the per-user backup.
std::string BackupFileName(const std::string& ProjectFile);
// A recent-project item's caption: "1. Demo.zent" (k from 1).
std::string RecentProjectCaption(int k, const std::string& FileName);

class TActionsProject : public TController {
 public:
  explicit TActionsProject(MainForm& form);
  ~TActionsProject() override;

  bool NewProject();
  // Opens a project (the open dialog asks when FileName is empty).
  bool LoadProject(const std::string& FileName, bool IsAppDataBackup);
  void LoadProjectEvent(TFormProgress* Sender);
  bool SaveProject(bool SaveAs, bool ShowFirstSave);
  void UpdateProjectName();
  void UpdateProportions();
  void ShowSelectProportions();
  void StartVideoEncoding(int Mode);
  bool RegistryExt();
  bool UpdatePreviewSlides(bool ShowDialog);
  void PreviewSlidesEvent(TFormProgress* Sender);
  void ApplyDefaultAnimation(engine::TSlide* Slide);
  void ShowFormFitPhotosMode();

  // Automatic backups (project_backup.cpp). TimerBackup runs
  // CreateBackupProject: a modified project is written to its backup unless
  // the show is busy (playing, a progress window, a cell drag, a project
  // being read or written, or the show's lock held), which retries sooner.
  void CreateBackupProject();
  // Deletes this run's backup and restarts the backup interval.
  void DeleteBackupProject();
  // The session ends and nobody will be asked: a modified project goes to
  // its backup at once, as the timer would write it, waiting a little for
  // the show's lock. Nothing while a project is being read or written;
  // true when a backup was written.
  bool BackupBeforeTermination();
  // Looks for a backup of FileName (empty: one left by an earlier run), asks
  // whether to load it and returns the file to open (FileName when none).
  std::string FoundBackup(const std::string& FileName);
  // The recent projects (project_recent.cpp), newest first, at most nine.
  void LoadRecentProjects();
  void SaveRecentProjects();
  void UpdateRecentProjects();
  void AddRecentProject(const std::string& FileName);
  void OpenRecentProject(int Index);
  // The slide clipboard (project_clipboard.cpp).
  void ClearClipboard();
  void CopySlideToClipboard();
  void PasteClipboardSlide();
  void DoublicateSlide();
  void UpdateClipboardItems();
  void ClearAnimation();
  const TSlideClipboard& ClipboardSlides() const { return clipboard_; }

  // The main window's commands over these.
  void CommandNewProject();
  void CommandOpenProject();
  void CommandSaveProject(bool SaveAs);

  // The window asks to close: while a project is being read the reading is
  // told to stop and true comes back (the window then stays open until the
  // reading has returned, and is closed again after it); false otherwise.
  bool DeferClose();
  // A project is being read.
  bool Loading() const { return loading_; }
  // A project is being written.
  bool Saving() const { return saving_; }
  // The stored tracks whose files were missing when the project was opened.
  const engine::TKeptTracks& keptTracks() const { return keptTracks_; }

  engine::TSlideShowSettings Settings;
  engine::TFitPhotosMode FitPhotosMode = engine::fpmFit;
  bool IsModified = false;
  std::string ProjectFile;
  bool LastIsAppDataBackup = false;
  std::string LastFileName;
  std::vector<std::string> RecentProjects;
  std::string BackupFile;

 private:
  controls::TTimeLineCore& timeLine() const;
  ProjectParts parts();
  // The question before a new or another project; false when the user
  // cancelled or the save it asked for failed.
  bool askToSaveChanges();
  bool writeProject(const std::string& FileName);
  // Writes the backup of a modified project; the caller holds the show.
  bool writeBackup(engine::TSlideContainer& show);
  // The owner of a dialog: the active modal window, else the active one,
  // else the main window.
  QWidget* dialogOwner() const;

  MainForm& form_;
  engine::TKeptTracks keptTracks_;
  TFormProgress* loadWindow_ = nullptr;  // the window a project is read in
  bool loading_ = false;
  bool saving_ = false;  // a project is being written
  bool closeAsked_ = false;
  TSlideClipboard clipboard_;
};

}  // namespace zt::app
