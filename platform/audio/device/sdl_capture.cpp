/*
 * Records through an SDL audio device and passes each non-empty buffer from SDL's callback to the
 * sink. A successful open leaves the audio subsystem initialised and id_ non-zero until close
 * undoes both, while a failed open and deviceCount release what they started. SDL counts
 * initialisations, so each one needs its own quit.
 */
#include "platform/audio/device/sdl_capture.h"

#include "platform/audio/device/sdl_library.h"

#include <string>

namespace zt::audio {

using zt::platform::ErrorKind;
using zt::platform::Status;

namespace {

void deliver(void* user, Uint8* stream, int bytes) {
  if (bytes > 0) static_cast<CaptureSink*>(user)->captureData(stream, static_cast<std::size_t>(bytes));
}

}  // namespace

SdlCapture::~SdlCapture() { close(); }

int SdlCapture::deviceCount() {
  if (!loadSdl().ok()) return 0;
  if (sdl::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  const int count = sdl::SDL_GetNumAudioDevices(1);
  sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return count < 0 ? 1 : count;  // -1: SDL cannot list them, but a default may open
}

Status SdlCapture::open(int device, const CaptureFormat& format, std::size_t bufferBytes, CaptureSink* sink) {
  close();
  if (Status loaded = loadSdl(); !loaded.ok())
    return Status::failure(ErrorKind::Failed, "no sound system: " + loaded.message);
  if (sdl::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Status::failure(ErrorKind::Failed, std::string("no sound system: ") + sdl::SDL_GetError());
  const char* name = nullptr;
  if (device >= 0) {
    name = sdl::SDL_GetAudioDeviceName(device, 1);
    if (!name) {
      sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return Status::failure(ErrorKind::FileNotFound, "no capture device " + std::to_string(device));
    }
  }
  SDL_AudioSpec want{};
  want.freq = format.sampleRate;
  want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.channels);
  const std::size_t frames = bufferBytes / static_cast<std::size_t>(format.blockAlign());
  // 4096 bytes of 4-byte frames ask for 1024 frames; a count of zero or above 32768 falls back to
  // 1024, which also keeps the value within Uint16.
  want.samples = static_cast<Uint16>(frames > 0 && frames <= 32768 ? frames : 1024);
  want.callback = deliver;
  want.userdata = sink;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = sdl::SDL_OpenAudioDevice(name, 1, &want, &have, 0);
  if (id == 0) {
    // Copied before the quit, which may change SDL's error text.
    const std::string why = sdl::SDL_GetError();
    sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Status::failure(ErrorKind::Failed, "cannot open the microphone: " + why);
  }
  id_ = id;
  sink_ = sink;
  // SDL opens a device paused, so the sink hears of the opening before any data; the unpause below
  // starts the callbacks.
  sink_->captureOpened();
  sdl::SDL_PauseAudioDevice(id, 0);
  return Status::success();
}

void SdlCapture::close() {
  if (id_ == 0) return;
  sdl::SDL_CloseAudioDevice(id_);  // waits for a running callback
  id_ = 0;
  sink_ = nullptr;
  sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A working device is either playing or paused, so the stopped state on an open id means it is
// gone.
bool SdlCapture::lost() { return id_ != 0 && sdl::SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED; }

}  // namespace zt::audio
