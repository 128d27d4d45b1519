/*
 * Carries a signal over to the event loop: the handler writes a byte to one end of a socket pair,
 * and a notifier on the other end calls onRequest. The pair is shared by both, so it is opened
 * before the handlers are installed.
 */
#include "app/main/termination_signal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zt::app {
namespace {

int signalFds[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
  const char byte = 1;
  // write() may change errno, which the interrupted code could be about to read.
  const int saved = errno;
  [[maybe_unused]] const ssize_t written = ::write(signalFds[0], &byte, 1);
  errno = saved;
}

}  // namespace

bool InstallTerminationHandler(std::function<void()> onRequest) {
  if (signalFds[0] >= 0) return false;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalFds) != 0) return false;
  auto* notifier = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onRequest = std::move(onRequest)] {
    char buffer[16];
    // Reads until the non-blocking socket is empty, so bytes waiting together give one request.
    while (::read(signalFds[1], buffer, sizeof buffer) > 0) {
    }
    onRequest();
  });
  struct sigaction action = {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool installed = true;
  // sigaction stands left of &&, so the remaining signals are still tried after a failure.
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
  return installed;
}

}  // namespace zt::app
