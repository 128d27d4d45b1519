// Saving a project, under its file or under a name the user chooses.

#include <exception>
#include <filesystem>

#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/project/project_dialogs.h"
#include "app/project/project_documents.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/path_forms.h"

namespace zt::app {

// Writes the show and the project's parts to FileName through the context's writer. The user sees
// one general message on failure, while the particular reason goes to the log; the initial text of
// why stands when there is no show or no writer.
bool TActionsProject::writeProject(const std::string& FileName) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  std::string why = "the program has no project writer";
  bool written = false;
  if (show != nullptr && context_.writeProject) {
    // An exception from the writer becomes an ordinary failed save, so callers need only look at
    // the result.
    try {
      written = context_.writeProject(*show, toNativePath(FileName), parts(), why);
    } catch (const std::exception& e) {
      AppLog().LogE(e);
      why = e.what();
      written = false;
    }
  }
  if (!written) {
    AppLog().LogW("ActionsProject.SaveProject: " + why);
    context_.showMessageBox(texts::kProjectNotSaved, MB_OK | MB_ICONINFORMATION);
  }
  return written;
}

// Saves under the current file, or asks for a name when SaveAs is set or the project has no file
// yet. ShowFirstSave matters only on the second path.
bool TActionsProject::SaveProject(bool SaveAs, bool ShowFirstSave) {
  if (!SaveAs && !ProjectFile.empty()) {
    const bool saved = writeProject(ProjectFile);
    // After a failed write the backup is kept and the project still counts as modified.
    if (saved) {
      AddRecentProject(ProjectFile);
      DeleteBackupProject();
      IsModified = false;
    }
    UpdateProjectName();
    return saved;
  }
  if (ShowFirstSave && !ShowFirstSaveNotice(context_, dialogOwner())) return false;
  // Stays empty when there are no file dialogs or the user cancels, and both then end as a save
  // that did not happen.
  std::optional<std::string> chosen;
  if (context_.fileDialogs) {
    SaveDialogRequest request;
    request.parent = dialogOwner();
    request.caption = texts::kSaveProjectCaption;
    request.filter = texts::kProjectFilter;
    request.files = DialogFiles::Projects;
    if (!ProjectFile.empty()) request.folder = std::filesystem::path(toNativePath(ProjectFile)).parent_path().string();
    request.proposedName = ProjectDisplayName(ProjectFile);
    request.defaultSuffix = kProjectSuffix;
    request.confirmOverwrite = true;
    chosen = context_.fileDialogs->saveFile(request);
  }
  // ProjectFile takes the new name only once the write has succeeded, so a failed save under a new
  // name leaves the project tied to its earlier file.
  if (chosen && writeProject(*chosen)) {
    DeleteBackupProject();
    AddRecentProject(*chosen);
    ProjectFile = *chosen;
    IsModified = false;
    UpdateProjectName();
    return true;
  }
  UpdateProjectName();
  return false;
}

}  // namespace zt::app
