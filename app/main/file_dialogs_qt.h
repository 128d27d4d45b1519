#pragma once
// The program's file dialogs: Qt's own widget dialogs, never the desktop's
// native ones, so they look and behave the same on every desktop and can be
// driven on a bare X server. The open dialogs take existing files only; the
// save dialog adds the default suffix to a name typed without one and, when
// asked to, puts the program's question (a message box) before a file that
// exists is replaced; No keeps the dialog open. A request without a folder
// opens in the folder the last dialog was left in.
//
// The file-name field is the dialog's "fileNameEdit"; a name typed there
// and Enter answer the dialog, also while the list of completions is open.

#include <memory>

#include "app/main/file_dialogs.h"

namespace zt::app {

std::unique_ptr<FileDialogs> makeQtFileDialogs();

}  // namespace zt::app
