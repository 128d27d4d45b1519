#pragma once
// The slide editor opened on a template's or an effect's slide: template
// mode with the edited file, its saving through the templates controller,
// and the play-only mode with its button adding to the show.

#include "app/main/app_context.h"

namespace zt::app {

class MainForm;

// Shows the editor modally, owned by Owner, and frees it; its modal result.
int RunTemplateEditor(MainForm& Owner, AppContext& Context, const AppContext::TemplateEditing& Editing);

}  // namespace zt::app
