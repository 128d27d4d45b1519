#pragma once
// Opening files and addresses with the desktop's handler, and starting
// programs. Programs are started with an argument vector through posix_spawn,
// never through a shell string. Tests install a fake spawner.

#include <functional>
#include <string>
#include <vector>

namespace zt::platform {

struct LaunchRequest {
  std::string program;                 // path, or a name looked up in PATH
  std::vector<std::string> arguments;  // argv[1..], passed as they are
  std::string workingFolder;           // empty: the caller's
};

struct LaunchResult {
  bool started = false;
  int error = 0;        // errno of a failed start
  std::string message;  // readable reason of a failed start
};

using Spawner = std::function<LaunchResult(const LaunchRequest&)>;

// Starts a program and does not wait for it.
LaunchResult launchProgram(const LaunchRequest& request);

// Opens a file or an address with xdg-open (the target is one argument).
LaunchResult openWithDesktop(const std::string& target);

// Replaces the spawner used by the two calls above; an empty function
// restores posix_spawn. Returns the previous spawner.
Spawner setSpawner(Spawner spawner);

}  // namespace zt::platform
