#pragma once
// Opening files and addresses with the desktop's handler, and starting
// programs. Programs are started with an argument vector through posix_spawn,
// never through a shell string. Tests install a fake spawner.
//
// A started program runs on its own: it gets a new session (so it outlives a
// terminal the program was started from), the signal mask and dispositions
// of a fresh process, and none of our descriptors but 0, 1 and 2. Nobody
// waits for it to end, yet it never lingers as a zombie: a small detached
// thread per started child blocks in waitpid() on that child alone, so no
// SIGCHLD handler is installed and other children of the process are left
// to whoever started them.

#include <functional>
#include <string>
#include <vector>

#include "platform/shell/status.h"

namespace zt::platform {

struct LaunchRequest {
  std::string program;                 // path, or a name looked up in PATH
  std::vector<std::string> arguments;  // argv[1..], passed as they are
  std::string workingFolder;           // empty: the caller's
};

// Called on the reaping thread with the wait status once a started program
// has ended (never when it could not be started, nor for a fake spawner's
// start, which starts nothing).
using ExitHandler = std::function<void(int waitStatus)>;

// Success when the program was started; else a readable reason, with the
// errno of the failed start.
struct [[nodiscard]] LaunchResult {
  Status status;
  int processId = 0;  // the child's id when started (0 from fakes that start nothing)
};

using Spawner = std::function<LaunchResult(const LaunchRequest&)>;

// Starts a program and does not wait for it.
LaunchResult launchProgram(const LaunchRequest& request);
LaunchResult launchProgram(const LaunchRequest& request, ExitHandler onExit);

// Opens a file or an address with xdg-open (the target is one argument; a
// target that starts with "-" is passed as "./-..." so it is never taken for
// an option).
LaunchResult openWithDesktop(const std::string& target);
// The same, told on the reaping thread how xdg-open ended (its wait status);
// xdg-open ends with a failure when no program on the machine opens the
// target, for an address when there is no browser.
LaunchResult openWithDesktop(const std::string& target, ExitHandler onExit);

// Replaces the spawner used by the two calls above; an empty function
// restores posix_spawn. Returns the previous spawner.
Spawner setSpawner(Spawner spawner);

// A regular file the user may execute.
bool isExecutableFile(const std::string& path);

// The path of the executable regular file that a bare program name starts
// (the first in PATH); empty when there is none.
std::string findProgram(const std::string& name);

// The spawner behind launchProgram by default: posix_spawnp.
LaunchResult spawnDetached(const LaunchRequest& request);
LaunchResult spawnDetached(const LaunchRequest& request, ExitHandler onExit);

// Called on the reaping thread with the process id and the wait status of
// every child started by spawnDetached once it has ended and been reaped.
// Meant for tests and logging; an empty function removes it. Once this
// returns, the observer it replaced is not called again; an observer must not
// call it.
using ChildExitObserver = std::function<void(int processId, int waitStatus)>;
void setChildExitObserver(ChildExitObserver observer);

}  // namespace zt::platform
