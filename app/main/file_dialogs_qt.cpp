/*
 * Asks the user for files through one Qt dialog class. The three public calls differ only in file
 * mode and save options: each goes through run, which picks a start folder, builds a fresh dialog,
 * executes it modally and hands back the chosen paths. The state kept between calls is the last
 * folder for each kind of files, so one instance must serve the whole program for that memory to
 * work.
 */
#include "app/main/file_dialogs_qt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <array>

#include "app/main/dialog_start_folder.h"
#include "app/main/ui_texts.h"
#include "foundation/message_box.h"
#include "platform/shell/user_dirs.h"

namespace zt::app {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

class ProgramFileDialog final : public QFileDialog {
 public:
  // A request without a parent falls back to the active window, so the modal dialog still has an
  // owner to stay above.
  ProgramFileDialog(const FileDialogRequest& request, const QString& folder)
      : QFileDialog(request.parent != nullptr ? request.parent : QApplication::activeWindow(), qt(request.caption),
                    folder, qt(request.filter)) {
    setOption(QFileDialog::DontUseNativeDialog);
    // The question is ours (see accept).
    setOption(QFileDialog::DontConfirmOverwrite);
  }

  bool confirmOverwrite = false;

  void accept() override {
    // Returning without the base call leaves the dialog open with the typed name intact. A folder
    // name skips the question, because accepting it lets the base class go into that folder.
    // selectedFiles already carries the default suffix: "show" with suffix "zent" is tested as
    // "show.zent".
    if (confirmOverwrite && acceptMode() == QFileDialog::AcceptSave) {
      const QStringList files = selectedFiles();
      if (!files.isEmpty()) {
        const QFileInfo info(files.first());
        if (info.exists() && !info.isDir()) {
          const QString question = QString::fromUtf8(texts::kReplaceFile).arg(info.fileName());
          // No is the preselected button, and an answer other than Yes counts as a refusal.
          if (ShowMessageBox(question.toStdString(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return;
        }
      }
    }
    QFileDialog::accept();
  }
};

class QtFileDialogs final : public FileDialogs {
 public:
  std::optional<std::string> openFile(const FileDialogRequest& request) override {
    const QStringList files = run(request, QFileDialog::ExistingFile, nullptr);
    if (files.isEmpty()) return std::nullopt;
    return files.first().toStdString();
  }

  std::vector<std::string> openFiles(const FileDialogRequest& request) override {
    std::vector<std::string> result;
    for (const QString& file : run(request, QFileDialog::ExistingFiles, nullptr)) result.push_back(file.toStdString());
    return result;
  }

  std::optional<std::string> saveFile(const SaveDialogRequest& request) override {
    const QStringList files = run(request, QFileDialog::AnyFile, &request);
    if (files.isEmpty()) return std::nullopt;
    return files.first().toStdString();
  }

 private:
  // The chosen files; empty when the dialog was cancelled.
  QStringList run(const FileDialogRequest& request, QFileDialog::FileMode mode, const SaveDialogRequest* save) {
    // A reference, so the assignment after the dialog updates the array itself. The enum value is
    // the index; a new kind of files needs a larger array.
    std::string& last = lastFolders_[std::size_t(request.files)];
    const DialogFolders folders{last, userFolder(request.files), QDir::homePath().toStdString()};
    const std::string start = DialogStartFolder(request.folder, folders, [](const std::string& folder) {
      return QFileInfo(QString::fromStdString(folder)).isDir();
    });
    ProgramFileDialog dialog(request, qt(start));
    dialog.setFileMode(mode);
    if (save != nullptr) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(qt(save->defaultSuffix));
      dialog.confirmOverwrite = save->confirmOverwrite;
      if (!save->proposedName.empty()) dialog.selectFile(qt(save->proposedName));
    }
    // A cancelled dialog leaves the remembered folder unchanged.
    if (dialog.exec() != QDialog::Accepted) return {};
    // The next dialog for such files opens where these were taken from.
    const QStringList files = dialog.selectedFiles();
    // Keeps the folder, not the file: "/a/b/c.zent" is remembered as "/a/b".
    last = (files.isEmpty() ? dialog.directory().absolutePath() : QFileInfo(files.first()).absolutePath()).toStdString();
    return files;
  }

  static std::string userFolder(DialogFiles files) {
    const platform::UserDirs dirs = platform::readUserDirs();
    switch (files) {
      case DialogFiles::Pictures: return dirs.pictures;
      case DialogFiles::Music: return dirs.music;
      case DialogFiles::Projects: return dirs.documents;
      case DialogFiles::Any: break;
    }
    return {};
  }

  // By kind of files.
  std::array<std::string, 4> lastFolders_;
};

}  // namespace

std::unique_ptr<FileDialogs> makeQtFileDialogs() { return std::make_unique<QtFileDialogs>(); }

}  // namespace zt::app
