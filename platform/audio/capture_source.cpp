/*
 * Hands a device's buffers from its thread to a reader as packets. ReadHeader checks the options
 * and opens the device, the sink calls append to queue_, and ReadPacket takes from its front.
 * stopped_ gates both sides: once it is set, captureData refuses buffers and ReadPacket gives up
 * even with packets left, which takeQueued can still fetch until ReadClose clears them.
 * deviceMutex_ guards opening and closing, mutex_ the queue; where both are held, deviceMutex_ is
 * taken first.
 */
#include "platform/audio/capture_source.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace zt::audio {

namespace {

bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// `text` as a whole decimal number, else `fallback`.
int numberOr(std::string_view text, int fallback) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus, so the plus is dropped here: "+8000" reads as
  // 8000.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text, as in "16x", or a number too large for int gives the fallback, not a partial
  // value.
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

std::string format(const char* pattern, int value) {
  char line[128];
  std::snprintf(line, sizeof line, pattern, value);
  return line;
}

}  // namespace

CaptureOptions ParseWaveCaptureOptions(std::string_view text) {
  CaptureOptions options;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view pair = text.substr(0, end);
    // "r=8000;c=1" yields "r=8000" and leaves "c=1". The last pair has no ";", so end is the full
    // size and the clamp keeps remove_prefix within the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t eq = pair.find('=');
    const std::string_view key = pair.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    if (sameKey(key, "i")) options.device = numberOr(value, kCaptureDefaultDevice);
    else if (sameKey(key, "r")) options.sampleRate = numberOr(value, 44100);
    else if (sameKey(key, "c")) options.channels = numberOr(value, 2);
    else if (sameKey(key, "f")) options.bits = numberOr(value, 16);
    else if (sameKey(key, "bufsize")) {
      const int bytes = numberOr(value, kCaptureDefaultBufferBytes);
      options.bufferBytes = bytes > 0 && bytes <= kCaptureMaxBufferBytes ? bytes : kCaptureDefaultBufferBytes;
    }
  }
  return options;
}

CaptureSource::CaptureSource(CaptureBackend& backend, CaptureLog log, std::chrono::milliseconds wait)
    : backend_(backend), log_(std::move(log)), wait_(wait) {}

// The device's thread calls into this object, so the device must be closed before the members are
// destroyed.
CaptureSource::~CaptureSource() { ReadClose(); }

// Runs on the device's thread as well as the reader's, and within ReadHeader while deviceMutex_ is
// held, so a log sink must cope with both threads and must not call interrupt or ReadClose from
// there.
void CaptureSource::log(int level, const std::string& line) const {
  if (log_) log_(level, line);
}

int CaptureSource::ReadHeader(std::string_view options, std::atomic<int>* pause) {
  ReadClose();
  started_ = false;
  pause_ = pause;
  options_ = ParseWaveCaptureOptions(options);
  if (options_.sampleRate <= 0) {
    log(kCaptureLogError, format("Bad sample rate %d\n", options_.sampleRate));
    return kCaptureIoError;
  }
  if (options_.channels != 1 && options_.channels != 2) {
    log(kCaptureLogError, format("Bad channels number %d\n", options_.channels));
    return kCaptureIoError;
  }
  if (options_.bits != 8 && options_.bits != 16) {
    log(kCaptureLogError, format("Bad sample format %d\n", options_.bits));
    return kCaptureIoError;
  }
  const CaptureFormat captureFormat{options_.sampleRate, options_.channels, options_.bits};
  const int block = captureFormat.blockAlign();
  // Rounded down to whole frames: 4098 bytes with 4-byte frames (16-bit stereo) become 4096.
  bufferBytes_ = static_cast<std::size_t>(options_.bufferBytes - options_.bufferBytes % block);

  if (backend_.deviceCount() <= 0) {
    log(kCaptureLogError, "No wave audio recording devices found.\n");
    return kCaptureIoError;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
  }
  // Cleared before the open, because captureOpened stays silent and captureData drops its buffer
  // while stopped_ is set.
  stopped_ = false;
  std::lock_guard<std::mutex> lock(deviceMutex_);
  const zt::platform::Status status = backend_.open(options_.device, captureFormat, bufferBytes_, this);
  if (!status.ok()) {
    stopped_ = true;
    log(kCaptureLogError, status.message + "\n");
    return kCaptureIoError;
  }
  deviceOpen_ = true;

  stream_ = CaptureStream{};
  stream_.sampleRate = options_.sampleRate;
  stream_.channels = options_.channels;
  stream_.bits = options_.bits;
  stream_.unsignedSamples = options_.bits == 8;
  stream_.blockAlign = block;
  // Widened before multiplying so that a high rate cannot overflow int; 44100 * 2 * 16 gives
  // 1411200 bits a second.
  stream_.bitRate = std::int64_t{options_.sampleRate} * options_.channels * options_.bits;
  log(kCaptureLogInfo, "ready for recording...\n");
  return 0;
}

int CaptureSource::ReadPacket(std::vector<std::uint8_t>& packet) {
  started_ = true;
  while (!stopped_) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!queue_.empty()) {
      packet = std::move(queue_.front());
      queue_.pop_front();
      return static_cast<int>(packet.size());
    }
    if (nonBlocking_) {
      lock.unlock();
      log(kCaptureLogDebug, "non-block, need read again\n");
      return kCaptureAgain;
    }
    if (!dataReady_.wait_for(lock, wait_, [&] { return !queue_.empty() || stopped_; })) {
      // mutex_ is released first: deviceLost takes deviceMutex_, which closeDevice holds while it
      // waits for mutex_, and captureClosed locks mutex_ itself. After captureClosed the loop test
      // sees stopped_ and the read ends with kCapturePipe.
      lock.unlock();
      if (deviceLost()) {
        captureClosed();
        continue;
      }
      log(kCaptureLogDebug, "wait timeout, need read again\n");
      return kCaptureAgain;
    }
  }
  return kCapturePipe;
}

bool CaptureSource::deviceLost() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  return deviceOpen_ && backend_.lost();
}

void CaptureSource::closeDevice() {
  std::lock_guard<std::mutex> lock(deviceMutex_);
  // Set first, so buffers that arrive during the close are refused. mutex_ is not held across
  // backend_.close(), which waits for a running captureData that may need it.
  stopped_ = true;
  if (deviceOpen_) backend_.close();
  deviceOpen_ = false;
  // The reader tests stopped_ under mutex_, so once this lock is taken it has either seen the flag
  // or is asleep and gets the notification. Without the lock the wakeup could be missed and the
  // reader would sit out its whole wait.
  std::lock_guard<std::mutex> queueLock(mutex_);
  dataReady_.notify_all();
}

int CaptureSource::ReadClose() {
  closeDevice();
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  return 0;
}

void CaptureSource::interrupt() { closeDevice(); }

bool CaptureSource::takeQueued(std::vector<std::uint8_t>& packet) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.empty()) return false;
  packet = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void CaptureSource::captureOpened() {
  if (!stopped_) log(kCaptureLogInfo, "waveIn device opened.\n");
}

void CaptureSource::captureData(const std::uint8_t* data, std::size_t bytes) {
  // Empty buffers are dropped so that a packet's size, which ReadPacket returns, is above zero.
  if (stopped_ || bytes == 0) return;
  if (!started_) {
    log(kCaptureLogDebug, format("not started, skip wave data %d bytes\n", static_cast<int>(bytes)));
    return;
  }
  if (pause_ && pause_->load() != 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.emplace_back(data, data + bytes);
  dataReady_.notify_all();
}

// Also called by ReadPacket for a lost device. It only ends the reading; the backend's device
// stays open until closeDevice runs.
void CaptureSource::captureClosed() {
  if (stopped_) return;
  log(kCaptureLogInfo, "waveIn device closed.\n");
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  dataReady_.notify_all();
}

void CaptureSource::captureFailed(const std::string& why) {
  if (stopped_) return;
  log(kCaptureLogError, why + "\n");
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  dataReady_.notify_all();
}

}  // namespace zt::audio
