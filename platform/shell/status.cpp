#include "platform/shell/status.h"

#include <cstring>

namespace zt::platform {

Status Status::fromErrno(ErrorKind kind, const std::string& what, int error) {
  return failure(kind, what + ": " + std::strerror(error), error);
}

}  // namespace zt::platform
