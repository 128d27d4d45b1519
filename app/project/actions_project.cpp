#include "app/project/actions_project.h"

#include <filesystem>
#include <exception>
#include <mutex>

#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "controls/widgets/timeline.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"

namespace zt::app {

TActionsProject::TActionsProject(MainForm& form)
    : TController(form.context(), "ActionsProject"), form_(form) {}

void TActionsProject::NewProject() {
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  preview.PauseIfPlaying();
  if (engine::TSlideContainer* show = preview.Show()) {
    if (preview.RenderThread) preview.RenderThread->Stop();
    {
      std::lock_guard lock(*show);
      show->Clear();
      show->Add(std::make_unique<engine::TSlide>());
      show->SetSelectedSlide(0);
    }
    if (preview.Clock()) preview.Clock()->Stop();
    preview.StartRender(false);
  }
  ProjectFile.clear();
  IsModified = false;
  preview.mUpdateSlides = 1;
  form_.TimeLine->core().Clear();
  form_.ActionsStoryBoard->FirstSlideEmpty = true;
}

bool TActionsProject::LoadProject(const std::string& path, bool IsAppDataBackup) {
  AppLog().LogI("ActionsProject.LoadProject " + path);
  NewProject();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    context_.showMessageBox(texts::kProjectNotFound, MB_OK | MB_ICONERROR);
    return false;
  }
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  std::string why = "the program has no project reader yet";
  bool read = false;
  if (show != nullptr && context_.readProject) {
    if (preview.RenderThread) preview.RenderThread->Stop();
    {
      std::lock_guard lock(*show);
      try {
        read = context_.readProject(*show, path, why);
      } catch (const std::exception& e) {
        AppLog().LogE(e);
        why = e.what();
        read = false;
      }
      if (!read || show->Count() == 0) {
        show->Clear();
        show->Add(std::make_unique<engine::TSlide>());
        read = false;
      }
      show->SetSelectedSlide(0);
    }
    preview.StartRender(false);
  }
  if (!read) {
    AppLog().LogW("ActionsProject.LoadProject: " + why);
    context_.showMessageBox(texts::kProjectUnreadable, MB_OK | MB_ICONERROR);
    return false;
  }
  ProjectFile = path;
  IsModified = IsAppDataBackup;
  preview.mUpdateSlides = 1;
  // A show of one slide without layers is the placeholder of an empty
  // project; any other show gets its cells.
  const engine::TSlide* first = show != nullptr ? show->Get(0) : nullptr;
  form_.ActionsStoryBoard->FirstSlideEmpty = show == nullptr || (show->Count() == 1 && first->Count() == 0);
  form_.ActionsStoryBoard->UpdateAttachSlides();
  return true;
}

bool TActionsProject::SaveProject(bool /*SaveAs*/, bool /*ShowFirstSave*/) {
  engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  std::string why = "the program has no project writer yet";
  bool written = false;
  if (!ProjectFile.empty() && show != nullptr && context_.writeProject) {
    std::lock_guard lock(*show);
    written = context_.writeProject(*show, ProjectFile, why);
  } else if (ProjectFile.empty()) {
    why = "the project has no file yet";
  }
  if (!written) {
    AppLog().LogW("ActionsProject.SaveProject: " + why);
    context_.showMessageBox(texts::kProjectNotSaved, MB_OK | MB_ICONERROR);
    return false;
  }
  IsModified = false;
  return true;
}

void TActionsProject::DeleteBackupProject() {
  if (BackupFile.empty()) return;
  std::error_code error;
  std::filesystem::remove(BackupFile, error);
  BackupFile.clear();
}

}  // namespace zt::app
