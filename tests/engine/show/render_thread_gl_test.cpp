// The render thread on Mesa's surfaceless EGL: start-up and its log, the
// viewport and the bars, frame grabs, one-frame requests, pause and play, the
// frame time, the time limits of the waits, errors inside frames, shutdown
// and the video export.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/show/render_show.h"
#include "engine/show/render_thread.h"
#include "foundation/app_log.h"
#include "log_capture.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "platform/raster/bitmap32.h"
#include "render_fixtures.h"
#include "scene_fixtures.h"
#include "support/gl_pixels.h"

namespace zt::engine {
namespace {

using namespace std::chrono_literals;
using testing::addBackground;
using testing::addPhoto;
using testing::closeOrderly;
using testing::EglContexts;
using testing::EngineWorld;
using testing::eventually;
using testing::FakeWaitClock;
using testing::LogCapture;
using zt::testing::pictureFile;
using testing::RecordingLayer;
using zt::testing::kColourWholeFrame;

// The defaults of -1 lie outside 0..255, so a colour that was never filled in cannot be taken for
// one read from a pixel.
struct Rgb {
  int r = -1, g = -1, b = -1;
};

// Unpacks red from bits 16-23, green from 8-15 and blue from 0-7, and drops the alpha byte:
// 0xFFDC1E28 gives {220, 30, 40}.
Rgb rgbOf(raster::Color32 c) { return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

// Compares each channel within kColourWholeFrame. The bounds are asserted before the pixel is
// read; a failed ASSERT leaves this helper only, so the calling test is marked as failed but runs
// on.
void expectColour(const raster::Bitmap32& bitmap, int x, int y, Rgb want, const std::string& where) {
  ASSERT_TRUE(x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height()) << where;
  const Rgb got = rgbOf(bitmap.pixel(x, y));
  EXPECT_NEAR(got.r, want.r, kColourWholeFrame) << where;
  EXPECT_NEAR(got.g, want.g, kColourWholeFrame) << where;
  EXPECT_NEAR(got.b, want.b, kColourWholeFrame) << where;
}

// Picks the step lines out of the captured log in their logged order and cuts the three characters
// "I: ", so that the result compares directly with what steps() builds.
std::vector<std::string> stepLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (const std::string& line : log.lines()) {
    if (line.starts_with("I: RenderThread Step ")) out.push_back(line.substr(3));
  }
  return out;
}

// Both ends are included: steps(1, 9) is the nine lines of a start-up, steps(1, 10) those of a
// whole run.
std::vector<std::string> steps(int first, int last) {
  std::vector<std::string> out;
  for (int i = first; i <= last; ++i) out.push_back("RenderThread Step " + std::to_string(i));
  return out;
}

// Cuts the text at each separator and keeps empty parts. The separator must not be empty: find
// would then match at begin again and again and the loop would not end.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t at = text.find(separator, begin);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(begin, at - begin));
    begin = at + separator.size();
  }
  // The rest after the last separator is a part of its own, so a text without a separator comes
  // back as one part and an empty text as one empty part.
  parts.push_back(text.substr(begin));
  return parts;
}

// A show of its own that draws nothing and notes what each frame saw: the
// time asked for, the GL viewport and one pixel of the left bar. Its frames
// can be held inside render until released, or made to throw.
class ProbeShow : public TRenderShow {
 public:
  // The same recursive mutex is taken inside render, so a thread that already holds the show
  // through beginLock can still draw a frame without blocking itself.
  void beginLock() override { lock_.lock(); }
  void endLock() override { lock_.unlock(); }
  int Count() override { return 1; }
  bool wasLoad(double, int, int) override { return loaded.load(); }
  // The expected boxes of the letter-box test follow from this ratio: in a 1000 x 500 window the
  // show is 500 * 16 / 9 = 889 pixels wide.
  double GetAspect() override { return 16.0 / 9.0; }
  void resize(int aX, int aY, int aWidth, int aHeight, int aWindowWidth, int aWindowHeight) override {
    std::lock_guard lock(notes_);
    resizes.push_back({aX, aY, aWidth, aHeight, aWindowWidth, aWindowHeight});
  }
  // Runs on the thread whose GL context is current. It keeps the show's lock for the whole frame,
  // but the notes' lock only while writing, so a test can still read the notes while the frame is
  // held further down.
  bool render(int, double aTime, int) override {
    std::lock_guard showLock(lock_);
    {
      std::lock_guard lock(notes_);
      times.push_back(aTime);
      std::array<GLint, 4> v{};
      glGetIntegerv(GL_VIEWPORT, v.data());
      // GL knows only the viewport's own box, so the two window fields are not filled here; the
      // tests compare with a view() whose window size is left at 0.
      viewports.push_back({v[0], v[1], v[2], v[3]});
      std::array<GLubyte, 4> p{};
      // Reading pixels is not clipped to the viewport, so this sees the bar beside it, with the
      // colour that was there before the show drew anything.
      glReadPixels(barX, barY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
      barPixels.push_back({p[0], p[1], p[2]});
    }
    std::unique_lock hold(holdLock_);
    if (holdFrames) {
      // Set under holdLock_, which the wait below gives up while it sleeps; that is what lets
      // isInside() and letGo() get in while a frame is held.
      inside = true;
      held_.notify_all();
      // Generous: a test that forgets to release must not hang for ever.
      held_.wait_for(hold, 60s, [this] { return !holdFrames; });
      inside = false;
    }
    return loaded.load();
  }
  void Release() override { released = true; }
  bool TimeExactly() override { return false; }
  bool Antialiasing() override { return false; }
  double AllTime() override { return 1; }

  // Takes effect at the next frame that reaches the check in render; a frame already past it runs
  // to its end. A test therefore waits for isInside() before it relies on the renderer being
  // stuck.
  void hold() {
    std::lock_guard lock(holdLock_);
    holdFrames = true;
  }
  // The flag changes under the lock, so the waiting frame cannot miss it between testing its
  // condition and going to sleep. The notification comes after the unlock, so that the woken
  // thread does not run straight into a held mutex.
  void letGo() {
    {
      std::lock_guard lock(holdLock_);
      holdFrames = false;
    }
    held_.notify_all();
  }
  bool isInside() {
    std::lock_guard lock(holdLock_);
    return inside;
  }
  // Takes the list by reference and copies it under the lock, so the render thread can go on
  // appending while the test looks at its copy. Meant for the members that render and resize fill.
  template <typename T>
  T noted(const T& list) {
    std::lock_guard lock(notes_);
    return list;
  }

  std::atomic<bool> loaded{true};
  std::atomic<bool> released{false};
  // Window position of the probed pixel, counted from the bottom left as GL does. Neither value is
  // guarded, so a test sets them before it starts the thread.
  int barX = 0, barY = 0;
  std::vector<double> times;
  std::vector<TRenderViewport> viewports;
  std::vector<TRenderViewport> resizes;
  std::vector<Rgb> barPixels;

 private:
  // Where locks nest, this one is taken before notes_ or holdLock_, and those two are not held
  // together.
  std::recursive_mutex lock_;
  std::mutex notes_;
  std::mutex holdLock_;
  std::condition_variable held_;
  bool holdFrames = false;
  bool inside = false;
};

// The window size defaults to 0 x 0, which is how the viewports noted from GL look; boxes passed
// to resize carry a real window size.
TRenderViewport view(int x, int y, int w, int h, int ww = 0, int wh = 0) { return {x, y, w, h, ww, wh}; }

// Puts all six fields into one string, so that a single comparison covers them and a failure
// prints both boxes readably, such as "56,0 889x500 in 1000x500".
std::string text(const TRenderViewport& v) {
  return std::to_string(v.x) + "," + std::to_string(v.y) + " " + std::to_string(v.width) + "x" +
         std::to_string(v.height) + " in " + std::to_string(v.windowWidth) + "x" + std::to_string(v.windowHeight);
}

// A layer that throws from its drawing while it has throws left.
class EBrokenLayer : public std::runtime_error, public NamedException {
 public:
  EBrokenLayer() : std::runtime_error("broken layer") {}
  // The log line of a failed frame starts with this name, as in "E: EBrokenLayer - broken layer";
  // the tests compare the whole line.
  std::string ClassName() const override { return "EBrokenLayer"; }
};

// Once its throws are used up it only does what RecordingLayer does, which paints nothing, so the
// slide's background shows at the centre of the frame.
class ThrowingLayer : public RecordingLayer {
 public:
  ThrowingLayer() : RecordingLayer("image", 0.1f, 0.1f) {}
  void render(int aGpuNum) override {
    if (throwsLeft.load() > 0) {
      // Counted down before the throw. A test that sees 0 knows that the last failure has begun,
      // not that it has been logged yet.
      throwsLeft.fetch_sub(1);
      throw EBrokenLayer();
    }
    RecordingLayer::render(aGpuNum);
  }
  // Atomic because the test sets it while the render thread counts it down. The separate test and
  // decrement in render are enough as long as one thread draws the layer.
  std::atomic<int> throwsLeft{0};
};

// A context that gives everything back and then reports that it could not.
class StubbornContext : public gl::ContextProvider {
 public:
  gl::Status create() override { return inner_.create(); }
  void destroy() override {
    // The real context goes first and the exception follows, so the failure is reported without
    // leaking the pbuffer; doneCurrent keeps the same order.
    inner_.destroy();
    throw std::runtime_error("cannot delete");
  }
  gl::Status makeCurrent() override { return inner_.makeCurrent(); }
  void doneCurrent() override {
    inner_.doneCurrent();
    throw std::runtime_error("cannot unbind");
  }
  gl::Status swapBuffers() override { return inner_.swapBuffers(); }
  gl::Status setSwapInterval(int interval) override { return inner_.setSwapInterval(interval); }
  bool hasVerticalSync() const override { return false; }
  gl::ProcAddress getProcAddress(const char* name) const override { return inner_.getProcAddress(name); }
  // Has to agree with the size given to inner_ below.
  gl::DrawableSize drawableSize() const override { return {320, 180}; }

 private:
  gl::EglPbufferContext inner_{{.width = 320, .height = 180}};
};

class RenderThreadGl : public ::testing::Test {
 protected:
  // Declared before world_, so it is constructed first and destroyed last, and is there for the
  // whole life of the scene.
  LogCapture log_;
  EngineWorld world_;
};

TEST_F(RenderThreadGl, StartUpOnSlotZeroLogsItsStepsDescribesTheGpuAndStopsTheClock) {
  addBackground(world_.slide(0), {0, 0, 1});
  // A time other than 0, so that the 0.0 read after the start-up can only come from the renderer
  // stopping the clock.
  world_.clock(0).SetTime(2.5);
  EglContexts contexts(320, 180);
  std::string description;
  {
    TRenderThread thread(true, false, *world_.show, contexts.factory());
    // Set before Start, because the description of the GPU made at start-up quotes them in its
    // "Screen Size" item.
    thread.mScreenWidth = 1920;
    thread.mScreenHeight = 1080;
    EXPECT_EQ(thread.GpuParameters(), "");
    thread.Start();
    ASSERT_TRUE(thread.waitUntilCreated());
    // Nine steps belong to the start-up; the tenth is logged on the way out and is checked after
    // the thread has gone.
    EXPECT_EQ(stepLines(log_), steps(1, 9));
    // Slot 0 stops its clock at start-up: it was paused, so it stays at 0.
    EXPECT_EQ(world_.clock(0).Get(), 0.0);
    EXPECT_TRUE(world_.clock(0).isPause());
    // One request, with 0 samples: the slides were not set to antialiasing, so there is nothing to
    // negotiate.
    EXPECT_EQ(contexts.asked(), std::vector<int>{0});
    EXPECT_EQ(thread.ContextSamples(), 0);
    EXPECT_TRUE(thread.isExtensionSupported("GL_ARB_vertex_buffer_object"));
    EXPECT_TRUE(thread.isExtensionSupported("GL_EXT_framebuffer_object"));
    // This is only the beginning of GL_ARB_vertex_buffer_object, which is supported. A plain
    // substring search would answer yes; the name has to match as a whole.
    EXPECT_FALSE(thread.isExtensionSupported("GL_ARB_vertex"));
    // Kept in a variable outside the block, because it is taken apart after the thread object is
    // gone.
    description = thread.GpuParameters();
    ASSERT_TRUE(closeOrderly(thread));
    EXPECT_EQ(thread.mWasReleased.load(), 1);
    EXPECT_TRUE(thread.Finished());
  }
  EXPECT_EQ(stepLines(log_), steps(1, 10));
  EXPECT_EQ(log_.lines().back(), "I: RenderThread Step 10");
  EXPECT_TRUE(log_.linesStartingWith("E: ").empty());
  EXPECT_TRUE(log_.linesStartingWith("W: ").empty());

  // The items are separated by line feed and then carriage return, in this order, not by the usual
  // "\r\n".
  const std::vector<std::string> items = split(description, "\n\r");
  ASSERT_EQ(items.size(), 9u) << description;
  const char* prefixes[] = {"OpenGL version = ",      "Vendor = ",           "Renderer = ",
                            "Max Texture Size = ",    "Max Elements Indices = ", "Max Elements Vertices = ",
                            "Max Viewport Dims = ",   "Screen Size = ",      "Extentions ="};
  for (std::size_t i = 0; i < items.size(); ++i) {
    // rfind with position 0 can match only at the very start, so this asks whether the item begins
    // with its label.
    EXPECT_EQ(items[i].rfind(prefixes[i], 0), 0u) << items[i];
    if (i < 8) {
      EXPECT_EQ(items[i].find_first_of("\r\n"), std::string::npos) << items[i];
    }
  }
  EXPECT_NE(items[0].find("Compatibility Profile"), std::string::npos) << items[0];
  // Items 3 to 6 are the four limits. Digits alone are allowed after the label, so "Max Viewport
  // Dims" too is a single number and not a pair.
  for (std::size_t i = 3; i < 7; ++i) {
    const std::string number = items[i].substr(std::string(prefixes[i]).size());
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << items[i];
  }
  EXPECT_EQ(items[7], "Screen Size = 1920 x 1080");
  // The extension string follows the label without a space.
  EXPECT_EQ(items[8].rfind("Extentions =GL_", 0), 0u) << items[8].substr(0, 40);
  EXPECT_NE(items[8].find(" GL_ARB_multitexture"), std::string::npos);
}

TEST_F(RenderThreadGl, EditorSlotNeitherStopsTheClockNorWaitsForSlides) {
  // Slides whose pictures never arrive, on both slots, with waits on a clock
  // that runs only when waited on.
  auto never = std::make_unique<RecordingLayer>();
  // Makes wasLoad answer false for good, so a wait for this slide can end only at its time limit.
  never->loaded = false;
  world_.slide(0).Add(std::move(never));
  auto alsoNever = std::make_unique<RecordingLayer>();
  alsoNever->loaded = false;
  world_.addSlide(5).Add(std::move(alsoNever));
  world_.show->updateSlideTime();

  for (const int slot : {1, 0}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    // A capture for each round, so that the steps and warnings of one slot are not counted for the
    // other.
    LogCapture log;
    world_.clock(slot).SetTime(2.5);
    FakeWaitClock fake;
    EglContexts contexts(160, 90);
    TRenderThread thread(true, false, *world_.show, contexts.factory(), fake.clock());
    thread.setGpuNum(slot);
    thread.Start();
    // Polled from the test and not through the thread's own waits, since those run on the fake
    // clock here and can reach their limits without real time passing.
    ASSERT_TRUE(eventually([&] { return thread.mWasCreate.load() == 1; }));
    EXPECT_EQ(stepLines(log), steps(1, 9));
    const TRenderThreadLimits limits;
    // Dividing two durations gives a plain count: how many sleeps of one step fit into the wait
    // for one slide.
    const int pollsPerSlide = int(limits.startSlideWait / TRenderThread::kStartSlideStep);
    if (slot == 1) {
      // The editor's slot leaves its clock at the time it was given and does not sleep for
      // pictures even once, although the same slides are just as unloaded.
      EXPECT_DOUBLE_EQ(world_.clock(1).Get(), 2.5);
      EXPECT_EQ(fake.sleepsOf(TRenderThread::kStartSlideStep), 0);
      EXPECT_TRUE(log.linesStartingWith("W: ").empty());
    } else {
      EXPECT_EQ(world_.clock(0).Get(), 0.0);
      // Both slides were waited for up to the limit, and it was logged.
      EXPECT_EQ(fake.sleepsOf(TRenderThread::kStartSlideStep), 2 * pollsPerSlide);
      EXPECT_EQ(log.linesStartingWith("W: "),
                (std::vector<std::string>{
                    "W: RenderThread: the pictures of slide 0 were not loaded within 20000 ms",
                    "W: RenderThread: the pictures of slide 1 were not loaded within 20000 ms"}));
    }
    // The result is ignored: on the fake clock the wait can run out before the thread has ended.
    // The request stands, and the next line waits for the real end.
    thread.Close();
    ASSERT_TRUE(eventually([&] { return thread.Finished(); }));
    EXPECT_EQ(thread.mWasReleased.load(), 1);
  }
}

TEST_F(RenderThreadGl, ViewportLetterBoxesTheShowAndTheBarsTakeTheClearColour) {
  ProbeShow show;
  show.barX = 10;  // inside the left bar of the 1000 x 500 window
  show.barY = 250;
  EglContexts contexts(1000, 500);
  TRenderThread thread(true, false, show, contexts.factory());
  thread.setClearColor({0, 1, 0});
  thread.Resize(1000, 500);
  thread.Start();
  ASSERT_TRUE(thread.waitUntilCreated());
  ASSERT_TRUE(thread.renderOneFrameAndWait());

  // The height fills the window: 500 * 16 / 9 = 888.9 gives a width of 889, and (1000 - 889) / 2 =
  // 55.5 gives the left edge 56.
  EXPECT_EQ(text(show.noted(show.viewports).back()), text(view(56, 0, 889, 500)));
  const std::vector<TRenderViewport> resizes = show.noted(show.resizes);
  ASSERT_FALSE(resizes.empty());
  EXPECT_EQ(text(resizes.back()), text(view(56, 0, 889, 500, 1000, 500)));
  const Rgb bar = show.noted(show.barPixels).back();
  EXPECT_EQ(bar.r, 0);
  EXPECT_EQ(bar.g, 255);
  EXPECT_EQ(bar.b, 0);

  // Upright: bars above and below, the show told once of the change.
  thread.Resize(500, 1000);
  ASSERT_TRUE(thread.renderOneFrameAndWait());
  // Now the width fills the window: 500 * 9 / 16 = 281.25 gives a height of 281, and (1000 - 281)
  // / 2 = 359.5 gives the lower edge 360.
  EXPECT_EQ(text(show.noted(show.viewports).back()), text(view(0, 360, 500, 281)));
  EXPECT_EQ(text(show.noted(show.resizes).back()), text(view(0, 360, 500, 281, 500, 1000)));
  const std::size_t told = show.noted(show.resizes).size();
  ASSERT_TRUE(thread.renderOneFrameAndWait());
  // A frame in a window of unchanged size must not call resize again, so the count stays where it
  // was.
  EXPECT_EQ(show.noted(show.resizes).size(), told);
  ASSERT_TRUE(thread.Close());
  EXPECT_TRUE(show.released.load());
}

TEST_F(RenderThreadGl, FrameGrabHoldsTheViewportWithOpaqueAlphaAndPausesTheRenderer) {
  addBackground(world_.slide(0), {0, 0, 1});
  const std::string red = zt::testing::pictureFile("red.bmp", 64, 48, 0xFFDC1E28u);
  ASSERT_NE(addPhoto(world_.slide(0), red), nullptr);
  // A window taller than 16:9: the grab is the letter-boxed viewport only.
  EglContexts contexts(320, 240);
  TRenderThread thread(true, false, *world_.show, contexts.factory());
  // Grey occurs in neither the background nor the photo, so a bar that got into the grab would
  // fail the corner checks.
  thread.setClearColor({0.5f, 0.5f, 0.5f});
  thread.Resize(320, 240);
  thread.Start();
  ASSERT_TRUE(thread.waitUntilCreated());
  // 320 * 9 / 16 = 180 rows are the show's, which leaves (240 - 180) / 2 = 30 for each bar.
  EXPECT_EQ(text(thread.Viewport()), text(view(0, 30, 320, 180, 320, 240)));

  // Without a bitmap to fill the call is refused, and the proper grab after it still works.
  EXPECT_FALSE(thread.saveFrame(nullptr));
  raster::Bitmap32 grab;
  ASSERT_TRUE(thread.saveFrame(&grab));
  ASSERT_EQ(grab.width(), 320);
  ASSERT_EQ(grab.height(), 180);
  expectColour(grab, 160, 90, {220, 30, 40}, "the photo at the centre");
  expectColour(grab, 4, 4, {0, 0, 255}, "the background in the top-left corner");
  expectColour(grab, 315, 175, {0, 0, 255}, "the background in the bottom-right corner");
  // Opaque everywhere, also where the photo's soft edge blends into the
  // background (the drawable's alpha is less than 1 there).
  int translucent = 0;
  for (int y = 0; y < grab.height(); ++y) {
    // The top byte of a pixel is its alpha; whatever is not 0xFF counts as translucent.
    for (int x = 0; x < grab.width(); ++x) translucent += (grab.pixel(x, y) >> 24) != 0xFFu ? 1 : 0;
  }
  EXPECT_EQ(translucent, 0);
  // After a delivered grab the request flag is back at 0 and the done flag stands at 1.
  EXPECT_EQ(thread.mItSaveFrame.load(), 1);
  EXPECT_EQ(thread.mSaveFrame.load(), 0);
  EXPECT_TRUE(eventually([&] { return thread.isStopped(); }));
  EXPECT_TRUE(closeOrderly(thread));
  EXPECT_TRUE(log_.linesStartingWith("E: ").empty());
}

TEST_F(RenderThreadGl, PictureThatNeverLoadsGivesUpAfterItsPollsAndKeepsTheRequest) {
  auto never = std::make_unique<RecordingLayer>();
  never->loaded = false;
  world_.slide(0).Add(std::move(never));
  FakeWaitClock fake;
  EglContexts contexts(160, 90);
  TRenderThread thread(true, false, *world_.show, contexts.factory(), fake.clock());
  thread.Start();
  ASSERT_TRUE(eventually([&] { return thread.mWasCreate.load() == 1; }));
  // Pauses the loop first, so that the request below starts from a standing renderer.
  thread.JustStop();
  ASSERT_TRUE(eventually([&] { return thread.isStopped(); }));

  // Drops the sleeps of the start-up, which also waited for this picture, so that only those of
  // the one-frame request are counted.
  fake.resetCounts();
  EXPECT_FALSE(thread.renderOneFrameAndWait());
  EXPECT_EQ(fake.sleepsOf(TRenderThread::kOneFrameStep), 400);
  // The renderer goes on serving the request.
  EXPECT_TRUE(eventually([&] { return thread.mRenderOneFrameAndStop.load() == 2 && thread.mPause.load() == 0; }));
  const std::uint64_t frames = thread.FramesDrawn();
  // Several more frames have to be drawn, not just one, while the request stays at 2: a frame with
  // a missing picture does not complete it.
  EXPECT_TRUE(eventually([&] { return thread.FramesDrawn() > frames + 2; }));
  EXPECT_EQ(thread.mRenderOneFrameAndStop.load(), 2);

  // A grab that never completes leaves the bitmap as it was.
  raster::Bitmap32 untouched(7, 3, 0xFF123456u);
  EXPECT_FALSE(thread.saveFrame(&untouched));
  EXPECT_EQ(untouched.width(), 7);
  EXPECT_EQ(untouched.height(), 3);
  EXPECT_EQ(untouched.pixel(6, 2), 0xFF123456u);
  thread.Close();
  EXPECT_TRUE(eventually([&] { return thread.Finished(); }));
}

TEST_F(RenderThreadGl, PauseOneFrameAndPlay) {
  addBackground(world_.slide(0), {1, 0, 0});
  EglContexts contexts(160, 90);
  TRenderThread thread(true, false, *world_.show, contexts.factory());
  thread.Start();
  ASSERT_TRUE(thread.waitUntilCreated());
  EXPECT_TRUE(eventually([&] { return thread.FramesDrawn() >= 3; })) << "a started renderer draws";

  ASSERT_TRUE(thread.Stop());
  EXPECT_TRUE(thread.isStopped());
  const std::uint64_t paused = thread.FramesDrawn();
  // Stop again returns once the paused loop polled again: no frame between.
  ASSERT_TRUE(thread.Stop());
  // Two Stops in a row span at least one more turn of the paused loop, so an equal count means
  // that the pause draws nothing.
  EXPECT_EQ(thread.FramesDrawn(), paused);
  // A stopped renderer's whole-frame wait returns at once.
  EXPECT_TRUE(thread.waitRenderOneFrame());

  // One frame, then paused again.
  ASSERT_TRUE(thread.renderOneFrameAndWait());
  EXPECT_GT(thread.FramesDrawn(), paused);
  EXPECT_TRUE(eventually([&] { return thread.isStopped(); }));
  const std::uint64_t afterOne = thread.FramesDrawn();
  ASSERT_TRUE(thread.Stop());
  EXPECT_EQ(thread.FramesDrawn(), afterOne);

  thread.Play();
  EXPECT_FALSE(thread.isStopped());
  EXPECT_TRUE(eventually([&] { return thread.FramesDrawn() >= afterOne + 3; }));
  // A whole frame of a playing renderer.
  const std::uint64_t before = thread.FramesDrawn();
  EXPECT_TRUE(thread.waitRenderOneFrame());
  EXPECT_GT(thread.FramesDrawn(), before);
  EXPECT_EQ(thread.mEndRenderFrame.load(), 2);

  // StopAll holds the managers' turn: a release handshake is not answered
  // until frames play again.
  EXPECT_TRUE(thread.StopAll());
  TTextureContainerGroup& textures = *TEXTURES[0];
  // A short limit, because the call below is expected to run it out; the default is put back
  // before the handshake that should be answered.
  textures.SetReleaseAllWaitLimit(std::chrono::milliseconds(100));
  EXPECT_FALSE(textures.releaseAll());
  textures.canBind();
  thread.CanPlayFrames();
  textures.SetReleaseAllWaitLimit(TTextureContainerGroup::kDefaultReleaseAllWaitLimit);
  EXPECT_TRUE(textures.releaseAll());
  textures.canBind();
  EXPECT_TRUE(closeOrderly(thread));
}

TEST_F(RenderThreadGl, FrameTimeFollowsARunningClockInWholeFrameSteps) {
  ProbeShow show;
  EglContexts contexts(160, 90);
  TRenderThread thread(true, false, show, contexts.factory());
  thread.Start();
  ASSERT_TRUE(thread.waitUntilCreated());
  ASSERT_TRUE(thread.Stop());

  // A paused clock: every frame at its time exactly.
  world_.clock(0).SetTime(1.25);
  ASSERT_TRUE(thread.renderOneFrameAndWait());
  EXPECT_EQ(show.noted(show.times).back(), 1.25);

  // A running clock after a seek: the first frame at the clock's time, then
  // steps of one frame (1/60 s until the first measurement, 30 frames on).
  world_.clock(0).SetTime(10);
  world_.clock(0).Play();
  // The renderer is stopped, so no frame is added between this count and Play, and times[first] is
  // the first frame after the seek.
  const std::size_t first = show.noted(show.times).size();
  thread.Play();
  ASSERT_TRUE(eventually([&] { return show.noted(show.times).size() >= first + 12; }));
  ASSERT_TRUE(thread.Stop());
  const std::vector<double> times = show.noted(show.times);
  // Play waits for nothing while stopped; its frames start with the seek.
  EXPECT_GE(times[first], 10.0);
  // The clock runs in real time between its start and the first frame, so the test allows up to
  // half a second.
  EXPECT_LT(times[first], 10.5);
  // Checks nine steps, well inside the 30 frames before the first measurement; that is why the
  // step can be held to 1/60 within 1e-9 however fast the machine draws.
  for (std::size_t i = first + 1; i < first + 10; ++i) {
    EXPECT_NEAR(times[i] - times[i - 1], 1.0 / 60, 1e-9) << i - first;
  }
  world_.clock(0).Pause();
  EXPECT_TRUE(thread.Close());
}

TEST_F(RenderThreadGl, WaitsForABusyRendererRunOutAndAreLogged) {
  ProbeShow show;
  FakeWaitClock fake;
  EglContexts contexts(160, 90);
  TRenderThread thread(true, false, show, contexts.factory(), fake.clock());
  thread.Start();
  ASSERT_TRUE(eventually([&] { return thread.mWasCreate.load() == 1; }));
  show.hold();
  // Only a frame that is really held keeps the loop from polling; before that, Stop could still
  // succeed.
  ASSERT_TRUE(eventually([&] { return show.isInside(); }));

  EXPECT_FALSE(thread.Stop());
  EXPECT_FALSE(thread.Close());
  EXPECT_EQ(log_.linesStartingWith("W: "),
            (std::vector<std::string>{"W: RenderThread: the loop did not pause within 5000 ms",
                                      "W: RenderThread: the thread did not release its context within 10000 ms"}));
  // 500 sleeps for the 5000 ms limit make steps of 10 ms, and 100 sleeps for the 10000 ms of Close
  // make steps of 100 ms.
  EXPECT_EQ(fake.sleepsOf(TRenderThread::kStopStep), 500);
  EXPECT_EQ(fake.sleepsOf(TRenderThread::kCloseStep), 100);

  show.letGo();
  // The Close that ran out still left its request behind, so the thread ends by itself once the
  // frame is let go, and a further Close returns true.
  ASSERT_TRUE(eventually([&] { return thread.Finished(); }));
  EXPECT_TRUE(thread.Close());
  EXPECT_EQ(stepLines(log_).back(), "RenderThread Step 10");
}

TEST_F(RenderThreadGl, ExceptionInsideAFrameIsLoggedAndTheNextFrameRenders) {
  addBackground(world_.slide(0), {0, 1, 0});
  auto layer = std::make_unique<ThrowingLayer>();
  // The slide takes ownership in the next line; this pointer is valid as long as the slide keeps
  // the layer.
  ThrowingLayer* broken = layer.get();
  world_.slide(0).Add(std::move(layer));
  EglContexts contexts(160, 90);
  TRenderThread thread(true, false, *world_.show, contexts.factory());
  thread.Start();
  ASSERT_TRUE(thread.waitUntilCreated());

  // Three failing frames in a row are logged once.
  broken->throwsLeft = 3;
  ASSERT_TRUE(eventually([&] { return broken->throwsLeft.load() == 0; }));
  raster::Bitmap32 grab;
  ASSERT_TRUE(thread.saveFrame(&grab));
  expectColour(grab, 80, 45, {0, 255, 0}, "the frame after the failures");
  EXPECT_EQ(log_.linesStartingWith("E: "), std::vector<std::string>{"E: EBrokenLayer - broken layer"});

  // A later failure is logged again, and the loop goes on after it.
  thread.Play();
  broken->throwsLeft = 1;
  ASSERT_TRUE(eventually([&] { return broken->throwsLeft.load() == 0; }));
  ASSERT_TRUE(thread.saveFrame(&grab));
  expectColour(grab, 80, 45, {0, 255, 0}, "the frame after the second failure");
  EXPECT_EQ(log_.linesStartingWith("E: "),
            (std::vector<std::string>{"E: EBrokenLayer - broken layer", "E: EBrokenLayer - broken layer"}));
  EXPECT_TRUE(closeOrderly(thread));
}

TEST_F(RenderThreadGl, OrderlyStopAndShutdownFailuresGoToTheLog) {
  {
    // Never started: nothing to wait for.
    EglContexts contexts(16, 16);
    TRenderThread idle(true, false, *world_.show, contexts.factory());
    EXPECT_TRUE(idle.Close());
    EXPECT_TRUE(contexts.asked().empty());
  }
  {
    EglContexts contexts(160, 90);
    // With false as the first argument the thread runs at once and no Start is called; with true,
    // as above, it waits for Start.
    TRenderThread thread(false, false, *world_.show, contexts.factory());
    ASSERT_TRUE(thread.waitUntilCreated());
    EXPECT_TRUE(closeOrderly(thread));
    EXPECT_EQ(thread.mWasReleased.load(), 1);
    EXPECT_TRUE(thread.Close()) << "a second close returns at once";
    EXPECT_TRUE(log_.linesStartingWith("E: ").empty());
    EXPECT_TRUE(log_.linesStartingWith("W: ").empty());
  }
  {
    // No context at all: the start-up ends at once, released all the same.
    LogCapture log;
    TRenderThread thread(false, false, *world_.show, [](int) { return nullptr; });
    EXPECT_FALSE(thread.waitUntilCreated());
    EXPECT_TRUE(thread.Close());
    EXPECT_EQ(thread.mWasReleased.load(), 1);
    EXPECT_EQ(thread.mWasCreate.load(), 0);
    // The start-up stops after its first step, yet the last one is still logged and mWasReleased
    // is set, so Close does not have to wait for its limit.
    EXPECT_EQ(stepLines(log), (std::vector<std::string>{"RenderThread Step 1", "RenderThread Step 10"}));
    EXPECT_EQ(log.linesStartingWith("E: "), std::vector<std::string>{"E: std::runtime_error - RenderThread: no context"});
  }
  {
    LogCapture log;
    TRenderThread thread(false, false, *world_.show, HandOverContext(std::make_unique<StubbornContext>()));
    ASSERT_TRUE(thread.waitUntilCreated());
    EXPECT_TRUE(thread.Close());
    EXPECT_EQ(thread.mWasReleased.load(), 1);
    // Each failed step of the shutdown gets its own line and does not keep the next from running,
    // so the thread still reaches step 10 and counts as released.
    EXPECT_EQ(log.linesStartingWith("E: "),
              (std::vector<std::string>{"E: SHUTDOWN ERROR - Release Of DC And RC Failed.",
                                        "E: SHUTDOWN ERROR - Release Rendering Context Failed.",
                                        "E: SHUTDOWN ERROR - Release Device Context Failed."}));
    EXPECT_EQ(stepLines(log), steps(1, 10));
  }
}

TEST_F(RenderThreadGl, AntialiasingAsksForFewerSamplesUntilTheDriverAccepts) {
  addBackground(world_.slide(0), {1, 1, 0});
  // Set before the thread is made: it starts in its constructor here and chooses the number of
  // samples while creating the context.
  world_.show->mAntialiasing = true;
  EglContexts contexts(160, 90);
  TRenderThread thread(false, false, *world_.show, contexts.factory());
  ASSERT_TRUE(thread.waitUntilCreated());
  const std::vector<int> asked = contexts.asked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), 6);
  // Each refused request is followed by one with a sample less, for instance 6, 5, 4; the last
  // entry is the one that was accepted.
  for (std::size_t i = 1; i < asked.size(); ++i) EXPECT_EQ(asked[i], asked[i - 1] - 1);
  EXPECT_EQ(thread.ContextSamples(), asked.back());
  // How many samples are granted depends on the driver, so the number is printed and not asserted.
  std::printf("multisample request accepted with %d samples\n", asked.back());
  raster::Bitmap32 grab;
  ASSERT_TRUE(thread.saveFrame(&grab));
  expectColour(grab, 80, 45, {255, 255, 0}, "the slide on the multisampled drawable");
  EXPECT_TRUE(closeOrderly(thread));
}

TEST_F(RenderThreadGl, VideoExportDeliversEveryFrameAtItsTimeAndFinishesOnce) {
  addBackground(world_.slide(0), {1, 0, 0});
  world_.slide(0).mTimeLength = 1;
  // No transition, so the slides do not overlap and each exported frame shows one plain colour.
  world_.slide(0).mAnimationLength = 0;
  addBackground(world_.addSlide(1), {0, 0, 1});
  world_.show->updateSlideTime();
  ASSERT_DOUBLE_EQ(world_.show->mAllTime.load(), 2.0);

  struct Delivered {
    int width = 0, height = 0;
    Rgb centre, corner;
  };
  // Declared ahead of the thread, like the lists and counters, so that they outlive the callbacks
  // that write to them.
  std::mutex lock;
  std::vector<Delivered> frames;
  std::atomic<int> finishes{0}, synchronised{0};
  // The drawable is far smaller than the export: frames come off-screen.
  EglContexts contexts(64, 64);
  {
    TRenderThread thread(true, true, *world_.show, contexts.factory());
    thread.SetOnVideoFrameEvent([&](const raster::Bitmap32& frame) {
      std::lock_guard guard(lock);
      frames.push_back({frame.width(), frame.height(), rgbOf(frame.pixel(160, 90)), rgbOf(frame.pixel(2, 2))});
    });
    thread.SetOnFinishEvent([&] { finishes.fetch_add(1); });
    // The synchroniser is handed the finish call and has to run it itself; without call() the
    // finish event would not arrive.
    thread.SetSynchronizer([&](const std::function<void()>& call) {
      synchronised.fetch_add(1);
      call();
    });
    // Given before Start. The last argument is the frame rate: 2 s at 10 frames a second make the
    // 20 frames expected below.
    thread.saveVideo(320, 180, 320, 180, 10);
    EXPECT_TRUE(thread.doSaveVideo());
    EXPECT_EQ(thread.VideoFrameCount(), 20);
    thread.Start();
    ASSERT_TRUE(eventually([&] { return finishes.load() > 0; }));
    EXPECT_FALSE(thread.doSaveVideo());
    EXPECT_EQ(thread.VideoFramesDelivered(), 20);
    // The finish event comes once, through the synchroniser.
    ASSERT_TRUE(thread.renderOneFrameAndWait());
    EXPECT_EQ(finishes.load(), 1);
    EXPECT_EQ(synchronised.load(), 1);
    EXPECT_TRUE(closeOrderly(thread));
  }
  std::lock_guard guard(lock);
  ASSERT_EQ(frames.size(), 20u);
  for (std::size_t n = 0; n < frames.size(); ++n) {
    SCOPED_TRACE("export frame " + std::to_string(n));
    EXPECT_EQ(frames[n].width, 320);
    EXPECT_EQ(frames[n].height, 180);
    // Frame n shows the time n / 10 s: frame 9 at 0.9 s is the last on the red slide, frame 10 at
    // 1.0 s the first on the blue one.
    const Rgb want = n < 10 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    for (const Rgb& got : {frames[n].centre, frames[n].corner}) {
      EXPECT_NEAR(got.r, want.r, kColourWholeFrame);
      EXPECT_NEAR(got.g, want.g, kColourWholeFrame);
      EXPECT_NEAR(got.b, want.b, kColourWholeFrame);
    }
  }
  EXPECT_TRUE(log_.linesStartingWith("E: ").empty());
}

TEST_F(RenderThreadGl, VideoModeFreesTheSlotZeroTexturesEvery300ExportFrames) {
  const std::string red = zt::testing::pictureFile("red.bmp", 64, 48, 0xFFDC1E28u);
  ASSERT_NE(addPhoto(world_.slide(0), red, 4), nullptr);
  // 30 s at 10 frames a second are exactly 300 frames, so the export ends on the frame at which
  // the textures are freed.
  world_.slide(0).mTimeLength = 30;
  world_.show->updateSlideTime();
  std::mutex lock;
  std::vector<Rgb> centres;
  EglContexts contexts(16, 16);
  {
    TRenderThread thread(true, true, *world_.show, contexts.factory());
    thread.SetOnVideoFrameEvent([&](const raster::Bitmap32& frame) {
      std::lock_guard guard(lock);
      centres.push_back(rgbOf(frame.pixel(16, 9)));
    });
    // No frames after the export, so that nothing loads the photo again.
    thread.SetOnFinishEvent([&] { thread.JustStop(); });
    thread.saveVideo(32, 18, 32, 18, 10);
    ASSERT_EQ(thread.VideoFrameCount(), 300);
    thread.Start();
    ASSERT_TRUE(eventually([&] { return thread.isStopped(); }));
    EXPECT_EQ(thread.VideoFramesDelivered(), 300);
    EXPECT_TRUE(thread.Close());
  }
  std::lock_guard guard(lock);
  ASSERT_EQ(centres.size(), 300u);
  // The first, a middle and the last frame: the photo has to be there throughout, including the
  // very frame after which its texture goes.
  for (const std::size_t n : {std::size_t(0), std::size_t(150), std::size_t(299)}) {
    EXPECT_NEAR(centres[n].r, 220, kColourWholeFrame) << n;
    EXPECT_NEAR(centres[n].g, 30, kColourWholeFrame) << n;
  }
  // The 300th frame gave back every texture of slot 0.
  ASSERT_GT(TEXTURES[0]->Count(), 0u);
  for (std::size_t i = 0; i < TEXTURES[0]->Count(); ++i) EXPECT_EQ(TEXTURES[0]->GetContainer(i)->Count(), 0u);
}

}  // namespace
}  // namespace zt::engine
