#include "platform/gl/egl_pbuffer_context.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/gl_entry_points.h"
#include "support/gl_pixels.h"

namespace zt::gl {
namespace {

// Every context here lives on a worker thread, as a render thread's does;
// results are carried back and checked on the test's thread.
void onWorker(const std::function<void()>& work) {
  std::thread worker(work);
  worker.join();
}

using zt::testing::readPixel;
using zt::testing::Rgba;

void expectNear(const Rgba& got, const Rgba& want, const std::string& where) {
  zt::testing::expectColourNear(got, want, zt::testing::kColourRounding, where);
}

TEST(EglPbufferContext, DesktopCompatibilityContextOnAWorkerThread) {
  std::string error = "not run";
  std::string version;
  GLint profileMask = 0;
  GLenum fixedFunctionError = GL_NO_ERROR;
  DrawableSize size;
  std::vector<std::string> missing{"not run"};
  bool entryPointsComplete = false;
  onWorker([&] {
    EglPbufferContext context({.width = 32, .height = 16});
    error = context.create().message;
    if (!error.empty()) return;
    version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profileMask);
    glMatrixMode(GL_MODELVIEW);  // fixed function: an error in a core or ES 2+ context
    glLoadIdentity();
    fixedFunctionError = glGetError();
    size = context.drawableSize();
    GlEntryPoints gl;
    missing = gl.load(context);
    entryPointsComplete = gl.complete();
  });
  ASSERT_EQ(error, "");
  RecordProperty("GL_VERSION", version);
  std::printf("GL_VERSION: %s\n", version.c_str());
  EXPECT_NE(version.rfind("OpenGL ES", 0), 0u) << version;
  EXPECT_NE(profileMask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0) << version;
  EXPECT_EQ(fixedFunctionError, GLenum(GL_NO_ERROR));
  EXPECT_EQ(size, (DrawableSize{32, 16}));
  EXPECT_EQ(missing, std::vector<std::string>{});
  EXPECT_TRUE(entryPointsComplete);
}

TEST(EglPbufferContext, ClearsAndDrawsWithFixedFunctionAndReadsBack) {
  std::string error = "not run";
  Rgba cleared, left, right;
  onWorker([&] {
    EglPbufferContext context({.width = 16, .height = 8});
    error = context.create().message;
    if (!error.empty()) return;
    glViewport(0, 0, 16, 8);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    cleared = readPixel(8, 4);
    // A red quad over the left half, in pixel coordinates.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 16, 0, 8, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(8, 0);
    glVertex2f(8, 8);
    glVertex2f(0, 8);
    glEnd();
    glFinish();
    left = readPixel(3, 4);
    right = readPixel(12, 4);
    EXPECT_TRUE(context.swapBuffers().ok());
  });
  ASSERT_EQ(error, "");
  expectNear(cleared, {51, 102, 153, 255}, "cleared");
  expectNear(left, {255, 0, 0, 255}, "quad");
  expectNear(right, {51, 102, 153, 255}, "beside the quad");
}

TEST(EglPbufferContext, LoadedEntryPointsAreRealFunctions) {
  // Buffers, frame buffers and texture-environment combine, as the
  // renderer uses them.
  std::string error = "not run";
  std::vector<float> readBack;
  GLenum fboStatus = 0;
  Rgba fboPixel, combined;
  GLenum glError = GL_NO_ERROR;
  onWorker([&] {
    EglPbufferContext context({.width = 8, .height = 8});
    error = context.create().message;
    if (!error.empty()) return;
    GlEntryPoints gl;
    if (!gl.load(context).empty()) {
      error = "entry points missing";
      return;
    }
    const float data[4] = {1.5f, -2.0f, 3.25f, 8.0f};
    GLuint buffer = 0;
    gl.glGenBuffersARB(1, &buffer);
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    gl.glBufferDataARB(GL_ARRAY_BUFFER_ARB, sizeof data, data, GL_DYNAMIC_DRAW_ARB);
    const float patch[2] = {7.0f, 9.0f};
    gl.glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, sizeof(float), sizeof patch, patch);
    readBack.assign(4, 0.0f);
    gl.glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, sizeof data, readBack.data());
    gl.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    gl.glDeleteBuffersARB(1, &buffer);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint fbo = 0;
    gl.glGenFramebuffersEXT(1, &fbo);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    fboStatus = gl.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glViewport(0, 0, 4, 4);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    fboPixel = readPixel(1, 1);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

    // The texture now holds green; add the vertex colour's red to it.
    glViewport(0, 0, 8, 8);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(0.5f, 0, 0, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glFinish();
    combined = readPixel(4, 4);
    glError = glGetError();
    glDeleteTextures(1, &texture);
    gl.glDeleteFramebuffersEXT(1, &fbo);
  });
  ASSERT_EQ(error, "");
  EXPECT_EQ(readBack, (std::vector<float>{1.5f, 7.0f, 9.0f, 8.0f}));
  EXPECT_EQ(fboStatus, GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
  expectNear(fboPixel, {0, 255, 0, 255}, "frame buffer");
  expectNear(combined, {128, 255, 0, 255}, "texture + colour");
  EXPECT_EQ(glError, GLenum(GL_NO_ERROR));
}

TEST(EglPbufferContext, TwoThreadsRenderAtTheSameTime) {
  // Each thread binds its own API and owns its context; both are current at
  // once, and each reads back its own colour.
  std::barrier sync(2);
  std::string errors[2] = {"not run", "not run"};
  Rgba pixels[2];
  const float shades[2] = {0.25f, 0.75f};
  auto render = [&](int i) {
    EglPbufferContext context({.width = 4, .height = 4});
    errors[i] = context.create().message;
    sync.arrive_and_wait();  // both contexts exist and are current
    if (errors[i].empty()) {
      glClearColor(shades[i], 0, 1 - shades[i], 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    sync.arrive_and_wait();  // both have drawn
    if (errors[i].empty()) pixels[i] = readPixel(2, 2);
    sync.arrive_and_wait();  // both have read before either context ends
  };
  std::thread a(render, 0), b(render, 1);
  a.join();
  b.join();
  ASSERT_EQ(errors[0], "");
  ASSERT_EQ(errors[1], "");
  expectNear(pixels[0], {64, 0, 191, 255}, "first thread");
  expectNear(pixels[1], {191, 0, 64, 255}, "second thread");
}

TEST(EglPbufferContext, MultisampleRequestGivesSampleBuffers) {
  std::string error = "not run";
  GLint samples = 0;
  onWorker([&] {
    EglPbufferContext context({.width = 8, .height = 8, .samples = 4});
    error = context.create().message;
    if (error.empty()) glGetIntegerv(GL_SAMPLES, &samples);
  });
  ASSERT_EQ(error, "");
  EXPECT_GE(samples, 4);
}

TEST(EglPbufferContext, LifecycleCalls) {
  std::string firstError = "not run", secondError;
  bool swapped = false, intervalSet = false, currentAgain = false, currentAfterDestroy = true;
  DrawableSize afterDestroy{-1, -1};
  bool vsync = true;
  onWorker([&] {
    EglPbufferContext context;
    firstError = context.create().message;
    secondError = context.create().message;
    swapped = context.swapBuffers().ok();
    intervalSet = context.setSwapInterval(1).ok();
    vsync = context.hasVerticalSync();
    context.doneCurrent();
    currentAgain = context.makeCurrent().ok();
    context.destroy();
    afterDestroy = context.drawableSize();
    currentAfterDestroy = context.makeCurrent().ok();
  });
  ASSERT_EQ(firstError, "");
  EXPECT_NE(secondError, "") << "a second create must not replace the context";
  EXPECT_TRUE(swapped);
  EXPECT_TRUE(intervalSet);
  EXPECT_FALSE(vsync);
  EXPECT_TRUE(currentAgain);
  EXPECT_EQ(afterDestroy, (DrawableSize{0, 0}));
  EXPECT_FALSE(currentAfterDestroy);
}

}  // namespace
}  // namespace zt::gl
