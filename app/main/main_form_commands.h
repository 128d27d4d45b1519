#pragma once
// The main window's commands of the project and the storyboard: the menus
// "Проект" and "Слайды", the timeline's and the photo-fit pop-up menus, the
// buttons of the player's top bar and of the Create page, each forwarding
// to its controller. Opening a menu refreshes the items' states.

namespace zt::app {

class MainForm;

// Made once, after the controllers.
void BindMainFormCommands(MainForm& form);

// "Добавить фотографии": the picture dialog with multiple selection; the
// chosen files become slides at the end.
void AddImagesFromDialog(MainForm& form);

}  // namespace zt::app
