/*
 * Carries a generator from its command line to its exit status while it writes pictures and
 * folders into a tree. startGenerator installs a signal handler that sets one process-wide flag;
 * writePictures reads it before each picture and runDescribedWork once the work is done. A folder
 * is built under a hidden ".part" name and renamed into place, and removeLeftovers knows such
 * names. The functions removing stale entries delete by absence from the kept set, so that set
 * must be complete before they run. A DescriptionError ends as status 1, an interruption as 130.
 */
#include "tree_output.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "../tree_pictures.h"
#include "description_lines.h"
#include "parallel_jobs.h"
#include "platform/shell/file_replacement.h"

namespace zt::tools {

namespace fs = std::filesystem;

namespace {

// Set by the handler and read by the drawing threads, hence atomic. Nothing clears it: once
// interrupted, the process stays so.
std::atomic<bool> gInterrupted{false};

// Only stores the flag, because little else is allowed inside a signal handler.
extern "C" void onInterruption(int) { gInterrupted.store(true); }

bool isReplacementTemporary(const std::string& name) { return name.size() == 9 && name.rfind(".zt", 0) == 0; }

bool isPartFolder(const std::string& name) {
  // The shortest match is ".x.part" with 7 characters; ".part" itself does not count. The size
  // test also keeps size() - 5 from wrapping round.
  return name.size() > 6 && name.front() == '.' && name.compare(name.size() - 5, 5, ".part") == 0;
}

bool endsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void catchInterruptions() {
  // The empty braces leave sa_flags at 0, so the handler stays installed after the first signal,
  // and a blocking system call may end early with EINTR.
  struct sigaction action {};
  action.sa_handler = onInterruption;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool interrupted() { return gInterrupted.load(); }

void removeLeftovers(const fs::path& folder) {
  std::error_code ec;
  // With the error code, a folder that is missing or cannot be opened gives an empty loop instead
  // of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    if (isReplacementTemporary(name) && entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
    if (isPartFolder(name) && entry.is_directory(ignored)) fs::remove_all(entry.path(), ignored);
  }
}

void removeStaleFiles(const fs::path& folder, const std::set<std::string>& kept,
                      std::span<const std::string_view> extensions) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    std::error_code ignored;
    if (!entry.is_regular_file(ignored)) continue;
    const std::string name = entry.path().filename().string();
    bool ours = false;
    for (const std::string_view extension : extensions) ours = ours || endsWith(name, extension);
    if (ours && kept.count(name) == 0) fs::remove(entry.path(), ignored);
  }
}

void removeStaleFolders(const fs::path& folder, const std::set<std::string>& kept, std::string_view marker) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    std::error_code ignored;
    if (!entry.is_directory(ignored)) continue;
    const std::string name = entry.path().filename().string();
    // The marker tells a generated folder from others: one without it stays, even when its name is
    // not kept.
    if (kept.count(name) == 0 && fs::is_regular_file(entry.path() / marker, ignored))
      fs::remove_all(entry.path(), ignored);
  }
}

std::string writeFolderWhole(const fs::path& target,
                             const std::function<bool(const fs::path& folder, std::string& error)>& write) {
  std::error_code ec;
  const fs::path parent = target.parent_path();
  fs::create_directories(parent, ec);
  if (ec) return parent.string() + ": " + ec.message();
  // Beside the target, so that the renames stay within one parent folder: "Styles/Blue" is built
  // as "Styles/.Blue.part". The target must not end in a separator, or its filename would be
  // empty.
  const fs::path part = parent / ("." + target.filename().string() + ".part");
  const fs::path old = parent / ("." + target.filename().string() + ".old.part");
  // create_directory does not report an existing folder as an error, so files of an earlier run
  // would otherwise slip into the new folder.
  fs::remove_all(part, ec);
  fs::remove_all(old, ec);
  fs::create_directory(part, ec);
  if (ec) return part.string() + ": " + ec.message();
  std::string error;
  bool written = false;
  try {
    written = write(part, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!written) {
    fs::remove_all(part, ec);
    return error.empty() ? target.string() + ": not written" : error;
  }
  // The old folder steps aside first: a rename cannot replace a folder
  // that is not empty.
  if (fs::exists(target, ec)) {
    fs::rename(target, old, ec);
    if (ec) {
      fs::remove_all(part, ec);
      return target.string() + ": " + ec.message();
    }
  }
  fs::rename(part, target, ec);
  if (ec) {
    const std::string reason = ec.message();
    std::error_code ignored;
    // Puts the old folder back. If there was none, this rename fails and that is ignored; the
    // reason was saved before.
    fs::rename(old, target, ignored);
    fs::remove_all(part, ignored);
    return target.string() + ": " + reason;
  }
  // The new folder is in place by now, so a failure to remove the old one is not reported.
  fs::remove_all(old, ec);
  return {};
}

int writePictures(const std::vector<PictureJob>& jobs, const char* program) {
  std::atomic<bool> failed{false};
  std::mutex reportLock;
  runInParallel(jobs.size(), [&](std::size_t i) {
    // After a failure or an interruption the remaining jobs return at once, while pictures already
    // begun are finished.
    if (interrupted() || failed) return;
    try {
      if (!writeTreePicture(jobs[i].draw(), jobs[i].target, jobs[i].quality)) failed = true;
    } catch (const DescriptionError& e) {
      // The first fault is the one told.
      std::lock_guard lock(reportLock);
      // exchange answers the earlier value, so only the thread that turns the flag from false to
      // true prints.
      if (!failed.exchange(true)) std::fprintf(stderr, "%s\n", e.what());
    }
  });
  // Tested before failed, so an interruption outranks a failure. 130 is the shell's convention of
  // 128 plus SIGINT's number 2.
  if (interrupted()) {
    std::fprintf(stderr, "%s: interrupted\n", program);
    return 130;
  }
  return failed ? 1 : 0;
}

std::optional<fs::path> startGenerator(int argc, char** argv, int least, const char* usage) {
  // argv[0] counts in argc, hence the + 1. least must be at least 1, since argv[1] is read below.
  if (argc < least + 1) {
    std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    return std::nullopt;
  }
  platform::ignoreFileSizeSignal();
  catchInterruptions();
  return programFolderArgument(argv[1]);
}

fs::path programFolderArgument(const char* argument) {
  // Works on the text alone and resolves no symbolic links: "/a/b/../c/" becomes "/a/c/", and the
  // loop below drops the last separator but keeps a lone "/".
  fs::path root = fs::absolute(fs::path(argument)).lexically_normal();
  std::string text = root.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text);
}

int runDescribedWork(const char* program, const std::function<int()>& work) {
  int status = 0;
  try {
    status = work();
  } catch (const DescriptionError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // An interruption replaces even a status of 0, whereas a description's fault has already
  // returned 1 above.
  if (status == 130 || interrupted()) {
    std::fprintf(stderr, "%s: interrupted\n", program);
    return 130;
  }
  return status;
}

}  // namespace zt::tools
