#pragma once
// SIGTERM (a session's logout, a service manager), SIGHUP (the terminal or
// session gone) and SIGINT become a request on the UI thread: the signal
// handler only writes a byte to a pipe that the event loop watches.

#include <functional>

namespace zt::app {

// Installs the handlers; onRequest runs on the UI thread for each signal.
// Call once, after the QApplication exists.
bool InstallTerminationHandler(std::function<void()> onRequest);

}  // namespace zt::app
