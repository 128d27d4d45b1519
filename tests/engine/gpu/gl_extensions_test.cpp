/*
 * Checks that loading GL entry points through the null test context returns false, leaves the
 * published table as it was and logs one error naming missing functions.
 */
#include "engine/gpu/gl_extensions.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "support/null_context.h"

namespace zt::engine {
namespace {

TEST(GlExtensions, AMissingEntryPointFailsWithAnErrorLineAndPublishesNothing) {
  testing::LogCapture log;
  // Compared with the earlier pointer, so the check holds whatever was published before.
  const gl::GlEntryPoints* before = GLExtensions();
  EXPECT_FALSE(LoadGLExtensions(zt::testing::NullContext()));
  EXPECT_EQ(GLExtensions(), before);
  const auto errors = log.linesStartingWith("E: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("glGetString"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("glDrawBuffers"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("(no OpenGL context)"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace zt::engine
