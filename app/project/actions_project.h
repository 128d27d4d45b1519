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

// The proportions button's caption for an aspect type.
std::string ProportionsCaption(int AspectType);
// The name the caption shows and the save dialog proposes: the file's name
// without folder and extension, or "Проект 1".
std::string ProjectDisplayName(const std::string& ProjectFile);
// The video program's arguments: the project's absolute path and, for modes
// 1, 2 and 3, "dvd", "web" or "ytube".
std::vector<std::string> VideoProgramArguments(const std::string& ProjectFile, int Mode);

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

  // Automatic backups and recent projects: filled by their own work.
  void CreateBackupProject() {}
  void LoadRecentProjects() {}
  void SaveRecentProjects() {}
  void UpdateRecentProjects() {}
  void AddRecentProject(const std::string& /*FileName*/) {}
  void OpenRecentProject(int /*Index*/) {}
  void DeleteBackupProject();
  std::string FoundBackup(const std::string& FileName) { return FileName; }
  // The slide clipboard: filled by its own work.
  void ClearClipboard() {}
  void CopySlideToClipboard() {}
  void PasteClipboardSlide() {}
  void DoublicateSlide() {}
  void UpdateClipboardItems() {}
  void ClearAnimation() {}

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
  // The owner of a dialog: the active modal window, else the active one,
  // else the main window.
  QWidget* dialogOwner() const;

  MainForm& form_;
  engine::TKeptTracks keptTracks_;
  TFormProgress* loadWindow_ = nullptr;  // the window a project is read in
  bool loading_ = false;
  bool closeAsked_ = false;
};

}  // namespace zt::app
