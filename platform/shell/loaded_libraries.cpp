#include "platform/shell/loaded_libraries.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace zt::platform {

Status loadLibraryFunctions(const char* what, std::initializer_list<const char*> libraries,
                            std::initializer_list<LibraryFunction> functions) {
  std::vector<void*> handles;
  for (const char* name : libraries) {
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = ::dlerror();
      return Status::failure(ErrorKind::Failed, std::string(what) + ": " + name + " could not be loaded: " +
                                                    (why != nullptr ? why : "no reason given"));
    }
    handles.push_back(handle);
  }
  std::string missing;
  for (const LibraryFunction& function : functions) {
    *function.slot = nullptr;
    for (void* handle : handles) {
      if ((*function.slot = ::dlsym(handle, function.name)) != nullptr) break;
    }
    if (*function.slot == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(function.name);
  }
  if (!missing.empty()) return Status::failure(ErrorKind::Failed, std::string(what) + " lacks " + missing);
  return Status::success();
}

}  // namespace zt::platform
