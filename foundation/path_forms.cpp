#include "foundation/path_forms.h"

#include <algorithm>

namespace zt {

std::string toNativePath(std::string_view storedPath) {
  std::string p(storedPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string toStoredPath(std::string_view nativePath) {
  std::string p(nativePath);
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

std::string withFinalSlash(std::string_view path) {
  std::string p(path);
  if (!p.empty() && p.back() != '/') p += '/';
  return p;
}

}  // namespace zt
