/*
 * Opens the update and about windows over the main window, telling the call hook about each
 * request before its window is made.
 */
#include "app/main/main_dialogs.h"

#include "app/main/main_form.h"
#include "app/start/form_about.h"
#include "app/web/form_update.h"

namespace zt::app {

void MainDialogs::ShowUpdate() {
  called("ShowUpdate");
  ShowUpdateCheck(context_, &form_);
}

void MainDialogs::CheckUpdatesOnStart() {
  called("CheckUpdatesOnStart");
  (void)app::CheckUpdatesOnStart(context_, &form_);
}

void MainDialogs::ShowAbout() {
  called("ShowAbout");
  app::ShowAbout(form_);
}

}  // namespace zt::app
