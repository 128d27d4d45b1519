#include "app/main/file_dialogs_qt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "app/main/ui_texts.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

class ProgramFileDialog final : public QFileDialog {
 public:
  ProgramFileDialog(const FileDialogRequest& request, const QString& folder)
      : QFileDialog(request.parent != nullptr ? request.parent : QApplication::activeWindow(), qt(request.caption),
                    folder, qt(request.filter)) {
    setOption(QFileDialog::DontUseNativeDialog);
    // The question is ours (see accept).
    setOption(QFileDialog::DontConfirmOverwrite);
  }

  bool confirmOverwrite = false;

  void accept() override {
    if (confirmOverwrite && acceptMode() == QFileDialog::AcceptSave) {
      const QStringList files = selectedFiles();
      if (!files.isEmpty()) {
        const QFileInfo info(files.first());
        if (info.exists() && !info.isDir()) {
          const QString question = QString::fromUtf8(texts::kReplaceFile).arg(info.fileName());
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
    ProgramFileDialog dialog(request, request.folder.empty() ? lastFolder_ : qt(request.folder));
    dialog.setFileMode(mode);
    if (save != nullptr) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(qt(save->defaultSuffix));
      dialog.confirmOverwrite = save->confirmOverwrite;
      if (!save->proposedName.empty()) dialog.selectFile(qt(save->proposedName));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    lastFolder_ = dialog.directory().absolutePath();
    return dialog.selectedFiles();
  }

  QString lastFolder_;
};

}  // namespace

std::unique_ptr<FileDialogs> makeQtFileDialogs() { return std::make_unique<QtFileDialogs>(); }

}  // namespace zt::app
