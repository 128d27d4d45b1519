/*
 * Starts child processes through posix_spawnp and collects their exit status without making the
 * caller wait. A launch goes through the installed spawner, or straight to spawnDetached when none
 * is set; that checks the request, prepares the spawn attributes, starts the child and gives its
 * pid to a detached thread blocked in waitpid. When the child ends, the starter's handler runs
 * first and the process-wide observer second. One mutex guards the spawner and the list of
 * children left without a thread, another the observer; handlers and spawners are called with the
 * first one released.
 */
#include "platform/shell/launch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace zt::platform {
namespace {

std::mutex& stateLock() {
  static std::mutex lock;
  return lock;
}

Spawner& currentSpawner() {
  static Spawner spawner;
  return spawner;
}

// Held while the observer is called or replaced, so that once
// setChildExitObserver returns the old observer is never called again.
std::mutex& observerLock() {
  static std::mutex lock;
  return lock;
}

ChildExitObserver& currentObserver() {
  static ChildExitObserver observer;
  return observer;
}

// Children whose reaping thread could not be started; reaped without waiting
// on the next start.
struct Unreaped {
  pid_t pid;
  ExitHandler onExit;
};
std::vector<Unreaped>& unreaped() {
  static std::vector<Unreaped> pids;
  return pids;
}

// Runs the observer with observerLock held, so calls to it from several reaping threads come one
// at a time.
void notifyExit(pid_t pid, int status) {
  std::lock_guard<std::mutex> guard(observerLock());
  if (currentObserver()) currentObserver()(static_cast<int>(pid), status);
}

// The starter's handler first: once the observer hears of the end, the
// starter has been told.
void ended(pid_t pid, int status, const ExitHandler& onExit) {
  if (onExit) onExit(status);
  notifyExit(pid, status);
}

// Waits for this one pid, starting again when a signal interrupts the wait. If waitpid fails
// otherwise there is no status to report, so neither handler nor observer is called.
void reapBlocking(pid_t pid, ExitHandler onExit) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r == pid) ended(pid, status, onExit);
}

// Polls the children that got no thread. WNOHANG gives 0 for one still running, which stays
// listed; one that ended is moved to `done`; ECHILD means there is nothing left to wait for, so
// the entry is dropped without a call.
void reapFinishedStragglers() {
  std::vector<std::pair<Unreaped, int>> done;
  {
    std::lock_guard<std::mutex> guard(stateLock());
    auto& pids = unreaped();
    for (auto it = pids.begin(); it != pids.end();) {
      int status = 0;
      const pid_t r = ::waitpid(it->pid, &status, WNOHANG);
      if (r == it->pid || (r < 0 && errno == ECHILD)) {
        if (r == it->pid) done.emplace_back(std::move(*it), status);
        it = pids.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Called after stateLock is released, because a handler may start another program, which takes
  // that lock again.
  for (const auto& [child, status] : done) ended(child.pid, status, child.onExit);
}

LaunchResult failure(const LaunchRequest& request, int error) {
  LaunchResult result;
  result.status.kind = ErrorKind::Failed;
  result.status.error = error;
  result.status.message = "Could not start \"" + request.program + "\"";
  if (!request.workingFolder.empty()) result.status.message += " in \"" + request.workingFolder + "\"";
  result.status.message += ": " + std::generic_category().message(error);
  return result;
}

// c_str() ends at the first NUL for the system calls, so a string holding one would silently name
// something else.
bool holdsNul(const std::string& s) { return s.find('\0') != std::string::npos; }

// Owns the attribute objects of one spawn.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  // prepare() can return halfway, so each flag records that its object was initialised and must be
  // destroyed.
  bool haveActions = false;
  bool haveAttributes = false;

  ~SpawnSetup() {
    if (haveActions) posix_spawn_file_actions_destroy(&actions);
    if (haveAttributes) posix_spawnattr_destroy(&attributes);
  }

  // Returns 0 or an error number; the posix_spawn calls return their error instead of setting
  // errno.
  int prepare(const std::string& workingFolder) {
    int e = posix_spawn_file_actions_init(&actions);
    if (e != 0) return e;
    haveActions = true;
    if (!workingFolder.empty()) {
      e = posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
      if (e != 0) return e;
    }
    // Our own descriptors (logs, documents, sockets) stay ours.
    e = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (e != 0) return e;

    e = posix_spawnattr_init(&attributes);
    if (e != 0) return e;
    haveAttributes = true;
    // A blocked mask and ignored signals survive exec, so both are reset: SIGXFSZ, say, ignored by
    // ignoreFileSizeSignal(), would otherwise stay ignored in the child.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if ((e = posix_spawnattr_setsigmask(&attributes, &none)) != 0) return e;
    if ((e = posix_spawnattr_setsigdefault(&attributes, &all)) != 0) return e;
    const short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID;
    return posix_spawnattr_setflags(&attributes, flags);
  }
};

}  // namespace

LaunchResult spawnDetached(const LaunchRequest& request) { return spawnDetached(request, {}); }

LaunchResult spawnDetached(const LaunchRequest& request, ExitHandler onExit) {
  reapFinishedStragglers();
  if (request.program.empty() || holdsNul(request.program) || holdsNul(request.workingFolder)) {
    return failure(request, EINVAL);
  }
  // The entries point into the strings of `request`, which must stay unchanged until the spawn
  // returns. Two arguments make four entries: program, both arguments and the closing null.
  std::vector<char*> argv;
  argv.reserve(request.arguments.size() + 2);
  argv.push_back(const_cast<char*>(request.program.c_str()));
  for (const std::string& a : request.arguments) {
    if (holdsNul(a)) return failure(request, EINVAL);
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (const int e = setup.prepare(request.workingFolder); e != 0) return failure(request, e);

  pid_t pid = 0;
  // glibc reports a failed chdir or exec of the child as the result here.
  const int e = ::posix_spawnp(&pid, request.program.c_str(), &setup.actions, &setup.attributes, argv.data(),
                               environ);
  if (e != 0) return failure(request, e);

  // `onExit` is copied into the thread, not moved: if the thread cannot start, the handler is
  // still needed for the unreaped entry.
  try {
    std::thread(reapBlocking, pid, onExit).detach();
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> guard(stateLock());
    unreaped().push_back(Unreaped{pid, std::move(onExit)});
  }
  LaunchResult result;
  result.processId = static_cast<int>(pid);
  return result;
}

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && !holdsNul(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// An entry list "/bin:" has length 5: the first pass takes "/bin" and sets start to 5, and `<=`
// allows one more pass for the empty last entry, tried as ".". An unset PATH likewise tries just
// the current folder.
std::string findProgram(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || holdsNul(name)) return {};
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry is the current folder, as for the shell.
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

LaunchResult launchProgram(const LaunchRequest& request) { return launchProgram(request, {}); }

LaunchResult launchProgram(const LaunchRequest& request, ExitHandler onExit) {
  Spawner spawner;
  {
    // Copied under the lock and called outside it, so a spawner may itself call setSpawner.
    std::lock_guard<std::mutex> guard(stateLock());
    spawner = currentSpawner();
  }
  // The real spawner handed back by setSpawner is the real one still.
  using Plain = LaunchResult (*)(const LaunchRequest&);
  // target() gives null unless the function holds a plain pointer of this type. Recognising
  // spawnDetached matters because a call through Spawner has no place for `onExit`.
  const Plain* plain = spawner.target<Plain>();
  const bool real = !spawner || (plain != nullptr && *plain == static_cast<Plain>(spawnDetached));
  return real ? spawnDetached(request, std::move(onExit)) : spawner(request);
}

LaunchResult openWithDesktop(const std::string& target) { return openWithDesktop(target, {}); }

LaunchResult openWithDesktop(const std::string& target, ExitHandler onExit) {
  LaunchRequest request;
  request.program = "xdg-open";
  request.arguments.push_back(!target.empty() && target[0] == '-' ? "./" + target : target);
  return launchProgram(request, std::move(onExit));
}

Spawner setSpawner(Spawner spawner) {
  std::lock_guard<std::mutex> guard(stateLock());
  Spawner previous = std::exchange(currentSpawner(), std::move(spawner));
  // An empty previous spawner is returned as spawnDetached, so the caller can call it or install
  // it again; the cast picks the overload without a handler.
  if (!previous) previous = static_cast<LaunchResult (*)(const LaunchRequest&)>(spawnDetached);
  return previous;
}

// Waits for an observer call in progress to finish. Called from inside an observer, it would lock
// a mutex its own thread already holds.
void setChildExitObserver(ChildExitObserver observer) {
  std::lock_guard<std::mutex> guard(observerLock());
  currentObserver() = std::move(observer);
}

}  // namespace zt::platform
