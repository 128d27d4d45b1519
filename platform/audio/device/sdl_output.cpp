/*
 * Shares one SDL playback device among all callers. gDevice only observes it, so the callers'
 * mixer pointers alone keep it open; acquireSdlOutput reuses a live device or opens a new one
 * under gMutex, and clears the caller's pointer on failure.
 */
#include "platform/audio/device/sdl_output.h"

#include "platform/audio/device/sdl_library.h"

#include <mutex>
#include <string>

#include "platform/audio/audio_format.h"

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

namespace {

struct Device {
  Mixer mixer;
  SDL_AudioDeviceID id = 0;

  // The body runs before mixer is destroyed, so no callback can reach a dead mixer. The quit
  // matches the initialisation made just before the Device was created.
  ~Device() {
    if (id != 0) sdl::SDL_CloseAudioDevice(id);  // waits for a running callback
    sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

void callback(void* user, Uint8* stream, int bytes) {
  auto* device = static_cast<Device*>(user);
  // 8192 bytes are 1024 frames of two 4-byte floats.
  device->mixer.mix(reinterpret_cast<float*>(stream),
                    static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels));
}

std::mutex gMutex;
std::weak_ptr<Device> gDevice;

}  // namespace

Status acquireSdlOutput(std::shared_ptr<Mixer>& mixer) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<Device> device = gDevice.lock();
  if (!device) {
    if (Status loaded = loadSdl(); !loaded.ok()) {
      mixer.reset();
      return Status::failure(ErrorKind::Failed, "no sound device: " + loaded.message);
    }
    if (sdl::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      mixer.reset();
      return Status::failure(ErrorKind::Failed, std::string("no sound device: ") + sdl::SDL_GetError());
    }
    auto fresh = std::make_shared<Device>();
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = fresh.get();
    SDL_AudioSpec have{};
    fresh->id = sdl::SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (fresh->id == 0) {
      mixer.reset();
      // Resetting fresh quits the subsystem, so the error text is copied first.
      const std::string why = sdl::SDL_GetError();
      fresh.reset();
      return Status::failure(ErrorKind::Failed, "no sound device: " + why);
    }
    sdl::SDL_PauseAudioDevice(fresh->id, 0);
    gDevice = fresh;
    device = std::move(fresh);
  }
  // This pointer shares ownership of the whole Device while pointing at its mixer, so letting the
  // last one go closes the device.
  mixer = std::shared_ptr<Mixer>(device, &device->mixer);
  return Status::success();
}

bool sdlOutputOpen() {
  std::lock_guard<std::mutex> lock(gMutex);
  return !gDevice.expired();
}

}  // namespace zt::audio
