// The geometry container and textures on a real OpenGL context: Mesa's
// surfaceless EGL with a small pbuffer, made on the test's own thread.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/gpu/gl_extensions.h"
#include "engine/gpu/image.h"
#include "engine/gpu/texture.h"
#include "engine/gpu/texture_backend.h"
#include "platform/gl/egl_pbuffer_context.h"
#include "support/gl_pixels.h"

namespace zt::engine {
namespace {

using zt::testing::readPixel;
using zt::testing::Rgba;

void expectNear(const Rgba& got, const Rgba& want, const std::string& where) {
  zt::testing::expectColourNear(got, want, zt::testing::kColourBlended, where);
}

// A context current on this thread, pixel coordinates, client arrays as the
// render thread enables them.
class GlScene : public ::testing::Test {
 protected:
  static constexpr int kWidth = 32, kHeight = 16;

  // The order matters: entry points can only be resolved once the context exists, and every GL
  // call below needs it current. A failed ASSERT here makes the framework skip the test body,
  // while TearDown still runs.
  void SetUp() override {
    const std::string error = context_.create().message;
    ASSERT_EQ(error, "");
    ASSERT_TRUE(LoadGLExtensions(context_));
    ASSERT_NE(GLExtensions(), nullptr);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the lower left, so a quad from x = 0 to 16 covers
    // exactly the left half, and readPixel(8, 8) lands well inside it.
    glOrtho(0, kWidth, 0, kHeight, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    clear();
  }
  void TearDown() override { context_.destroy(); }

  static void clear() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Same size as the viewport and the projection. Containers and textures are locals of the test
  // bodies, so they are gone before TearDown destroys the context they depend on.
  gl::EglPbufferContext context_{{.width = kWidth, .height = kHeight}};
};

TCustomVertex vertex(float x, float y, const TVector4& color) {
  TCustomVertex v;
  v.position = {x, y, 0};
  v.color = color;
  return v;
}

// Two triangles over [x0, x1] x [y0, y1], each with its own vertices.
void addQuad(TGeometry& g, float x0, float y0, float x1, float y1, const TVector4& color) {
  // Both triangles run counter-clockwise along the diagonal from (x0, y0) to (x1, y1). A quad
  // therefore costs six indices, the figure the split test below relies on.
  g.add(vertex(x0, y0, color), vertex(x1, y0, color), vertex(x1, y1, color));
  g.add(vertex(x0, y0, color), vertex(x1, y1, color), vertex(x0, y1, color));
}

const TVector4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};

// Follows two blocks through their whole life: load, draw, compare with GPU memory, update,
// release and bind again. Each stage starts from the state the one before left, so the steps can't
// be reordered.
TEST_F(GlScene, TwoBlocksAreUploadedDrawnRefreshedAndReleased) {
  TGeometryContainer container;
  container.Init();
  EXPECT_GT(container.MaxNumIndices(), 0u);
  EXPECT_GT(container.MaxNumVertices(), 0u);
  std::printf("GL_MAX_ELEMENTS_INDICES %u, GL_MAX_ELEMENTS_VERTICES %u\n", container.MaxNumIndices(),
              container.MaxNumVertices());

  // The left half as a triangle list, the right half as a strip: two blocks.
  TGeometry left;
  addQuad(left, 0, 0, 16, 16, kRed);
  TGeometry right;
  // Strip order: lower left, lower right, upper left, upper right. The triangles 0-1-2 and 1-2-3
  // then share the diagonal and fill the half without a gap.
  for (const auto& [x, y] : {std::pair{16.f, 0.f}, {32.f, 0.f}, {16.f, 16.f}, {32.f, 16.f}}) {
    right.add(vertex(x, y, kGreen));
  }
  // Written out in full, because the readback further down expects exactly these four indices in
  // block 1.
  right.indices = {0, 1, 2, 3};
  const TGeometryBatch a = container.Load(left, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  const TGeometryBatch b = container.Load(right, GL_TRIANGLE_STRIP, GL_DYNAMIC_DRAW);
  // The block numbers are asserted because GetItems(1) and GetItems(0) below address the strip and
  // the list by them.
  ASSERT_EQ(a.beginbuffer, 0u);
  ASSERT_EQ(b.beginbuffer, 1u);

  container.Render(a);
  container.Render(b);
  glFinish();
  expectNear(readPixel(8, 8), {255, 0, 0, 255}, "left block");
  expectNear(readPixel(24, 8), {0, 255, 0, 255}, "right block");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // The GPU holds the CPU copy.
  TGeometryMemory* block = container.GetItems(1);
  // Block 1 is the strip. Its GL buffer must exist by now, since the block has been drawn.
  ASSERT_NE(block->buffer, nullptr);
  std::vector<float> gpuVertices;
  block->buffer->vertexBuffer().read(gpuVertices);
  std::vector<std::uint16_t> gpuIndices;
  block->buffer->indexBuffer().read(gpuIndices);
  const float* cpu = &block->Vertices().front().position.x;
  // Four vertices of 14 floats each make 56 floats. The comparison reads the vertices as one run
  // of floats starting at position.x, so a change to the layout of TCustomVertex has to change the
  // 14 as well.
  EXPECT_EQ(gpuVertices, std::vector<float>(cpu, cpu + 4 * 14));
  EXPECT_EQ(gpuIndices, (std::vector<std::uint16_t>{0, 1, 2, 3}));

  // A vertex update reaches the screen at the next draw.
  TGeometry blue = left;
  // Only the colours differ from what was loaded; positions and indices stay, so the update fits
  // the place batch a already has.
  for (TCustomVertex& v : blue.vertices) v.color = kBlue;
  container.Update(a, blue);
  clear();
  container.Render(a);
  container.Render(b);
  glFinish();
  expectNear(readPixel(8, 8), {0, 0, 255, 255}, "updated left block");
  // The strip must still be green: updating one batch may not disturb the other block.
  expectNear(readPixel(24, 8), {0, 255, 0, 255}, "right block again");

  // Release (the frame runs from the pump on this very thread).
  const GLuint oldName = block->buffer->vertexBuffer().getId();
  container.SetMessagePump([&] { container.Frame(); });
  ASSERT_TRUE(container.Release());
  EXPECT_EQ(GLExtensions()->glIsBufferARB(oldName), GLboolean(GL_FALSE));
  clear();
  // The batches are still valid to pass after a release, but drawing them must leave the cleared
  // black and must not create the buffers again.
  container.Render(a);
  container.Render(b);
  glFinish();
  expectNear(readPixel(8, 8), {0, 0, 0, 255}, "released");
  EXPECT_EQ(container.GetItems(0)->buffer, nullptr);

  // CanBind lets the next Render create the buffers anew. Blue, not the red first loaded, shows
  // that the upload comes from the CPU copy with the update in it.
  container.CanBind();
  container.Render(a);
  container.Render(b);
  glFinish();
  expectNear(readPixel(8, 8), {0, 0, 255, 255}, "bound again");
  expectNear(readPixel(24, 8), {0, 255, 0, 255}, "bound again");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  container.SetMessagePump([&] { container.Frame(); });
  EXPECT_TRUE(container.Release());
}

TEST_F(GlScene, ASplitTriangleListDrawsWhole) {
  TGeometryContainer container;
  container.Init();
  // Enough quads that the driver's limits split the list (with Mesa's 3000
  // into several blocks).
  const std::uint32_t limit = std::min<std::uint32_t>(container.MaxNumIndices(), 70000);
  // Six indices a quad, plus 40 quads to pass the limit. For 3000: 500 + 40 = 540 quads, rounded
  // up to 9 rows of 64, which is 576 quads or 3456 indices.
  const int quads = int(limit / 6) + 40;
  TGeometry mesh;
  const int columns = 64;
  const int rows = (quads + columns - 1) / columns;
  for (int q = 0; q < columns * rows; ++q) {
    const float w = float(kWidth) / columns, h = float(kHeight) / rows;
    const float x = float(q % columns) * w, y = float(q / columns) * h;
    // With an even number of columns, q % 2 depends on the column alone, so the mesh shows
    // vertical stripes, blue first.
    addQuad(mesh, x, y, x + w, y + h, q % 2 ? kYellow : kBlue);
  }
  const TGeometryBatch batch = container.Load(mesh, GL_TRIANGLES, GL_DYNAMIC_DRAW);
  ASSERT_TRUE(IsValidBatch(batch));
  // Without this check the test could pass on a mesh that was never split.
  EXPECT_GT(batch.endBuffer, batch.beginbuffer);
  // Summed over its blocks, the batch must have as many indices as the mesh: none lost at a seam,
  // none stored twice.
  EXPECT_EQ(container.SizeOfIndices(batch), int(mesh.indices.size()));
  container.Render(batch);
  glFinish();
  // Every column of pixels shows its quad's colour: nothing is missing.
  const int bad = [&] {
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      // Either colour passes, because a column is half a pixel wide (32 / 64) and each pixel
      // centre lies on the edge between a blue and a yellow quad. The black background matches
      // neither, so a hole is counted.
      const bool yellow = pixels[i] > 250 && pixels[i + 1] > 250 && pixels[i + 2] < 5;
      const bool blue = pixels[i] < 5 && pixels[i + 1] < 5 && pixels[i + 2] > 250;
      if (!yellow && !blue) ++count;
    }
    return count;
  }();
  EXPECT_EQ(bad, 0);
  container.SetMessagePump([&] { container.Frame(); });
  EXPECT_TRUE(container.Release());
}

GLint textureParameter(GLenum pname) {
  // The query reads whichever texture is bound, so callers bind first. A failed query leaves -1,
  // which no expected value equals.
  GLint value = -1;
  glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
  return value;
}

std::pair<GLint, GLint> levelSize(GLint level) {
  // A level that was never defined reports 0 x 0, while -1 x -1 would mean that the query itself
  // failed.
  GLint w = -1, h = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  return {w, h};
}

TEST_F(GlScene, TextureLevelsAsTheDriverSeesThem) {
  // The chain ends when the shorter side reaches 1, so 256 x 64 has seven levels and stops at 4 x
  // 1. An alias of 2 drops the two largest, making 64 x 16 level 0 and 4 the last. 1 x 8 has a
  // single level, which stays even with an alias of 3.
  struct Case {
    std::uint32_t w, h, alias;
    GLint maxLevel;
    std::vector<std::pair<GLint, GLint>> levels;
  };
  const Case cases[] = {
      {256, 64, 0, 6, {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}}},
      {256, 64, 2, 4, {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}}},
      {1, 1, 0, 0, {{1, 1}}},
      {1, 8, 3, 0, {{1, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " alias " + std::to_string(c.alias));
    TTexture texture;
    ASSERT_TRUE(texture.allocate(c.w, c.h, 4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE,
                                 GL_BGRA, true, c.alias));
    ASSERT_TRUE(texture.bind());
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), c.maxLevel);
    for (std::size_t level = 0; level < c.levels.size(); ++level) {
      EXPECT_EQ(levelSize(GLint(level)), c.levels[level]) << "level " << level;
    }
    // The level after the last must not exist. Since the chain stops short of 1 x 1,
    // GL_TEXTURE_MAX_LEVEL has to name its end, or a mipmapped filter would treat the texture as
    // incomplete.
    EXPECT_EQ(levelSize(GLint(c.levels.size())), (std::pair<GLint, GLint>{0, 0}));
    texture.deallocate();
  }
  // GL keeps an error flag until it is read, so one check here covers all the cases above.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlScene, OneByNPicturesAreCompleteAndShow) {
  struct Case {
    std::uint32_t w, h, alias;
  };
  // The last two cases ask to leave out more levels than the picture can spare, and must still
  // show it.
  for (const Case& c : {Case{1, 1, 0}, Case{1, 4, 0}, Case{1, 4, 2}, Case{4, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " alias " + std::to_string(c.alias));
    TImage picture;
    picture.mWidth = c.w;
    picture.mHeight = c.h;
    picture.mColorNum = 4;
    for (std::uint32_t i = 0; i < c.w * c.h; ++i) picture.mBytes.insert(picture.mBytes.end(), {200, 100, 50, 255});
    picture.fastCalcLods();
    TTexture texture;
    // Clamping to the edge matters with linear filtering: on a side of one texel, GL_CLAMP would
    // blend in the border colour and the plain colour expected below would not come out.
    ASSERT_TRUE(texture.allocate(c.w, c.h, 4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE,
                                 GL_UNSIGNED_BYTE, GL_BGRA, false, c.alias));
    ASSERT_TRUE(texture.update(TID{0, 1}, picture.mBytes));
    // The texture replaces the white vertex colour; an incomplete texture
    // would leave the quad white.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(texture.bind());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(32, 0);
    glTexCoord2f(1, 1);
    glVertex2f(32, 16);
    glTexCoord2f(0, 1);
    glVertex2f(0, 16);
    glEnd();
    glFinish();
    texture.bindEmpty();
    glDisable(GL_TEXTURE_2D);
    // BGRA (200, 100, 50) is red 50, green 100, blue 200.
    expectNear(readPixel(5, 5), {50, 100, 200, 255}, "textured");
    expectNear(readPixel(28, 12), {50, 100, 200, 255}, "textured");
    texture.deallocate();
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlScene, UpdateWithAnAliasKeepsTheSmallerLevelsAndReadsThemBack) {
  TImage picture;
  picture.mWidth = 8;
  picture.mHeight = 4;
  picture.mColorNum = 4;
  // Multiplying by 5 modulo 256 gives 128 different values for the 128 bytes, so a shifted or
  // swapped read can't match by chance.
  for (std::uint32_t i = 0; i < 8 * 4 * 4; ++i) picture.mBytes.push_back(std::uint8_t(i * 5));
  picture.fastCalcLods();
  TTexture texture;
  ASSERT_TRUE(texture.allocate(8, 4, 4, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_UNSIGNED_BYTE, GL_BGRA, true,
                               1));
  ASSERT_TRUE(texture.update(TID{2, 3}, picture.mBytes));
  std::vector<std::uint8_t> level0;
  texture.read(level0);
  // Level 0 of the picture takes 8 * 4 * 4 = 128 bytes and level 1 takes 4 * 2 * 4 = 32. With an
  // alias of 1 the texture's own level 0 is therefore bytes 128 to 159.
  EXPECT_EQ(level0, std::vector<std::uint8_t>(picture.mBytes.begin() + 128, picture.mBytes.begin() + 160));

  const std::string path = std::string(std::getenv("TMPDIR")) + "/texture.bmp";
  ASSERT_TRUE(texture.saveAsBMP(path));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  const std::size_t pixels = 14 + 108;  // a 32-bit file carries the header with the alpha mask
  ASSERT_EQ(file.size(), pixels + 4 * 2 * 4);
  // Offsets 18, 22 and 28 hold the low bytes of the little-endian width, height and bits per
  // pixel.
  EXPECT_EQ(file[18], 4);  // the texture's own level 0: 4 x 2
  EXPECT_EQ(file[22], 2);
  EXPECT_EQ(file[28], 32);
  // The file's rows are bottom-up, as the texture's.
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + pixels, file.end()), level0);
  texture.deallocate();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A picture laid out as the texture manager stages it: level 0 of bytes
// that differ from pixel to pixel and from picture to picture, then its mip
// chain.
TImage pictureChain(std::uint32_t w, std::uint32_t h, std::uint32_t colours, std::uint32_t seed) {
  TImage picture;
  picture.mWidth = w;
  picture.mHeight = h;
  picture.mColorNum = colours;
  picture.mBytes.resize(picture.levelBytes(w, h));
  // The same seed gives the same bytes on each run. Unsigned wrap-around is part of the generator,
  // and the top byte is used because the low bits of such a sequence repeat after short periods.
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint8_t& b : picture.mBytes) {
    state = state * 1664525u + 1013904223u;
    b = std::uint8_t(state >> 24);
  }
  picture.fastCalcLods();
  return picture;
}

// Every level of the texture as the driver holds it, read back in its own
// format.
std::vector<std::vector<std::uint8_t>> levelsOf(TTexture& texture) {
  std::vector<std::vector<std::uint8_t>> levels;
  EXPECT_TRUE(texture.bind());
  const GLint last = textureParameter(GL_TEXTURE_MAX_LEVEL);
  for (GLint level = 0; level <= last; ++level) {
    const auto [w, h] = levelSize(level);
    // There is no room for row padding: a row of 75 pixels with three colours takes 225 bytes, not
    // 228. Rows padded to four bytes would overrun the buffer.
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * texture.mColorNum);
    GlTextureBackend().readLevel(level, texture.mFormat, GL_UNSIGNED_BYTE, bytes.data());
    levels.push_back(std::move(bytes));
  }
  return levels;
}

// The picture's own levels that the texture holds: from its level `alias` on.
std::vector<std::vector<std::uint8_t>> levelsOf(const TImage& picture, std::uint32_t alias) {
  std::vector<std::vector<std::uint8_t>> levels;
  std::size_t offset = 0;
  for (std::uint32_t i = 0; i < TextureLevelCount(picture.mWidth, picture.mHeight); ++i) {
    const std::size_t size = picture.levelBytes(picture.mWidth >> i, picture.mHeight >> i);
    if (i >= alias) levels.emplace_back(picture.mBytes.begin() + std::ptrdiff_t(offset),
                                        picture.mBytes.begin() + std::ptrdiff_t(offset + size));
    // The offset also advances past levels left out. For 37 x 5 with one colour and an alias of 1,
    // the 185 bytes of level 0 are skipped and the 18 x 2 level begins there.
    offset += size;
  }
  return levels;
}

TEST_F(GlScene, ATextureMadeWithItsPictureHoldsWhatOneFilledAfterItWasMadeDoes) {
  struct Case {
    std::uint32_t w, h, colours, format, alias;
  };
  const Case cases[] = {
      {256, 64, 4, GL_BGRA, 0},  //
      {300, 200, 3, GL_BGR, 0},  // not a power of two: rows of odd byte counts further down
      {37, 5, 1, GL_ALPHA, 1},   // odd sides, the largest level left out
      {1, 8, 4, GL_BGRA, 0},     // one level only
      {128, 32, 3, GL_BGR, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", " + std::to_string(c.colours) +
                 " colours, alias " + std::to_string(c.alias));
    const TImage first = pictureChain(c.w, c.h, c.colours, 1);
    const TImage second = pictureChain(c.w, c.h, c.colours, 2);
    const TID firstId{1, 7}, secondId{2, 7};
    // The way before: empty levels, then the picture over them.
    TTexture filled;
    ASSERT_TRUE(filled.allocate(c.w, c.h, c.colours, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP,
                                GL_UNSIGNED_BYTE, c.format, false, c.alias));
    ASSERT_TRUE(filled.update(firstId, first.mBytes));
    TTexture made;
    ASSERT_TRUE(made.allocateAndUpdate(firstId, first.mBytes, c.w, c.h, c.colours, GL_LINEAR_MIPMAP_LINEAR,
                                       GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, c.format, false, c.alias));
    EXPECT_EQ(made.getDataId(), firstId);
    // The expected levels come from the picture without passing through GL, so a mistake common to
    // both ways of filling a texture would still show.
    const auto want = levelsOf(first, c.alias);
    const auto wasFilled = levelsOf(filled);
    const auto wasMade = levelsOf(made);
    EXPECT_EQ(wasFilled.size(), want.size());
    EXPECT_EQ(wasMade, wasFilled);
    EXPECT_EQ(wasMade, want);
    // Reused: the next picture goes into the storage the first was made in.
    const std::uint32_t name = made.mId;
    ASSERT_TRUE(made.update(secondId, second.mBytes));
    ASSERT_TRUE(filled.update(secondId, second.mBytes));
    EXPECT_EQ(made.mId, name);
    EXPECT_EQ(levelsOf(made), levelsOf(second, c.alias));
    EXPECT_EQ(levelsOf(made), levelsOf(filled));
    filled.deallocate();
    made.deallocate();
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlScene, CopyScreanTakesTheLowerLeftCornerOfTheReadBuffer) {
  // The expected bytes are these values times 255: 51, 102 and 153, give or take one for rounding.
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  TTexture texture;
  // GL_RGBA puts red first in the bytes read back, unlike the BGRA textures above.
  ASSERT_TRUE(texture.allocate(16, 8, 4, GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_UNSIGNED_BYTE, GL_RGBA, false, 0));
  texture.copyScrean();
  std::vector<std::uint8_t> bytes;
  texture.read(bytes);
  // The size is that of the texture, 512 bytes, not of the 32 x 16 buffer it copies from.
  ASSERT_EQ(bytes.size(), 16u * 8u * 4u);
  EXPECT_NEAR(bytes[0], 51, 1);
  EXPECT_NEAR(bytes[1], 102, 1);
  EXPECT_NEAR(bytes[2], 153, 1);
  EXPECT_EQ(bytes[3], 255);
  texture.deallocate();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace zt::engine
