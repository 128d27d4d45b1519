#include "engine/gpu/gl_extensions.h"

#include <gtest/gtest.h>

#include "log_capture.h"

namespace zt::engine {
namespace {

// A window system that knows no entry point at all.
class NoGl final : public gl::ContextProvider {
 public:
  gl::Status create() override { return {}; }
  void destroy() override {}
  gl::Status makeCurrent() override { return {}; }
  void doneCurrent() override {}
  gl::Status swapBuffers() override { return {}; }
  gl::Status setSwapInterval(int) override { return {}; }
  bool hasVerticalSync() const override { return false; }
  gl::ProcAddress getProcAddress(const char*) const override { return nullptr; }
  gl::DrawableSize drawableSize() const override { return {}; }
};

TEST(GlExtensions, AMissingEntryPointFailsWithAnErrorLineAndPublishesNothing) {
  testing::LogCapture log;
  const gl::GlEntryPoints* before = GLExtensions();
  EXPECT_FALSE(LoadGLExtensions(NoGl()));
  EXPECT_EQ(GLExtensions(), before);
  const auto errors = log.linesStartingWith("E: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("glGetString"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("glDrawBuffers"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("(no OpenGL context)"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace zt::engine
