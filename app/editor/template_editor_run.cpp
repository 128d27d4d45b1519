/*
 * Sets the slide editor up in template mode from the Editing options, runs it modally and returns
 * its result.
 */
#include "app/editor/template_editor_run.h"

#include <QPushButton>

#include <memory>

#include "app/content/actions_titles.h"
#include "app/editor/form_editor.h"
#include "app/main/main_form.h"

namespace zt::app {

int RunTemplateEditor(MainForm& Owner, AppContext& Context, const AppContext::TemplateEditing& Editing) {
  auto editor = std::make_unique<TFormEditor>(Owner, Context);
  editor->SetTemplateMode(Editing.templateName);
  // Holding Owner by reference works because the editor is destroyed before this function returns.
  // ActionsTitles is looked up at each save, not when the callback is set.
  editor->SaveAsTemplate = [&Owner](engine::TSlide& slide, const std::string& name, const raster::Bitmap32& preview,
                                    std::string& reason) {
    return Owner.ActionsTitles->SaveAsTemplate(slide, name, preview, reason);
  };
  if (!Editing.addCaption.empty()) editor->ButtonAddToPresentation->setText(QString::fromStdString(Editing.addCaption));
  editor->ButtonAddToPresentation->setEnabled(Editing.addEnabled);
  editor->SetOnlyPreviewMode(Editing.onlyPreview);
  return editor->exec();
}

}  // namespace zt::app
