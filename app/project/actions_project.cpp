// The project controller's life, a new project, the caption, the
// proportions button, the default easing and the main window's commands.

#include "app/project/actions_project.h"

#include <QAbstractButton>

#include <filesystem>

#include "app/browser/actions_browser.h"
#include "app/main/app_context.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/start/form_how_to_start.h"
#include "app/music/actions_music.h"
#include "app/preview/actions_opengl.h"
#include "app/start/frame_start.h"
#include "app/project/project_documents.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/timeline.h"
#include "controls/widgets/posbar.h"
#include "engine/base/playback_clock.h"
#include "engine/layers/show_reset.h"
#include "engine/scene/layer.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/path_helpers.h"

namespace zt::app {

// The caption is picked by position, so 2 gives "16:9"; a value outside the table, such as -1 or
// 6, gives "4:3" and never reads past its end.
std::string ProportionsCaption(int AspectType) {
  static constexpr const char* kCaptions[] = {"4:3", "5:4", "16:9", "16:10", "15:9", "15:10"};
  if (AspectType < 0 || AspectType >= int(std::size(kCaptions))) return kCaptions[0];
  return kCaptions[AspectType];
}

std::string ProjectDisplayName(const std::string& ProjectFile) {
  return ProjectFile.empty() ? std::string(texts::kNewProjectName) : ExtractFileNameNoExt(ProjectFile);
}

TActionsProject::TActionsProject(MainForm& form) : TController(form.context(), "ActionsProject"), form_(form) {
  Settings.Clear();
}

TActionsProject::~TActionsProject() { ClearClipboard(); }

controls::TTimeLineCore& TActionsProject::timeLine() const { return form_.TimeLine->core(); }

// Hands out pointers to the live objects and not copies, so they hold only as long as the timeline
// and this controller do.
ProjectParts TActionsProject::parts() { return ProjectParts{&timeLine().TrackList(), &Settings, &keptTracks_}; }

QWidget* TActionsProject::dialogOwner() const { return ProgressOwner(&form_); }

bool TActionsProject::NewProject() {
  TAppLog& log = AppLog();
  TActionsOpenGL& preview = *form_.ActionsOpenGL;
  TActionsStoryBoard& storyBoard = *form_.ActionsStoryBoard;
  bool result = false;
  // Runs when NewProject is left, after the show has been reset and the return value taken. The
  // timeline, the buttons and the caption are therefore brought up to date against the emptied
  // show, not the old one.
  ScopeExit reset([&] {
    IsModified = false;
    ProjectFile.clear();
    keptTracks_.clear();
    timeLine().Clear();
    timeLine().TrackList().Clear(true);
    storyBoard.FirstSlideEmpty = true;
    storyBoard.UpdateRatio();
    preview.FormOnResize();
    UpdateProportions();
    ClearClipboard();
    storyBoard.TimeLineOnSelect(false);
    storyBoard.refreshPageButtons(false);
    form_.ActionsMusic->UpdateComponents();
    preview.LastSlideIndex = -1;
    // Comes after ProjectFile is cleared, so the caption falls back to the name of a new project.
    UpdateProjectName();
  });
  log.LogI("NewProject - ClearSlideContainer");
  // The render thread lets go of its resources before the slides are reset; there may be no thread
  // yet, hence the test.
  if (preview.RenderThread) (void)preview.RenderThread->releaseResources();
  result = engine::ResetSlideContainer();
  preview.StartRender(false);
  // Makes the pump read the show again, as its slides have just been replaced.
  preview.mUpdateSlides = 1;
  log.LogI("NewProject - Stop");
  if (engine::TMyTimer* clock = preview.Clock()) clock->Stop();
  form_.TrackBar->core().SetPosition(0);
  preview.mUpdatePos = 1;
  log.LogI("NewProject - Settings");
  Settings.Clear();
  // Called while ProjectFile still names the old project, because the scope exit clears it only on
  // return.
  DeleteBackupProject();
  return result;
}

void TActionsProject::UpdateProjectName() {
  form_.setWindowTitle(QString::fromStdString(ProjectDisplayName(ProjectFile) + " - " + texts::kCaption));
}

void TActionsProject::UpdateProportions() {
  // The button belongs to the window's command bar; nothing before it exists.
  auto* button = form_.findChild<QAbstractButton*>("ButtonProportions");
  const engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (button == nullptr || show == nullptr) return;
  button->setText(QString::fromStdString(ProportionsCaption(show->GetAspectType())));
}

// Overwrites the easing mode of every layer on the slide, whatever it was before, and leaves the
// other animation values alone. A null slide is accepted and ignored.
void TActionsProject::ApplyDefaultAnimation(engine::TSlide* Slide) {
  if (Slide == nullptr) return;
  for (int i = 0; i < Slide->Count(); ++i) {
    if (engine::TLayer* layer = Slide->GetItems(i)) layer->mKeyFrames.animation.mMode = Settings.DefaultAnimationMode;
  }
}

// True means the caller may drop the current project. An unmodified project passes without a
// question, Cancel gives false, No gives true without saving, and Yes gives the result of the
// save, so a failed save also keeps the project open.
bool TActionsProject::askToSaveChanges() {
  if (!IsModified) return true;
  const int answer = context_.showMessageBox(texts::kSaveChanges, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  return answer != IDYES || SaveProject(false, true);
}

void TActionsProject::CommandNewProject() {
  if (!askToSaveChanges()) return;
  // The result is not used: the window is put into its new-project state even when the reset
  // returned false.
  NewProject();
  form_.FrameStart->HideFrame();
  // With no cells in the timeline there is nothing to edit, so the edit panels are hidden and the
  // image preview is emptied.
  if (timeLine().FrameList().Count() == 0) {
    form_.ActionsBrowser->RevealImagePreview();
    form_.PanelButtonEdit->hide();
    form_.PanelStyleEdit->hide();
    form_.ActionsBrowser->ClearImagePreview();
  }
  ShowHowToStartIfWanted(form_);
}

void TActionsProject::CommandOpenProject() {
  if (!askToSaveChanges()) return;
  // The empty name makes LoadProject ask for a file. The start frame is hidden only after a
  // successful load, so a failed one leaves it as it was.
  if (LoadProject({}, false)) form_.FrameStart->HideFrame();
}

void TActionsProject::CommandSaveProject(bool SaveAs) { SaveProject(SaveAs, true); }

}  // namespace zt::app
