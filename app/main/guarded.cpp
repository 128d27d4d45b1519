#include "app/main/guarded.h"

#include <stdexcept>
#include <string>

#include "app/main/ui_texts.h"
#include "foundation/app_log.h"
#include "foundation/message_box.h"

namespace zt::app {

void ReportException(const std::exception* exception) {
  try {
    const std::runtime_error unknown("unknown exception");
    const std::exception& e = exception != nullptr ? *exception : unknown;
    AppLog().LogE(e);
    ShowMessageBox(std::string(texts::kErrorReport) + "\n" + ExceptionClassName(e) + " - " + e.what(),
                   MB_OK | MB_ICONERROR);
  } catch (...) {
    // A failing report is swallowed.
  }
}

}  // namespace zt::app
