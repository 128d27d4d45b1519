#pragma once
// What every fallible call of the platform layers answers: success, or a
// failure of some kind with a clear text (and the system's error number when
// the failure came from a system call). The type is [[nodiscard]]: a call
// whose answer is dropped does not compile in the warnings-as-errors build.
//
// The type lives in platform/shell, the lowest platform library, which every
// other platform layer may link without reaching anything above it.

#include <string>
#include <utility>

namespace zt::platform {

enum class ErrorKind {
  None,
  Failed,         // any failure not named below
  FileNotFound,   // no such file or folder
  NotAFile,       // the path names a folder, a pipe, a device or a socket
  ReadFailed,     // the file could not be read
  WriteFailed,    // the file could not be written
  UnknownFormat,  // no signature we know
  Unsupported,    // a format (or a variant of one) we have no reader for
  Corrupt,        // a known format whose bytes are damaged or truncated
  TooLarge,       // sizes beyond what we are willing to read or allocate
  NetworkFailed,  // no connection, or a transfer broken off or not understood
  TimedOut,       // a time limit ran out
  Cancelled,      // stopped on request
  Rejected,       // a server answered, but not with success (an HTTP status outside 2xx)
};

struct [[nodiscard]] Status {
  ErrorKind kind = ErrorKind::None;
  std::string message;  // empty on success
  int error = 0;        // errno of the failed system call, 0 when none

  bool ok() const { return kind == ErrorKind::None; }
  static Status success() { return {}; }
  static Status failure(ErrorKind kind, std::string message, int error = 0) {
    return {kind, std::move(message), error};
  }
  // "<what>: <the system's text for error>", keeping the number.
  static Status fromErrno(ErrorKind kind, const std::string& what, int error);
};

}  // namespace zt::platform
