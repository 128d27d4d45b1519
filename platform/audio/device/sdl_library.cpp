/*
 * Resolves SDL's functions at run time into pointers that start out null, so loadSdl must succeed
 * before any sdl:: call.
 */
#include "platform/audio/device/sdl_library.h"

#include <string>

#include "platform/shell/loaded_libraries.h"

namespace zt::audio {

namespace sdl {

#define ZT_SDL_DEFINE(name) decltype(&::name) name = nullptr;
ZT_SDL_FUNCTIONS(ZT_SDL_DEFINE)
#undef ZT_SDL_DEFINE

}  // namespace sdl

namespace {

using zt::platform::Status;

Status open() {
#define ZT_SDL_SLOT(name) ZT_LIBRARY_FUNCTION(sdl, name)
  // The library of the headers' major version.
  return zt::platform::loadLibraryFunctions("SDL", {"libSDL2-2.0.so.0"}, {ZT_SDL_FUNCTIONS(ZT_SDL_SLOT)});
#undef ZT_SDL_SLOT
}

}  // namespace

Status loadSdl() {
  // The static runs open() once even when several threads call, and it keeps a failure too: later
  // calls do not retry.
  static const Status opened = open();
  return opened;
}

}  // namespace zt::audio
