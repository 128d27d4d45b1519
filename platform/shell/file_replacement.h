#pragma once
// Writing a file over an existing one without ever losing it: the new bytes go
// to a temporary file in the same folder, which is flushed and renamed over
// the target only when everything was written. Until then, and whenever
// anything fails, the old file stays as it was.
//
// Symbolic links are kept: a target that is a link (or a chain of links) is
// followed to the file it names, and that file is replaced; a dangling link
// gets the file it points to. In a folder anyone may write to whose sticky
// bit is set (such as /tmp), a link is followed only when it belongs to the
// user or to the folder's owner, as the kernel itself decides; a link of
// another user there is never followed, and the save fails instead.
//
// The temporary file is made new and named relative to its folder, with a
// short name (".zt" and six random letters), so every target that can be
// opened can also be saved, however long its path. A save holds a lock
// (flock) on its temporary file for as long as the file has its name; a save
// that begins removes the temporary files of our names in the folder that no
// live save holds (those of saves that were killed), so however many saves
// are killed, at most one such file is left until the next save.
//
// A target without write permission for this process, or without any write
// permission bit (read-only for root too), is refused and left as it is.

#include <string>
#include <string_view>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/status.h"

namespace zt::platform {

class FileReplacement {
 public:
  FileReplacement() = default;
  // Abandons a replacement that was not committed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts replacing `target`. The new file gets the mode of the old one, or
  // the usual mode of a new file. `temporaryName`, when given, is the name
  // (without a folder) of the temporary file in the folder of the file
  // replaced; it must not exist yet. Fails when the target is not a regular
  // file, when a link may not be followed, or when no temporary file could
  // be made, and when the target exists but may not be written ("the file
  // is read-only").
  Status begin(const std::string& target, const std::string& temporaryName = {});

  // The temporary file, open for reading and writing; -1 when not begun.
  int fd() const { return file_.get(); }
  // The file that is replaced: the target with its links followed.
  const std::string& target() const { return target_; }

  // Writes all bytes at the current position.
  Status write(std::string_view bytes);

  // Flushes, closes and renames the temporary file over the target. On any
  // failure the temporary file is removed and the target stays as it was.
  Status commit();

  // Closes and removes the temporary file; the target is untouched.
  void abandon();

 private:
  FileDescriptor file_;
  FileDescriptor lock_;    // the temporary file again, holding its lock until it is renamed or removed
  FileDescriptor folder_;  // the folder of the file replaced
  std::string target_;
  std::string name_;      // the name of the file replaced in folder_
  std::string tempName_;  // the name of the temporary file in folder_
};

// The whole file at once: begin, write, commit.
Status replaceFileContents(const std::string& target, std::string_view bytes);

// The process's file-creation mask, read without changing it.
unsigned currentUmask();

// Makes a write beyond the file-size limit (RLIMIT_FSIZE) fail with EFBIG
// instead of killing the process with SIGXFSZ, so the failure is reported and
// temporary files are removed. The program calls it once at its start.
void ignoreFileSizeSignal();

}  // namespace zt::platform
