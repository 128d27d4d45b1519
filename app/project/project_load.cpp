// Opening a project inside the progress window, and a close request that
// comes while it is being read.

#include <QCoreApplication>
#include <QMetaObject>
#include <QProgressBar>

#include <exception>
#include <filesystem>

#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/music/actions_music.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/project/project_documents.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline_core.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/case_fold.h"
#include "foundation/message_box.h"
#include "foundation/path_forms.h"

namespace zt::app {
namespace {

bool hasProjectExt(const std::string& FileName) {
  return LowerCase(std::filesystem::path(FileName).extension().string()) == engine::kProjectFileExt;
}

// The automatic backup beside a project (same folder and name, ".backup");
// any other file is read as it is.
std::string backupFileOf(const std::string& FileName) {
  if (!hasProjectExt(FileName)) return FileName;
  return std::filesystem::path(FileName).replace_extension(kBackupExt).string();
}

}  // namespace

bool TActionsProject::LoadProject(const std::string& FileName, bool IsAppDataBackup) {
  std::string file = FileName;
  if (file.empty()) {
    if (!context_.fileDialogs) return false;
    FileDialogRequest request;
    request.parent = dialogOwner();
    request.caption = texts::kOpenProjectCaption;
    request.filter = texts::kProjectFilter;
    request.files = DialogFiles::Projects;
    const std::optional<std::string> chosen = context_.fileDialogs->openFile(request);
    if (!chosen) return false;
    file = *chosen;
  }
  AppLog().LogI("ActionsProject.LoadProject " + file);
  bool result = false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(toNativePath(file), error)) {
    context_.showMessageBox(texts::kProjectNotFound, MB_OK | MB_ICONINFORMATION);
  } else {
    LastFileName = file;
    LastIsAppDataBackup = IsAppDataBackup;
    TFormProgress progress(dialogOwner());
    progress.OnProgressEvent = [this](TFormProgress& sender) { LoadProjectEvent(&sender); };
    FormProgress = &progress;
    loadWindow_ = &progress;
    loading_ = true;
    {
      ScopeExit forget([this] {
        FormProgress = nullptr;
        loadWindow_ = nullptr;
        loading_ = false;
      });
      result = progress.ShowModal() == mrOk;
    }
    if (result) {
      if (!IsAppDataBackup || hasProjectExt(file)) {
        AddRecentProject(file);
      } else {
        ProjectFile.clear();
      }
    }
  }
  UpdateProjectName();
  form_.ActionsOpenGL->mUpdateSlides = 1;
  form_.ActionsStoryBoard->TimeLineOnSelect(false);
  form_.ActionsMusic->UpdateComponents();
  if (closeAsked_) {
    // The close that stopped the reading, now that it has returned.
    closeAsked_ = false;
    QMetaObject::invokeMethod(&form_, [form = &form_] { form->close(); }, Qt::QueuedConnection);
  }
  return result;
}

void TActionsProject::LoadProjectEvent(TFormProgress* Sender) {
  if (Sender == nullptr) return;
  std::string file;
  if (LastIsAppDataBackup) {
    file = backupFileOf(LastFileName);
  } else {
    NewProject();
    file = FoundBackup(LastFileName);
  }

  engine::TLoadProgress progress;
  progress.Max = Sender->ProgressBar->maximum();
  progress.SetPosition = [Sender](int Position) { Sender->ProgressBar->setValue(Position); };
  // Painting, Cancel and a close request are served between the slides.
  progress.ProcessMessages = [Sender, &progress] {
    QCoreApplication::processEvents();
    if (Sender->Stop) progress.Stop = true;
  };
  if (Sender->Stop) progress.Stop = true;

  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  engine::TSlideContainer* show = preview.Show();
  std::string why = "the program has no project reader";
  bool read = false;
  if (show != nullptr && context_.readProject) {
    if (preview.RenderThread) preview.RenderThread->Stop();
    try {
      read = context_.readProject(*show, toNativePath(file), parts(), &progress, why);
    } catch (const std::exception& e) {
      AppLog().LogE(e);
      why = e.what();
      read = false;
    }
  }
  if (!read) {
    AppLog().LogW("ActionsProject.LoadProject: " + why);
    const bool stopped = progress.Stop.load() || Sender->Stop;
    NewProject();
    if (!stopped) context_.showMessageBox(texts::kProjectUnreadable, MB_OK | MB_ICONINFORMATION);
    Sender->SetModalResult(mrCancel);
    return;
  }

  TActionsStoryBoard& storyBoard = *form_.ActionsStoryBoard;
  // Only a show of one slide without layers is the placeholder; an empty
  // first slide among others is a slide like any.
  storyBoard.FirstSlideEmpty = show->Count() == 1 && show->Get(0)->Count() == 0;
  storyBoard.UpdateAttachSlides();
  // The player and the pages' buttons follow the loaded cells.
  storyBoard.refreshPageButtons(true);
  storyBoard.UpdateRatio();
  preview.FormOnResize();
  preview.StartRender(false);
  timeLine().SelectFrame(0, false);
  // Cells of slides written without a picture get theirs from the player.
  bool pictureless = false;
  for (int i = 0; i < show->Count() && !pictureless; ++i) pictureless = show->Get(i)->Modified;
  if (pictureless) UpdatePreviewSlides(false);
  UpdateProportions();
  IsModified = file != LastFileName;
  ProjectFile = LastFileName;
  Sender->SetModalResult(mrOk);
}

bool TActionsProject::DeferClose() {
  if (!loading_) return false;
  closeAsked_ = true;
  if (loadWindow_ != nullptr) loadWindow_->Stop = true;
  return true;
}

}  // namespace zt::app
