#pragma once
// The sound device through SDL2: opened once, at 44 100 Hz stereo float, by
// the first user and closed when the last one lets its mixer go; every user
// mixes into the same mixer. The device's callback only mixes; handlers run
// on the mixer's sync thread.
//
// Where no device can be opened (no sound card, no sound server) acquiring
// fails with the reason and the caller goes on without sound. SDL's own
// environment (SDL_AUDIODRIVER, SDL_DISKAUDIOFILE, ...) picks the driver.

#include <memory>

#include "platform/audio/mixer.h"
#include "platform/shell/status.h"

namespace zt::audio {

// The shared device's mixer, opening the device when nobody holds it.
zt::platform::Status acquireSdlOutput(std::shared_ptr<Mixer>& mixer);
// Whether the device is open now (someone holds its mixer).
bool sdlOutputOpen();

}  // namespace zt::audio
