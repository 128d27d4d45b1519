// The render thread's parts that need no GL context: the letter-box, the
// window-size rule of Resize, the GPU description's layout and the hand-over
// of a ready-made context provider.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gpu/gpu_description.h"
#include "engine/show/render_show.h"
#include "engine/show/render_thread.h"
#include "engine/show/render_viewport.h"
#include "support/null_context.h"

namespace zt::engine {
namespace {

// Puts all six fields into one string, so a single comparison checks the whole layout and a
// failure prints it in full.
std::string text(const TRenderViewport& v) {
  return std::to_string(v.x) + "," + std::to_string(v.y) + " " + std::to_string(v.width) + "x" +
         std::to_string(v.height) + " in " + std::to_string(v.windowWidth) + "x" + std::to_string(v.windowHeight);
}

// The offset comes from the picture size after rounding, not before. For 500x1000 the height
// 281.25 becomes 281, and (1000 - 281) / 2 = 359.5 gives 360; the unrounded height would give
// 359.375 and so 359. A negative window side counts as 0, while the other side still centres the
// empty picture: 100 / 2 = 50.
TEST(LetterBox, FitsTheAspectIntoTheWindowRoundingHalvesToEven) {
  const struct {
    int width, height;
    double aspect;
    const char* want;
  } cases[] = {
      {1000, 500, 16.0 / 9, "56,0 889x500 in 1000x500"},    // 55.5 rounds to 56
      {500, 1000, 16.0 / 9, "0,360 500x281 in 500x1000"},   // 281.25 and 359.5
      {1600, 900, 16.0 / 9, "0,0 1600x900 in 1600x900"},
      {890, 500, 16.0 / 9, "0,0 889x500 in 890x500"},       // 0.5 rounds to 0
      {800, 800, 4.0 / 3, "0,100 800x600 in 800x800"},
      {641, 480, 4.0 / 3, "0,0 640x480 in 641x480"},        // never wider than the window
      {320, 180, 0, "40,0 240x180 in 320x180"},              // no aspect: 4:3
      {-5, 100, 16.0 / 9, "0,50 0x0 in 0x100"},
      {0, 0, 16.0 / 9, "0,0 0x0 in 0x0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(LetterBox(c.width, c.height, c.aspect)), c.want) << c.width << "x" << c.height;
  }
}

// A show that only has an aspect.
class AspectShow : public TRenderShow {
 public:
  void beginLock() override {}
  void endLock() override {}
  int Count() override { return 0; }
  bool wasLoad(double, int, int) override { return true; }
  double GetAspect() override { return aspect; }
  void resize(int, int, int, int, int, int) override {}
  bool render(int, double, int) override { return true; }
  void Release() override {}
  bool TimeExactly() override { return false; }
  bool Antialiasing() override { return false; }
  double AllTime() override { return 0; }
  // Public and writable, so a test can change the aspect between two calls of Resize.
  double aspect = 16.0 / 9;
};

TEST(RenderThreadResize, ComparesWithTheLastWindowSizeAndTheAspect) {
  AspectShow show;
  // Declared after the show it reads the aspect from, so it is destroyed first.
  TRenderThread thread(true, false, show, {});
  const auto resize = [&](int w, int h) {
    // Cleared before each call, so that a 1 afterwards can only come from this Resize.
    thread.mWasResize = 0;
    thread.Resize(w, h);
    return thread.mWasResize.load() == 1;
  };
  EXPECT_TRUE(resize(1000, 500));
  EXPECT_EQ(text(thread.Viewport()), "56,0 889x500 in 1000x500");
  // One pixel either way keeps the layout; two do not.
  EXPECT_FALSE(resize(1001, 501));
  // Two pixels from the refused 1001x501 but one from 1000x500: a refused size must not become the
  // new base, or small steps would be measured from the wrong window.
  EXPECT_FALSE(resize(999, 499));
  EXPECT_EQ(text(thread.Viewport()), "56,0 889x500 in 1000x500");
  // 502 * 16 / 9 = 892.4 gives a width of 892 and an offset of (1000 - 892) / 2 = 54.
  EXPECT_TRUE(resize(1000, 502));
  EXPECT_EQ(text(thread.Viewport()), "54,0 892x502 in 1000x502");
  EXPECT_TRUE(resize(1000, 500));
  // Shrunk to about the viewport's width: laid out anew, no longer 56 px off.
  EXPECT_TRUE(resize(890, 500));
  EXPECT_EQ(text(thread.Viewport()), "0,0 889x500 in 890x500");
  EXPECT_TRUE(resize(500, 1000));
  EXPECT_EQ(text(thread.Viewport()), "0,360 500x281 in 500x1000");
  // The same window with another aspect.
  show.aspect = 4.0 / 3;
  // The height is 500 * 3 / 4 = 375, and the offset (1000 - 375) / 2 = 312.5 goes to the even 312.
  EXPECT_TRUE(resize(500, 1000));
  EXPECT_EQ(text(thread.Viewport()), "0,312 500x375 in 500x1000");
  // The new aspect was stored with the layout, so it counts as a change only once.
  EXPECT_FALSE(resize(500, 1000));
}

TEST(GpuDescription, EachItemEndsInLineFeedAndReturnAndTheExtensionsComeLast) {
  TGpuFacts facts;
  facts.version = "4.5 (Compatibility Profile) Mesa 22.3.6";
  facts.vendor = "Mesa";
  facts.renderer = "llvmpipe";
  facts.extensions = "GL_A GL_B";
  facts.maxTextureSize = 16384;
  facts.maxElementsIndices = 3000;
  facts.maxElementsVertices = 3000;
  facts.maxViewportWidth = 16384;
  facts.screenWidth = 1920;
  facts.screenHeight = 1080;
  // The match is exact: line feed comes before carriage return, and the extensions have neither a
  // space after the equals sign nor a line end.
  EXPECT_EQ(GpuDescription(facts),
            "OpenGL version = 4.5 (Compatibility Profile) Mesa 22.3.6\n\r"
            "Vendor = Mesa\n\r"
            "Renderer = llvmpipe\n\r"
            "Max Texture Size = 16384\n\r"
            "Max Elements Indices = 3000\n\r"
            "Max Elements Vertices = 3000\n\r"
            "Max Viewport Dims = 16384\n\r"
            "Screen Size = 1920 x 1080\n\r"
            "Extentions =GL_A GL_B");
}

TEST(HandOverContext, HandsTheProviderOverOnceWhateverTheSamples) {
  auto provider = std::make_unique<zt::testing::NullContext>();
  // Taken before the move, which leaves the unique_ptr empty.
  gl::ContextProvider* raw = provider.get();
  TContextFactory factory = HandOverContext(std::move(provider));
  TContextFactory copy = factory;
  // Copies of the factory share the one provider, so taking it through the copy empties the
  // original too.
  EXPECT_EQ(copy(6).get(), raw);
  EXPECT_EQ(factory(0), nullptr);
  EXPECT_EQ(copy(0), nullptr);
}

}  // namespace
}  // namespace zt::engine
