// The texture manager on a real OpenGL context (Mesa's surfaceless EGL),
// with the real loader thread: the test's thread is the render thread.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/pictures/load_thread.h"
#include "engine/pictures/texture_container_group.h"
#include "picture_fixtures.h"
#include "platform/gl/egl_pbuffer_context.h"

namespace zt::engine {
namespace {

using namespace testing;
using Manager = TTextureContainerGroup;

// Drives the texture manager through real GL uploads: a test registers a picture, adds a
// reference, then runs render frames until the loader thread has delivered it and the texture is
// resident. The tests then ask GL itself, or read the texels back, to check sizes, mip levels,
// channel order, reuse of a texture name and deletion. GL calls need the context current on the
// calling thread, so it is created before the manager and destroyed after the manager has released
// its textures.
class TextureManagerGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(context_.create().message, "");
    manager = std::make_shared<Manager>();
    manager->Init(false);
    loader = std::make_unique<TLoadThread>(std::vector<std::shared_ptr<Manager>>{manager}, false);
  }
  // Runs even when the context could not be created, hence the null checks. The loader is closed
  // first, so it no longer works for the manager while the textures are released.
  void TearDown() override {
    if (loader) {
      EXPECT_TRUE(loader->Close());
    }
    if (manager) manager->releaseAllThisThread();
    context_.destroy();
  }

  TID registerPicture(const std::string& path, std::uint32_t& w, std::uint32_t& h, std::uint32_t& w2,
                      std::uint32_t& h2) {
    return manager->loadTexture(path, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0, 0,
                                w, h, w2, h2);
  }
  TID registerPicture(const std::string& path) {
    std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
    return registerPicture(path, w, h, w2, h2);
  }

  // Frames of the render thread until the picture is resident.
  bool loadFully(const TID& id) {
    // The deadline turns a picture that never arrives into a failed test instead of a hang. Each
    // round asks for the picture first and runs a frame only if it is not ready yet.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      if (manager->load(id, 0)) return true;
      manager->Frame();
      std::this_thread::yield();
    }
    return false;
  }

  // Searches every container for the picture's item. 0 means not found, as GL never generates 0 as
  // a texture name.
  GLuint nameOf(const TID& id) {
    for (std::size_t c = 0; c < manager->Count(); ++c) {
      TTextureContainer* container = manager->GetContainer(c);
      for (std::size_t i = 0; i < container->Count(); ++i) {
        if (container->GetItems(i)->getDataId() == id) return container->GetItems(i)->getId();
      }
    }
    return 0;
  }

  // The surface can be tiny because nothing is drawn to it; the tests look only at textures.
  gl::EglPbufferContext context_{{.width = 16, .height = 16}};
  std::shared_ptr<Manager> manager;
  std::unique_ptr<TLoadThread> loader;
};

// Reads the texture currently bound, so bind first. A failed query leaves the -1 in place, which
// matches no expected size.
std::pair<GLint, GLint> levelSize(GLint level) {
  GLint w = -1, h = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  return {w, h};
}

TEST_F(TextureManagerGl, PhotoBecomesAMipmappedTexture) {
  EXPECT_GE(manager->GetMaxTextureSize(), 1024);
  std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
  const TID photo = registerPicture(quadrantJpeg("photo.jpg", 3000, 2000), w, h, w2, h2);
  ASSERT_TRUE(IsValidID(photo));
  // The long side is limited to 1024, so the height is 2000 · 1024 / 3000 = 682.7, rounded to 683.
  // The texture's own sides are powers of two, which pads 683 up to 1024.
  EXPECT_EQ(w, 1024u);
  EXPECT_EQ(h, 683u);
  EXPECT_EQ(w2, 1024u);
  EXPECT_EQ(h2, 1024u);
  manager->addRef(photo);
  ASSERT_TRUE(loadFully(photo));
  ASSERT_TRUE(manager->bind(photo));
  EXPECT_EQ(levelSize(0), std::make_pair(1024, 1024));
  // 1024 is 2 to the 10th, so halving reaches 1 x 1 at level 10, the last one.
  EXPECT_EQ(levelSize(10), std::make_pair(1, 1));
  GLint maxLevel = -1;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
  EXPECT_EQ(maxLevel, 10);

  std::vector<std::uint8_t> bgr;
  ASSERT_TRUE(manager->read(photo, bgr));
  ASSERT_EQ(bgr.size(), 1024u * 1024u * 3u);
  // Rows are tightly packed, 1024 texels of 3 bytes, in blue, green, red order.
  const auto px = [&](int x, int y) {
    const std::size_t i = (std::size_t(y) * 1024 + std::size_t(x)) * 3;
    return std::array<int, 3>{bgr[i], bgr[i + 1], bgr[i + 2]};
  };
  // JPEG compression and scaling shift the colours a little, so each channel may be off by up to
  // 12.
  const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(got[std::size_t(c)] - want[std::size_t(c)]) > 12) return false;
    }
    return true;
  };
  EXPECT_TRUE(near(px(100, 100), {0, 0, 255}));    // red, top left: the picture's top row is row 0
  EXPECT_TRUE(near(px(900, 100), {0, 255, 0}));    // green
  EXPECT_TRUE(near(px(100, 600), {255, 0, 0}));    // blue
  EXPECT_TRUE(near(px(900, 600), {255, 255, 255}));
  EXPECT_TRUE(near(px(500, 800), {0, 0, 0}));      // padding below the picture
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureManagerGl, NextPictureOfTheKeyReusesTheGlName) {
  const TID first = registerPicture(quadrantJpeg("a.jpg", 3000, 2000));
  const TID second = registerPicture(quadrantJpeg("b.jpg", 1500, 1200));  // 1024 x 819: the same key
  ASSERT_EQ(first.group, second.group);
  manager->addRef(first);
  ASSERT_TRUE(loadFully(first));
  const GLuint name = nameOf(first);
  ASSERT_NE(name, 0u);
  manager->release(first);
  EXPECT_FALSE(manager->wasLoad(first));
  manager->addRef(second);
  ASSERT_TRUE(loadFully(second));
  // The second picture takes over the texture the first one gave up, and the container still holds
  // a single item.
  EXPECT_EQ(nameOf(second), name);
  EXPECT_EQ(manager->GetContainer(0)->Count(), 1u);
  EXPECT_TRUE(glIsTexture(name));
}

TEST_F(TextureManagerGl, OneByNPictureIsCompleteAndResident) {
  const TID thin = registerPicture(png24("thin.png", filled(1, 8, 0xFFFF8000u)));
  manager->addRef(thin);
  ASSERT_TRUE(loadFully(thin));
  ASSERT_TRUE(manager->bind(thin));
  EXPECT_EQ(levelSize(0), std::make_pair(1, 8));
  std::vector<std::uint8_t> bgra;
  ASSERT_TRUE(manager->read(thin, bgra));
  // 1 x 8 texels of 4 bytes. The colour 0xFFFF8000 comes back lowest byte first: blue 00, green
  // 80, red FF, alpha FF.
  ASSERT_EQ(bgra.size(), 32u);
  EXPECT_EQ(bgra[0], 0x00);
  EXPECT_EQ(bgra[1], 0x80);
  EXPECT_EQ(bgra[2], 0xFF);
  EXPECT_EQ(bgra[3], 0xFF);
}

TEST_F(TextureManagerGl, ReleaseAllOnTheRenderThreadDeletesTheGlTextures) {
  const TID a = registerPicture(png24("a.png", filled(64, 64, 0xFF0000FFu)));
  manager->addRef(a);
  ASSERT_TRUE(loadFully(a));
  const GLuint name = nameOf(a);
  ASSERT_TRUE(glIsTexture(name));
  manager->releaseAllThisThread();
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_FALSE(manager->wasLoad(a));
  // The id outlives the release: the picture loads again without being registered or referenced
  // anew.
  ASSERT_TRUE(loadFully(a));
  EXPECT_TRUE(manager->wasLoad(a));
}

}  // namespace
}  // namespace zt::engine
