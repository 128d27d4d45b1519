#pragma once
// The project: which file the show came from, whether it changed since, and
// the new, open and save steps that the start-up and the closing use. Reading
// and writing go through the context's project reader and writer.

#include <string>

#include "app/main/controller.h"
#include "engine/layers/show_settings.h"

namespace zt::app {

class MainForm;

class TActionsProject : public TController {
 public:
  explicit TActionsProject(MainForm& form);

  // The show holds one empty slide; no file, not modified.
  void NewProject();
  // Opens a project into the show; on failure the user is told why and the
  // program goes on with a new, empty project. True when it was read.
  bool LoadProject(const std::string& path, bool IsAppDataBackup);
  // Writes the show to the project's file; false (the user told why) when
  // there is no file yet or writing failed.
  bool SaveProject(bool SaveAs, bool ShowFirstSave);
  // Removes the automatic backup this run made (none is made yet).
  void DeleteBackupProject();
  void LoadRecentProjects() {}
  void SaveRecentProjects() {}
  void RegistryExt() {}
  void UpdateProportions() {}
  void UpdateProjectName() {}
  // Draws the cells' thumbnails again from their slides (filled by its own
  // work).
  bool UpdatePreviewSlides(bool /*ShowDialog*/) { return true; }

  std::string ProjectFile;
  bool IsModified = false;
  engine::TSlideShowSettings Settings;
  engine::TFitPhotosMode FitPhotosMode = engine::fpmFit;
  std::string BackupFile;

 private:
  MainForm& form_;
};

}  // namespace zt::app
