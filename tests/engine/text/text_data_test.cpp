// The text description: its escaped string form, reading it back with every
// field checked, and the picture with its shrinking font.

#include "engine/text/text_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "text_fixtures.h"

namespace zt::engine {
namespace {

// Checks a text description in two ways: as an escaped XML string that is saved and loaded, and as
// a bitmap sized from its measured text. Expected and input strings are built here by hand, so the
// class's own escaping is compared with an independent one. The loading tests pin down which
// fields fall back to a default and which keep their current value. In the picture tests the
// sizing call may lower the font height stored in the object, so the height is read only after it.
std::string escapeByHand(const std::string& xml) {
  std::string out;
  for (char c : xml) {
    if (c == '<') {
      out += "**ot**";
    } else if (c == '>') {
      out += "**ct**";
    } else {
      out += c;
    }
  }
  return out;
}

// Escapes the prolog and the children together with the root, so callers write plain XML with
// ordinary angle brackets.
std::string doc(const std::string& children, const std::string& root = "TEXTDATA") {
  return escapeByHand("<?xml version=\"1.0\" encoding=\"UTF-16\"?><" + root + ">" + children + "</" + root + ">");
}

TEST(TextDataTest, DefaultDescriptionString) {
  const TTextData t;
  // The whole string is compared, so element order counts too. Colours are unsigned decimals,
  // 4278190080 being 0xFF000000, and a set flag is written as -1.
  const std::string expected = doc(
      "<Text>New Text</Text><FontName>Arial</FontName><FontH>96</FontH><FontStyle>0</FontStyle>"
      "<CoreHAlign>1</CoreHAlign><CoreVAlign>1</CoreVAlign><ShadowEnable>0</ShadowEnable><FillMode>0</FillMode>"
      "<FillSolid>4294967295</FillSolid><FillGradientColor1>4294965930</FillGradientColor1>"
      "<FillGradientColor2>4289395455</FillGradientColor2><FillGradientStyle>10</FillGradientStyle>"
      "<FillTextureName></FillTextureName><ContureEnable>-1</ContureEnable><ContureLength>3</ContureLength>"
      "<ContureColor>4278190080</ContureColor><CoreAngle>0</CoreAngle>");
  EXPECT_EQ(t.SaveToString(), expected);
  EXPECT_TRUE(t.SaveToString().starts_with("**ot**?xml"));
  // An unchanged description gives the same key every time.
  EXPECT_EQ(t.SaveToString(), t.SaveToString());
}

TEST(TextDataTest, EveryFieldSurvivesTheRoundTrip) {
  // The texture has to be a real file, because setting its name loads it; its width of 8 is
  // checked after the load.
  const std::string texture = zt::testing::pictureFile("fill.png", 8, 8, 0xFF336699u);
  TTextData a;
  // Mixes Cyrillic, angle brackets, quotes, a bare ampersand and a CRLF, each of which could be
  // damaged by the XML or by the escaping.
  a.SetText("Первая <строка> & \"вторая\"\r\nвторая; a&b > c");
  a.SetFontName("Times New Roman");
  a.SetFontHeight(37.5f);
  a.SetFontStyle(fsBold | fsUnderline | fsStrikeOut);
  a.SetCoreHAlign(tahRight);
  a.SetCoreVAlign(tavTop);
  a.SetShadowEnable(true);
  a.SetFillMode(tfmTexture);
  a.SetFillSolid(0x80112233u);
  a.FillGradient().SetColor1(0x01020304u);
  a.FillGradient().SetColor2(0xFEFDFCFBu);
  a.FillGradient().SetStyle(TGR32_GradientStyle::Butterfly);
  a.SetFillTextureName(texture);
  a.SetContureEnable(false);
  a.SetContureLength(4.25f);
  a.SetContureColor(0xFF00FF00u);
  a.SetCoreAngle(-12.3f);
  const std::string s = a.SaveToString();
  // No bracket may remain, whether it came from the markup or from the text itself.
  EXPECT_EQ(s.find('<'), std::string::npos);
  EXPECT_EQ(s.find('>'), std::string::npos);

  TTextData b;
  ASSERT_TRUE(b.LoadFromString(s));
  EXPECT_EQ(b.Text(), "Первая <строка> & \"вторая\"\r\nвторая; a&b > c");
  // The CRLF pair counts as one line break; taken as two it would give three lines.
  EXPECT_EQ(b.Lines().size(), 2u);
  EXPECT_EQ(b.FontName(), "Times New Roman");
  EXPECT_EQ(b.FontHeight(), 37.5f);
  EXPECT_EQ(b.FontStyle(), fsBold | fsUnderline | fsStrikeOut);
  EXPECT_EQ(b.CoreHAlign(), tahRight);
  EXPECT_EQ(b.CoreVAlign(), tavTop);
  EXPECT_TRUE(b.ShadowEnable());
  EXPECT_EQ(b.FillMode(), tfmTexture);
  EXPECT_EQ(b.FillSolid(), 0x80112233u);
  EXPECT_EQ(b.FillGradient().Color1(), 0x01020304u);
  EXPECT_EQ(b.FillGradient().Color2(), 0xFEFDFCFBu);
  EXPECT_EQ(b.FillGradient().Style(), TGR32_GradientStyle::Butterfly);
  EXPECT_EQ(b.FillTextureName(), texture);
  EXPECT_EQ(b.FillTexture().width(), 8);  // loaded by its setter
  EXPECT_FALSE(b.ContureEnable());
  EXPECT_EQ(b.ContureLength(), 4.25f);
  EXPECT_EQ(b.ContureColor(), 0xFF00FF00u);
  // Unlike 37.5 and 4.25, -12.3 has no exact binary form, so this holds only if enough digits are
  // written to restore the same float.
  EXPECT_EQ(b.CoreAngle(), -12.3f);
  EXPECT_EQ(b.SaveToString(), s);
}

TEST(TextDataTest, StringsThatAreNoDescriptionChangeNothing) {
  // In order: empty, an escaped prolog cut short, an unescaped prolog, plain text, and an escaped
  // but malformed prolog.
  for (const std::string& s : {std::string(), std::string("**ot**?xml"), std::string("<?xml ver"),
                               std::string("plain text that is long"), escapeByHand("<?xml version?>")}) {
    TTextData t;
    t.SetText("kept");
    EXPECT_FALSE(t.LoadFromString(s)) << s;
    EXPECT_EQ(t.Text(), "kept");
  }
}

TEST(TextDataTest, MissingElementsGiveTheirDefaultsAndTheRootNameIsIgnored) {
  TTextData t;
  // These three are moved off their defaults to tell two behaviours apart: a missing height or
  // gradient style keeps the current value (50, Diamond), while a missing shadow flag goes back to
  // false.
  t.SetFontHeight(50);
  t.FillGradient().SetStyle(TGR32_GradientStyle::Diamond);
  t.SetShadowEnable(true);
  ASSERT_TRUE(t.LoadFromString(doc("<Text>hi</Text>", "ANYTHING")));
  EXPECT_EQ(t.Text(), "hi");
  EXPECT_EQ(t.FontName(), "Arial");
  EXPECT_EQ(t.FontHeight(), 50.f);
  EXPECT_EQ(t.FontStyle(), 0);
  EXPECT_EQ(t.CoreHAlign(), tahCenter);
  EXPECT_EQ(t.CoreVAlign(), tavCenter);
  EXPECT_FALSE(t.ShadowEnable());
  EXPECT_EQ(t.FillMode(), tfmSolid);
  EXPECT_EQ(t.FillSolid(), 0xFFFFFFFFu);
  EXPECT_EQ(t.FillGradient().Color1(), 0xFFFFFFFFu);
  EXPECT_EQ(t.FillGradient().Color2(), 0xFF7F7F7Fu);
  EXPECT_EQ(t.FillGradient().Style(), TGR32_GradientStyle::Diamond);
  // Defaults for missing elements are not those of a new description, which has this flag on and a
  // length of 3 instead of 1.
  EXPECT_FALSE(t.ContureEnable());
  EXPECT_EQ(t.ContureLength(), 1.f);
  EXPECT_EQ(t.ContureColor(), 0xFF000000u);
  EXPECT_EQ(t.CoreAngle(), 0.f);
}

TEST(TextDataTest, BadFieldsGiveTheirDefaults) {
  TTextData t;
  t.SetFontHeight(40);
  // Covers unreadable words, numbers outside a field's choices, negatives, 99999999999 that
  // exceeds 32 bits, and 1e300 that exceeds a float.
  ASSERT_TRUE(t.LoadFromString(doc(
      "<FontH>tall</FontH><FontStyle>99</FontStyle><CoreHAlign>7</CoreHAlign><CoreVAlign>-1</CoreVAlign>"
      "<FillMode>3</FillMode><FillSolid>99999999999</FillSolid><FillGradientColor1>-5</FillGradientColor1>"
      "<FillGradientStyle>23</FillGradientStyle><ContureLength>-4</ContureLength><CoreAngle>1e300</CoreAngle>"
      "<ShadowEnable>maybe</ShadowEnable>")));
  // An unreadable height keeps the current 40, whereas a readable one out of range is clamped, as
  // checked further down.
  EXPECT_EQ(t.FontHeight(), 40.f);
  EXPECT_EQ(t.FontStyle(), 0);
  EXPECT_EQ(t.CoreHAlign(), tahCenter);
  EXPECT_EQ(t.CoreVAlign(), tavCenter);
  EXPECT_EQ(t.FillMode(), tfmSolid);
  EXPECT_EQ(t.FillSolid(), 0xFFFFFFFFu);
  EXPECT_EQ(t.FillGradient().Color1(), 0xFFFFFFFFu);
  EXPECT_EQ(t.FillGradient().Style(), TGR32_GradientStyle::LinearV);
  EXPECT_EQ(t.ContureLength(), 1.f);
  EXPECT_EQ(t.CoreAngle(), 0.f);
  EXPECT_FALSE(t.ShadowEnable());
  // Heights above the cap are capped, below 1 raised.
  ASSERT_TRUE(t.LoadFromString(doc("<FontH>100000</FontH>")));
  EXPECT_EQ(t.FontHeight(), 2999.f);
  ASSERT_TRUE(t.LoadFromString(doc("<FontH>-3</FontH>")));
  EXPECT_EQ(t.FontHeight(), 1.f);
}

TEST(TextDataTest, BitmapSizeFollowsTheFullSize) {
  TTextData t;
  t.SetText("Два\nтри");
  float w = 0, h = 0;
  t.FullSize(w, h, true);
  int bw = 0, bh = 0;
  t.GetBitmapSize(4096, bw, bh);
  // In the default rounding mode halves go to the even neighbour, 10.5 to 10 and 11.5 to 12, so
  // adding 0.5 and truncating could differ by a pixel.
  EXPECT_EQ(bw, int(std::nearbyint(w)));
  EXPECT_EQ(bh, int(std::nearbyint(h)));
  const auto sized = t.CreateBitmap(true, 4096);
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->bits, 32);
  EXPECT_EQ(sized->width(), bw);
  EXPECT_EQ(sized->height(), bh);
  // Threshold 0 counts every pixel with any alpha, so an empty box means that the sized picture is
  // wholly transparent.
  EXPECT_TRUE(testing::inkBox(sized->Bitmap, 0).empty());
  const auto painted = t.CreateBitmap(false, 4096);
  EXPECT_EQ(painted->width(), bw);
  EXPECT_FALSE(testing::inkBox(painted->Bitmap).empty());
  // An empty text still gives a picture of at least 2 x 2.
  t.SetText("");
  const auto blank = t.CreateBitmap(true, 4096);
  EXPECT_GE(blank->width(), 2);
  EXPECT_GE(blank->height(), 2);
}

TEST(TextDataTest, TooWideTextShrinksInHalfSteps) {
  TTextData t;
  t.SetText("A line long enough to be far wider than the texture side");
  t.SetFontHeight(200);
  float w = 0, h = 0;
  t.FullSize(w, h, true);
  ASSERT_GT(w, 2048 * 1.5);
  int bw = 0, bh = 0;
  t.GetBitmapSize(2048, bw, bh);
  EXPECT_LE(bw, 2048);
  const float lowered = t.FontHeight();
  EXPECT_LT(lowered, 200.f);
  // Multiples of 0.5 in this range are exact floats, so the remainder can be compared with 0
  // without a tolerance.
  EXPECT_EQ(std::fmod(200.f - lowered, 0.5f), 0.f);
  // Half a step larger would not have fitted.
  t.SetFontHeight(lowered + 0.5f);
  // Measuring again is essential: w still holds the width at height 200, which would pass the last
  // check whatever the lowered height was.
  t.FullSize(w, h, true);
  EXPECT_GT(w, 2048.f);
}

TEST(TextDataTest, TextThatNeverFitsStopsAtHeightOne) {
  TTextData t;
  t.SetText(std::string(300, 'W'));
  const auto picture = t.CreateBitmap(false, 16);
  ASSERT_TRUE(picture);
  EXPECT_EQ(t.FontHeight(), 1.f);
  // The side limit holds even when the height can go no lower, so the picture's size is then
  // bounded by 16 and not by the text.
  EXPECT_LE(picture->width(), 16);
  EXPECT_GE(picture->width(), 2);
  EXPECT_LE(picture->height(), 16);
}

}  // namespace
}  // namespace zt::engine
