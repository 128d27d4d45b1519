// Built only by the layering test, which expects it not to compile: the
// timeline model links neither Qt nor the Qt backend of the user interface.
#include "platform/ui/qt/qt_timers.h"

int modelReachesUiQtBackend() { return 0; }
