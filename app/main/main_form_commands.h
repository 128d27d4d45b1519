#pragma once
// The main window's menus and commands: the six menus of the bar, the
// timeline's and the photo-fit pop-up menus, each controller's table of
// items (main_form_parts.h), the window's own items (viewing, settings,
// help, the editor and style items) and the shortcuts several menus share,
// which act in the menu of the list that has the focus. Opening a menu
// refreshes the items' states.

namespace zt::app {

class MainForm;

// Made once, after the controllers and the pages.
void BindMainFormCommands(MainForm& form);

// "Добавить фотографии": the picture dialog with multiple selection; the
// chosen files become slides at the end.
void AddImagesFromDialog(MainForm& form);

}  // namespace zt::app
