// Generated pictures through a texture manager on a recording texture
// backend: measuring at registration, painting on the loader's turn, the
// shared keys and the blank test with its log lines.

#include "engine/text/generated_pictures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/background_data.h"
#include "engine/text/text_data.h"
#include "fake_texture_backend.h"
#include "log_capture.h"

namespace zt::engine {
namespace {

using testing::FakeTextureBackend;
using testing::LogCapture;

// Plays the render thread and the loader thread in turn on the test's own thread, so no waiting is
// needed. The captured log tells how many times a picture was painted.
class GeneratedPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.Init(false, 4096);
    InstallGeneratedPictures(manager);
  }

  // Registers the string as a layer would. The sizes handed back are those of the texture, which
  // may be larger than the picture.
  TID registerString(const std::string& s, std::uint32_t* width = nullptr, std::uint32_t* height = nullptr) {
    std::uint32_t w = 0, h = 0, w2 = 0, h2 = 0;
    const TID id = manager.loadTexture(s, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, false, 0,
                                       0, w, h, w2, h2);
    if (width != nullptr) *width = w2;
    if (height != nullptr) *height = h2;
    return id;
  }

  // The render thread's and the loader's turns until the picture is there.
  bool loadFully(const TID& id) {
    // Each turn asks for the picture, lets the loader paint and then ends a frame. The limit turns
    // a picture that never arrives into a failed check instead of an endless loop.
    for (int calls = 0; calls < 12; ++calls) {
      if (manager.load(id, 1)) return true;
      manager.readImageThread();
      manager.Frame();
    }
    return false;
  }

  // Counts whole lines that match exactly, not lines that merely contain the text.
  int count(const std::string& line) const {
    const std::vector<std::string> lines = log.lines();
    return int(std::count(lines.begin(), lines.end(), line));
  }

  // The order of these members matters: the manager is given the backend's address, so the backend
  // is built before it and destroyed after it, and the log is there for both.
  LogCapture log;
  FakeTextureBackend gpu;
  TTextureContainerGroup manager{&gpu};
};

TEST_F(GeneratedPicturesTest, MaskedBackgroundIsATransparentTextureOf1024) {
  TBackgroundData d;
  d.SingleColor = 0x0000FF;
  d.MaskFile = "/gone/mask.png";
  std::uint32_t w2 = 0, h2 = 0;
  const TID id = registerString(d.SaveToString(), &w2, &h2);
  ASSERT_TRUE(IsValidID(id));
  EXPECT_EQ(w2, 1024u);
  // The masked picture is 1024 x 768, but the texture's height is 1024, the next power of two.
  EXPECT_EQ(h2, 1024u);
  EXPECT_EQ(TTextureContainerGroup::getFormat(id.group), std::uint32_t(GL_BGRA));
  EXPECT_TRUE(TTextureContainerGroup::getTransparent(id.group));
  // The path list holds picture files only; a generated description must not enter it.
  EXPECT_EQ(manager.PathList.Count(), 0u);
  // 24 bits without a mask.
  d.MaskFile.clear();
  const TID plain = registerString(d.SaveToString(), &w2, &h2);
  EXPECT_EQ(w2, 256u);
  EXPECT_EQ(TTextureContainerGroup::getFormat(plain.group), std::uint32_t(GL_BGR));
  ASSERT_TRUE(loadFully(plain));
  // A 24-bit picture is never blank here: painted once.
  EXPECT_EQ(count("W: Text Bitmap not 32 bit"), 1);
  // A lower-case marker is a picture file path.
  const std::string lower = "*bgdata*;0;255;11;0;0;;20;;;";
  ASSERT_TRUE(IsValidID(registerString(lower)));
  EXPECT_EQ(manager.PathList.Count(), 1u);
}

TEST_F(GeneratedPicturesTest, EqualStringsShareOneTextureAndArePaintedOnce) {
  TTextData t;
  t.SetText("Один");
  t.SetFontHeight(30);
  // The saved string is itself the key, so two texts with the same settings meet in one texture.
  const std::string key = t.SaveToString();
  const TID a = registerString(key);
  const TID b = registerString(key);
  ASSERT_TRUE(IsValidID(a));
  EXPECT_EQ(a, b);
  // Two references stand for two layers that show the same text.
  manager.addRef(a);
  manager.addRef(b);
  ASSERT_TRUE(loadFully(a));
  // The second user finds the texture ready at once, without another turn of the loader.
  EXPECT_TRUE(manager.load(b, 1));
  EXPECT_EQ(count("W: BEGIN LOAD - " + key), 1);
  EXPECT_EQ(count("W: END LOAD - " + key + " (True)"), 1);
  EXPECT_EQ(count("W: Text Bitmap begin check"), 1);
  // Another text is another texture.
  t.SetText("Два");
  const TID c = registerString(t.SaveToString());
  EXPECT_NE(c, a);
}

TEST_F(GeneratedPicturesTest, TransparentTextIsPaintedThreeTimes) {
  TTextData t;
  t.SetText("");  // one line of a blank: nothing to see
  const std::string key = t.SaveToString();
  const TID id = registerString(key);
  ASSERT_TRUE(IsValidID(id));
  ASSERT_TRUE(loadFully(id));
  // The begin line is written once per attempt, so it counts the paintings. All three come within
  // a single load, as the one END LOAD line below shows.
  EXPECT_EQ(count("W: Text Bitmap begin check"), 3);
  EXPECT_EQ(count("W: Text Bitmap is empty!"), 3);
  // Blank but made: the texture is filled.
  EXPECT_EQ(count("W: END LOAD - " + key + " (True)"), 1);
}

TEST_F(GeneratedPicturesTest, TextThatIsNoDescriptionHasNoPicture) {
  // The marker alone is not enough: when the description behind it cannot be read, registration
  // fails at once and no texture is reserved.
  EXPECT_FALSE(IsValidID(registerString("**ot**?xml but nothing more")));
  TGeneratedPictures hook;
  EXPECT_EQ(hook.Paint("**ot**?xml but nothing more", 4096), nullptr);
  EXPECT_EQ(hook.Paint("not generated", 4096), nullptr);
  int w = 0, h = 0, bits = 0;
  EXPECT_FALSE(hook.Measure("not generated", 4096, w, h, bits));
}

TEST_F(GeneratedPicturesTest, TextIsMeasuredWithinTheLargestSide) {
  TTextData t;
  t.SetText("A text far too wide for a small texture side");
  TGeneratedPictures hook;
  int w = 0, h = 0, bits = 0;
  ASSERT_TRUE(hook.Measure(t.SaveToString(), 256, w, h, bits));
  EXPECT_LE(w, 256);
  EXPECT_EQ(bits, 32);
  const auto picture = hook.Paint(t.SaveToString(), 256);
  ASSERT_TRUE(picture);
  // The texture is sized from the measurement before anything is painted, so the painted picture
  // must have exactly the measured size.
  EXPECT_EQ(picture->width(), w);
  EXPECT_EQ(picture->height(), h);
}

TEST(TextBitmapEmptyTest, LogLinesOfEachCase) {
  LogCapture log;
  // Null counts as empty and is logged without a begin line.
  EXPECT_TRUE(IsTextBitmapEmpty(nullptr));
  TPictureBitmap p;
  p.bits = 24;
  p.Bitmap.setSize(2, 2);
  // A picture without 32 bits is reported as not empty, whatever its pixels hold.
  EXPECT_FALSE(IsTextBitmapEmpty(&p));
  p.bits = 32;
  EXPECT_TRUE(IsTextBitmapEmpty(&p));
  p.Bitmap.pixel(1, 1) = 0xFFFFFFFFu;
  EXPECT_FALSE(IsTextBitmapEmpty(&p));
  p.Bitmap.pixel(1, 1) = 0x01000002u;
  EXPECT_FALSE(IsTextBitmapEmpty(&p));
  // The pixel that ends the search is logged as a signed number: 0xFFFFFFFF becomes -1, and
  // 0x01000002 is 16777216 + 2.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"W: Text Bitmap is null", "W: Text Bitmap begin check",
                                                   "W: Text Bitmap not 32 bit", "W: Text Bitmap begin check",
                                                   "W: Text Bitmap is empty!", "W: Text Bitmap begin check",
                                                   "W: Text Bitmap not empty -1", "W: Text Bitmap begin check",
                                                   "W: Text Bitmap not empty 16777218"}));
}

}  // namespace
}  // namespace zt::engine
