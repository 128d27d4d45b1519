#pragma once
// Runs a blocking piece of work (a download) on a thread of its own while
// the UI thread waits in a local event loop, so that the windows keep
// painting and answering; returns when the work is done. An exception of
// the work is caught on its thread and thrown again here.

#include <functional>

namespace zt::app {

void WaitForWork(const std::function<void()>& work);

}  // namespace zt::app
