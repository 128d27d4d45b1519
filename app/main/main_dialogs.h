#pragma once
// The dialogs the main window opens itself: the project settings (on its
// first page or on the logo page), the update check and the about box.
// Each operation also tells the context's call hook that it ran.

#include "app/main/controller.h"

namespace zt::app {

class MainForm;

class MainDialogs : public TController {
 public:
  MainDialogs(AppContext& context, MainForm& form) : TController(context, "MainDialogs"), form_(form) {}
  // The settings dialog, modal; LogoPage: opened on its "Логотип" page
  // (form_settings_save.cpp).
  void ShowSettings(bool LogoPage);
  // "Проверить обновление...": the update window, modal.
  void ShowUpdate();
  // The automatic update check a while after the start: a hidden window
  // that shows itself only when a newer version is found.
  void CheckUpdatesOnStart();
  // The about box, modal.
  void ShowAbout();

 private:
  MainForm& form_;
};

}  // namespace zt::app
