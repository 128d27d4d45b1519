/*
 * Runs a real executable as a child process in a private temporary folder and lets a test wait on
 * what it logs, prints and shows. The constructor makes the folders, writeSetting fills the
 * settings file before a launch, and start() builds the environment and spawns the child. From
 * then on pid_, reaped_ and lastStatus_ hold the child's state, and running() is what normally
 * collects its exit status. The waits poll the log, the control map and the X windows until a
 * condition holds or the driver's limit runs out. Folders outlive a run, so start() notes where
 * the old log ends and drops the old control map.
 */
#include "support/x11_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/identity.h"
#include "platform/settings/settings.h"
#include "support/eventually.h"
#include "support/x11_window_manager.h"

extern char** environ;

namespace zt::testing {

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// The program's variables and Qt's are the driver's to set.
bool inheritable(const std::string& entry) {
  // The first two entries drop whole families of variables. The XDG entries end in "=" so that
  // each drops just that one variable, which start() then sets itself.
  for (const char* prefix : {"QT_", "ZENTAVO_", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="}) {
    if (entry.rfind(prefix, 0) == 0) return false;
  }
  return true;
}

std::string makeFolder(const std::string& path) {
  // A folder that exists already is accepted. Another failure gives an empty string, which start()
  // checks for before it launches anything.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return path;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty, so the log and the printed output can be asked
  // for before the program has made them.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// map_ starts with an empty path because the folder it belongs in does not exist yet; the body
// replaces it once root_ is known.
X11Program::X11Program(std::chrono::milliseconds limit, std::string program)
    : program_(std::move(program)), driver_(limit), map_({}, limit) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zentavo-XXXXXX";
  // mkdtemp overwrites the X's in place, so pattern holds the real folder name afterwards. If it
  // fails, root_ stays empty and start() reports it.
  if (::mkdtemp(pattern.data()) != nullptr) {
    root_ = pattern;
    configHome_ = makeFolder(root_ + "/config");
    dataHome_ = makeFolder(root_ + "/data");
    runtimeDir_ = makeFolder(root_ + "/runtime");
    map_ = ControlMapFile(root_ + "/controls.txt", limit);
  }
}

X11Program::~X11Program() {
  // Once the child is reaped its pid may belong to another process, so it must not be signalled.
  // The blocking waitpid after SIGKILL keeps a zombie from staying behind.
  if (pid_ != 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string X11Program::programPath(const std::string& name) {
  // The link names the running test binary itself, so the result does not depend on the working
  // directory.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

std::string X11Program::settingsFile() const {
  return configHome_ + "/" + std::string(kCompanyName) + "/" + std::string(kProductName) + ".ini";
}

namespace {

// Shared by the writeSetting overloads: `write` runs between opening and closing the key, and a
// failure that closeKey reports reaches the test together with the file name.
AssertionResult writeOneSetting(const std::string& file, const std::function<void(platform::Settings&)>& write) {
  platform::Settings settings(file);
  if (!settings.openKey(std::string(kSettingsKey), true)) return AssertionFailure() << "the settings key did not open";
  write(settings);
  const platform::Status closed = settings.closeKey();
  if (!closed.ok()) return AssertionFailure() << file << ": " << closed.message;
  return AssertionSuccess();
}

}  // namespace

AssertionResult X11Program::writeSetting(const std::string& name, int value) const {
  return writeOneSetting(settingsFile(), [&](platform::Settings& settings) { settings.writeInteger(name, value); });
}

AssertionResult X11Program::writeSetting(const std::string& name, const std::string& value) const {
  return writeOneSetting(settingsFile(), [&](platform::Settings& settings) { settings.writeString(name, value); });
}

AssertionResult X11Program::writeSetting(const std::string& name, double value) const {
  return writeOneSetting(settingsFile(), [&](platform::Settings& settings) { settings.writeFloat(name, value); });
}

std::string X11Program::programDataFolder() const {
  return dataHome_ + "/" + std::string(kCompanyName) + "/" + std::string(kProductName) + "/";
}

std::string X11Program::logPath() const { return programDataFolder() + "Log.txt"; }

AssertionResult X11Program::start(const std::vector<std::string>& arguments) {
  if (root_.empty() || configHome_.empty() || dataHome_.empty() || runtimeDir_.empty())
    return AssertionFailure() << "the program's folders could not be made";
  // running() also reaps a program that has ended by itself, so a restart works without calling
  // waitForExit first.
  if (running()) return AssertionFailure() << "the program is running already";
  if (AssertionResult managed = ensureWindowManager(); !managed) return managed;
  const std::string program = programPath(program_);
  if (::access(program.c_str(), X_OK) != 0) return AssertionFailure() << program << " is not there";

  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    if (inheritable(*e)) entries.emplace_back(*e);
  }
  entries.push_back("XDG_CONFIG_HOME=" + configHome_);
  entries.push_back("XDG_DATA_HOME=" + dataHome_);
  entries.push_back("XDG_RUNTIME_DIR=" + runtimeDir_);
  entries.push_back("ZENTAVO_CONTROL_MAP=" + map_.path());
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  // The pointers are taken only when `entries` is complete, since growing the vector would move
  // the strings. Both vectors must live until posix_spawn has returned; `words` and `argv` below
  // follow the same rule.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // A new run's log lines follow what earlier runs left.
  std::error_code ec;
  // With 1200 bytes left by earlier runs, logLines() begins at byte 1200. A log that does not
  // exist yet sets `ec` and counts from 0.
  const auto size = std::filesystem::file_size(logPath(), ec);
  logStart_ = ec ? 0 : static_cast<std::size_t>(size);
  // Without this, a wait for a control could be satisfied by the list the previous run wrote. The
  // error for a missing file is ignored.
  std::filesystem::remove(map_.path(), ec);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Appending keeps the output of earlier runs, so printed() covers every start of this object.
  // Descriptor 1 must be opened before it is duplicated onto 2, and the actions run in the order
  // they are added.
  posix_spawn_file_actions_addopen(&actions, 1, outputPath().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno. After a failure pid_ has no
  // dependable value, so it goes back to 0, which the other methods take as never started.
  if (spawned != 0) {
    pid_ = 0;
    return AssertionFailure() << program << " could not be started: " << std::strerror(spawned);
  }
  reaped_ = false;
  return AssertionSuccess();
}

bool X11Program::running() {
  if (pid_ == 0 || reaped_) return false;
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child lives. The status can be collected only once,
  // so it is kept in lastStatus_ for waitForExit.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    lastStatus_ = status;
    return false;
  }
  return true;
}

AssertionResult X11Program::terminate() const {
  if (pid_ == 0 || reaped_) return AssertionFailure() << "the program is not running";
  if (::kill(pid_, SIGTERM) != 0) return AssertionFailure() << "kill: " << std::strerror(errno);
  return AssertionSuccess();
}

AssertionResult X11Program::waitForExit(int& exitStatus) {
  if (pid_ == 0) return AssertionFailure() << "the program was never started";
  // After a successful wait the child is reaped and lastStatus_ is valid; a second call returns
  // the same result at once.
  if (!eventually([this] { return !running(); }, driver_.limit()))
    return AssertionFailure() << "the program did not end in time\n" << printed();
  // WEXITSTATUS has a meaning only after a normal exit, so this test comes first. A program that
  // does not handle the SIGTERM from terminate() fails here.
  if (WIFSIGNALED(lastStatus_))
    return AssertionFailure() << "the program was ended by signal " << WTERMSIG(lastStatus_) << "\n" << printed();
  exitStatus = WEXITSTATUS(lastStatus_);
  return AssertionSuccess();
}

std::string X11Program::printed() const { return readAll(outputPath()); }

std::vector<std::string> X11Program::logLines() const {
  const std::string text = readAll(logPath());
  std::vector<std::string> lines;
  // A log no longer than the noted start has nothing new, and the test also keeps substr from
  // throwing when the file has shrunk.
  std::istringstream in(text.size() > logStart_ ? text.substr(logStart_) : std::string());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

AssertionResult X11Program::waitForLogLine(const std::string& line) const {
  const bool logged = eventually(
      [&] {
        // The whole file is read again on every poll, so a line caught half written simply fails
        // to match until it is complete.
        for (const std::string& logged : logLines()) {
          if (logged == line) return true;
        }
        return false;
      },
      driver_.limit());
  if (!logged) return AssertionFailure() << "the log never held \"" << line << "\"";
  return AssertionSuccess();
}

AssertionResult X11Program::focusWindow(const std::string& caption, WindowId* window) const {
  WindowId found = 0;
  if (AssertionResult waited = driver_.waitForWindow(caption, found, pid_); !waited) return waited;
  // The id is handed out before the focus is attempted, so the caller has it even when focusing
  // fails.
  if (window != nullptr) *window = found;
  return driver_.focus(found);
}

AssertionResult X11Program::waitForControl(const std::string& name, ScreenRect& rect) const {
  return map_.waitForControl(name, rect);
}

AssertionResult X11Program::waitForWindowControl(WindowId window, const std::string& name, ScreenRect& rect) const {
  ScreenRect shown;
  bool listed = false;
  const bool settled = eventually(
      [&] {
        // The geometry is asked for on every poll because the window may still be changing size
        // while the map catches up.
        if (!driver_.windowGeometry(window, shown)) return false;
        for (const ProgramControl& control : map_.controls()) {
          if (control.name != name) continue;
          // This stays true over later polls and selects the failure message: never listed, or
          // listed at another size, such as 800x600 in a 1920x1080 window.
          listed = true;
          rect = control.rect;
          return rect.width == shown.width && rect.height == shown.height;
        }
        return false;
      },
      driver_.limit());
  if (!settled) {
    if (!listed) return AssertionFailure() << "no control \"" << name << "\" came on the screen:\n" << map_.text();
    return AssertionFailure() << "the control \"" << name << "\" stayed " << rect.width << "x" << rect.height
                              << " while its window is " << shown.width << "x" << shown.height;
  }
  return AssertionSuccess();
}

AssertionResult X11Program::waitForNoControl(const std::string& name) const { return map_.waitForNoControl(name); }

AssertionResult X11Program::answerFileDialog(const std::string& caption, const std::string& path) const {
  // The qualifier reaches the free function in zt::testing; unqualified, the name would find this
  // member.
  return testing::answerFileDialog(driver_, map_, pid_, caption, path);
}

}  // namespace zt::testing
