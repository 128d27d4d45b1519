#include "app/web/wait_for_work.h"

#include <QEventLoop>

#include <exception>
#include <thread>

namespace zt::app {

void WaitForWork(const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued to the loop's thread: it ends the loop once it runs (also when
    // the loop has not started yet).
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zt::app
