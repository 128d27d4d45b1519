// Recordings from the scripted capture device into the three formats,
// decoded again: their samples and length, paused spans left out, the file
// as a crash would leave it after a flush, and the failures (no device, a
// file that cannot be made, a device that goes away, a full disk).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_format.h"
#include "platform/audio/ffmpeg/audio_recorder.h"
#include "platform/audio/ffmpeg/ffmpeg_source.h"
#include "platform/audio/scripted_capture.h"
#include "platform/shell/file_replacement.h"
#include "support/eventually.h"

namespace zt::audio {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zt::platform::ErrorKind;
using zt::platform::Status;
using zt::testing::eventually;

constexpr int kRate = 44100;  // the decoder's own rate, so samples come back unchanged

std::string tempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

// Stereo 16-bit frames: a 440 Hz sine on the left, a 1 kHz one on the
// right, starting at frame `from`.
std::vector<std::int16_t> tone(std::int64_t frames, std::int64_t from = 0) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  for (std::int64_t i = 0; i < frames; ++i) {
    // The phase follows the absolute frame number, so tone(20000, 0) followed by tone(15000,
    // 20000) equals tone(35000) sample for sample. The two channels differ in pitch and height, so
    // swapped channels fail a comparison too.
    const double t = double(from + i) / kRate;
    out[std::size_t(i) * 2] = std::int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * 440 * t)));
    out[std::size_t(i) * 2 + 1] = std::int16_t(std::lround(9000 * std::sin(2 * std::numbers::pi * 1000 * t)));
  }
  return out;
}

// The samples' own memory as bytes, in the machine's byte order: two bytes a sample, four a stereo
// frame.
std::vector<std::uint8_t> asBytes(const std::vector<std::int16_t>& samples) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(samples.data());
  return {p, p + samples.size() * 2};
}

// Without the Xing frame an MP3 cannot tell the decoder the encoder's delay
// and padding: it decodes to the frames recorded and at most two MP3 frames
// more.
void expectMp3Length(const std::vector<float>& decoded, std::int64_t frames) {
  // The decoded floats are interleaved stereo, so half their number is the frame count. For one
  // second at 44100 Hz, 44100 to 46404 frames pass.
  const auto got = static_cast<std::int64_t>(decoded.size() / 2);
  EXPECT_GE(got, frames);
  EXPECT_LE(got, frames + 2 * 1152);
}

// The buffer is sized by the length the source states and then cut to what the read delivered, so
// a file that states more than it holds comes back short. A failed open is recorded as a test
// failure and gives an empty vector, which the callers' length checks refuse as well.
std::vector<float> decodeAll(const std::string& path) {
  std::unique_ptr<PcmSource> source;
  const Status status = openAudioFile(path, source);
  EXPECT_TRUE(status.ok()) << status.message;
  if (!status.ok()) return {};
  std::vector<float> all(static_cast<std::size_t>(source->lengthFrames()) * kChannels);
  all.resize(source->read(all.data(), static_cast<std::size_t>(source->lengthFrames())) * kChannels);
  return all;
}

// The decoded stereo frames are exactly `expected`.
void expectSamples(const std::vector<float>& decoded, const std::vector<std::int16_t>& expected) {
  // The sizes must agree before the loop indexes both vectors.
  ASSERT_EQ(decoded.size(), expected.size());
  // Mismatches are counted and reported once; a recording shifted by one frame would otherwise
  // print tens of thousands of failures. Exact comparison works because dividing a 16-bit value by
  // 32768 loses nothing in a float: 12000 becomes 0.3662109375.
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (decoded[i] != float(expected[i]) / 32768.0f) ++wrong;
  EXPECT_EQ(wrong, 0u);
}

// The file at `path` holds the stereo frames `expected`: exactly, or for
// an MP3 their length.
void expectRecording(SoundFileFormat format, const std::string& path, const std::vector<std::int16_t>& expected) {
  const auto decoded = decodeAll(path);
  if (format == SoundFileFormat::Mp3) expectMp3Length(decoded, static_cast<std::int64_t>(expected.size() / 2));
  else expectSamples(decoded, expected);
}

// Gathers what a recorder reports. The callbacks hold a pointer to this object, so it has to be
// declared before the recorder and outlive it. Progress is atomic because tests poll it during a
// recording; status and finishedCalls are read without the mutex, which is fine after stop() has
// returned and not before.
struct Outcome {
  std::mutex mutex;
  int finishedCalls = 0;
  Status status;
  std::atomic<std::int64_t> lastProgress{0};
  RecorderCallbacks callbacks() {
    return {[this](std::int64_t micros) { lastProgress = micros; },
            [this](const Status& s) {
              std::lock_guard<std::mutex> lock(mutex);
              ++finishedCalls;
              status = s;
            },
            {}};
  }
};

// Matches what tone() makes, so one pushed stereo frame is one recorded frame.
RecordingSettings stereo(SoundFileFormat format) {
  RecordingSettings s;
  s.format = format;
  s.sampleRate = kRate;
  s.channels = 2;
  s.bitRate = 192000;
  return s;
}

// Starts recording and waits until the worker reads, so that nothing pushed
// after it is dropped.
void startAndWait(AudioRecorder& recorder, const std::string& path, const RecordingSettings& settings,
                  std::atomic<int>* pause = nullptr) {
  const Status status = recorder.start(path, settings, pause);
  // An ASSERT in a helper leaves the helper, not the test that called it; the test is marked as
  // failed but runs on.
  ASSERT_TRUE(status.ok()) << status.message;
  ASSERT_TRUE(eventually([&] { return recorder.capturing(); }));
}

// Returns once the device has handed over what was pushed, so a later pause or stop cannot
// overtake these samples. This speaks for the device's side; a test that needs the samples in the
// file waits for flushedFrames() too.
void pushAndWait(ScriptedCapture& device, const std::vector<std::int16_t>& samples) {
  device.push(asBytes(samples));
  ASSERT_TRUE(eventually([&] { return device.drained(); }));
}

class AudioRecorderFormats : public ::testing::TestWithParam<SoundFileFormat> {};

TEST_P(AudioRecorderFormats, OneSecondDecodesToTheInput) {
  const SoundFileFormat format = GetParam();
  ScriptedCapture device;
  Outcome outcome;
  const std::string path = tempPath(std::string("second") + soundFileExtension(format));
  {
    AudioRecorder recorder(device, outcome.callbacks(), 20ms);
    startAndWait(recorder, path, stereo(format));
    const auto input = tone(kRate);
    pushAndWait(device, input);
    // The checks below read the outcome without waiting, so stop() must not return before the
    // finished callback has run and the file is complete.
    recorder.stop();
    EXPECT_FALSE(recorder.recording());
    EXPECT_EQ(recorder.recordedFrames(), kRate);
    EXPECT_EQ(outcome.finishedCalls, 1);
    EXPECT_TRUE(outcome.status.ok()) << outcome.status.message;
    // Progress counts microseconds of recorded sound: 44100 frames at 44100 Hz are 1000000.
    EXPECT_EQ(outcome.lastProgress.load(), 1000000);
    expectRecording(format, path, input);
  }
  // Checked after the scope has closed, when the recorder's destructor has run as well.
  EXPECT_FALSE(device.isOpen());
}

TEST_P(AudioRecorderFormats, PausedSoundIsLeftOut) {
  const SoundFileFormat format = GetParam();
  ScriptedCapture device;
  Outcome outcome;
  std::atomic<int> pause{0};
  const std::string path = tempPath(std::string("paused") + soundFileExtension(format));
  AudioRecorder recorder(device, outcome.callbacks(), 20ms);
  startAndWait(recorder, path, stereo(format), &pause);
  // Three neighbouring spans of one tone: frames 0 to 19999, 20000 to 34999 and 35000 to 44999. A
  // frame lost or kept wrongly at either border shifts the rest and shows in the comparison.
  const auto first = tone(20000, 0);
  const auto skipped = tone(15000, 20000);
  const auto last = tone(10000, 35000);
  pushAndWait(device, first);
  // The flag is flipped from another thread, as a user of the recorder may do, and exchange()
  // gives back the value it replaced. Joining before the next push makes sure the recorder is
  // paused when the first skipped sample arrives.
  std::thread([&] { EXPECT_EQ(pause.exchange(1), 0); }).join();
  pushAndWait(device, skipped);
  std::thread([&] { EXPECT_EQ(pause.exchange(0), 1); }).join();
  pushAndWait(device, last);
  recorder.stop();
  EXPECT_TRUE(outcome.status.ok()) << outcome.status.message;
  // 20000 + 10000 frames; the 15000 paused ones are missing from the count as well as from the
  // file.
  EXPECT_EQ(recorder.recordedFrames(), 30000);
  std::vector<std::int16_t> kept = first;
  kept.insert(kept.end(), last.begin(), last.end());
  expectRecording(format, path, kept);
}

// A copy of the file taken while the recording runs, after a flush and with
// nothing more arriving, is what a killed program leaves behind.
TEST_P(AudioRecorderFormats, TheFileAsAFlushLeftItPlays) {
  const SoundFileFormat format = GetParam();
  ScriptedCapture device;
  Outcome outcome;
  const std::string path = tempPath(std::string("flushed") + soundFileExtension(format));
  const std::string copy = tempPath(std::string("flushed-copy") + soundFileExtension(format));
  AudioRecorder recorder(device, outcome.callbacks(), 20ms, 0ms);
  startAndWait(recorder, path, stereo(format));
  const auto input = tone(kRate / 2);
  pushAndWait(device, input);
  // The device being drained is not enough here: the copy may be taken only after all 22050 frames
  // are counted as flushed.
  ASSERT_TRUE(eventually([&] { return recorder.flushedFrames() == kRate / 2; }));
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(recorder.recording());
  const auto decoded = decodeAll(copy);
  // The encoder may still hold its last frame or two.
  EXPECT_GE(double(decoded.size() / 2), double(kRate / 2) - 2 * 4608);
  // Both sizes count samples, two to a frame, so the allowance of 2304 is 1152 stereo frames.
  EXPECT_LE(decoded.size(), input.size() + 2 * 1152);
  // The encoder may have held back the end, so the input is cut to the decoded length; the minimum
  // keeps the iterator inside the input if more was decoded, and the size check then fails.
  if (format == SoundFileFormat::Flac)
    expectSamples(decoded, std::vector<std::int16_t>(input.begin(), input.begin() + std::ptrdiff_t(std::min(decoded.size(), input.size()))));
  if (format == SoundFileFormat::Wav) {
    // WAV has no encoder that holds frames back, so the copy must be complete.
    expectSamples(decoded, input);
    std::ifstream in(copy, std::ios::binary);
    char header[44] = {};
    // In a 44-byte header the tag of the data chunk stands at bytes 36 to 39; another chunk before
    // it would move it.
    in.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 36, 4), "data");  // the plain 44-byte header
  }
  recorder.stop();
  EXPECT_TRUE(outcome.status.ok()) << outcome.status.message;
}

TEST_P(AudioRecorderFormats, ADeviceThatGoesAwayEndsWithAPlayableFileAndTheReason) {
  const SoundFileFormat format = GetParam();
  ScriptedCapture device;
  Outcome outcome;
  const std::string path = tempPath(std::string("lost") + soundFileExtension(format));
  AudioRecorder recorder(device, outcome.callbacks(), 20ms);
  startAndWait(recorder, path, stereo(format));
  const auto input = tone(30000);
  device.push(asBytes(input));
  // The failure is queued behind the 30000 frames, so they must reach the file before the
  // recording ends.
  device.pushFailure("the microphone was unplugged");
  ASSERT_TRUE(eventually([&] { return !recorder.recording(); }));
  // The recording has already ended by itself. Stopping it again must be harmless and must not
  // report a second time, hence the single finished call below.
  recorder.stop();
  EXPECT_EQ(outcome.finishedCalls, 1);
  EXPECT_EQ(outcome.status.kind, ErrorKind::ReadFailed);
  EXPECT_NE(outcome.status.message.find("the microphone was unplugged"), std::string::npos) << outcome.status.message;
  expectRecording(format, path, input);
}

// A child process records from a device paced in real time and is killed
// once it has recorded three seconds; the file it leaves decodes to at least
// the two seconds before its last flush.
TEST_P(AudioRecorderFormats, AKilledRecorderLeavesAFileThatPlays) {
  const SoundFileFormat format = GetParam();
  const std::string path = tempPath(std::string("killed") + soundFileExtension(format));
  // A file left by an earlier run could otherwise pass for this one's.
  fs::remove(path);
  // After a fork the child writes to its own copy of ordinary memory; a shared mapping is what
  // lets the parent see its progress. The atomic is built before the fork so that both processes
  // use the same object.
  void* shared = mmap(nullptr, sizeof(std::atomic<std::int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* progress = new (shared) std::atomic<std::int64_t>(0);
  // A fork copies just the calling thread, so the device and the recorder, with their threads, are
  // made in the child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ScriptedCapture device;
    device.setPaced(true);
    AudioRecorder recorder(device, {[progress](std::int64_t micros) { progress->store(micros); }, {}, {}});
    // A failed expectation in the child would not reach the parent, so trouble is told by an exit
    // code, which fails the check for death by signal. _exit also skips the exit handlers and
    // buffered output copied from the parent.
    if (!recorder.start(path, stereo(format)).ok()) _exit(2);
    while (!recorder.capturing()) std::this_thread::sleep_for(1ms);
    // Twenty seconds of sound, so the paced device does not run dry before the kill at about
    // three.
    device.push(asBytes(tone(kRate * 20)));
    std::this_thread::sleep_for(60s);  // killed long before
    _exit(3);
  }
  // The result is kept and asserted later, so the child is killed and reaped even if it never got
  // that far.
  const bool passed = eventually([&] { return progress->load() > 3000000; });
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(passed);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  munmap(shared, sizeof(std::atomic<std::int64_t>));
  const auto decoded = decodeAll(path);
  // Two seconds are 88200 frames. SIGKILL cannot be caught, so no closing step of the recorder has
  // run on this file.
  EXPECT_GE(decoded.size() / 2, std::size_t(2 * kRate));
  const auto input = tone(2 * kRate);
  if (format != SoundFileFormat::Mp3)
    expectSamples(std::vector<float>(decoded.begin(), decoded.begin() + std::ptrdiff_t(std::min(decoded.size(), input.size()))),
                  input);
}

// The test name is the extension without its leading dot, since gtest accepts no dots in names.
INSTANTIATE_TEST_SUITE_P(AllFormats, AudioRecorderFormats,
                         ::testing::Values(SoundFileFormat::Wav, SoundFileFormat::Mp3, SoundFileFormat::Flac),
                         [](const auto& info) { return std::string(soundFileExtension(info.param) + 1); });

TEST(AudioRecorder, WithoutADeviceFailsClearlyAndMakesNoFile) {
  const std::string path = tempPath("nodevice.wav");
  fs::remove(path);
  // The first round has no device at all, the second has one that refuses to open. Both must count
  // as the device's failure, and since no file may exist afterwards, the device has to be opened
  // before the file is made.
  for (int way = 0; way < 2; ++way) {
    ScriptedCapture device(way == 0 ? 0 : 1);
    if (way == 1) device.failOpening("the sound server is not running");
    AudioRecorder recorder(device, {}, 20ms);
    const Status status = recorder.start(path, stereo(SoundFileFormat::Wav));
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.message.find(way == 0 ? "No wave audio recording devices found." : "the sound server is not running"),
              std::string::npos)
        << status.message;
    EXPECT_FALSE(recorder.recording());
    EXPECT_TRUE(recorder.deviceFailed());
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST(AudioRecorder, AFileThatCannotBeMadeFailsAndLetsTheDeviceGo) {
  // A path below a plain file cannot be created even by root, which a folder without write
  // permission would not guarantee.
  const std::string file = tempPath("plain-file");
  std::ofstream(file) << "x";
  for (const std::string& path : {tempPath("no-such-folder/rec.mp3"), file + "/rec.flac"}) {
    ScriptedCapture device;
    AudioRecorder recorder(device, {}, 20ms);
    const Status status = recorder.start(path, stereo(SoundFileFormat::Mp3));
    EXPECT_EQ(status.kind, ErrorKind::WriteFailed) << path;
    EXPECT_NE(status.message.find(path), std::string::npos) << status.message;
    // This is how a caller tells a file problem from a device problem; the device must be released
    // in either case.
    EXPECT_FALSE(recorder.deviceFailed());
    EXPECT_FALSE(recorder.recording());
    EXPECT_FALSE(device.isOpen());
  }
}

TEST(AudioRecorder, AFullDiskEndsWithTheReasonAndWhatWasFlushedPlays) {
  const std::string path = tempPath("full.wav");
  fs::remove(path);
  // Writing past the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write fails with an error whose text is checked below.
  zt::platform::ignoreFileSizeSignal();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  ScriptedCapture device;
  Outcome outcome;
  AudioRecorder recorder(device, outcome.callbacks(), 20ms, 0ms);
  startAndWait(recorder, path, stereo(SoundFileFormat::Wav));
  const auto input = tone(20000);
  pushAndWait(device, input);
  ASSERT_TRUE(eventually([&] { return recorder.flushedFrames() == 20000; }));
  rlimit small = before;
  // 44 header bytes, 80000 for the flushed frames and 1000 more: room for 250 further frames,
  // while the next push brings 44100. Lowering the soft limit alone allows it to be raised again
  // without privileges.
  small.rlim_cur = 44 + 20000 * 4 + 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  device.push(asBytes(tone(kRate, 20000)));
  ASSERT_TRUE(eventually([&] { return !recorder.recording(); }));
  // The limit holds for the whole process, so it is put back before anything else writes a file.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  recorder.stop();
  EXPECT_EQ(outcome.status.kind, ErrorKind::WriteFailed);
  EXPECT_NE(outcome.status.message.find("File too large"), std::string::npos) << outcome.status.message;
  const auto decoded = decodeAll(path);
  // Some of the 250 extra frames may have got in, so the file can be longer than the flushed part;
  // the first 20000 frames are what must be intact.
  ASSERT_GE(decoded.size(), input.size());
  expectSamples(std::vector<float>(decoded.begin(), decoded.begin() + std::ptrdiff_t(input.size())), input);
}

TEST(AudioRecorder, StopsWhileTheDeviceKeepsDeliveringInRealTime) {
  ScriptedCapture device;
  device.setPaced(true);
  Outcome outcome;
  std::atomic<int> pause{0};
  const std::string path = tempPath("paced.flac");
  AudioRecorder recorder(device, outcome.callbacks());
  RecordingSettings settings = stereo(SoundFileFormat::Flac);
  settings.channels = 1;
  settings.sampleRate = 22050;
  startAndWait(recorder, path, settings, &pause);
  // Ten seconds of silence, at two bytes a frame. Stopping soon after 0.2 s therefore happens
  // while the device still has most of it to deliver.
  device.push(std::vector<std::uint8_t>(22050 * 2 * 10, 0));
  ASSERT_TRUE(eventually([&] { return outcome.lastProgress.load() > 200000; }));
  std::thread flipper([&] {
    // The values alternate 0, 1 and end on 1; the exchange after the loop leaves the recorder
    // running. How many frames the pauses swallow depends on timing, so the length is compared
    // with recordedFrames() and not with a fixed number.
    for (int i = 0; i < 20; ++i) pause.exchange(i % 2);
    pause.exchange(0);
  });
  flipper.join();
  recorder.stop();
  EXPECT_TRUE(outcome.status.ok()) << outcome.status.message;
  EXPECT_FALSE(device.isOpen());
  std::unique_ptr<PcmSource> source;
  ASSERT_TRUE(openAudioFile(path, source).ok());
  // The decoder gives 44 100 Hz: the frames recorded at 22 050 Hz, doubled.
  EXPECT_NEAR(double(source->lengthFrames()), 2.0 * double(recorder.recordedFrames()), 4.0);
}

}  // namespace
}  // namespace zt::audio
