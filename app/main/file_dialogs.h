#pragma once
// The file dialogs the program asks the user through: open one file, open
// several, and save under a name (with a default suffix and the question
// before overwriting). Filters are in Qt's form, entries separated by ";;"
// ("Файлы проектов (*.zent);;Все файлы (*)"). The program's dialogs are Qt's
// own (file_dialogs_qt.cpp); tests give a scripted fake.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zt::app {

// What a dialog's files are: the dialog opens where the user keeps them.
enum class DialogFiles { Any, Pictures, Music, Projects };

struct FileDialogRequest {
  QWidget* parent = nullptr;
  std::string caption;
  std::string filter;
  // The folder the dialog opens in (empty: the last one used for files of
  // its kind, at first the user's own folder for them; see
  // dialog_start_folder.h).
  std::string folder;
  DialogFiles files = DialogFiles::Any;
};

struct SaveDialogRequest : FileDialogRequest {
  // The name proposed, without folder.
  std::string proposedName;
  // Added to a chosen name that has no suffix ("zent").
  std::string defaultSuffix;
  // Ask before a file that exists is overwritten.
  bool confirmOverwrite = true;
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // An existing file, or nothing when the user cancelled.
  virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
  // Existing files in the order the dialog gives them; empty when cancelled.
  virtual std::vector<std::string> openFiles(const FileDialogRequest& request) = 0;
  // The name to save under (with the default suffix), or nothing.
  virtual std::optional<std::string> saveFile(const SaveDialogRequest& request) = 0;
};

}  // namespace zt::app
