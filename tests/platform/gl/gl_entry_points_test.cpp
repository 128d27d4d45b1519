#include "platform/gl/gl_entry_points.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/null_context.h"

namespace zt::gl {
namespace {

// The identification strings the fake glGetString answers.
struct FakeStrings {
  const char* version = "2.1 Mesa 22.3.6";
  const char* extensions = "GL_ARB_multitexture GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object";
};
FakeStrings gStrings;

const GLubyte* GLAPIENTRY fakeGetString(GLenum name) {
  const char* text = nullptr;
  switch (name) {
    case GL_VERSION:
      text = gStrings.version;
      break;
    case GL_EXTENSIONS:
      text = gStrings.extensions;
      break;
    case GL_VENDOR:
      text = "Fake vendor";
      break;
    case GL_RENDERER:
      text = "Fake renderer";
      break;
    default:
      break;
  }
  return reinterpret_cast<const GLubyte*>(text);
}

void GLAPIENTRY someEntryPoint() {}

// A window system that knows every name but the ones it is told to lack; it
// never touches a real driver.
class FakeProvider final : public zt::testing::NullContext {
 public:
  explicit FakeProvider(std::set<std::string> absent = {}) : absent_(std::move(absent)) {}
  ProcAddress getProcAddress(const char* name) const override {
    asked.push_back(name);
    if (absent_.count(name) != 0) return nullptr;
    if (std::string(name) == "glGetString") return reinterpret_cast<ProcAddress>(&fakeGetString);
    return &someEntryPoint;
  }
  mutable std::vector<std::string> asked;

 private:
  std::set<std::string> absent_;
};

class EntryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override { gStrings = FakeStrings{}; }
};

const std::vector<std::string> kAll = {
    "glActiveTextureARB",
    "glBindBufferARB",
    "glDeleteBuffersARB",
    "glGenBuffersARB",
    "glIsBufferARB",
    "glBufferDataARB",
    "glBufferSubDataARB",
    "glGetBufferSubDataARB",
    "glMapBufferARB",
    "glUnmapBufferARB",
    "glGetBufferParameterivARB",
    "glGetBufferPointervARB",
    "glDrawRangeElements",
    "glClientActiveTexture",
    "glSecondaryColor3f",
    "glIsRenderbufferEXT",
    "glBindRenderbufferEXT",
    "glDeleteRenderbuffersEXT",
    "glGenRenderbuffersEXT",
    "glRenderbufferStorageEXT",
    "glGetRenderbufferParameterivEXT",
    "glIsFramebufferEXT",
    "glBindFramebufferEXT",
    "glDeleteFramebuffersEXT",
    "glGenFramebuffersEXT",
    "glCheckFramebufferStatusEXT",
    "glFramebufferTexture1DEXT",
    "glFramebufferTexture2DEXT",
    "glFramebufferTexture3DEXT",
    "glFramebufferRenderbufferEXT",
    "glGetFramebufferAttachmentParameterivEXT",
    "glGenerateMipmapEXT",
    "glDrawBuffers",
};

TEST_F(EntryPointsTest, TableHoldsTheThirtyThreeNamesInFetchOrder) {
  const auto& names = GlEntryPoints::names();
  ASSERT_EQ(kAll.size(), kGlEntryPointCount);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), kAll);

  FakeProvider provider;
  GlEntryPoints gl;
  EXPECT_TRUE(gl.load(provider).empty());
  EXPECT_TRUE(gl.complete());
  // glGetString first, then every entry point in table order.
  std::vector<std::string> expected{"glGetString"};
  expected.insert(expected.end(), kAll.begin(), kAll.end());
  EXPECT_EQ(provider.asked, expected);
}

TEST_F(EntryPointsTest, TwoLackingNamesAreReportedExactlyAndLeftNull) {
  FakeProvider provider({"glMapBufferARB", "glGenerateMipmapEXT"});
  GlEntryPoints gl;
  EXPECT_EQ(gl.load(provider), (std::vector<std::string>{"glMapBufferARB", "glGenerateMipmapEXT"}));
  EXPECT_EQ(gl.glMapBufferARB, nullptr);
  EXPECT_EQ(gl.glGenerateMipmapEXT, nullptr);
  EXPECT_NE(gl.glUnmapBufferARB, nullptr);
  EXPECT_NE(gl.glDrawBuffers, nullptr);
  EXPECT_FALSE(gl.complete());

  // Loading again with a complete provider clears the old verdict.
  FakeProvider full;
  EXPECT_TRUE(gl.load(full).empty());
  EXPECT_TRUE(gl.complete());
}

TEST_F(EntryPointsTest, AnAddressWithoutItsVersionOrExtensionCountsAsMissing) {
  const std::vector<std::string> fbo(kAll.begin() + 15, kAll.end() - 1);
  ASSERT_EQ(fbo.size(), 17u);
  struct Case {
    const char* version;
    const char* extensions;
    std::vector<std::string> missing;
  };
  const Case cases[] = {
      {"1.3", FakeStrings{}.extensions, {"glSecondaryColor3f", "glDrawBuffers"}},
      {"1.1.0 Vendor",
       FakeStrings{}.extensions,
       {"glDrawRangeElements", "glClientActiveTexture", "glSecondaryColor3f", "glDrawBuffers"}},
      {"OpenGL ES 3.2 Mesa 22.3.6",
       FakeStrings{}.extensions,
       {"glDrawRangeElements", "glClientActiveTexture", "glSecondaryColor3f", "glDrawBuffers"}},
      {"4.5 (Compatibility Profile) Mesa 22.3.6",
       "GL_ARB_multitexture GL_ARB_vertex_buffer_object GL_EXT_framebuffer_objectX", fbo},
      {"2.0", "GL_EXT_framebuffer_object GL_ARB_multitexture_extra",
       [] { return std::vector<std::string>(kAll.begin(), kAll.begin() + 12); }()},
  };
  for (const Case& c : cases) {
    gStrings.version = c.version;
    gStrings.extensions = c.extensions;
    FakeProvider provider;
    GlEntryPoints gl;
    EXPECT_EQ(gl.load(provider), c.missing) << c.version << " | " << c.extensions;
  }
}

TEST_F(EntryPointsTest, ContextThatCannotBeAskedReportsEverything) {
  std::vector<std::string> expected{"glGetString"};
  expected.insert(expected.end(), kAll.begin(), kAll.end());

  FakeProvider noGetString({"glGetString"});
  GlEntryPoints gl;
  EXPECT_EQ(gl.load(noGetString), expected);
  EXPECT_FALSE(gl.complete());
  EXPECT_EQ(gl.glActiveTextureARB, nullptr);

  gStrings.version = nullptr;  // no context current: glGetString answers nothing
  FakeProvider provider;
  EXPECT_EQ(gl.load(provider), expected);
  EXPECT_FALSE(readGlInfo(provider).available);
}

TEST(GlVersion, ParsesDesktopAndEsStrings) {
  struct Case {
    const char* text;
    int major, minor;
    bool es;
  };
  const Case cases[] = {
      {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, false},
      {"2.1 Mesa 10.0", 2, 1, false},
      {"1.1.0", 1, 1, false},
      {"OpenGL ES-CM 1.1 Mesa 22.3.6", 1, 1, true},
      {"OpenGL ES 3.2 Mesa 22.3.6", 3, 2, true},
      {"", 0, 0, false},
      {"x.y", 0, 0, false},
      {"4", 0, 0, false},
      {"4.", 0, 0, false},
  };
  for (const Case& c : cases) {
    const GlVersion v = parseGlVersion(c.text);
    EXPECT_EQ(v.major, c.major) << c.text;
    EXPECT_EQ(v.minor, c.minor) << c.text;
    EXPECT_EQ(v.es, c.es) << c.text;
  }
  EXPECT_TRUE(parseGlVersion("2.0").atLeast(1, 4));
  EXPECT_TRUE(parseGlVersion("1.4").atLeast(1, 4));
  EXPECT_FALSE(parseGlVersion("1.3").atLeast(1, 4));
  EXPECT_FALSE(parseGlVersion("OpenGL ES 3.2").atLeast(1, 2)) << "ES versions are no desktop versions";
}

TEST(GlExtensions, MatchWholeWordsOnly) {
  const char* list = " GL_ARB_multitexture  GL_EXT_framebuffer_object_extra GL_EXT_bgra";
  struct Case {
    const char* name;
    bool present;
  };
  const Case cases[] = {
      {"GL_ARB_multitexture", true},
      {"GL_EXT_bgra", true},
      {"GL_EXT_framebuffer_object", false},
      {"GL_ARB", false},
      {"", false},
      {"GL_EXT_bgr", false},
  };
  for (const Case& c : cases) EXPECT_EQ(hasGlExtension(list, c.name), c.present) << c.name;
  EXPECT_FALSE(hasGlExtension("", "GL_EXT_bgra"));
}

}  // namespace
}  // namespace zt::gl
