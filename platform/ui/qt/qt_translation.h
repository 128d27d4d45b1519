#pragma once
// Qt's own texts (the standard dialogs' buttons, labels and column names,
// the standard buttons of message boxes and button boxes, the line edits'
// menus) in the program's language, from the translations Qt installs.

class QCoreApplication;

namespace zt::ui {

// Loads Qt's translation "qtbase_<language>" from Qt's translations folder
// and installs it on the application, which keeps it for the rest of the
// run. False (and Qt's texts stay English) when the file is missing.
bool installQtTranslation(QCoreApplication& application, const char* language = "ru");

}  // namespace zt::ui
