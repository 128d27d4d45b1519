#pragma once
// The dialogs the main window opens itself: the project settings (on its
// first page or on the logo page), the update check and the about box.
// The update check and the about box are still to come: each of their
// operations tells the context's call hook that it ran.

#include "app/main/controller.h"

namespace zt::app {

class MainDialogs : public TController {
 public:
  explicit MainDialogs(AppContext& context) : TController(context, "MainDialogs") {}
  // The settings dialog, modal; LogoPage: opened on its "Логотип" page
  // (form_settings_save.cpp).
  void ShowSettings(bool LogoPage);
  // The update dialog, modal.
  void ShowUpdate() { called("ShowUpdate"); }
  // The automatic update check a while after the start.
  void CheckUpdatesOnStart() { called("CheckUpdatesOnStart"); }
  // The about box, modal.
  void ShowAbout() { called("ShowAbout"); }
};

}  // namespace zt::app
