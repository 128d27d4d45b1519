// The texture manager on a recording texture backend. The render thread's
// calls and the loader's decode are made in turn on the test's thread, so
// every step of the staging slot can be watched.

#include "engine/pictures/texture_container_group.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/show_lock_state.h"
#include "fake_picture_hook.h"
#include "fake_texture_backend.h"
#include "log_capture.h"
#include "picture_fixtures.h"

namespace zt::engine {
namespace {

using namespace testing;
using Manager = TTextureContainerGroup;

// What the key getters give back for a code outside their tables: -1 seen as an unsigned 32-bit
// number, so it cannot be mistaken for a side, a filter or a format.
constexpr std::uint32_t kNoCode = 0xFFFFFFFFu;

// A clock that moves only when the waiting thread sleeps; each sleep may run
// the render thread's frame.
struct ManualClock {
  // Starts at zero and grows by exactly the time slept, so after a wait it holds the total waited
  // and can be compared with a limit.
  std::chrono::nanoseconds now{0};
  int sleeps = 0;
  std::function<void()> onSleep;
  // Both functions capture this, so the ManualClock must stay at its address and outlive whatever
  // uses the returned clock.
  TWaitClock clock() {
    return TWaitClock{[this] { return now; },
                      [this](std::chrono::nanoseconds d) {
                        now += d;
                        ++sleeps;
                        // Runs after the time has advanced, still inside the sleep. A frame made
                        // here is therefore seen by the waiting code at its next check; with no
                        // function set, the wait goes on unanswered.
                        if (onSleep) onSleep();
                      }};
  }
};

// The 7s are marks: a registration that succeeds overwrites them, so finding 7 afterwards proves
// that a refused one wrote nothing.
struct Sizes {
  std::uint32_t width = 7, height = 7, width2 = 7, height2 = 7;
};

class ManagerTest : public ::testing::Test {
 protected:
  // Starts with video mode off and 8192 as the driver's largest side. Tests that need a tighter
  // limit lower it themselves.
  void SetUp() override {
    manager.Init(false, 8192);
    manager.SetGeneratedPictureHook(hook);
  }

  // Registers with the filters, wrap and byte type shared by these tests, so that the key varies
  // by size, format, transparency and alias alone. It takes no reference; a test that loads on
  // slot 0 must call addRef itself.
  TID registerPicture(const std::string& path, std::uint32_t format = 0, bool transparent = false,
                      std::uint32_t alias = 0, Sizes* sizes = nullptr) {
    Sizes local;
    Sizes& s = sizes ? *sizes : local;
    return manager.loadTexture(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, transparent,
                               alias, format, s.width, s.height, s.width2, s.height2);
  }

  // The render thread's load and the loader's decode in turn until load
  // answers true; the number of load calls it took (0 when it never did).
  int loadFully(const TID& id, int slot) {
    // The count tells which steps were needed. With a new key: make the container, post the
    // request, take the decoded picture, upload it, answer true, which is 5. If the container is
    // already there the first step falls away and it is 4. A decode that fails answers true on
    // call 3. The bound of 12 keeps a load that never finishes from hanging the test.
    for (int calls = 1; calls <= 12; ++calls) {
      if (manager.load(id, slot)) return calls;
      manager.readImageThread();
    }
    return 0;
  }

  const FakeTextureBackend::Level& level(std::uint32_t name, int index) {
    return gpu.textures.at(name).levels.at(index);
  }

  // Searches each container for the texture that now carries this picture and gives its GL name,
  // or 0 when there is none. The name belongs to the texture, not to the picture: after a release
  // another picture of the same key may be found under it.
  std::uint32_t nameHolding(const TID& id) {
    for (std::size_t c = 0; c < manager.Count(); ++c) {
      TTextureContainer* container = manager.GetContainer(c);
      for (std::size_t i = 0; i < container->Count(); ++i) {
        if (container->GetItems(i)->getDataId() == id) return container->GetItems(i)->getId();
      }
    }
    return 0;
  }

  // Counts the texture items the manager keeps over all its containers, which is a different thing
  // from what the backend holds: after a release wait that ran out, the two can disagree until the
  // next frame.
  std::size_t textureCount() {
    std::size_t n = 0;
    for (std::size_t c = 0; c < manager.Count(); ++c) n += manager.GetContainer(c)->Count();
    return n;
  }

  LogCapture log;
  // The manager is given a pointer to this backend and functions bound to the clock below. Members
  // are destroyed in reverse order, so both must stay declared before the manager.
  FakeTextureBackend gpu;
  ManualClock time;
  // Held by the test as well as handed to the manager, so the test can change sizes, depth and
  // failures between calls and still read the counters after the manager has been given a null
  // hook.
  std::shared_ptr<FakePictureHook> hook = std::make_shared<FakePictureHook>();
  Manager manager{&gpu, time.clock()};
};

TEST(TextureKeyTest, PacksAndUnpacksEveryField) {
  struct Case {
    std::uint32_t w, h, colors, minFilter, magFilter, wrap, type, format;
    bool transparent;
    std::uint32_t alias;
  };
  // The rows together use all six GL minification filters, the three accepted wraps, four byte
  // types, colour counts 1 to 4, the smallest and largest side (1 and 4096) and the largest alias
  // (15).
  const Case cases[] = {
      {1, 1, 1, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_COLOR_INDEX, false, 0},
      {4096, 2, 4, GL_LINEAR, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_FLOAT, GL_LUMINANCE_ALPHA, true, 15},
      {1024, 1024, 3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_UNSIGNED_SHORT, GL_BGR, false, 2},
      {8, 4096, 2, GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, GL_CLAMP, GL_UNSIGNED_INT, GL_BGRA, true, 7},
      {2, 64, 4, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, GL_REPEAT, GL_UNSIGNED_BYTE, GL_RGBA, false, 1},
      {16, 16, 1, GL_NEAREST, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_ALPHA, true, 0},
  };
  for (const Case& c : cases) {
    // A side is stored as its power of two and a colour count less one: 1024 gives 0xA in bits 0
    // to 3 for the width and in bits 4 to 7 for the height, and 3 colours give 2 in bits 8 and 9.
    const std::uint32_t key = Manager::createGroup(c.w, c.h, c.colors, c.minFilter, c.magFilter, c.wrap, c.type,
                                                   c.format, c.transparent, c.alias);
    SCOPED_TRACE(key);
    // Must hold before the getters are tried, as the refusal value is no key and its fields mean
    // nothing.
    ASSERT_NE(key, kInvalidTextureGroup);
    // No field may spill into bit 25; it stays clear whichever arguments are packed.
    EXPECT_EQ(key & (1u << 25), 0u);
    EXPECT_EQ(Manager::getWidth(key), c.w);
    EXPECT_EQ(Manager::getHeight(key), c.h);
    EXPECT_EQ(Manager::getColorNum(key), c.colors);
    EXPECT_EQ(Manager::getMinFilter(key), c.minFilter);
    EXPECT_EQ(Manager::getMagFilter(key), c.magFilter);
    EXPECT_EQ(Manager::getWrap(key), c.wrap);
    EXPECT_EQ(Manager::getBytesType(key), c.type);
    EXPECT_EQ(Manager::getFormat(key), c.format);
    EXPECT_EQ(Manager::getTransparent(key), c.transparent);
    EXPECT_EQ(Manager::getAlias(key), c.alias);
  }
  // The documented layout of one key.
  EXPECT_EQ(Manager::createGroup(1024, 1024, 3, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE,
                                 GL_BGR, false, 0),
            0xAu | (0xAu << 4) | (2u << 8) | (3u << 10) | (6u << 20));
}

TEST(TextureKeyTest, RefusesWhatItsTablesDoNotList) {
  // Fixes the magnification filter, byte type and transparency, so each call below departs from an
  // ordinary 4 x 4 BGR key in the one argument it tests.
  const auto key = [](std::uint32_t w, std::uint32_t h, std::uint32_t colors, std::uint32_t minFilter,
                      std::uint32_t wrap, std::uint32_t format, std::uint32_t alias) {
    return Manager::createGroup(w, h, colors, minFilter, GL_LINEAR, wrap, GL_UNSIGNED_BYTE, format, false, alias);
  };
  // A side has to be a power of two, since the key has room for the exponent and not for the
  // number itself; 3 has no code.
  EXPECT_EQ(key(3, 4, 3, GL_LINEAR, GL_CLAMP, GL_BGR, 0), kInvalidTextureGroup);
  EXPECT_EQ(key(0, 4, 3, GL_LINEAR, GL_CLAMP, GL_BGR, 0), kInvalidTextureGroup);
  // 8192 is a power of two but would need code 13, one past the 12 that stands for 4096.
  EXPECT_EQ(key(8192, 4, 3, GL_LINEAR, GL_CLAMP, GL_BGR, 0), kInvalidTextureGroup);
  EXPECT_EQ(key(4, 4, 0, GL_LINEAR, GL_CLAMP, GL_BGR, 0), kInvalidTextureGroup);
  // Colours are stored less one in two bits, so 4 is the last count that fits; 5 would become 4
  // and run into the filter's bits.
  EXPECT_EQ(key(4, 4, 5, GL_LINEAR, GL_CLAMP, GL_BGR, 0), kInvalidTextureGroup);
  EXPECT_EQ(key(4, 4, 3, GL_LINEAR_MIPMAP_LINEAR + 1, GL_CLAMP, GL_BGR, 0), kInvalidTextureGroup);
  EXPECT_EQ(key(4, 4, 3, GL_LINEAR, GL_MIRRORED_REPEAT, GL_BGR, 0), kInvalidTextureGroup);
  EXPECT_EQ(key(4, 4, 3, GL_LINEAR, GL_CLAMP, 0, 0), kInvalidTextureGroup);
  // 15 packs and reads back, so 16 is the first alias past the range. It has to be refused, not
  // cut down to its low bits, or it would share a key with alias 0.
  EXPECT_EQ(key(4, 4, 3, GL_LINEAR, GL_CLAMP, GL_BGR, 16), kInvalidTextureGroup);
  EXPECT_EQ(Manager::createGroup(4, 4, 3, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_BYTE, GL_BGR, false, 0),
            kInvalidTextureGroup);
  // Codes the tables do not list read back as -1.
  const std::uint32_t unlisted = 13u | (15u << 4) | (9u << 10) | (3u << 16) | (12u << 20);
  EXPECT_EQ(Manager::getWidth(unlisted), kNoCode);
  EXPECT_EQ(Manager::getHeight(unlisted), kNoCode);
  EXPECT_EQ(Manager::getMinFilter(unlisted), kNoCode);
  EXPECT_EQ(Manager::getWrap(unlisted), kNoCode);
  EXPECT_EQ(Manager::getFormat(unlisted), kNoCode);
}

TEST_F(ManagerTest, RegistersPhotosByTheirMeasuredSize) {
  Sizes s;
  // The long side is brought to 1024 although the driver allows 8192, and the short side follows:
  // 2000 * 1024 / 3000 = 682.7, rounded to 683. The second pair of sizes is the texture's, each
  // side raised to the next power of two, and these are what the key holds.
  const TID photo = registerPicture(quadrantJpeg("photo.jpg", 3000, 2000), 0, false, 0, &s);
  ASSERT_TRUE(IsValidID(photo));
  EXPECT_EQ(s.width, 1024u);
  EXPECT_EQ(s.height, 683u);
  EXPECT_EQ(s.width2, 1024u);
  EXPECT_EQ(s.height2, 1024u);
  EXPECT_EQ(Manager::getWidth(photo.group), 1024u);
  EXPECT_EQ(Manager::getHeight(photo.group), 1024u);
  EXPECT_EQ(Manager::getColorNum(photo.group), 3u);
  EXPECT_EQ(Manager::getFormat(photo.group), std::uint32_t(GL_BGR));
  EXPECT_FALSE(Manager::getTransparent(photo.group));
  EXPECT_EQ(Manager::getMinFilter(photo.group), std::uint32_t(GL_LINEAR_MIPMAP_LINEAR));

  // A picture that is small enough keeps its size and is padded: 300 to 512 and 100 to 128. The
  // PNG gets a BGRA key marked transparent even though it was written with 24 bits.
  const TID png = registerPicture(png24("flat.png", filled(300, 100, 0xFF445566u)), 0, false, 0, &s);
  ASSERT_TRUE(IsValidID(png));
  EXPECT_EQ(s.width2, 512u);
  EXPECT_EQ(s.height2, 128u);
  EXPECT_EQ(Manager::getColorNum(png.group), 4u);
  EXPECT_EQ(Manager::getFormat(png.group), std::uint32_t(GL_BGRA));
  EXPECT_TRUE(Manager::getTransparent(png.group));
}

TEST_F(ManagerTest, FormatAndTransparencyArguments) {
  const std::string jpeg = quadrantJpeg("photo.jpg", 64, 32);
  struct Case {
    std::uint32_t format;
    bool transparent;
    std::uint32_t colors, keyFormat;
    bool keyTransparent;
  };
  // Format 0 leaves the choice to the picture, which for a JPEG is BGR. The two settings are
  // independent: asking for transparency sets the flag without adding a channel, and asking for
  // BGRA gives 4 colours without setting the flag.
  const Case cases[] = {{0, false, 3, GL_BGR, false},     {0, true, 3, GL_BGR, true},
                        {GL_ALPHA, false, 1, GL_ALPHA, false}, {GL_BGRA, false, 4, GL_BGRA, false},
                        {GL_BGR, false, 3, GL_BGR, false},  {GL_RGB, false, 3, GL_RGB, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const TID id = registerPicture(jpeg, c.format, c.transparent);
    ASSERT_TRUE(IsValidID(id));
    EXPECT_EQ(Manager::getColorNum(id.group), c.colors);
    EXPECT_EQ(Manager::getFormat(id.group), c.keyFormat);
    EXPECT_EQ(Manager::getTransparent(id.group), c.keyTransparent);
  }
}

TEST_F(ManagerTest, RefusedRegistrationsLeaveTheOutputsAlone) {
  Sizes s;
  EXPECT_FALSE(IsValidID(registerPicture("", 0, false, 0, &s)));
  hook->width = 2048;  // above the largest side set below
  manager.SetMaxTextureSize(1024);
  EXPECT_EQ(manager.GetMaxTextureSize(), 1024);
  EXPECT_FALSE(IsValidID(registerPicture("*BGDATA*big", 0, false, 0, &s)));
  hook->width = 16;
  hook->bits = 16;  // a depth without a format
  EXPECT_FALSE(IsValidID(registerPicture("*BGDATA*odd", 0, false, 0, &s)));
  // Three refusals have passed by now, for an empty string, a side over the limit and an unusable
  // depth. The outputs may be written only once a handle is certain.
  EXPECT_EQ(s.width, 7u);
  EXPECT_EQ(s.height, 7u);
  EXPECT_EQ(s.width2, 7u);
  EXPECT_EQ(s.height2, 7u);

  // Before Init no picture file can be measured.
  Manager fresh(&gpu);
  // The state of a manager before Init: video mode on and a largest side of 0, which stands for
  // not yet known, so the first Init takes the driver's value as it is.
  EXPECT_TRUE(fresh.IsVideoMode());
  EXPECT_EQ(fresh.GetMaxTextureSize(), 0);
  EXPECT_FALSE(IsValidID(fresh.loadTexture(quadrantJpeg("a.jpg", 32, 32), GL_LINEAR, GL_LINEAR, GL_CLAMP,
                                           GL_UNSIGNED_BYTE, false, 0, 0, s.width, s.height, s.width2,
                                           s.height2)));
}

// The limit in force is the smaller of the driver's side and the one set by hand. Init given 8192
// leaves 2048 alone, Init given 1024 lowers it, and setting 0 or a side no smaller than the
// present one changes nothing.
TEST_F(ManagerTest, InitAndLargestSide) {
  Manager m(&gpu);
  m.Init(true, 4096);
  EXPECT_TRUE(m.IsVideoMode());
  EXPECT_EQ(m.GetMaxTextureSize(), 4096);
  m.SetMaxTextureSize(4096);  // not below the driver's
  EXPECT_EQ(m.GetMaxTextureSize(), 4096);
  m.SetMaxTextureSize(0);
  EXPECT_EQ(m.GetMaxTextureSize(), 4096);
  m.SetMaxTextureSize(2048);
  EXPECT_EQ(m.GetMaxTextureSize(), 2048);
  m.Init(false, 8192);  // a smaller side set before stays
  EXPECT_FALSE(m.IsVideoMode());
  EXPECT_EQ(m.GetMaxTextureSize(), 2048);
  m.Init(false, 1024);  // a driver allowing less lowers it
  EXPECT_EQ(m.GetMaxTextureSize(), 1024);
}

TEST_F(ManagerTest, SameStringTwiceIsOneHandleWithoutReferences) {
  const std::string path = quadrantJpeg("photo.jpg", 40, 40);
  const TID first = registerPicture(path);
  const TID second = registerPicture(path);
  EXPECT_EQ(first, second);
  EXPECT_EQ(manager.getPath(first), path);
  EXPECT_EQ(manager.LastPath(), path);
  // No reference: slot 0 has nothing to load.
  EXPECT_TRUE(manager.load(first, 0));
  EXPECT_EQ(manager.StagingState(), 0);
}

TEST_F(ManagerTest, PathListHoldsTrimmedFilePathsOnce) {
  const std::string path = quadrantJpeg("Photo.jpg", 20, 20);
  registerPicture(path);
  registerPicture("  " + path + " ");
  std::string upper = path;
  // The last 9 characters are the file name "Photo.jpg", so the directory part keeps its spelling
  // and the two paths differ in letter case alone.
  upper.replace(upper.size() - 9, 9, "PHOTO.JPG");
  registerPicture(upper);  // measured as the replacement: still a file path
  registerPicture("*BGDATA*a background");
  registerPicture("**ot**?xml a text");
  // Five registrations leave one entry: the padded and the upper-case spelling count as the first
  // path, and the two generated strings are not file paths.
  EXPECT_EQ(manager.PathList.Strings(), std::vector<std::string>{path});
  EXPECT_EQ(manager.PathList.IndexOf(upper), 0);
  EXPECT_EQ(manager.PathList.IndexOf("other"), -1);
}

// The list compares paths ignoring the case of ASCII, Latin-1 and Cyrillic
// letters, as the rest of the program does, and keeps the first spelling.
TEST(PathList, EntriesAreFoundIgnoringLetterCase) {
  TPathList list;
  ASSERT_TRUE(list.Add("/photos/Лето/Café.jpg"));
  ASSERT_TRUE(list.Add("/photos/b.jpg"));
  // Beside the case variants, the list holds near misses that must not match: an e without its
  // accent, a trailing space and a trailing slash. Lookup folds letter case and nothing else; it
  // does not trim.
  const struct {
    const char* path;
    int index;
  } cases[] = {
      {"/photos/Лето/Café.jpg", 0},  {"/PHOTOS/ЛЕТО/CAFÉ.JPG", 0}, {"/photos/лето/café.JPG", 0},
      {"/photos/B.JPG", 1},          {"/photos/Лето/Cafe.jpg", -1}, {"/photos/Лето/Café.jpg ", -1},
      {"/photos/b.jpg/", -1},        {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(list.IndexOf(c.path), c.index) << c.path;
  // Add answers false for a path it already has in another case, and leaves the stored spelling as
  // it was.
  EXPECT_FALSE(list.Add("/PHOTOS/ЛЕТО/CAFÉ.JPG"));
  EXPECT_EQ(list.Strings(), (std::vector<std::string>{"/photos/Лето/Café.jpg", "/photos/b.jpg"}));
  list.Clear();
  EXPECT_EQ(list.IndexOf("/photos/b.jpg"), -1);
  // After Clear nothing remembers the old spelling, so the same path in capitals is new and
  // indexes start from 0 again.
  EXPECT_TRUE(list.Add("/PHOTOS/B.JPG"));
  EXPECT_EQ(list.IndexOf("/photos/b.jpg"), 0);
}

TEST_F(ManagerTest, GeneratedStringsByCaseSensitivePrefix) {
  hook->width = 1024;
  hook->height = 768;
  Sizes s;
  // The size comes from the painter: 1024 x 768 is padded to 1024 x 1024. With format 0 a
  // generated picture gets BGRA and the transparent flag.
  const TID background = registerPicture("*BGDATA*1;2;3", 0, false, 0, &s);
  ASSERT_TRUE(IsValidID(background));
  EXPECT_EQ(s.width2, 1024u);
  EXPECT_EQ(s.height2, 1024u);
  EXPECT_EQ(Manager::getFormat(background.group), std::uint32_t(GL_BGRA));
  EXPECT_TRUE(Manager::getTransparent(background.group));
  EXPECT_EQ(hook->measures, 1);
  // Lower case is a file path: measured as the replacement picture.
  const TID path = registerPicture("*bgdata*1;2;3", 0, false, 0, &s);
  ASSERT_TRUE(IsValidID(path));
  // Still 1 because the painter was not asked about the lower-case string; the width of 640 below
  // is the replacement picture's.
  EXPECT_EQ(hook->measures, 1);
  EXPECT_EQ(s.width, 640u);
  // An 8-bit generated picture is an alpha texture.
  hook->bits = 8;
  const TID alpha = registerPicture("**ot**?xml text");
  EXPECT_EQ(Manager::getColorNum(alpha.group), 1u);
  EXPECT_EQ(Manager::getFormat(alpha.group), std::uint32_t(GL_ALPHA));
  EXPECT_TRUE(Manager::getTransparent(alpha.group));
  // Without a painter a description cannot be measured.
  manager.SetGeneratedPictureHook(nullptr);
  EXPECT_FALSE(IsValidID(registerPicture("*BGDATA*4;5;6")));
}

TEST_F(ManagerTest, SlotZeroNeverLoadsAnUnreferencedPicture) {
  const TID id = registerPicture(png24("a.png", filled(8, 8, 0xFF0000FFu)));
  // Repeated, since load is called again and again for the same picture: no later call may post a
  // request either, so the decoder finds nothing to do and nothing is logged.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(manager.load(id, 0));
    EXPECT_FALSE(manager.readImageThread());
  }
  EXPECT_EQ(manager.StagingState(), 0);
  EXPECT_TRUE(gpu.textures.empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(ManagerTest, RequestDecodeUploadResident) {
  const std::string path = png24("a.png", filled(8, 4, 0xFF0000FFu));
  const TID id = registerPicture(path);
  // Slot 1 loads a picture without any reference, unlike slot 0. Each call does at most a step or
  // two and answers false until the texture is filled, so the caller has to keep asking.
  EXPECT_FALSE(manager.load(id, 1));  // makes the key's container
  EXPECT_EQ(manager.StagingState(), 0);
  EXPECT_FALSE(manager.load(id, 1));  // posts the request
  EXPECT_EQ(manager.StagingState(), 1);
  EXPECT_EQ(manager.StagedId(), id);
  // Frames are counted while a request waits for its decode. Two frames give 2, and the count goes
  // back to -1 once the decode is done.
  manager.Frame();
  manager.Frame();
  EXPECT_EQ(manager.LoadedFrames(), 2);
  EXPECT_TRUE(manager.readImageThread());
  EXPECT_EQ(manager.StagingState(), 2);
  EXPECT_EQ(manager.LoadedFrames(), -1);
  EXPECT_FALSE(manager.readImageThread());  // nothing pending any more
  EXPECT_FALSE(manager.wasLoad(id));
  // Taking the picture frees the slot for the next request before the upload has happened. The
  // upload is left for the next turn, a Frame or another load, which is why wasLoad is still false
  // here.
  EXPECT_FALSE(manager.load(id, 1));  // takes the picture out of the slot
  EXPECT_EQ(manager.StagingState(), 0);
  EXPECT_FALSE(manager.wasLoad(id));
  manager.Frame();  // uploads it
  EXPECT_TRUE(manager.wasLoad(id));
  EXPECT_TRUE(manager.load(id, 1));
  EXPECT_TRUE(manager.bind(id));
  EXPECT_EQ(gpu.bound, nameHolding(id));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"W: BEGIN LOAD - " + path, "W: END LOAD - " + path + " (True)"}));
}

TEST_F(ManagerTest, ReferencedPictureLoadsOnSlotZero) {
  const TID id = registerPicture(png24("a.png", filled(8, 4, 0xFF0000FFu)));
  manager.addRef(id);
  EXPECT_EQ(loadFully(id, 0), 5);
  // Giving back the last reference ends residency at once: wasLoad and bind answer false, while
  // load on slot 0 answers true because nobody wants the picture any more.
  manager.release(id);
  EXPECT_FALSE(manager.wasLoad(id));
  EXPECT_TRUE(manager.load(id, 0));
  EXPECT_FALSE(manager.bind(id));
}

TEST_F(ManagerTest, StagingBufferIsPaddedWithItsMipChain) {
  // 3 x 2 is padded to 4 x 2, which leaves column 3 as padding. The two coloured pixels sit in
  // different rows and columns, so swapped channels, flipped rows or a wrong row length would all
  // show.
  raster::Bitmap32 picture(3, 2, 0xFF000000u);
  picture.pixel(0, 0) = 0xFF102030u;  // B 0x30, G 0x20, R 0x10
  picture.pixel(2, 1) = 0xFF405060u;
  const TID id = registerPicture(png24("a.png", picture));
  manager.addRef(id);
  ASSERT_GT(loadFully(id, 0), 0);
  const std::uint32_t name = nameHolding(id);
  const auto& top = level(name, 0);
  ASSERT_EQ(top.width, 4u);
  ASSERT_EQ(top.height, 2u);
  EXPECT_EQ(top.format, std::uint32_t(GL_BGRA));
  // Reads channel c of a pixel in tightly packed BGRA rows of 4 pixels: (2, 1) starts at byte (1 *
  // 4 + 2) * 4 = 24.
  const auto px = [&](int x, int y, int c) { return int(top.bytes[std::size_t((y * 4 + x) * 4 + c)]); };
  EXPECT_EQ(px(0, 0, 0), 0x30);
  EXPECT_EQ(px(0, 0, 1), 0x20);
  EXPECT_EQ(px(0, 0, 2), 0x10);
  EXPECT_EQ(px(0, 0, 3), 0xFF);
  EXPECT_EQ(px(2, 1, 0), 0x60);  // row 1 of the picture is row 1 of the buffer
  EXPECT_EQ(px(3, 0, 3), 0);     // padding column
  EXPECT_EQ(px(3, 1, 0), 0);
  const auto& next = level(name, 1);
  ASSERT_EQ(next.width, 2u);
  ASSERT_EQ(next.height, 1u);
  // The other three pixels of the block are black, so the mean of the blue bytes is 48 / 4 = 12.
  EXPECT_EQ(int(next.bytes[0]), 0x30 / 4);          // blue of the 2 x 2 block at (0, 0)
  EXPECT_EQ(int(next.bytes[3]), (0xFF * 4) / 4);    // all four opaque
  // The second block covers columns 2 and 3: two opaque picture pixels and two empty padding
  // pixels, 510 / 4 = 127 in whole numbers. Padding thus fades the picture's edge in the smaller
  // levels.
  EXPECT_EQ(int(next.bytes[4 + 3]), (0xFF * 2) / 4);  // half padding
  // The chain ends at 2 x 1, where one side has reached 1; no 1 x 1 level follows.
  EXPECT_EQ(gpu.textures.at(name).levels.size(), 2u);  // 4 x 2 and 2 x 1
}

TEST_F(ManagerTest, ColourBytesFollowTheKey) {
  // Pixel (0, 0) as B, G, R, A = 0x30, 0x20, 0x10, 0x80.
  raster::Bitmap32 rgba(2, 2, 0x80102030u);
  const std::string png = png32("a.png", rgba);
  const std::string jpeg = writeFixture("b.jpg", imaging::testing::jpegOf(filled(8, 8, 0xFF102030u), 100));
  struct Case {
    const char* name;
    std::string path;
    std::uint32_t format;
    std::vector<int> bytes;  // of pixel (0, 0); -1 for "about the source's"
  };
  // An alpha texture takes its byte from the blue channel: the PNG gives 0x30 and not its own
  // alpha of 0x80. Going from 24 to 32 bits fills the alpha with 0xFF.
  const Case cases[] = {
      {"same depth", png, 0, {0x30, 0x20, 0x10, 0x80}},
      {"32 bits into BGR", png, GL_BGR, {0x30, 0x20, 0x10}},
      {"32 bits into alpha", png, GL_ALPHA, {0x30}},
      {"24 bits into BGRA: opaque", jpeg, GL_BGRA, {0x30, 0x20, 0x10, 0xFF}},
      {"24 bits into alpha", jpeg, GL_ALPHA, {0x30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TID id = registerPicture(c.path, c.format);
    manager.addRef(id);
    ASSERT_GT(loadFully(id, 0), 0);
    const auto& top = level(nameHolding(id), 0);
    // Rows are packed without alignment bytes: the 2 x 2 picture in BGR must be exactly 12 bytes,
    // though its 6-byte rows are no multiple of 4.
    ASSERT_EQ(top.bytes.size(), (top.width * top.height) * c.bytes.size());
    // The tolerance of 3 is for the JPEG, whose compression does not bring colours back exactly.
    for (std::size_t j = 0; j < c.bytes.size(); ++j) EXPECT_NEAR(int(top.bytes[j]), c.bytes[j], 3) << j;
  }
}

TEST_F(ManagerTest, OnePixelWidePicturesBecomeResident) {
  for (const auto& [w, h] : {std::pair{1, 8}, std::pair{8, 1}, std::pair{1, 1}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const TID id = registerPicture(png24("thin" + std::to_string(w) + std::to_string(h) + ".png",
                                         filled(w, h, 0xFF00FF00u)));
    manager.addRef(id);
    // Each of the three sizes is a key of its own, so each pays for a new container and needs the
    // full 5 calls.
    EXPECT_EQ(loadFully(id, 0), 5);
    const auto& top = level(nameHolding(id), 0);
    EXPECT_EQ(top.width, std::uint32_t(w));
    EXPECT_EQ(top.height, std::uint32_t(h));
    EXPECT_EQ(int(top.bytes[1]), 0xFF);  // green
  }
}

TEST_F(ManagerTest, ReleasedTextureIsReusedByTheNextPictureOfItsKey) {
  const TID a = registerPicture(png24("a.png", filled(30, 20, 0xFF0000FFu)));
  const TID b = registerPicture(png24("b.png", filled(20, 30, 0xFFFF0000u)));  // 32 x 32 as well
  // Reuse depends on equal keys: 30 x 20 and 20 x 30 are both padded to 32 x 32.
  ASSERT_EQ(a.group, b.group);
  manager.addRef(a);
  ASSERT_GT(loadFully(a, 0), 0);
  const std::uint32_t name = nameHolding(a);
  // The new texture was made with a's bytes in its levels: nothing uploaded
  // over them.
  EXPECT_EQ(level(name, 0).uploads, 0);
  EXPECT_EQ(int(level(name, 0).bytes[0]), 0xFF);  // a's blue
  EXPECT_EQ(int(level(name, 0).bytes[2]), 0);
  // A second reference on top of the first. The texture must survive one release and be given up
  // at the second.
  manager.addRef(a);
  manager.release(a);
  EXPECT_TRUE(manager.wasLoad(a));  // one reference left
  manager.release(a);
  EXPECT_FALSE(manager.wasLoad(a));
  manager.addRef(b);
  ASSERT_GT(loadFully(b, 0), 0);
  // The same GL name now carries b: releasing a left its storage in the container, and b was
  // written over it instead of making a second texture.
  EXPECT_EQ(nameHolding(b), name);
  EXPECT_EQ(gpu.textures.size(), 1u);
  EXPECT_EQ(level(name, 0).uploads, 1);  // b, into the storage a left
  EXPECT_EQ(int(level(name, 0).bytes[2]), 0xFF);  // b's red
  EXPECT_EQ(textureCount(), 1u);
}

TEST_F(ManagerTest, BusyStagingSlotPostsNothingElse) {
  const TID a = registerPicture(png24("a.png", filled(8, 8, 0xFF0000FFu)));
  // Same key as a, so one container serves both. That is why b needs no container step of its own
  // and can be posted as soon as the slot is free.
  const TID b = registerPicture(png24("b.png", filled(8, 8, 0xFF00FF00u)));
  manager.addRef(a);
  manager.addRef(b);
  EXPECT_FALSE(manager.load(a, 0));
  EXPECT_FALSE(manager.load(a, 0));
  ASSERT_EQ(manager.StagedId(), a);
  EXPECT_FALSE(manager.load(b, 0));
  EXPECT_EQ(manager.StagedId(), a);
  EXPECT_EQ(manager.StagingState(), 1);
  manager.readImageThread();
  // One call does two things here because they do not conflict: it empties the slot of a, whoever
  // asks, and then posts the picture asked for.
  EXPECT_FALSE(manager.load(b, 0));  // takes a out of the slot, and b takes the free slot at once
  EXPECT_EQ(manager.StagedId(), b);
  EXPECT_EQ(manager.StagingState(), 1);
  EXPECT_FALSE(manager.wasLoad(a));
  manager.readImageThread();  // b is decoded while a waits for its upload
  // The upload of a uses up this turn, so the decoded b stays in the slot until the next call. A
  // call moves a single picture towards the GPU.
  EXPECT_FALSE(manager.load(b, 0));  // uploads a; b stays staged
  EXPECT_TRUE(manager.wasLoad(a));
  EXPECT_EQ(manager.StagingState(), 2);
  EXPECT_FALSE(manager.load(b, 0));  // takes b
  manager.Frame();                   // and uploads it
  EXPECT_TRUE(manager.load(a, 0));
  EXPECT_TRUE(manager.load(b, 0));
  EXPECT_EQ(gpu.textures.size(), 2u);
}

TEST_F(ManagerTest, StagingBufferReusedForTheNextPictureKeepsNoOldBytes) {
  // Three pictures of one key (8 x 8): the buffer of the first comes back for
  // the third, which is smaller.
  const TID a = registerPicture(png24("a.png", filled(8, 8, 0xFFFFFFFFu)));
  const TID b = registerPicture(png24("b.png", filled(8, 8, 0xFF808080u)));
  const TID c = registerPicture(png24("c.png", filled(5, 6, 0xFF102030u)));
  // The references are kept, so none of the three can take over another's texture; what is reused
  // is the buffer the pictures are laid out in.
  for (const TID& id : {a, b, c}) {
    manager.addRef(id);
    ASSERT_GT(loadFully(id, 0), 0);
    manager.Frame();
  }
  const auto& top = level(nameHolding(c), 0);
  ASSERT_EQ(top.width, 8u);
  ASSERT_EQ(top.height, 8u);
  ASSERT_EQ(top.bytes.size(), 8u * 8u * 4u);  // ".png": BGRA
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The third picture fills 5 x 6 of the 8 x 8 texture. Outside it all must be zero, alpha
      // included, or the white of the first picture would shine through around its edge.
      const bool inside = x < 5 && y < 6;
      const std::uint8_t* p = &top.bytes[std::size_t((y * 8 + x) * 4)];
      EXPECT_EQ(int(p[0]), inside ? 0x30 : 0) << x << ", " << y;
      EXPECT_EQ(int(p[2]), inside ? 0x10 : 0) << x << ", " << y;
      EXPECT_EQ(int(p[3]), inside ? 0xFF : 0) << x << ", " << y;
    }
  }
  // Its mip chain is its own too: level 1's last pixel averages padding only.
  const auto& next = level(nameHolding(c), 1);
  // Level 1 is 4 x 4 and its last pixel averages columns 6 and 7 of rows 6 and 7, all padding.
  // Byte (16 - 1) * 4 + 3 = 63 is its alpha.
  EXPECT_EQ(int(next.bytes[(4 * 4 - 1) * 4 + 3]), 0);
}

TEST_F(ManagerTest, PicturesAskedForWhileTheSlotIsBusyAreDecodedAheadInOrder) {
  std::vector<std::string> paths;
  std::vector<TID> ids;
  for (int i = 0; i < 4; ++i) {
    // The blue bytes are 0x30, 0x60, 0x90 and 0xC0, so that each texture can later be matched to
    // its own picture.
    paths.push_back(png24("ahead" + std::to_string(i) + ".png", filled(8, 8, 0xFF000000u + 0x30u * (i + 1))));
    ids.push_back(registerPicture(paths.back()));
    manager.addRef(ids.back());
  }
  const TID generated = registerPicture("*BGDATA*ahead");
  manager.addRef(generated);
  const auto askAll = [&] {
    for (const TID& id : ids) manager.load(id, 0);
    manager.load(generated, 0);
  };
  EXPECT_FALSE(manager.load(ids[0], 0));  // makes the key's container
  EXPECT_FALSE(manager.load(ids[0], 0));  // posts 0
  askAll();                               // notes the others
  ASSERT_EQ(manager.StagedId(), ids[0]);
  EXPECT_EQ(manager.DecodedAheadCount(), 0u);

  // Oldest first, at most two ahead; the slot's own request and the
  // generated picture are not decoded ahead.
  EXPECT_TRUE(manager.decodeAhead(2));
  EXPECT_TRUE(manager.decodeAhead(2));
  EXPECT_FALSE(manager.decodeAhead(2));
  EXPECT_EQ(manager.DecodedAheadCount(), 2u);
  EXPECT_EQ(manager.StagingState(), 1);  // decoding ahead stages nothing
  EXPECT_EQ(hook->paints, 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"W: BEGIN LOAD - " + paths[1],
                                                   "W: END LOAD - " + paths[1] + " (True)",
                                                   "W: BEGIN LOAD - " + paths[2],
                                                   "W: END LOAD - " + paths[2] + " (True)"}));

  // The requests keep their order; those decoded ahead are staged without
  // another decode, and every handle holds its own picture.
  std::vector<TID> resident;
  // Plays the decoder, a helper and the render thread in turn until all five pictures are
  // resident. The limit of 40 rounds turns a stalled queue into a failed size check rather than an
  // endless loop.
  for (int round = 0; round < 40 && resident.size() < ids.size() + 1; ++round) {
    manager.readImageThread();
    manager.decodeAhead(2);
    for (const TID& id : ids) {
      const std::size_t textures = textureCount();
      // Load keeps answering true for a resident picture, so the search makes sure that each is
      // noted once, in the order they arrived.
      if (manager.load(id, 0) && std::find(resident.begin(), resident.end(), id) == resident.end()) {
        resident.push_back(id);
      }
      EXPECT_LE(textureCount(), textures + 1);  // one picture handed over at a time
    }
    if (manager.load(generated, 0) && std::find(resident.begin(), resident.end(), generated) == resident.end()) {
      resident.push_back(generated);
    }
    manager.Frame();
  }
  ASSERT_EQ(resident.size(), ids.size() + 1);
  // Compares the first four arrivals with the order of asking; as there are five in all, the
  // generated picture must have come last.
  EXPECT_TRUE(std::equal(ids.begin(), ids.end(), resident.begin()));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto& top = level(nameHolding(ids[i]), 0);
    EXPECT_EQ(int(top.bytes[0]), int(0x30u * (i + 1))) << i;
  }
  const auto lines = log.lines();
  for (const std::string& path : paths) {
    // One BEGIN line for each file shows that a picture decoded ahead is not decoded a second time
    // when its turn in the slot comes.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "W: BEGIN LOAD - " + path), 1) << path;
  }
  EXPECT_EQ(manager.DecodedAheadCount(), 0u);
}

// The buffers a run of pictures leaves for the decode workers are kept
// until they are given back; a picture after that is laid out in a new one.
TEST_F(ManagerTest, SpareChainsLeftByARunAreGivenBackOnRequest) {
  std::vector<TID> ids;
  for (int i = 0; i < 4; ++i) {
    ids.push_back(registerPicture(png24("spare" + std::to_string(i) + ".png", filled(8, 8, 0xFF000010u * (i + 1)))));
    manager.addRef(ids.back());
  }
  const auto loadAll = [&](const std::vector<TID>& wanted) {
    for (int round = 0; round < 40; ++round) {
      bool all = true;
      // The load call stands before the && on purpose: the other way round, the first picture not
      // ready would stop the later ones from being asked for, and they would never be noted for
      // decoding ahead.
      for (const TID& id : wanted) all = manager.load(id, 0) && all;
      if (all) return true;
      manager.readImageThread();
      while (manager.decodeAhead(2)) {
      }
      manager.Frame();
    }
    return false;
  };
  ASSERT_TRUE(loadAll(ids));
  EXPECT_GT(manager.SpareChainCount(), 0u);
  // Dropping the spare buffers must not touch what is resident or stop later loads, which the
  // picture registered next confirms.
  manager.dropSpareChains();
  EXPECT_EQ(manager.SpareChainCount(), 0u);

  const TID next = registerPicture(png24("spare-next.png", filled(8, 8, 0xFF0000A0u)));
  manager.addRef(next);
  ASSERT_TRUE(loadAll({next}));
  EXPECT_EQ(int(level(nameHolding(next), 0).bytes[0]), 0xA0);
}

TEST_F(ManagerTest, PicturesDecodedAheadAreForgottenByReleaseAllAndWhenNoLongerAsked) {
  std::vector<TID> ids;
  for (int i = 0; i < 3; ++i) {
    ids.push_back(registerPicture(png24("forget" + std::to_string(i) + ".png", filled(8, 8, 0xFF0000FFu))));
    manager.addRef(ids.back());
  }
  const auto askAll = [&] {
    for (const TID& id : ids) manager.load(id, 0);
  };
  askAll();
  askAll();
  // After two rounds of asking, one picture has the slot and others wait. One call decodes one of
  // them, although up to four might be held.
  EXPECT_TRUE(manager.decodeAhead(4));
  EXPECT_EQ(manager.DecodedAheadCount(), 1u);
  time.onSleep = [&] { manager.Frame(); };
  EXPECT_TRUE(manager.releaseAll());
  EXPECT_EQ(manager.DecodedAheadCount(), 0u);
  EXPECT_FALSE(manager.decodeAhead(4));  // nothing noted any more
  // Until this call the manager stays in its release state, in which load posts nothing.
  manager.canBind();

  // Noted again; not asked for within kAheadKeepFrames frames, forgotten.
  for (const TID& id : ids) manager.addRef(id);
  askAll();
  askAll();
  EXPECT_TRUE(manager.decodeAhead(4));
  EXPECT_EQ(manager.DecodedAheadCount(), 1u);
  // The bound is inclusive, so this runs one frame more than the number a waiting picture is kept
  // without being asked for again.
  for (std::uint64_t f = 0; f <= Manager::kAheadKeepFrames; ++f) manager.Frame();
  EXPECT_FALSE(manager.decodeAhead(4));
  EXPECT_EQ(manager.DecodedAheadCount(), 0u);
}

TEST_F(ManagerTest, StagedPictureNobodyWantsIsDroppedForTheNext) {
  const TID a = registerPicture(png24("a.png", filled(8, 8, 0xFF0000FFu)));
  const TID b = registerPicture(png24("b.png", filled(8, 8, 0xFF00FF00u)));
  manager.addRef(a);
  manager.addRef(b);
  manager.load(a, 0);
  manager.load(a, 0);
  manager.readImageThread();
  manager.release(a);
  // The staged picture has lost its last reference, so its bytes are thrown away without a texture
  // being made. The container exists since the first load, so b is posted in the same call.
  EXPECT_FALSE(manager.load(b, 0));  // a dropped, b posted
  EXPECT_EQ(manager.StagedId(), b);
  EXPECT_EQ(manager.StagingState(), 1);
  EXPECT_TRUE(gpu.textures.empty());
}

TEST_F(ManagerTest, ReleaseAllHandshake) {
  const TID a = registerPicture(png24("a.png", filled(8, 8, 0xFF0000FFu)));
  // 60 x 60 is padded to 64 x 64, a different key from 8 x 8, so the release has two containers to
  // empty.
  const TID b = registerPicture(png24("b.png", filled(60, 60, 0xFF00FF00u)));
  manager.addRef(a);
  manager.addRef(b);
  ASSERT_GT(loadFully(a, 0), 0);
  ASSERT_GT(loadFully(b, 0), 0);
  const std::size_t containers = manager.Count();
  time.onSleep = [this] { manager.Frame(); };  // the render thread's frame

  // The caller asks for the release and sleeps; the textures are deleted in the render thread's
  // Frame, run here from the sleep. One sleep is enough, as the first frame frees both.
  EXPECT_TRUE(manager.releaseAll());
  EXPECT_EQ(time.sleeps, 1);
  EXPECT_TRUE(gpu.textures.empty());
  EXPECT_EQ(gpu.deletes, 2);
  // Containers outlive the release, empty but ready for their key, so a later load can skip making
  // one.
  EXPECT_EQ(manager.Count(), containers);
  EXPECT_EQ(textureCount(), 0u);
  EXPECT_EQ(manager.PathList.Count(), 0u);
  EXPECT_TRUE(manager.load(a, 0));   // references are gone
  // Slot 1 needs no reference, so the refusal to post comes from the release state and not from
  // the lost references.
  EXPECT_FALSE(manager.load(a, 1));  // and nothing is posted until canBind
  EXPECT_FALSE(manager.load(a, 1));
  EXPECT_EQ(manager.StagingState(), 0);

  manager.canBind();
  manager.addRef(a);
  // The fourth call being enough shows the container was kept; the reference had to be taken anew
  // because releaseAll drops them.
  EXPECT_EQ(loadFully(a, 0), 4);  // the container is still there
  EXPECT_TRUE(manager.wasLoad(a));
  EXPECT_FALSE(manager.wasLoad(b));
}

TEST_F(ManagerTest, ReleaseAllStopsWaitingAtItsLimit) {
  const TID a = registerPicture(png24("a.png", filled(8, 8, 0xFF0000FFu)));
  manager.addRef(a);
  ASSERT_GT(loadFully(a, 0), 0);
  manager.SetReleaseAllWaitLimit(std::chrono::milliseconds(300));
  EXPECT_FALSE(manager.releaseAll());  // no render thread answers
  // The wait goes in steps of 10 ms: 300 / 10 = 30 sleeps, and the clock stops exactly at the
  // limit.
  EXPECT_EQ(time.sleeps, 30);
  EXPECT_EQ(time.now, std::chrono::milliseconds(300));
  EXPECT_EQ(log.linesStartingWith("W: Textures: the render thread did not free the textures within 300 ms").size(),
            1u);
  // The references are dropped and the texture marked empty all the same.
  EXPECT_FALSE(manager.wasLoad(a));
  EXPECT_TRUE(manager.load(a, 0));
  // GL textures are deleted by the render thread, so after a wait that ran out the texture still
  // exists in the backend, though the manager no longer counts it as loaded.
  EXPECT_EQ(gpu.textures.size(), 1u);
  // A frame of the render thread later frees it.
  manager.Frame();
  EXPECT_TRUE(gpu.textures.empty());

  Manager defaults(&gpu, time.clock());
  time.sleeps = 0;
  // This manager never loaded anything, yet it waits the full time: the wait is for a frame to
  // answer, not for textures to go.
  EXPECT_FALSE(defaults.releaseAll());
  EXPECT_EQ(time.sleeps, 500);  // 5 s in steps of 10 ms
}

TEST_F(ManagerTest, ReleaseAllRefusesACallerHoldingTheShowLock) {
  time.onSleep = [this] { manager.Frame(); };
  // The block runs in a child process, so the lock noted inside it is not held in the test's own
  // process, and the releaseAll at the end can go through.
  EXPECT_DEATH(
      {
        NoteShowLockTaken();
        manager.releaseAll();
      },
      "ShowLockHeldByThisThread");
  // The lock is counted, not merely flagged: taken twice and released once, it is still held.
  NoteShowLockTaken();
  NoteShowLockTaken();
  NoteShowLockReleased();
  EXPECT_TRUE(ShowLockHeldByThisThread());
  NoteShowLockReleased();
  EXPECT_FALSE(ShowLockHeldByThisThread());
  EXPECT_TRUE(manager.releaseAll());
}

TEST_F(ManagerTest, ReleaseAllThisThreadFreesEverythingAtOnce) {
  const TID a = registerPicture(png24("a.png", filled(8, 8, 0xFF0000FFu)));
  manager.addRef(a);
  ASSERT_GT(loadFully(a, 0), 0);
  // For a caller that may use GL itself: the textures are deleted inside the call, without a wait
  // or a frame.
  manager.releaseAllThisThread();
  EXPECT_TRUE(gpu.textures.empty());
  EXPECT_EQ(manager.Count(), 1u);
  EXPECT_FALSE(manager.wasLoad(a));
  // No addRef comes before this, so the reference must have survived; had it been dropped, as
  // releaseAll does, the very first load would have answered true and the count would be 1.
  EXPECT_EQ(loadFully(a, 0), 4);  // loads again at once: no release state
}

TEST_F(ManagerTest, PictureThatCannotBeMadeFailsOnce) {
  // A painter that gives no picture and one that throws must end the same way. The exception may
  // not leave the decoder.
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    hook->paintNothing = !throws;
    hook->paintThrows = throws;
    hook->paints = 0;
    // With a container still to be made each time, both rounds take the same 3 calls: container,
    // request, and a true that says there is nothing to wait for.
    hook->width = throws ? 32 : 16;  // a key of its own each time
    const std::string text = throws ? "**ot**?xml throws" : "**ot**?xml nothing";
    const TID id = registerPicture(text);
    manager.addRef(id);
    EXPECT_EQ(loadFully(id, 0), 3);
    EXPECT_TRUE(manager.IsFailed(id));
    EXPECT_EQ(manager.StagingState(), 0);
    for (int i = 0; i < 3; ++i) {
      // A failed picture answers true and is not posted again; otherwise a description that cannot
      // be painted would be decoded over and over and keep the slot from others.
      EXPECT_TRUE(manager.load(id, 0));
      EXPECT_FALSE(manager.readImageThread());
    }
    EXPECT_EQ(hook->paints, 1);
    EXPECT_FALSE(manager.wasLoad(id));
    const auto lines = log.linesStartingWith("W: ");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "W: BEGIN LOAD - " + text);
    EXPECT_EQ(lines[lines.size() - 2], "W: END LOAD - " + text + " (False)");
    EXPECT_NE(lines.back().find(text), std::string::npos);

    // Registered again, it is tried again.
    EXPECT_EQ(registerPicture(text), id);
    EXPECT_FALSE(manager.IsFailed(id));
    hook->paintNothing = false;
    hook->paintThrows = false;
    EXPECT_EQ(loadFully(id, 0), 4);
    EXPECT_EQ(hook->paints, 2);
  }
}

TEST_F(ManagerTest, DamagedFileShowsTheReplacementAtItsMeasuredSize) {
  Sizes s;
  // The size of 50 x 40 can be measured although the pixels cannot be decoded. The key is made for
  // 64 x 64 before the damage is noticed, so the replacement has to fit that size.
  const std::string path = brokenPng("broken.png", 50, 40);
  const TID id = registerPicture(path, 0, false, 0, &s);
  ASSERT_EQ(s.width, 50u);
  manager.addRef(id);
  EXPECT_EQ(loadFully(id, 0), 5);
  const auto& top = level(nameHolding(id), 0);
  EXPECT_EQ(top.width, 64u);
  const auto px = [&](int x, int y, int c) { return int(top.bytes[std::size_t((y * 64 + x) * 4 + c)]); };
  EXPECT_EQ(px(10, 10, 0), px(10, 10, 2));  // grey
  EXPECT_EQ(px(10, 10, 3), 255);
  EXPECT_EQ(px(49, 39, 3), 255);  // the replacement covers the measured size
  EXPECT_EQ(px(50, 39, 3), 0);
  // Showing the replacement counts as a successful load, so the handle is not marked as failed.
  EXPECT_EQ(log.lines().back(), "W: END LOAD - " + path + " (True)");
}

TEST_F(ManagerTest, GeneratedPictureFitsItsMeasuredSize) {
  // The painter answers 40 x 40 although it measured the picture as 16 x 8. The texture was chosen
  // by the measured size, so the painted picture is brought to it.
  hook->paintWidth = 40;
  hook->paintHeight = 40;
  const TID id = registerPicture("*BGDATA*x");
  manager.addRef(id);
  EXPECT_EQ(loadFully(id, 0), 5);
  const auto& top = level(nameHolding(id), 0);
  ASSERT_EQ(top.width, 16u);
  ASSERT_EQ(top.height, 8u);
  // Byte (7 * 16 + 15) * 4 + 3 = 511 is the alpha of the last pixel; opaque there means the
  // picture reaches the far corner with no padding left.
  EXPECT_EQ(int(top.bytes[(7 * 16 + 15) * 4 + 3]), 0xFF);
}

TEST_F(ManagerTest, FailedUploadIsRequestedAgain) {
  const TID id = registerPicture(png24("a.png", filled(8, 8, 0xFF0000FFu)));
  manager.addRef(id);
  manager.load(id, 0);
  manager.load(id, 0);
  manager.readImageThread();
  gpu.defineError = GL_OUT_OF_MEMORY;
  EXPECT_FALSE(manager.load(id, 0));  // takes the picture
  // A failed upload removes both the GL texture and its item in the container. Unlike a failed
  // decode it does not mark the picture, because memory may be free later, so the next load starts
  // over with a new request.
  EXPECT_FALSE(manager.load(id, 0));  // the upload fails
  EXPECT_EQ(gpu.deletes, 1);
  EXPECT_TRUE(gpu.textures.empty());
  EXPECT_EQ(textureCount(), 0u);
  EXPECT_EQ(manager.StagingState(), 0);
  EXPECT_FALSE(manager.IsFailed(id));
  gpu.defineError = 0;
  gpu.errors.clear();
  EXPECT_EQ(loadFully(id, 0), 4);
}

TEST_F(ManagerTest, ReadAndUpdateTheTextureOfAHandle) {
  const TID id = registerPicture(png24("a.png", filled(2, 2, 0xFF102030u)));
  manager.addRef(id);
  ASSERT_GT(loadFully(id, 0), 0);
  std::vector<std::uint8_t> data;
  ASSERT_TRUE(manager.read(id, data));
  ASSERT_EQ(data.size(), 16u);
  EXPECT_EQ(data[0], 0x30);
  // 2 x 2 in BGRA needs 16 bytes; the 4 extra show that a longer buffer is accepted and its end
  // left unused.
  std::vector<std::uint8_t> fresh(16 + 4, 0x77);
  EXPECT_TRUE(manager.update(id, fresh));
  ASSERT_TRUE(manager.read(id, data));
  EXPECT_EQ(data[5], 0x77);
  // Has a real key, so its container is found, but no texture in it carries this picture; read and
  // update must then answer false.
  const TID none{5, id.group};
  EXPECT_FALSE(manager.read(none, data));
  EXPECT_FALSE(manager.update(none, fresh));
}

}  // namespace
}  // namespace zt::engine
