// The program: the application object with the program's look, the context
// of services, the main window and the message loop. The end of a session
// (SIGTERM, SIGHUP) or SIGINT ends the program without a question: a modified
// project goes to its automatic backup first (MainForm::Terminate). A write beyond the
// file-size limit fails (and is reported by its writer, the old file kept)
// instead of killing the program.

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/form_editor.h"
#include "app/editor/template_editor_run.h"
#include "app/main/app_context.h"
#include "app/main/control_map.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/scope_exit.h"
#include "app/main/termination_signal.h"
#include "app/main/ui_texts.h"
#include "app/project/project_documents.h"
#include "foundation/app_log.h"
#include "platform/shell/file_replacement.h"
#include "platform/shell/process_memory.h"
#include "platform/ui/qt/dark_style.h"
#include "platform/ui/qt/qt_clipboard.h"
#include "platform/ui/qt/qt_translation.h"
#include "vrx/startup.h"
#include "vrx/view_clipboard.h"

namespace {

// The last guard for an exception that a slot let through.
class ZentavoApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    bool result = false;
    if (!zt::app::guarded([&] { result = QApplication::notify(receiver, event); })) return false;
    return result;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: the program's threads share a few allocator arenas.
  zt::platform::limitAllocatorArenas();
  zt::platform::ignoreFileSizeSignal();
  zt::TAppLog& log = zt::AppLog();
  // The 2D library's classes and clipboard formats, before any window; freed
  // after the application object.
  zt::vrx::VrxLibraryScope vrxLibrary;
  ZentavoApplication application(argc, argv);
  zt::ui::QtClipboard clipboard;
  zt::vrx::SetVrxClipboard(&clipboard);
  const zt::app::ScopeExit forgetClipboard([] { zt::vrx::SetVrxClipboard(nullptr); });
  application.setApplicationName(QString::fromUtf8(zt::app::texts::kCaption));
  application.setApplicationDisplayName(QString::fromUtf8(zt::app::texts::kCaption));
  zt::ui::applyDarkStyle(application);
  if (!zt::ui::installQtTranslation(application)) log.LogW("Qt's Russian translation (qtbase_ru.qm) is missing");
  const auto controlMap = zt::app::ControlMap::fromEnvironment(application);

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  auto context = zt::app::AppContext::makeDefault(std::move(arguments));
  context->runSlideEditor = [&context](zt::app::MainForm& owner, bool AudioPage) {
    return zt::app::RunSlideEditor(owner, *context, AudioPage);
  };
  context->runTemplateEditor = [&context](zt::app::MainForm& owner,
                                          const zt::app::AppContext::TemplateEditing& editing) {
    return zt::app::RunTemplateEditor(owner, *context, editing);
  };

  // Installed before the main window is made: a signal that comes while it
  // is being made ends the program once it exists.
  std::unique_ptr<zt::app::MainForm> form;
  bool terminationAsked = false;
  zt::app::InstallTerminationHandler([&form, &terminationAsked] {
    zt::AppLog().LogI("Application.CloseRequest");
    terminationAsked = true;
    if (form) form->Terminate();
  });
  log.LogI("Application.CreateForm");
  form = std::make_unique<zt::app::MainForm>(*context);
  int status = 0;
  if (!terminationAsked) {
    form->show();
    status = application.exec();
  }
  log.LogI("Application.Run.End");
  form.reset();
  context.reset();
  log.LogI("Application.End");
  return status;
}
