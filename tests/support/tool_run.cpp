/*
 * Starts a program with its output and error streams on two pipes, gathers both until they close
 * or the deadline passes, then reaps the process. One deadline, set just after the start, covers
 * both the reading and the wait for the exit. Whatever was read before a timeout is still
 * returned, and describe turns the outcome into one line for a failure message.
 */
#include "support/tool_run.h"

#include "support/eventually.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace zt::testing {

namespace {

struct Pipe {
  int read = -1, write = -1;
  bool open() {
    int fds[2];
    // Close-on-exec keeps the raw pipe ends out of the child; the copies dup2 makes on 1 and 2
    // lose that flag and survive the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

}  // namespace

std::string ToolRun::describe(const std::vector<std::string>& command) const {
  std::string text;
  for (const std::string& word : command) text += (text.empty() ? "" : " ") + word;
  if (!started) return text + ": could not be started";
  if (!finished) return text + ": still running when the time limit ran out";
  return text + ": exit status " + std::to_string(exitCode) + (error.empty() ? "" : ": " + error);
}

ToolRun runTool(const std::vector<std::string>& command, std::chrono::milliseconds limit) {
  ToolRun run;
  Pipe out, err;
  if (command.empty() || !out.open() || !err.open()) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  // The argument vector needs writable char pointers, so they point into this copy, which must
  // outlive the spawn call.
  std::vector<std::string> words = command;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  run.started = true;
  ::close(out.write);
  ::close(err.write);
  // While the parent holds a write end, read never reports end of file. The -1 stops the
  // destructor from closing the same descriptors again.
  out.write = err.write = -1;

  const auto end = std::chrono::steady_clock::now() + limit;
  std::string stdoutText, stderrText;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // poll skips a negative descriptor and leaves its revents 0, so a stream that has ended cannot
    // keep waking the loop.
    pollfd fds[2] = {{outOpen ? out.read : -1, POLLIN, 0}, {errOpen ? err.read : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? stdoutText : stderrText).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
  }
  int status = 0;
  if (outOpen || errOpen) {
    // Out of time (or its output could not be read): it goes.
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else {
    // Both streams closed: the tool has ended or is about to.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // A tool can close both streams and keep running, so the exit is polled for only within the
    // time left.
    run.finished = eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                              std::max(left, std::chrono::milliseconds(0)));
    if (run.finished) {
      // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
      run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    } else {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
  }
  run.output = stdoutText;
  run.error = stderrText;
  return run;
}

}  // namespace zt::testing
