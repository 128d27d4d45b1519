#pragma once
// SDL2, opened when a sound device is first opened or listed instead of with
// the program: it and the libraries it brings (sound servers, X and Wayland
// clients) would be loaded with every start. Every entry point of this
// folder asks loadSdl() first; the calls of sdl:: are SDL's own functions.

#include <SDL2/SDL.h>

#include "platform/shell/status.h"

// The functions the output and the capture call.
#define ZT_SDL_FUNCTIONS(X)                                                                                     \
  X(SDL_CloseAudioDevice) X(SDL_GetAudioDeviceName) X(SDL_GetAudioDeviceStatus) X(SDL_GetError)             \
  X(SDL_GetNumAudioDevices) X(SDL_InitSubSystem) X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice)             \
  X(SDL_QuitSubSystem)

namespace zt::audio {

// Opens SDL once (any thread, any number of times); a failure says why,
// every time.
zt::platform::Status loadSdl();

namespace sdl {

#define ZT_SDL_DECLARE(name) extern decltype(&::name) name;
ZT_SDL_FUNCTIONS(ZT_SDL_DECLARE)
#undef ZT_SDL_DECLARE

}  // namespace sdl

}  // namespace zt::audio
