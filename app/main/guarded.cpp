#include "app/main/guarded.h"

#include "app/start/form_exception.h"

namespace zt::app {

void ReportException(const std::exception* exception) {
  try {
    ShowExceptionReport(exception);
  } catch (...) {
    // A failing report is swallowed.
  }
}

}  // namespace zt::app
