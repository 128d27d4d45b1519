// The slide templates controller's preview, editing and writing of
// templates.

#include <filesystem>
#include <system_error>

#include "app/browser/actions_browser.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_titles.h"
#include "app/content/template_editing.h"
#include "app/content/template_folders.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "engine/base/playback_clock.h"
#include "engine/document/slide_template.h"
#include "foundation/app_data_manager.h"
#include "foundation/app_log.h"
#include "foundation/path_forms.h"
#include "foundation/picture_utils.h"
#include "platform/raster/bitmap32.h"

namespace zt::app {

namespace {

namespace fs = std::filesystem;

// SaveAsTemplate hands one of these four texts back through reason when it returns false.
constexpr char kRefusedName[] = "Шаблон можно сохранить только в папке шаблонов.";
constexpr char kNoFolder[] = "Не удалось создать папку шаблона.";
constexpr char kNotWritten[] = "Не удалось записать шаблон.";
constexpr char kNoPreview[] = "Не удалось записать картинку шаблона.";
// The preview is written beside its place and then renamed over it.
constexpr char kPreviewDraft[] = "Preview.new.jpg";

bool isFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(path, error);
}

}  // namespace

bool TActionsTitles::IsAnimationTemplate(const TThumbnailListView* Browser) const {
  return IsAnimationTemplateFile(GetTemplateName(Browser));
}

void TActionsTitles::OnSelectPreview(TThumbnailListView* Browser) {
  called("OnSelectPreview", viewName(Browser));
  // GetTemplateName would answer a null view with the default template, so null is turned into an
  // empty name here.
  ShowTemplatePreview(form_, Browser != nullptr ? GetTemplateName(Browser) : std::string());
}

// ShowSlides clears the view and its selection, so both positions are read before it. The
// selection comes back by index, checked against the new count, and UpdateButtons runs again
// because fill set the buttons with nothing selected.
void TActionsTitles::refillSlides() {
  TThumbnailListView& view = *form_.BrowserSlides;
  const int chosen = view.selectedIndex();
  const int scroll = view.ScrollY();
  ShowSlides(view.Tag);
  if (chosen >= 0 && chosen < view.count()) view.SelectOnly(chosen);
  view.ScrollTo(scroll);
  UpdateButtons();
}

// The clock's time is taken before the paste, which seeks to the new slide, and is put back once
// that slide is gone. For a null view the paste uses the default template while templateName stays
// empty. The slides are refilled whichever view was used, because the editor can save a template
// meanwhile.
bool TActionsTitles::EditTemplate(TThumbnailListView* Browser, bool Play) {
  called("EditTemplate", viewName(Browser) + (Play ? ",1" : ",0"));
  engine::TMyTimer* clock = form_.ActionsOpenGL->Clock();
  const double time = clock != nullptr ? clock->Get() : 0.0;
  TTemplateEditSteps steps;
  steps.paste = [this, Browser] { return PasteTemplate(Browser, -1, true); };
  steps.editing.templateName = Browser == nullptr ? std::string() : GetTemplateName(Browser);
  steps.editing.onlyPreview = Play;
  steps.afterDelete = [this, Browser, clock, time] {
    refillSlides();
    if (clock != nullptr) clock->SetTime(time);
    form_.ActionsOpenGL->mUpdateSlides = 1;
    if (Browser != nullptr) form_.BrowserImagesImageSelect(Browser);
  };
  const bool added = EditAppendedSlide(form_, context_, steps);
  UpdateButtons();
  return added;
}

bool TActionsTitles::SaveAsTemplate(const engine::TSlide& Slide, const std::string& Name,
                                    const raster::Bitmap32& Preview, std::string& reason) {
  const std::string folder = TemplateSaveFolder(data_->ApplicationDataPath(), Name);
  if (folder.empty()) {
    AppLog().LogI("SaveAsTemplate - refused " + Name);
    reason = kRefusedName;
    return false;
  }
  std::error_code error;
  const bool made = !fs::is_directory(folder, error);
  if (made && !fs::create_directories(folder, error)) {
    reason = kNoFolder;
    return false;
  }
  // A new folder that did not get its template goes again.
  auto dropNew = [&] {
    if (made) fs::remove_all(folder, error);
  };
  // Asked before the save, after which the document would be there in either case.
  const bool existed = isFile(folder + kTemplateDocument);
  // The picture first: a template is only written once its picture is.
  const std::string draft = folder + kPreviewDraft;
  if (!Preview.empty() && !SaveBitmap32ToFile(&Preview, draft, 0)) {
    fs::remove(draft, error);
    dropNew();
    reason = kNoPreview;
    return false;
  }
  engine::TTemplateFileList files;
  if (!engine::SaveSlideTemplate(&Slide, folder, &files)) {
    // Without a picture no draft was written; fs::remove does not treat a missing file as an
    // error.
    fs::remove(draft, error);
    dropNew();
    reason = kNotWritten;
    return false;
  }
  // The picture takes its place only after the document is written, so a failed save leaves the
  // old one untouched.
  if (!Preview.empty()) fs::rename(draft, folder + kTemplatePreview, error);
  // Only a template that was saved over can have media left from its earlier document.
  if (existed) TidyTemplateMedia(folder, files);
  AppLog().LogI("SaveAsTemplate - " + folder);
  return true;
}

// An entry of that name counts whether it is a file or a folder, and a path that cannot be
// examined counts as not found.
bool TActionsTitles::IsFoundTemplate(const std::string& Name, const std::string& Folder) const {
  if (Name.empty()) return true;
  std::error_code error;
  return fs::exists(toNativePath(data_->ApplicationDataPath() + withFinalSlash(toNativePath(Folder)) + Name), error);
}

}  // namespace zt::app
