// A plain bench program: the real program's start to its window mapped and
// the private memory of its empty window (anonymous and private mappings,
// once its start-up work is done), against a bare Qt program mapping a
// maximised window with a GL context (zt_bare_gl_window), the two launched
// in turn on a virtual X display with a window manager, as a desktop runs
// them. The mapping is seen from outside: the X server is asked for the
// viewable top-level window of the launched process. Run without a display
// of its own, the bench runs itself again under xvfb-run.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_quick.h"
#include "foundation/identity.h"
#include "platform/settings/settings.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kStartTarget = 1.3;
constexpr double kStartFailAbove = 3.0;
constexpr double kMemoryTarget = 1.3;
constexpr double kMemoryFailAbove = 2.0;
constexpr auto kMapLimit = std::chrono::seconds(30);
constexpr auto kStartUpLimit = std::chrono::seconds(30);
constexpr const char* kOwnDisplay = "ZT_BENCH_STARTUP_DISPLAY";
constexpr double kMiB = 1024.0 * 1024.0;

fs::path besideMe(const std::string& name) { return fs::read_symlink("/proc/self/exe").parent_path() / name; }

bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (::access((fs::path(folder) / tool).c_str(), X_OK) == 0) return true;
  }
  return false;
}

pid_t spawn(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_", 0) == 0 || entry.rfind("ZENTAVO_", 0) == 0 || entry.rfind("XDG_", 0) == 0) continue;
    entries.push_back(entry);
  }
  entries.insert(entries.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& word : copy) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

// Ends a launched process: the termination signal, then a kill when it
// does not end in time.
void endProcess(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

class Display {
 public:
  Display() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_) != 0) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    pidAtom_ = atom("_NET_WM_PID");
    wmCheckAtom_ = atom("_NET_SUPPORTING_WM_CHECK");
  }
  ~Display() { xcb_disconnect(connection_); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool ok() const { return xcb_connection_has_error(connection_) == 0 && pidAtom_ != XCB_NONE; }

  bool windowManagerRuns() {
    return propertyWindow(root_, wmCheckAtom_, XCB_ATOM_WINDOW).has_value();
  }

  // Whether the process has a viewable top-level window: a child of the
  // root (no window manager) or of a child of the root (its frame).
  bool hasViewableWindow(pid_t pid) {
    for (xcb_window_t top : children(root_)) {
      if (ownedBy(top, pid)) {
        if (viewable(top)) return true;
        continue;
      }
      for (xcb_window_t client : children(top)) {
        if (ownedBy(client, pid) && viewable(client) && viewable(top)) return true;
      }
    }
    return false;
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return value;
  }
  std::optional<uint32_t> propertyWindow(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1), nullptr);
    std::optional<uint32_t> value;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
      value = *static_cast<uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return value;
  }
  bool ownedBy(xcb_window_t window, pid_t pid) {
    const auto owner = propertyWindow(window, pidAtom_, XCB_ATOM_CARDINAL);
    return owner.has_value() && static_cast<pid_t>(*owner) == pid;
  }
  bool viewable(xcb_window_t window) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool result = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return result;
  }
  std::vector<xcb_window_t> children(xcb_window_t window) {
    std::vector<xcb_window_t> list;
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    if (reply != nullptr) {
      const xcb_window_t* first = xcb_query_tree_children(reply);
      list.assign(first, first + xcb_query_tree_children_length(reply));
    }
    std::free(reply);
    return list;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t pidAtom_ = XCB_NONE;
  xcb_atom_t wmCheckAtom_ = XCB_NONE;
};

struct Memory {
  double privateBytes = 0;
  double resident = 0;
  // Of the private memory: anonymous pages (heap, stacks, buffers); the rest
  // are pages of files no other process maps at the moment (the program's
  // own code, libraries only it loaded), which other processes running the
  // same files on the machine turn into shared ones.
  double anonymous = 0;
  double driverPrivate = 0;
  double driverResident = 0;
};

// A figure of a /proc file's "Name:   123 kB" lines, in bytes.
double kiloField(const std::string& line, const char* name) {
  const std::size_t length = std::strlen(name);
  if (line.compare(0, length, name) != 0) return -1;
  return std::atof(line.c_str() + length) * 1024.0;
}

// The pages the process alone holds (anonymous memory and the written or
// only-mapped-here pages of its private mappings), its whole resident set
// and its anonymous pages, from /proc/PID/smaps_rollup.
std::tuple<double, double, double> privateResidentAnonymous(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  double total = 0, resident = 0, anonymous = 0;
  for (std::string line; std::getline(in, line);) {
    for (const char* name : {"Private_Clean:", "Private_Dirty:"}) {
      if (const double value = kiloField(line, name); value >= 0) total += value;
    }
    if (const double value = kiloField(line, "Rss:"); value >= 0) resident = value;
    if (const double value = kiloField(line, "Anonymous:"); value >= 0) anonymous = value;
  }
  return {total, resident, anonymous};
}

double privateBytes(pid_t pid) { return std::get<0>(privateResidentAnonymous(pid)); }

// The mappings of the GL driver: the software rasteriser and its compiler.
bool driverMapping(const std::string& path) {
  return path.find("/dri/") != std::string::npos || path.find("libLLVM") != std::string::npos ||
         path.find("libgallium") != std::string::npos || path.find("libglapi") != std::string::npos;
}

Memory memoryOf(pid_t pid) {
  Memory memory;
  std::tie(memory.privateBytes, memory.resident, memory.anonymous) = privateResidentAnonymous(pid);
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  bool driver = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
        line.find(':') > line.find(' ')) {
      driver = driverMapping(line);
      continue;
    }
    if (!driver) continue;
    if (const double v = kiloField(line, "Rss:"); v >= 0) memory.driverResident += v;
    for (const char* name : {"Private_Clean:", "Private_Dirty:"}) {
      if (const double v = kiloField(line, name); v >= 0) memory.driverPrivate += v;
    }
  }
  return memory;
}

// Waits until the process's private memory holds still (two readings 100
// ms apart within 256 KiB) or the limit runs out.
void settle(pid_t pid) {
  double last = privateBytes(pid);
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double now = privateBytes(pid);
    if (std::abs(now - last) < 256 * 1024.0) return;
    last = now;
  }
}

// The user and system time of every thread of the process, from /proc/PID/stat
// (the fields after the parenthesised name: utime is the 12th, stime the 13th).
double processorSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i >= 12) ticks += std::atof(field.c_str());
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool fileHoldsLine(const fs::path& file, const std::string& wanted) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.find(wanted) != std::string::npos) return true;
  }
  return false;
}

struct Launch {
  double seconds = 0;
  // The processor time all its threads had used when the window was seen
  // mapped: steadier than the wall time on a busy machine.
  double processorSeconds = 0;
  Memory memory;
  bool ok = false;
};

// Launches one program, times it to its window mapped, waits until `ready`
// (polled) says its start-up is done, and reads its memory.
Launch launch(Display& display, const std::vector<std::string>& words, const std::vector<std::string>& environment,
              const std::function<bool()>& ready) {
  Launch result;
  const auto start = Clock::now();
  const pid_t pid = spawn(words, environment);
  if (pid == 0) {
    std::printf("  %s could not be started\n", words[0].c_str());
    return result;
  }
  bool mapped = false;
  while (Clock::now() - start < kMapLimit) {
    if (display.hasViewableWindow(pid)) {
      mapped = true;
      break;
    }
    if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (mapped) result.processorSeconds = processorSeconds(pid);
  if (!mapped) {
    std::printf("  %s mapped no window within %lld s\n", words[0].c_str(),
                static_cast<long long>(kMapLimit.count()));
    endProcess(pid);
    return result;
  }
  const auto until = Clock::now() + kStartUpLimit;
  bool done = false;
  while (Clock::now() < until && !(done = ready())) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!done) std::printf("  %s did not finish its start-up in time\n", words[0].c_str());
  settle(pid);
  result.memory = memoryOf(pid);
  result.ok = done;
  endProcess(pid);
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Starts a window manager on the display when none runs; its process id,
// or 0 when one ran already or none could be started.
pid_t startWindowManager(Display& display) {
  if (display.windowManagerRuns() || !onPath("openbox")) return 0;
  const pid_t pid = spawn({"/usr/bin/env", "openbox"}, {});
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until && !display.windowManagerRuns()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return pid;
}

bool report(const char* what, double ratio, double target, double failAbove) {
  const bool ok = ratio <= failAbove;
  std::printf("ratio %s / bare Qt: %.2f (target <= %.1f, failing above %.1f): %s\n", what, ratio, target, failAbove,
              ok ? (ratio <= target ? "met" : "above target") : "FAIL");
  return ok;
}

int runOnDisplay() {
  Display display;
  if (!display.ok()) {
    std::printf("no X display could be opened\n");
    return 1;
  }
  const pid_t windowManager = startWindowManager(display);
  const fs::path program = besideMe("zentavo");
  const fs::path bare = besideMe("zt_bare_gl_window");

  // The program's own folders, kept over its runs: its settings say it ran
  // before, so that no first-run page is opened.
  char pattern[] = "/tmp/zt-bench-startup-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path root = pattern;
  for (const char* sub : {"config", "data", "runtime"}) fs::create_directories(root / sub);
  fs::permissions(root / "runtime", fs::perms::owner_all);
  {
    const std::string company(zt::kCompanyName);
    zt::platform::Settings settings((root / "config" / company / (std::string(zt::kProductName) + ".ini")).string());
    if (settings.openKey(std::string(zt::kSettingsKey), true)) {
      settings.writeInteger("MainForm_PageW", 640);
      (void)settings.closeKey();
    }
  }
  const std::vector<std::string> environment = {
      "XDG_CONFIG_HOME=" + (root / "config").string(), "XDG_DATA_HOME=" + (root / "data").string(),
      "XDG_RUNTIME_DIR=" + (root / "runtime").string()};
  const fs::path log = root / "data" / std::string(zt::kCompanyName) / std::string(zt::kProductName) / "Log.txt";

  const int runs = zt::bench::quickRun() ? 3 : 5;
  std::vector<double> starts[2], processor[2], privates[2], residents[2], anonymous[2], driverPrivates[2], driverResidents[2];
  bool allOk = true;
  // One warm-up launch of each fills the file cache as a user's second start finds it.
  for (int run = -1; run < runs; ++run) {
    for (int which = 0; which < 2; ++which) {
      Launch one;
      if (which == 0) {
        one = launch(display, {bare.string()}, environment, [] { return true; });
      } else {
        std::error_code ec;
        fs::remove(log, ec);
        one = launch(display, {program.string()}, environment,
                     [&log] { return fileHoldsLine(log, "I: TimerActivate.END"); });
      }
      if (!one.ok) allOk = false;
      if (run < 0) continue;
      starts[which].push_back(one.seconds);
      processor[which].push_back(one.processorSeconds);
      privates[which].push_back(one.memory.privateBytes);
      residents[which].push_back(one.memory.resident);
      anonymous[which].push_back(one.memory.anonymous);
      driverPrivates[which].push_back(one.memory.driverPrivate);
      driverResidents[which].push_back(one.memory.driverResident);
      std::printf("  run %d %-8s mapped after %6.3f s (%5.3f s of processor time), private %6.1f MiB (%5.1f anonymous) of %6.1f MiB resident (GL "
                  "driver %5.1f MiB private, %5.1f MiB resident)\n",
                  run + 1, which == 0 ? "bare Qt" : "program", one.seconds, one.processorSeconds, one.memory.privateBytes / kMiB,
                  one.memory.anonymous / kMiB, one.memory.resident / kMiB, one.memory.driverPrivate / kMiB,
                  one.memory.driverResident / kMiB);
      std::fflush(stdout);
    }
  }
  endProcess(windowManager);
  std::error_code ec;
  fs::remove_all(root, ec);
  if (!allOk) {
    std::printf("a launch failed\n");
    return 1;
  }
  std::printf("start to window mapped (medians of %d): program %.3f s, bare Qt %.3f s\n", runs, median(starts[1]),
              median(starts[0]));
  std::printf("processor time to window mapped (medians of %d): program %.3f s, bare Qt %.3f s\n", runs,
              median(processor[1]), median(processor[0]));
  std::printf("private memory of the empty window (medians): program %.1f MiB (%.1f anonymous, %.1f MiB resident), "
              "bare Qt %.1f MiB (%.1f anonymous, %.1f MiB resident); the GL driver's share: program %.1f MiB private "
              "(%.1f MiB resident), bare Qt %.1f MiB private (%.1f MiB resident)\n",
              median(privates[1]) / kMiB, median(anonymous[1]) / kMiB, median(residents[1]) / kMiB,
              median(privates[0]) / kMiB, median(anonymous[0]) / kMiB, median(residents[0]) / kMiB,
              median(driverPrivates[1]) / kMiB,
              median(driverResidents[1]) / kMiB, median(driverPrivates[0]) / kMiB, median(driverResidents[0]) / kMiB);
  bool ok = report("start", median(starts[1]) / std::max(median(starts[0]), 1e-9), kStartTarget, kStartFailAbove);
  ok = report("private memory", median(privates[1]) / std::max(median(privates[0]), 1.0), kMemoryTarget,
              kMemoryFailAbove) && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kOwnDisplay) != nullptr) return runOnDisplay();
  // A display of our own, so that no window of a desktop is disturbed and
  // no other program's windows are counted.
  if (!onPath("xvfb-run")) {
    std::printf("xvfb-run is not installed\n");
    return 1;
  }
  ::setenv(kOwnDisplay, "1", 1);
  std::vector<std::string> words = {"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24",
                                    fs::read_symlink("/proc/self/exe").string()};
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  std::fflush(stdout);
  ::execvp("xvfb-run", args.data());
  std::printf("xvfb-run could not be run: %s\n", std::strerror(errno));
  return 1;
}
