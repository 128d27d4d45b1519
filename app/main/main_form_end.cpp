// The end of a session: nobody is left to answer a question.

#include <QApplication>
#include <QThread>

#include "app/main/app_context.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/project/actions_project.h"
#include "foundation/app_log.h"
#include "foundation/temp_manager.h"

namespace zt::app {

void MainForm::Terminate() {
  if (terminating_ || destroyed_) return;
  terminating_ = true;
  TAppLog& log = AppLog();
  log.LogI("MainForm.Terminate");
  if (ActionsProject) guarded([this] { (void)ActionsProject->BackupBeforeTermination(); });
  // The message loop itself is the only loop running: the window closes as
  // the user would close it, without the question.
  const bool waiting = QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget() != nullptr ||
                       (ActionsProject && (ActionsProject->Loading() || ActionsProject->Saving()));
  if (!waiting) {
    if (close()) QCoreApplication::quit();
    return;
  }
  log.LogI("MainForm.Terminate.Now");
  guarded([this] { FormDestroy(); });
  TempManager().RemoveAll();
  log.LogI("Application.End");
  context_.endProcess(0);
}

}  // namespace zt::app
