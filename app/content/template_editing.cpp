/*
 * Lends the slide editor a slide that sits at the end of the show only while the editor runs, and
 * puts a template's preview picture into the main window. EditAppendedSlide goes through paste,
 * editor, resume and delete in that order, with scope guards undoing the temporary state. The
 * caller's steps supply the parts that differ between templates and effects.
 */
#include "app/content/template_editing.h"

#include <QToolButton>

#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/browser/actions_browser.h"
#include "app/content/template_folders.h"
#include "app/main/form_progress.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/window_updates.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"

namespace zt::app {

bool EditAppendedSlide(MainForm& form, AppContext& context, const TTemplateEditSteps& steps) {
  const bool modified = form.ActionsProject->IsModified;
  // Declared before the paste, so it runs last on every way out, after the deletion below, and
  // covers a failed paste too.
  ScopeExit keepModified([&form, modified] { form.ActionsProject->IsModified = modified; });
  engine::TSlideContainer* show = form.ActionsOpenGL->Show();
  if (show == nullptr || !steps.paste || !steps.paste()) return false;

  bool added = false;
  {
    form.ActionsOpenGL->PrepareEditor();
    // The inner block ends before the deletion, so the time is updated and the player resumed
    // while the appended slide is still in the show. It also runs when the editor throws.
    ScopeExit resume([&form] {
      form.ActionsStoryBoard->UpdateTime();
      form.ActionsOpenGL->ResumeAfterEditor();
    });
    // Without an editor hook the result stays false, and the slide is still taken away below.
    if (context.runTemplateEditor) added = context.runTemplateEditor(form, steps.editing) == mrAddToShow;
  }
  try {
    WindowUpdatesOff updates(form);
    // The slide is known only by being last: with 5 slides before the paste, index 5 goes. Nothing
    // else may be appended behind it in the meantime. If this throws, afterDelete is skipped, but
    // the editor's answer is still returned.
    form.ActionsStoryBoard->DeleteSlide(show->Count() - 1);
    if (steps.afterDelete) steps.afterDelete();
  } catch (const std::exception& e) {
    AppLog().LogW(std::string("EditTemplate - ") + e.what());
  }
  return added;
}

void ReportUnreadableTemplate(AppContext& context, const std::exception& error) {
  context.showMessageBox(std::string("Не удалось загрузить слайд из шаблона.\n") + ExceptionClassName(error) + " - " +
                             error.what(),
                         MB_OK | MB_ICONINFORMATION);
}

void ShowTemplatePreview(MainForm& form, const std::string& templateFile) {
  std::error_code error;
  const std::filesystem::path file(templateFile);
  const std::string preview = (file.parent_path() / kTemplatePreview).string();
  if (templateFile.empty() || !std::filesystem::is_regular_file(file, error) ||
      !std::filesystem::is_regular_file(preview, error)) {
    form.ActionsBrowser->ClearImagePreview();
    return;
  }
  const bool animated = IsAnimationTemplateFile(templateFile);
  form.ButtonPlayTemplate->setVisible(animated);
  if (animated) form.ButtonPlayTemplate->raise();
  // Needs both an animated document and a PreviewCount still at zero.
  form.PanelHintAnimation->setVisible(animated && form.PreviewCount <= 0);
  form.ActionsBrowser->ShowImagePreview(preview);
  AppLog().LogI(std::string("TemplatePreview - ") + (animated ? "animated" : "still"));
}

}  // namespace zt::app
