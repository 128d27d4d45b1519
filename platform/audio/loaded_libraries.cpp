/*
 * Opens shared libraries with dlopen, keeps their handles in order and looks symbols up across
 * them.
 */
#include "platform/audio/loaded_libraries.h"

#include <dlfcn.h>

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

Status LoadedLibraries::open(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      // dlerror() may return null, which cannot be appended to a std::string.
      const char* why = ::dlerror();
      return Status::failure(ErrorKind::Failed, std::string(name) + " could not be loaded: " +
                                                    (why != nullptr ? why : "no reason given"));
    }
    handles_.push_back(handle);
  }
  return Status::success();
}

void* LoadedLibraries::find(const char* name) const {
  // Searched in the order opened, so an earlier library wins when two export the same name.
  for (void* handle : handles_) {
    if (void* found = ::dlsym(handle, name)) return found;
  }
  return nullptr;
}

}  // namespace zt::audio
