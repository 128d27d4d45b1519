// Handing a saved project to the separate video program, and the project
// file type for the user.

#include <filesystem>

#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"
#include "foundation/path_forms.h"
#include "platform/shell/file_association.h"
#include "platform/shell/launch.h"
#include "platform/shell/places.h"

namespace zt::app {

// Builds the command line: the project's path, then the target when Mode is 1 to 3. Mode 2 adds
// "web", while 0 or 4 gives the path alone.
std::vector<std::string> VideoProgramArguments(const std::string& ProjectFile, int Mode) {
  static constexpr const char* kTargets[] = {"dvd", "web", "ytube"};
  std::error_code error;
  // A relative path is completed from the current folder, as the other program is started with a
  // folder of its own. If that fails, the path is used as given.
  std::filesystem::path path = std::filesystem::absolute(toNativePath(ProjectFile), error);
  if (error) path = toNativePath(ProjectFile);
  // Normalizing works on the text alone: "/a/b/../c" becomes "/a/c" without a look at the disk.
  std::vector<std::string> arguments{path.lexically_normal().string()};
  if (Mode >= 1 && Mode <= int(std::size(kTargets))) arguments.emplace_back(kTargets[Mode - 1]);
  return arguments;
}

// Saves the project and starts the video program on the saved file, since that program gets only a
// path and not the show in memory. A show that has no slides or only the empty placeholder is
// ignored without a message.
void TActionsProject::StartVideoEncoding(int Mode) {
  const engine::TSlideContainer* show = form_.ActionsOpenGL->Show();
  if (show == nullptr || show->Count() == 0 || form_.ActionsStoryBoard->FirstSlideEmpty) return;
  const std::string folder = platform::programFolder();
  const std::string program = folder + "/" + kVideoProgram;
  // Checked before the save, so the user is not asked to save for a program that cannot be
  // started.
  if (!platform::isExecutableFile(program)) {
    AppLog().LogW("ActionsProject.StartVideoEncoding: no program " + program);
    context_.showMessageBox(texts::kNoVideoProgram, MB_OK | MB_ICONERROR);
    return;
  }
  std::error_code error;
  // The question comes only when no project file is on disk; an existing one is saved without
  // asking.
  if (ProjectFile.empty() || !std::filesystem::exists(toNativePath(ProjectFile), error)) {
    if (context_.showMessageBox(texts::kSaveChanges, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  // Opens the name dialog if ProjectFile is empty, without the first-save notice. Once it returns
  // true ProjectFile names the file just written, which the arguments below rely on.
  if (!SaveProject(false, false)) return;
  const std::vector<std::string> arguments = VideoProgramArguments(ProjectFile, Mode);
  AppLog().LogI("ActionsProject.StartVideoEncoding " + program + " " + arguments.front());
  if (!context_.launchProgram || !context_.launchProgram(program, arguments, folder)) {
    context_.showMessageBox(texts::kNoVideoProgram, MB_OK | MB_ICONERROR);
  }
}

// Registers the project extension for the user through the context's function. Failure is logged
// and returned but not shown to the user.
bool TActionsProject::RegistryExt() {
  if (!context_.registerFileType) return false;
  platform::FileTypeRegistration registration;
  registration.name = "zentavo";
  registration.mimeType = "application/x-zentavo-project";
  // The extension already carries its dot, so only the asterisk is put before it.
  registration.glob = std::string("*") + std::string(engine::kProjectFileExt);
  registration.comment = texts::kFileTypeComment;
  registration.applicationName = texts::kCaption;
  registration.executable = platform::executablePath();
  registration.icon = platform::programFolder() + "/Resources/Project.png";
  const platform::Status registered = context_.registerFileType(registration);
  if (!registered.ok()) AppLog().LogW("ActionsProject.RegistryExt: " + registered.message);
  return registered.ok();
}

}  // namespace zt::app
