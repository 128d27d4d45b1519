// The texture managers with the real loader thread, on recording texture
// backends: the render side runs on the test's thread (or a thread of its
// own), registrations and the release of all textures on another, as in the
// program. These tests also run under ThreadSanitizer.

#include "engine/pictures/load_thread.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/pictures/texture_container_group.h"
#include "fake_picture_hook.h"
#include "fake_texture_backend.h"
#include "imaging/test_pictures.h"
#include "log_capture.h"
#include "picture_fixtures.h"
#include "platform/imaging/uninitialised_bytes.h"

namespace zt::engine {
namespace {

using namespace testing;
using Manager = TTextureContainerGroup;
using Clock = std::chrono::steady_clock;

// A guard against a hang, never a measure: the loops below end as soon as
// their condition holds.
constexpr auto kGuard = std::chrono::seconds(60);

TID registerPicture(Manager& m, const std::string& path) {
  std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
  return m.loadTexture(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0, w, h, w2,
                       h2);
}

// The render side: every handle's load on its slot and the manager's frame,
// round after round, until every load answers true.
bool renderUntilLoaded(const std::vector<std::pair<Manager*, int>>& slots, const std::vector<TID>& ids) {
  const auto end = Clock::now() + kGuard;
  while (Clock::now() < end) {
    bool all = true;
    for (const auto& [manager, slot] : slots) {
      for (const TID& id : ids) all = manager->load(id, slot) && all;
      manager->Frame();
    }
    if (all) return true;
    std::this_thread::yield();
  }
  return false;
}

// "prefix" + i + ".png", built by appending (GCC 12 warns wrongly about
// prepending to a temporary string).
std::string numbered(const char* prefix, int i, const char* extension = ".png") {
  std::string name = prefix;
  name += std::to_string(i);
  name += extension;
  return name;
}

std::size_t textureCount(const Manager& m) {
  std::size_t n = 0;
  for (std::size_t c = 0; c < m.Count(); ++c) n += m.GetContainer(c)->Count();
  return n;
}

std::size_t count(const std::vector<std::string>& lines, const std::string& line) {
  return std::size_t(std::count(lines.begin(), lines.end(), line));
}

class LoadThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Manager* m : {slot0.get(), slot1.get()}) {
      m->Init(false, 4096);
      m->SetGeneratedPictureHook(hook);
    }
  }

  LogCapture log;
  FakeTextureBackend gpu0, gpu1;
  std::shared_ptr<FakePictureHook> hook = std::make_shared<FakePictureHook>();
  std::shared_ptr<Manager> slot0 = std::make_shared<Manager>(&gpu0);
  std::shared_ptr<Manager> slot1 = std::make_shared<Manager>(&gpu1);
};

TEST_F(LoadThreadTest, OneLoaderServesBothSlots) {
  const std::vector<std::string> paths = {
      png24("a.png", filled(40, 30, 0xFF0000FFu)),
      png32("b.png", filled(30, 40, 0x8000FF00u)),
      quadrantJpeg("c.jpg", 1500, 1000),
      quadrantJpeg("d.jpg", 200, 300, 6),
      "/no/such/photo.jpg",
      "*BGDATA*background",
  };
  std::vector<TID> ids;
  for (const std::string& path : paths) {
    const TID id = registerPicture(*slot0, path);
    ASSERT_EQ(registerPicture(*slot1, path), id) << path;  // one handle serves both slots
    slot0->addRef(id);
    ids.push_back(id);
  }
  hook->nothingFor = "**ot**?xml cannot be painted";
  const TID failing = registerPicture(*slot0, "**ot**?xml cannot be painted");
  ASSERT_EQ(registerPicture(*slot1, "**ot**?xml cannot be painted"), failing);
  slot0->addRef(failing);
  ids.push_back(failing);

  TLoadThread loader({slot0, slot1}, false);
  ASSERT_TRUE(renderUntilLoaded({{slot0.get(), 0}, {slot1.get(), 1}}, ids));
  EXPECT_TRUE(loader.Close());
  EXPECT_EQ(loader.loading(), 0);

  for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
    EXPECT_TRUE(slot0->wasLoad(ids[i])) << paths[i];
    EXPECT_TRUE(slot1->wasLoad(ids[i])) << paths[i];
  }
  EXPECT_TRUE(slot0->IsFailed(failing));
  EXPECT_TRUE(slot1->IsFailed(failing));
  const auto lines = log.lines();
  for (const std::string& path : paths) {
    EXPECT_EQ(count(lines, "W: BEGIN LOAD - " + path), 2u) << path;
    EXPECT_EQ(count(lines, "W: END LOAD - " + path + " (True)"), 2u) << path;
  }
  EXPECT_EQ(count(lines, "W: END LOAD - **ot**?xml cannot be painted (False)"), 2u);
}

TEST_F(LoadThreadTest, RegistrationsWhileTheRenderSideLoads) {
  constexpr int kPictures = 24;
  std::mutex lock;
  std::vector<TID> registered;
  std::atomic<bool> done{false};
  TLoadThread loader({slot0, slot1}, false);
  std::thread ui([&] {
    for (int i = 0; i < kPictures; ++i) {
      // Sizes 8..31 give several keys; equal sizes share one.
      const std::string path = png24(numbered("p", i), filled(8 + i, 8 + i % 5, 0xFF000000u + i));
      const TID id = registerPicture(*slot0, path);
      registerPicture(*slot1, path);
      slot0->addRef(id);
      std::lock_guard guard(lock);
      registered.push_back(id);
    }
    done = true;
  });
  const auto end = Clock::now() + kGuard;
  bool all = false;
  while (!all && Clock::now() < end) {
    std::vector<TID> ids;
    {
      std::lock_guard guard(lock);
      ids = registered;
    }
    const bool finished = done;
    all = finished && ids.size() == std::size_t(kPictures);
    for (const TID& id : ids) all = slot0->load(id, 0) && all;
    slot0->Frame();
    std::this_thread::yield();
  }
  ui.join();
  EXPECT_TRUE(all);
  EXPECT_TRUE(loader.Close());
  for (const TID& id : registered) EXPECT_TRUE(slot0->wasLoad(id));
  EXPECT_EQ(slot1->Count(), 0u);  // slot 1 was never asked
}

TEST_F(LoadThreadTest, ReleaseAllAgainstARunningRenderThread) {
  std::vector<TID> ids;
  for (int i = 0; i < 4; ++i) {
    const TID id = registerPicture(*slot0, png24(numbered("r", i), filled(16, 16, 0xFF00FF00u)));
    slot0->addRef(id);
    ids.push_back(id);
  }
  TLoadThread loader({slot0}, false);
  std::atomic<bool> stop{false};
  std::thread render([&] {
    while (!stop) {
      for (const TID& id : ids) slot0->load(id, 0);
      slot0->Frame();
      std::this_thread::yield();
    }
  });
  const auto waitResident = [&] {
    const auto end = Clock::now() + kGuard;
    while (Clock::now() < end) {
      if (std::all_of(ids.begin(), ids.end(), [&](const TID& id) { return slot0->wasLoad(id); })) return true;
      std::this_thread::yield();
    }
    return false;
  };
  ASSERT_TRUE(waitResident());
  EXPECT_TRUE(slot0->releaseAll());  // the render thread's frame answers
  for (const TID& id : ids) EXPECT_FALSE(slot0->wasLoad(id));
  slot0->canBind();
  for (const TID& id : ids) slot0->addRef(id);
  EXPECT_TRUE(waitResident());
  stop = true;
  render.join();
  EXPECT_TRUE(loader.Close());
}

TEST_F(LoadThreadTest, ASecondLoaderOfAManagerLeavesItOutUntilTheFirstEnds) {
  const TID id = registerPicture(*slot0, png24("second.png", filled(8, 8, 0xFF0000FFu)));
  slot0->addRef(id);
  auto first = std::make_unique<TLoadThread>(std::vector<std::shared_ptr<Manager>>{slot0}, true);  // not started
  TLoadThread second({slot0, slot1}, false);
  EXPECT_TRUE(first->serves(*slot0));
  EXPECT_FALSE(second.serves(*slot0));
  EXPECT_TRUE(second.serves(*slot1));
  EXPECT_EQ(log.linesStartingWith("W: LoadThread: a texture manager is served by another loader already").size(),
            1u);

  // The request waits while the second loader makes whole passes.
  EXPECT_FALSE(slot0->load(id, 0));
  EXPECT_FALSE(slot0->load(id, 0));
  ASSERT_EQ(slot0->StagingState(), 1);
  const std::uint64_t passes = second.passes();
  const auto end = Clock::now() + kGuard;
  while (second.passes() < passes + 2 && Clock::now() < end) {
    WakeLoaderThreads();
    std::this_thread::yield();
  }
  ASSERT_GE(second.passes(), passes + 2);
  EXPECT_EQ(slot0->StagingState(), 1);

  // Once the first is gone a new loader serves the manager.
  first.reset();
  TLoadThread third({slot0}, false);
  EXPECT_TRUE(third.serves(*slot0));
  EXPECT_TRUE(renderUntilLoaded({{slot0.get(), 0}}, {id}));
  EXPECT_TRUE(third.Close());
  EXPECT_TRUE(second.Close());
}

TEST_F(LoadThreadTest, DecodeWorkersKeepTheOrderOfRequestsAndHandOverOneAtATime) {
  constexpr int kPictures = 12;
  std::vector<TID> ids;
  for (int i = 0; i < kPictures; ++i) {
    // One key for all (64 x 32), so the requests follow the order asked.
    const std::string path = png24(numbered("w", i), filled(40 + i, 20 + i, 0xFF000000u + 16u * i));
    ids.push_back(registerPicture(*slot0, path));
    slot0->addRef(ids.back());
  }
  EXPECT_FALSE(slot0->load(ids[0], 0));  // makes the key's container
  TLoadThread loader({slot0}, false, SteadyWaitClock(), 4);
  EXPECT_EQ(loader.workerCount(), 4u);
  // The requests as this (render) thread posts them: only it posts, and only
  // it empties the slot, so a request is seen right after the call posting it.
  std::vector<TID> posted, resident;
  const auto contains = [](const std::vector<TID>& list, const TID& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  const auto end = Clock::now() + kGuard;
  while (resident.size() < ids.size() && Clock::now() < end) {
    for (const TID& id : ids) {
      const std::size_t before = resident.size();
      slot0->load(id, 0);
      if (slot0->StagingState() != 0 && !contains(posted, slot0->StagedId())) posted.push_back(slot0->StagedId());
      for (const TID& other : ids) {
        if (slot0->wasLoad(other) && !contains(resident, other)) resident.push_back(other);
      }
      EXPECT_LE(resident.size(), before + 1);  // one picture handed over per call
    }
    slot0->Frame();
    std::this_thread::yield();
  }
  EXPECT_TRUE(loader.Close());
  ASSERT_EQ(resident.size(), ids.size());
  EXPECT_EQ(posted, resident);  // resident in the order requested
  EXPECT_EQ(textureCount(*slot0), ids.size());
  EXPECT_EQ(slot0->DecodedAheadCount(), 0u);
}

// The workers lay pictures out in buffers given back by earlier pictures:
// each shrinking picture of one key must come out with its own pixels and
// zero padding, nothing left over from the larger one before it.
// PNG files are laid out whole; JPEG rows go straight into the buffer while
// they are decoded. Neither leaves anything of an earlier, larger picture.
TEST_F(LoadThreadTest, PicturesDecodedAheadIntoReusedBuffersCarryNothingOver) {
  constexpr int kPictures = 10;
  constexpr int kKeyWidth = 64, kKeyHeight = 32;
  struct Format {
    const char* name;
    std::size_t channels;  // PNG files come in with alpha
    int tolerance;         // JPEG is lossy
    std::function<std::string(int i, const raster::Bitmap32&)> write;
  };
  const Format formats[] = {
      {"png", 4, 0, [](int i, const raster::Bitmap32& b) { return png24(numbered("shrinking", i), b); }},
      {"jpeg", 3, 3,
       [](int i, const raster::Bitmap32& b) {
         return writeFixture(numbered("shrinking", i, ".jpg"), imaging::testing::jpegOf(b, 95));
       }},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    const std::size_t kChannels = format.channels;
    FakeTextureBackend gpu;
    auto manager = std::make_shared<Manager>(&gpu);
    manager->Init(false, 4096);
    std::vector<TID> ids;
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < kPictures; ++i) {
      sizes.emplace_back(60 - 3 * i, 30 - i);  // all in the key 64 x 32
      const std::string path =
          format.write(i, filled(sizes.back().first, sizes.back().second, 0xFF203040u + 0x100000u * i));
      ids.push_back(registerPicture(*manager, path));
      manager->addRef(ids.back());
    }
    EXPECT_FALSE(manager->load(ids[0], 0));  // makes the key's container
    TLoadThread loader({manager}, false, SteadyWaitClock(), 3);
    ASSERT_TRUE(renderUntilLoaded({{manager.get(), 0}}, ids));
    EXPECT_TRUE(loader.Close());
    std::vector<std::vector<std::uint8_t>> firstPixels;
    for (int i = 0; i < kPictures; ++i) {
      std::vector<std::uint8_t> data;
      ASSERT_TRUE(manager->read(ids[i], data)) << i;
      ASSERT_EQ(data.size(), std::size_t(kKeyWidth) * kKeyHeight * kChannels) << i;
      const std::vector<std::uint8_t> first(data.begin(), data.begin() + kChannels);
      const auto near = [&](const std::uint8_t* px) {
        for (std::size_t c = 0; c < kChannels; ++c) {
          if (std::abs(int(px[c]) - int(first[c])) > format.tolerance) return false;
        }
        return true;
      };
      std::size_t wrongInside = 0, wrongPadding = 0;
      for (int y = 0; y < kKeyHeight; ++y) {
        for (int x = 0; x < kKeyWidth; ++x) {
          const std::uint8_t* px = data.data() + (std::size_t(y) * kKeyWidth + x) * kChannels;
          const bool inside = x < sizes[i].first && y < sizes[i].second;
          const bool zero = std::all_of(px, px + kChannels, [](std::uint8_t b) { return b == 0; });
          if (inside && !near(px)) ++wrongInside;
          if (!inside && !zero) ++wrongPadding;
        }
      }
      EXPECT_EQ(wrongInside, 0u) << "picture " << i;
      EXPECT_EQ(wrongPadding, 0u) << "picture " << i;
      firstPixels.push_back(first);
    }
    for (int i = 1; i < kPictures; ++i) EXPECT_NE(firstPixels[i], firstPixels[i - 1]) << i;  // each its own colour
    manager->releaseAllThisThread();
  }
}

TEST_F(LoadThreadTest, CloseWithPicturesBeingDecodedAhead) {
  std::vector<TID> ids;
  for (int i = 0; i < 8; ++i) {
    ids.push_back(registerPicture(*slot0, quadrantJpeg(numbered("f", i, ".jpg"), 1500, 1000)));
    slot0->addRef(ids.back());
  }
  auto loader = std::make_unique<TLoadThread>(std::vector<std::shared_ptr<Manager>>{slot0}, false,
                                              SteadyWaitClock(), 3);
  const auto end = Clock::now() + kGuard;
  while (slot0->DecodedAheadCount() == 0 && Clock::now() < end) {
    for (const TID& id : ids) slot0->load(id, 0);
    slot0->Frame();
    std::this_thread::yield();
  }
  ASSERT_GT(slot0->DecodedAheadCount(), 0u);
  EXPECT_TRUE(loader->Close());  // the workers finish what they decode, then end
  loader.reset();

  // What was decoded ahead is staged by the next loader; nothing is lost.
  TLoadThread next({slot0}, false, SteadyWaitClock(), 2);
  EXPECT_TRUE(renderUntilLoaded({{slot0.get(), 0}}, ids));
  EXPECT_TRUE(next.Close());
  for (const TID& id : ids) EXPECT_TRUE(slot0->wasLoad(id));
}

// A clock whose time moves only when the waiting thread sleeps.
struct ManualClock {
  std::chrono::nanoseconds now{0};
  TWaitClock clock() {
    return TWaitClock{[this] { return now; }, [this](std::chrono::nanoseconds d) { now += d; }};
  }
};

TEST_F(LoadThreadTest, CloseGivesUpOnAHangingDecodeAtItsLimit) {
  hook->Hold();
  const TID id = registerPicture(*slot0, "*BGDATA*slow");
  slot0->addRef(id);
  TLoadThread loader({slot0}, false);
  EXPECT_FALSE(slot0->load(id, 0));
  EXPECT_FALSE(slot0->load(id, 0));  // posted
  ASSERT_TRUE(hook->WaitUntilHeld());

  ManualClock time;
  loader.SetWaitClock(time.clock());
  loader.SetCloseWaitLimit(std::chrono::milliseconds(100));
  EXPECT_FALSE(loader.Close());
  EXPECT_EQ(time.now, std::chrono::milliseconds(100));
  EXPECT_EQ(log.linesStartingWith("W: LoadThread: the picture loader did not stop within 100 ms").size(), 1u);
  EXPECT_EQ(loader.loading(), 0);

  hook->Release();
  loader.SetWaitClock(SteadyWaitClock());
  EXPECT_TRUE(loader.Close());
  // The decode it was in finished; nothing further was taken up.
  EXPECT_EQ(hook->paints, 1);
  EXPECT_EQ(slot0->StagingState(), 2);
}

TEST_F(LoadThreadTest, SuspendedUntilStartedAndServesTheTable) {
  TEXTURES[0] = slot0;
  TEXTURES[1] = slot1;
  const TID id = registerPicture(*slot1, png24("s.png", filled(4, 4, 0xFFFFFFFFu)));
  {
    TLoadThread loader(true);
    loader.setGpuNum(1);
    EXPECT_EQ(loader.getGpuNum(), 1);
    EXPECT_EQ(loader.passes(), 0u);
    loader.Start();
    EXPECT_TRUE(renderUntilLoaded({{slot1.get(), 1}}, {id}));
  }  // closed by its destructor
  FreeTextureManagers();
  EXPECT_EQ(TEXTURES[0], nullptr);
  EXPECT_TRUE(slot1->wasLoad(id));
}

// What the backend holds of the texture holding the picture (null when none
// does).
const FakeTextureBackend::Texture* textureHolding(const Manager& m, const FakeTextureBackend& gpu, const TID& id) {
  for (std::size_t c = 0; c < m.Count(); ++c) {
    const TTextureContainer* container = m.GetContainer(c);
    for (std::size_t i = 0; i < container->Count(); ++i) {
      const TTexture* texture = container->GetItems(i);
      if (texture->getDataId() == id) return &gpu.textures.at(texture->getId());
    }
  }
  return nullptr;
}

// The buffers a picture is laid out in are neither zeroed when they grow nor
// cleared when they are reused (the file's bytes, the mip chains of the
// decode workers and the staging slot): every byte must be written before
// the texture takes it. In builds that poison such bytes (unoptimised and
// sanitizer builds) a byte left unwritten reads as the poison; in every build
// a reused buffer still holds the picture before, which the second round's
// smaller pictures of the same keys, in other colours, would show in their
// padding.
TEST_F(LoadThreadTest, PicturesAreLaidOutWholeInBuffersThatAreNotCleared) {
  struct Picture {
    std::string path;
    int width, height;  // as fitted into its texture
  };
  // B, G, R of each round's colour: no mip average of them and 0 reaches the
  // poison.
  const std::uint8_t colours[2][3] = {{0x80, 0x40, 0x10}, {0x10, 0x80, 0x40}};
  const auto flatJpeg = [](const std::string& name, int w, int h, const std::uint8_t* bgr) {
    const raster::Color32 c = raster::color32(bgr[2], bgr[1], bgr[0]);
    return writeFixture(name, imaging::testing::jpegOf(filled(w, h, c), 95));
  };
  // Decoded whole, then copied (a TIFF without alpha stays at 24 bits).
  const auto flatTiff = [](const std::string& name, int w, int h, const std::uint8_t* bgr) {
    return writeFixture(name, imaging::testing::tiffOf(filled(w, h, raster::color32(bgr[2], bgr[1], bgr[0])), false));
  };
  // Round 2's pictures share round 1's keys and are smaller.
  const std::vector<Picture> rounds[2] = {
      {{flatJpeg("big.jpg", 1500, 1000, colours[0]), 1024, 683},  // fitted while decoded
       {flatJpeg("mid.jpg", 300, 200, colours[0]), 300, 200},
       {flatTiff("small.tif", 37, 23, colours[0]), 37, 23},
       {flatJpeg("tall.jpg", 600, 900, colours[0]), 600, 900}},
      {{flatJpeg("big2.jpg", 700, 520, colours[1]), 700, 520},
       {flatJpeg("mid2.jpg", 280, 140, colours[1]), 280, 140},
       {flatTiff("small2.tif", 33, 20, colours[1]), 33, 20},
       {flatJpeg("tall2.jpg", 520, 530, colours[1]), 520, 530}},
  };
  TLoadThread loader({slot0}, false);
  std::vector<TID> before;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    for (const TID& id : before) slot0->release(id);  // their textures and buffers serve this round
    std::vector<TID> ids;
    for (const Picture& p : rounds[round]) {
      ids.push_back(registerPicture(*slot0, p.path));
      slot0->addRef(ids.back());
    }
    ASSERT_TRUE(renderUntilLoaded({{slot0.get(), 0}}, ids));
    for (std::size_t k = 0; k < ids.size(); ++k) {
      const Picture& p = rounds[round][k];
      SCOPED_TRACE(p.path);
      const std::uint32_t keyWidth = Manager::getWidth(ids[k].group), keyHeight = Manager::getHeight(ids[k].group);
      const FakeTextureBackend::Texture* texture = textureHolding(*slot0, gpu0, ids[k]);
      ASSERT_NE(texture, nullptr);
      const std::vector<std::uint8_t>& level0 = texture->levels.at(0).bytes;
      ASSERT_EQ(level0.size(), std::size_t(keyWidth) * keyHeight * 3);
      std::size_t wrong = 0;
      for (std::uint32_t y = 0; y < keyHeight; ++y) {
        for (std::uint32_t x = 0; x < keyWidth; ++x) {
          const bool inside = x < std::uint32_t(p.width) && y < std::uint32_t(p.height);
          for (int c = 0; c < 3; ++c) {
            const int got = level0[(std::size_t(y) * keyWidth + x) * 3 + std::size_t(c)];
            const int want = inside ? colours[round][c] : 0;
            if (std::abs(got - want) > 4) ++wrong;
          }
        }
      }
      EXPECT_EQ(wrong, 0u);
      // The whole chain, mips included: no byte the poison could be.
      std::size_t poisoned = 0;
      for (const auto& [level, l] : texture->levels)
        poisoned += std::size_t(std::count(l.bytes.begin(), l.bytes.end(), imaging::kUninitialisedPoison));
      EXPECT_EQ(poisoned, 0u);
    }
    before = ids;
  }
  EXPECT_TRUE(loader.Close());
}

}  // namespace
}  // namespace zt::engine
