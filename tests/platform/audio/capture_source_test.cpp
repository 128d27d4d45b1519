// The capture source over the scripted device: its options, the checks of
// opening with their log lines and codes, the buffers, and the packets that
// are queued, dropped before the first read and while paused, and the end
// when the device fails or goes away.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/capture_source.h"
#include "platform/audio/scripted_capture.h"
#include "support/eventually.h"

namespace zt::audio {
namespace {

using namespace std::chrono_literals;

// Log lines gathered from any thread.
struct LogLines {
  // The device's thread may log while the test searches, so both sides take the mutex. The sink
  // keeps a pointer to this object, which must outlive the source that logs to it.
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> lines;
  CaptureLog sink() {
    return [this](int level, const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.emplace_back(level, line);
    };
  }
  // The level and the whole text must match, including the line's closing newline.
  bool has(int level, const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [l, text] : lines)
      if (l == level && text == line) return true;
    return false;
  }
};

// A counting pattern that wraps after 255, so lost, repeated or reordered bytes show up in a
// comparison: bytes(256, 1) runs from 1 to 255 and ends with 0.
std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t first) {
  std::vector<std::uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(first + i);
  return out;
}

TEST(CaptureSourceOptions, ParsesPairsWithDefaults) {
  // The expected numbers stand in the order of the fields. Keys count in either case, unknown ones
  // are skipped, and a missing or unreadable value keeps its default. A bufsize of 0, -5 or
  // 2097152 falls back to 4096, while 1048576 is still taken. Three channels or 24 bits pass the
  // parser; refusing them is left to ReadHeader.
  struct Case {
    const char* text;
    int device, rate, channels, bits, buffer;
  } cases[] = {
      {"", -1, 44100, 2, 16, 4096},
      {"r=44100;c=1;f=16;pause_pointer=0", -1, 44100, 1, 16, 4096},
      {"I=3;R=22050;C=1;F=8;BUFSIZE=8192", 3, 22050, 1, 8, 8192},
      {"i=abc;r=x;c;f=", -1, 44100, 2, 16, 4096},
      {"bufsize=0", -1, 44100, 2, 16, 4096},
      {"bufsize=-5", -1, 44100, 2, 16, 4096},
      {"bufsize=2097152", -1, 44100, 2, 16, 4096},
      {"bufsize=1048576;other=1;r=48000", -1, 48000, 2, 16, 1048576},
      {"c=3;;f=24", -1, 44100, 3, 24, 4096},
  };
  for (const Case& c : cases) {
    const CaptureOptions o = ParseWaveCaptureOptions(c.text);
    EXPECT_EQ(o.device, c.device) << c.text;
    EXPECT_EQ(o.sampleRate, c.rate) << c.text;
    EXPECT_EQ(o.channels, c.channels) << c.text;
    EXPECT_EQ(o.bits, c.bits) << c.text;
    EXPECT_EQ(o.bufferBytes, c.buffer) << c.text;
  }
}

TEST(CaptureSourceOpen, RefusesBadOptionsAndMissingDevicesWithTheirLines) {
  struct Case {
    const char* options;
    int devices;
    const char* line;
  } cases[] = {
      {"r=0", 1, "Bad sample rate 0\n"},
      {"c=3", 1, "Bad channels number 3\n"},
      {"f=24", 1, "Bad sample format 24\n"},
      {"c=3", 0, "Bad channels number 3\n"},  // the options are checked first
      {"", 0, "No wave audio recording devices found.\n"},
      {"i=2", 1, "no capture device 2\n"},
  };
  for (const Case& c : cases) {
    ScriptedCapture device(c.devices);
    LogLines log;
    CaptureSource source(device, log.sink(), 10ms);
    EXPECT_EQ(source.ReadHeader(c.options), kCaptureIoError) << c.options;
    EXPECT_TRUE(log.has(kCaptureLogError, c.line)) << c.options;
    EXPECT_FALSE(device.isOpen());
    std::vector<std::uint8_t> packet;
    // With no stream open nothing could ever arrive, so a read must report the end and not ask to
    // be called again.
    EXPECT_EQ(source.ReadPacket(packet), kCapturePipe);
  }
}

TEST(CaptureSourceOpen, OpensTheStreamWithBuffersCutToWholeFrames) {
  ScriptedCapture device;
  LogLines log;
  CaptureSource source(device, log.sink(), 10ms);
  // Two channels of 16 bits make a frame of 4 bytes, so 4097 is cut to 4096; a buffer with a
  // partial frame would shift the channels of what follows.
  ASSERT_EQ(source.ReadHeader("r=48000;c=2;f=16;bufsize=4097"), 0);
  EXPECT_TRUE(log.has(kCaptureLogInfo, "ready for recording...\n"));
  EXPECT_TRUE(log.has(kCaptureLogInfo, "waveIn device opened.\n"));
  EXPECT_EQ(source.bufferBytes(), 4096u);
  EXPECT_EQ(device.openedBufferBytes(), 4096u);
  EXPECT_EQ(device.openedDevice(), -1);
  const CaptureStream& s = source.stream();
  EXPECT_EQ(s.sampleRate, 48000);
  EXPECT_EQ(s.channels, 2);
  EXPECT_EQ(s.blockAlign, 4);
  EXPECT_EQ(s.bitRate, 48000 * 2 * 16);
  EXPECT_EQ(s.frameSize, 4096);
  EXPECT_EQ(s.timeBaseDen, 1000000);
  EXPECT_FALSE(s.unsignedSamples);

  ScriptedCapture mono8;
  // An empty log function is allowed, so the source must check it before logging.
  CaptureSource eight(mono8, {}, 10ms);
  // A mono 8-bit frame is a single byte, so the odd size 1001 stays as it is. Samples of 8 bits
  // are unsigned, those of 16 bits signed.
  ASSERT_EQ(eight.ReadHeader("c=1;f=8;bufsize=1001"), 0);
  EXPECT_EQ(eight.bufferBytes(), 1001u);
  EXPECT_TRUE(eight.stream().unsignedSamples);
  EXPECT_EQ(eight.ReadClose(), 0);
  EXPECT_FALSE(mono8.isOpen());
}

TEST(CaptureSourceRead, DropsSoundBeforeTheFirstReadThenQueuesItInOrder) {
  ScriptedCapture device;
  LogLines log;
  CaptureSource source(device, log.sink(), 20ms);
  ASSERT_EQ(source.ReadHeader("c=1;bufsize=100"), 0);
  // Buffers of 100 bytes split this into 100, 100 and 50, which is why both sizes appear in the
  // log lines below.
  device.push(bytes(250, 0));
  ASSERT_TRUE(zt::testing::eventually([&] { return device.drained(); }));
  EXPECT_TRUE(log.has(kCaptureLogDebug, "not started, skip wave data 100 bytes\n"));
  EXPECT_TRUE(log.has(kCaptureLogDebug, "not started, skip wave data 50 bytes\n"));

  std::vector<std::uint8_t> packet;
  // The first read starts the queueing and finds nothing: the 250 bytes from before it are gone,
  // not delivered late.
  EXPECT_EQ(source.ReadPacket(packet), kCaptureAgain);
  EXPECT_TRUE(log.has(kCaptureLogDebug, "wait timeout, need read again\n"));

  device.push(bytes(150, 7));
  std::vector<std::uint8_t> got;
  // The 150 bytes may come in several packets with timeouts between them, so they are gathered
  // until complete. A result other than a packet or a timeout fails the test and ends the loop.
  while (got.size() < 150) {
    const int n = source.ReadPacket(packet);
    if (n == kCaptureAgain) continue;
    ASSERT_GT(n, 0);
    EXPECT_EQ(static_cast<std::size_t>(n), packet.size());
    got.insert(got.end(), packet.begin(), packet.end());
  }
  EXPECT_EQ(got, bytes(150, 7));

  // From here an empty queue is reported at once, with a log line of its own, instead of after a
  // wait.
  source.setNonBlocking(true);
  EXPECT_EQ(source.ReadPacket(packet), kCaptureAgain);
  EXPECT_TRUE(log.has(kCaptureLogDebug, "non-block, need read again\n"));
}

TEST(CaptureSourceRead, PausedSoundIsDroppedUntilResumedFromAnotherThread) {
  ScriptedCapture device;
  std::atomic<int> pause{0};
  CaptureSource source(device, {}, 20ms);
  // The text's pause_pointer is ignored: only the flag passed counts.
  ASSERT_EQ(source.ReadHeader("bufsize=64;pause_pointer=12345", &pause), 0);
  std::vector<std::uint8_t> packet;
  EXPECT_EQ(source.ReadPacket(packet), kCaptureAgain);  // started

  std::thread([&] { pause.exchange(1); }).join();
  // Four full buffers' worth. Had one been queued despite the pause, one of the two reads below
  // would return 64 bytes.
  device.push(bytes(256, 1));
  ASSERT_TRUE(zt::testing::eventually([&] { return device.drained(); }));
  EXPECT_EQ(source.ReadPacket(packet), kCaptureAgain);
  EXPECT_EQ(source.ReadPacket(packet), kCaptureAgain);

  std::thread([&] { pause.exchange(0); }).join();
  device.push(bytes(64, 9));
  int n = kCaptureAgain;
  while (n == kCaptureAgain) n = source.ReadPacket(packet);
  EXPECT_EQ(n, 64);
  // The first packet after resuming holds the new sound, so nothing from the pause was kept back.
  EXPECT_EQ(packet, bytes(64, 9));
}

TEST(CaptureSourceRead, EndsWithAPipeWhenTheDeviceFailsGoesOrIsClosed) {
  // The three ways are a device error, a device that closes by itself, and ReadClose() called by
  // the user.
  for (int way = 0; way < 3; ++way) {
    ScriptedCapture device;
    LogLines log;
    CaptureSource source(device, log.sink(), 20ms);
    ASSERT_EQ(source.ReadHeader("bufsize=64"), 0);
    std::vector<std::uint8_t> packet;
    EXPECT_EQ(source.ReadPacket(packet), kCaptureAgain);
    if (way == 0) device.pushFailure("the device broke");
    if (way == 1) device.pushClose();
    if (way == 2) {
      EXPECT_EQ(source.ReadClose(), 0);
    }
    // A failure or close may come in from the device's thread, so the test waits for it; a read
    // made too early could still time out.
    ASSERT_TRUE(zt::testing::eventually([&] { return source.stopped(); }));
    // Read twice because the end is lasting: a reader that calls again gets the same answer and
    // does not wait.
    EXPECT_EQ(source.ReadPacket(packet), kCapturePipe);
    EXPECT_EQ(source.ReadPacket(packet), kCapturePipe);
    if (way == 0) {
      EXPECT_TRUE(log.has(kCaptureLogError, "the device broke\n"));
    }
    if (way == 1) {
      EXPECT_TRUE(log.has(kCaptureLogInfo, "waveIn device closed.\n"));
    }
  }
}

}  // namespace
}  // namespace zt::audio
