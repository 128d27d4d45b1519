// Built only by the layering test, which expects it not to compile: the engine
// links the Qt-free GL layer, whose include root does not show its Qt backend.
#include "platform/gl/qt/gl_panel_widget.h"

int engineReachesQtBackend() { return 0; }
