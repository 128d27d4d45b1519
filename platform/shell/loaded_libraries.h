#pragma once
// Shared libraries opened when they are first used instead of linking them
// into the program (FFmpeg, SDL2, libcurl, the picture libraries): they and
// the libraries they bring would be loaded with every start. Opened libraries stay open for the
// rest of the process.

#include <initializer_list>

#include "platform/shell/status.h"

namespace zt::platform {

// A function pointer to fill with the symbol of that name.
struct LibraryFunction {
  const char* name;
  void** slot;
};

// Opens each library by its file name (the first that cannot be opened ends
// it with the loader's reason, after `what`) and fills every function from
// the first library that has it (the names none has are listed).
Status loadLibraryFunctions(const char* what, std::initializer_list<const char*> libraries,
                            std::initializer_list<LibraryFunction> functions);

}  // namespace zt::platform

// One LibraryFunction of the pointer `ns::name`, for an X-macro's list.
#define ZT_LIBRARY_FUNCTION(ns, name) ::zt::platform::LibraryFunction{#name, reinterpret_cast<void**>(&ns::name)},

// A pointer of the C function `name`'s own type, empty until its library is
// opened, for an X-macro's list.
#define ZT_LIBRARY_POINTER(ns, name) decltype(&::name) name = nullptr;

// Namespace `ns` with a pointer for each C function of the X-macro
// `functions` (X(ns, name) for each), and `loader()`, which opens the
// libraries named after `what` once and fills the pointers; its status,
// every time it is called.
#define ZT_OPENED_LIBRARIES(ns, functions, loader, what, ...)                                              \
  namespace ns {                                                                                         \
  functions(ZT_LIBRARY_POINTER, ns)                                                                      \
  }                                                                                                      \
  ::zt::platform::Status loader() {                                                                      \
    static const ::zt::platform::Status loaded =                                                         \
        ::zt::platform::loadLibraryFunctions(what, {__VA_ARGS__}, {functions(ZT_LIBRARY_FUNCTION, ns)}); \
    return loaded;                                                                                       \
  }
