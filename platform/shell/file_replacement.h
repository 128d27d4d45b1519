#pragma once
// Writing a file over an existing one without ever losing it: the new bytes go
// to a temporary file in the same folder, which is flushed and renamed over
// the target only when everything was written. Until then, and whenever
// anything fails, the old file stays as it was.

#include <string>
#include <string_view>

namespace zt::platform {

class FileReplacement {
 public:
  FileReplacement() = default;
  // Abandons a replacement that was not committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts replacing `target`. A target that is a symbolic link keeps the
  // link and replaces the file it points to. The new file gets the mode of
  // the old one, or the usual mode of a new file. False (with errno set) when
  // no temporary file could be made in the target's folder.
  bool begin(const std::string& target);

  // The temporary file, open for reading and writing; -1 when not begun.
  int fd() const { return fd_; }
  const std::string& target() const { return target_; }

  // Writes all bytes at the current position; false on any failure.
  bool write(std::string_view bytes);

  // Flushes, closes and renames the temporary file over the target. False
  // when any step failed; the temporary file is then removed.
  bool commit();

  // Closes and removes the temporary file; the target is untouched.
  void abandon();

 private:
  int fd_ = -1;
  std::string target_;
  std::string temp_;
};

// The whole file at once: begin, write, commit.
bool replaceFileContents(const std::string& target, std::string_view bytes);

// The process's file-creation mask, read without changing it.
unsigned currentUmask();

}  // namespace zt::platform
