#pragma once
// Shared libraries the sound code opens when it is first used instead of
// linking them into the program (FFmpeg, SDL2): they and the libraries they
// bring would be loaded with every start. Opened libraries stay open for the
// rest of the process.

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/shell/status.h"

namespace zt::audio {

class LoadedLibraries {
 public:
  // Opens each library by its file name; the first that cannot be opened
  // ends it with the loader's reason.
  zt::platform::Status open(std::initializer_list<const char*> names);
  // The symbol from the first library that has it; null when none has.
  void* find(const char* name) const;

 private:
  std::vector<void*> handles_;
};

// Fills each function pointer `ns::name` from the libraries; the names not
// found are listed in `missing`, split by ", ".
#define ZT_FIND_LIBRARY_FUNCTION(libraries, ns, name, missing)       \
  if (void* found = (libraries).find(#name)) {                       \
    ns::name = reinterpret_cast<decltype(ns::name)>(found);          \
  } else {                                                           \
    (missing) += (missing).empty() ? #name : ", " #name;             \
  }

}  // namespace zt::audio
