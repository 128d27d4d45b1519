#include "platform/audio/device/sdl_library.h"

#include <string>

#include "platform/audio/loaded_libraries.h"

namespace zt::audio {

namespace sdl {

#define ZT_SDL_DEFINE(name) decltype(&::name) name = nullptr;
ZT_SDL_FUNCTIONS(ZT_SDL_DEFINE)
#undef ZT_SDL_DEFINE

}  // namespace sdl

namespace {

using zt::platform::ErrorKind;
using zt::platform::Status;

Status open() {
  static LoadedLibraries libraries;
  // The library of the headers' major version.
  if (Status opened = libraries.open({"libSDL2-2.0.so.0"}); !opened.ok())
    return Status::failure(opened.kind, "SDL: " + opened.message);
  std::string missing;
#define ZT_SDL_FIND(name) ZT_FIND_LIBRARY_FUNCTION(libraries, sdl, name, missing)
  ZT_SDL_FUNCTIONS(ZT_SDL_FIND)
#undef ZT_SDL_FIND
  if (!missing.empty()) return Status::failure(ErrorKind::Failed, "SDL lacks " + missing);
  return Status::success();
}

}  // namespace

Status loadSdl() {
  static const Status opened = open();
  return opened;
}

}  // namespace zt::audio
