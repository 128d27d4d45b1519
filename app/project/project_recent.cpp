// The recent projects: up to nine full paths, newest first, kept in the
// settings store as "RecentFile_1" to "RecentFile_9" and listed in the File
// menu's "Недавние проекты".

#include <algorithm>
#include <filesystem>

#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/project/actions_project.h"
#include "app/start/frame_start.h"
#include "foundation/case_fold.h"
#include "foundation/form_placement.h"
#include "foundation/message_box.h"
#include "foundation/path_forms.h"
#include "platform/settings/settings.h"

namespace zt::app {
namespace {

constexpr char kRecentValue[] = "RecentFile_";

bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(toNativePath(path), error);
}

}  // namespace

std::string RecentProjectCaption(int k, const std::string& FileName) {
  return std::to_string(k) + ". " + std::filesystem::path(toNativePath(FileName)).filename().string();
}

void TActionsProject::LoadRecentProjects() {
  auto settings = context_.settings();
  if (OpenSettingsKey(settings.get())) {
    for (int k = 1; k <= kMaxRecentProjects; ++k) {
      const std::string file = settings->readString(kRecentValue + std::to_string(k), {});
      if (isFile(file) && int(RecentProjects.size()) < kMaxRecentProjects) RecentProjects.push_back(file);
    }
  }
  UpdateRecentProjects();
}

void TActionsProject::SaveRecentProjects() {
  auto settings = context_.settings();
  if (!OpenSettingsKey(settings.get())) return;
  for (int k = 1; k <= kMaxRecentProjects; ++k) {
    const std::size_t i = std::size_t(k - 1);
    settings->writeString(kRecentValue + std::to_string(k), i < RecentProjects.size() ? RecentProjects[i] : "");
  }
  (void)settings->closeKey();
}

void TActionsProject::UpdateRecentProjects() {
  // The window's items show a "&" of a name as it is and enable the submenu
  // while any item shows.
  for (int k = 1; k <= kMaxRecentProjects; ++k) {
    const bool listed = int(RecentProjects.size()) >= k;
    form_.SetRecentProjectItem(k - 1, listed ? RecentProjectCaption(k, RecentProjects[std::size_t(k - 1)]) : "", listed);
  }
  // The start page shows the first of them too.
  if (form_.FrameStart) form_.FrameStart->UpdateRecentFiles();
}

void TActionsProject::AddRecentProject(const std::string& FileName) {
  const auto found = std::find_if(RecentProjects.begin(), RecentProjects.end(),
                                  [&](const std::string& entry) { return SameTextIgnoringCase(entry, FileName); });
  if (found != RecentProjects.end()) {
    std::rotate(RecentProjects.begin(), found, found + 1);
  } else {
    RecentProjects.insert(RecentProjects.begin(), FileName);
  }
  if (int(RecentProjects.size()) > kMaxRecentProjects) RecentProjects.resize(kMaxRecentProjects);
  UpdateRecentProjects();
}

void TActionsProject::OpenRecentProject(int Index) {
  if (Index < 0 || Index >= int(RecentProjects.size())) return;
  const std::string file = RecentProjects[std::size_t(Index)];
  if (!isFile(file) || SameTextIgnoringCase(file, ProjectFile)) return;
  if (!askToSaveChanges()) return;
  LoadProject(file, false);
  form_.FrameStart->HideFrame();
}

}  // namespace zt::app
