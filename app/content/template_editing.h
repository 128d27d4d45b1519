#pragma once
// A template's or an effect's slide shown in the slide editor: the slide is
// appended to the show without a timeline cell for the editor's time, and
// taken away again afterwards; the project's modified flag is as before.

#include <exception>
#include <functional>
#include <string>

#include "app/main/app_context.h"

namespace zt::app {

class MainForm;

struct TTemplateEditSteps {
  // Appends the slide to the show; false when the file could not be used
  // and nothing was appended.
  std::function<bool()> paste;
  AppContext::TemplateEditing editing;
  // After the appended slide went, with the main window's drawing held.
  std::function<void()> afterDelete;
};

// True when the editor closed with its "add to the show" button.
bool EditAppendedSlide(MainForm& form, AppContext& context, const TTemplateEditSteps& steps);

// "Не удалось загрузить слайд из шаблона." with the error's class and
// message, in a message box.
void ReportUnreadableTemplate(AppContext& context, const std::exception& error);

// The template's or effect's "Preview.jpg" on the player's place, with the
// play button (and its hint until the button was first pressed) when the
// document animates; a missing document or picture clears the preview.
void ShowTemplatePreview(MainForm& form, const std::string& templateFile);

}  // namespace zt::app
