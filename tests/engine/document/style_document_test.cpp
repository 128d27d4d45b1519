// Slide styles: every value of a style comes back from its document, the
// colours are packed as the document stores them, media are stored as
// program-folder tails or numbered copies and found again, and a damaged
// document leaves the defaults without touching the file.

#include "engine/document/style_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document_fixtures.h"
#include "engine/document/document_values.h"
#include "engine/document/layer_kind_values.h"
#include "foundation/project_file.h"
#include "log_capture.h"

namespace zt::engine {
namespace {

namespace fs = std::filesystem;

// Every key-frame value of the document: a distinct exact value each,
// colours on whole channel steps.
void fillKeyFrame(TKeyFrame& k, double base) {
  // Quarter steps are exact in binary. With base 3 the values run 3, 3.25, 3.5 and so on, so a
  // value stored under a neighbour's name shows up as a difference.
  for (std::size_t i = 0; i < std::size_t(SizeOfKeyFrameState); ++i) k.KeyFrameValue[i] = base + 0.25 * double(i);
  k.time = base + 100;
  // Colours are stored as one byte per channel, so only multiples of 1/255 survive a round trip;
  // 51/255 is 0.2. These overwrite the quarter steps set above, which lie outside the channel
  // range for the bases used here.
  const double channels[] = {51 / 255.0, 102 / 255.0, 153 / 255.0, 204 / 255.0};
  auto& v = k.KeyFrameValue;
  v[KeyFrameValueShadowColorX] = channels[0];
  v[KeyFrameValueShadowColorY] = channels[1];
  v[KeyFrameValueShadowColorZ] = channels[2];
  v[KeyFrameValueShadowColorW] = channels[1];
  v[KeyFrameValueConturColorX] = channels[0];
  v[KeyFrameValueConturColorY] = channels[1];
  v[KeyFrameValueConturColorZ] = channels[2];
  v[KeyFrameValueColorX] = channels[3];
  v[KeyFrameValueColorY] = channels[2];
  v[KeyFrameValueColorZ] = channels[1];
  v[KeyFrameValueColorZX] = channels[2];
  v[KeyFrameValueColorZY] = channels[3];
  v[KeyFrameValueColorZZ] = channels[0];
}

// The values the document carries: every named key-frame value (the
// placement set is written and not read).
void expectSameKeyFrame(const TKeyFrame& a, const TKeyFrame& b, const std::string& role) {
  // The tolerance absorbs the rounding of byte to fraction conversion, yet stays far below one
  // channel step of about 0.0039, so a colour off by one step still fails.
  for (std::size_t i = 0; i < std::size_t(SizeOfKeyFrameState); ++i)
    EXPECT_NEAR(a.KeyFrameValue[i], b.KeyFrameValue[i], 1e-9) << role << " value " << i;
  EXPECT_DOUBLE_EQ(a.time, b.time) << role;
}

// The order is relied on by the tests: indices 0 to 2 are the flat texts, 3 to 5 the 3D texts, 6
// the shape and 7 the background. The pointers refer into the style and are valid only as long as
// it lives.
std::vector<TLayer*> templatesOf(TSlideStyle& s) {
  return {&s.StyleTitle(),  &s.StyleSubtitle(),   &s.StyleText(),   &s.Style3DTitle(),
          &s.Style3DSubtitle(), &s.Style3DText(), &s.StyleShape(), &s.StyleBackGround()};
}

class StyleDocument : public testing::DocumentTest {
 protected:
  // Each style gets a folder of its own because numbered media copies are written beside the
  // document, and two styles sharing a folder would both claim names such as 0.JPG.
  std::string styleFile(const std::string& name) {
    // Saving does not create folders: SaveSlideStyleXML returns false when the target folder is
    // absent.
    fs::create_directories(root_ + "/Styles/" + name);
    return root_ + "/Styles/" + name + "/Style.stlzv";
  }

  // The text of Path's element under the document's "SlideStyle".
  static std::string storedText(const std::string& file, const std::vector<std::string>& path) {
    // The document is read directly and not through TSlideStyle, so the tests see the text as
    // stored, before the style loader resolves paths or unpacks colours.
    TProjectFile f;
    f.SetFileName(file);
    f.OpenFile(true);
    TElementDocXML* e = FindChildIgnoringCase(f.GetRoot(), "SlideStyle");
    for (const std::string& name : path) e = FindChildIgnoringCase(e, name);
    // The text is copied out before the file is closed, and a path that leads nowhere yields a
    // marker that no expected value matches.
    std::string text = e != nullptr ? e->Text() : std::string("<missing>");
    f.CloseFile();
    return text;
  }
};

// Values differ between roles wherever the type allows it, so a value written to or read from the
// wrong role fails the comparison and not just a lost one.
TEST_F(StyleDocument, EveryValueComesBackFromTheDocument) {
  TSlideStyle style;
  style.StyleName = "Осенний вечер";
  double base = 1;
  // Bases run from 1 to 8 in templatesOf order, so the same index holds a different number in each
  // role, except for the colours.
  for (TLayer* layer : templatesOf(style)) fillKeyFrame(*layer->mKeyFrames.GetItems(0), base++);

  const std::array<TOrvLayerText*, 3> texts{&style.StyleTitle(), &style.StyleSubtitle(), &style.StyleText()};
  int n = 0;
  for (TOrvLayerText* t : texts) {
    t->TextData.SetText("Пример " + std::to_string(n));
    t->TextData.SetFontHeight(20.0f + float(n));
    t->TextData.SetFillMode(TGR32_TextFillMode(1));
    t->TextData.SetFillSolid(raster::Color32(0xFF102030u + std::uint32_t(n)));
    t->TextData.SetContureEnable(true);
    t->TextData.SetContureLength(2.5f + float(n));
    t->TextData.SetContureColor(raster::Color32(0xFF405060u));
    ++n;
  }
  const std::array<TOrvLayer3DText*, 3> texts3D{&style.Style3DTitle(), &style.Style3DSubtitle(), &style.Style3DText()};
  n = 0;
  for (TOrvLayer3DText* t : texts3D) {
    t->fText = "Объём " + std::to_string(n);
    t->fFont = "Font" + std::to_string(n);
    t->fZ = 0.5f + float(n);
    t->fAlignment = TLayerTextAlignmentRight;
    t->fBold = true;
    // Italic is set for texts 0 and 2 and lighting for text 1 only, so the two flags are opposite
    // in every text and swapping them would be noticed.
    t->fItalic = n % 2 == 0;
    t->fUnderline = true;
    t->fHigh = std::uint32_t(40 + n);
    t->fUseLighting = n == 1;
    t->fForm = TLayerTextFormIzgib;
    t->fSpacingY = 1.25 + n;
    t->BackgroundData.BackgroundType = btGradient;
    t->BackgroundData.GradientType = 3 + n;
    t->BackgroundData.GradientColor1 = TColor(0x112233 + n);
    ++n;
  }
  style.StyleBackGround().BackgroundData.BackgroundType = btGradient;
  style.StyleBackGround().BackgroundData.GradientColor2 = TColor(0x445566);
  style.StyleShape().BackgroundData.SingleColor = TColor(0x778899);
  style.StyleShape().BackgroundData.TextureSize = 5;

  const std::string file = styleFile("a");
  ASSERT_TRUE(style.SaveSlideStyleXML(file));
  TSlideStyle read;
  ASSERT_TRUE(read.LoadSlideStylecXML(file));

  EXPECT_EQ(read.StyleName, style.StyleName);
  const std::vector<TLayer*> written = templatesOf(style);
  const std::vector<TLayer*> back = templatesOf(read);
  // The background template carries only its description.
  for (std::size_t i = 0; i + 1 < written.size(); ++i)
    expectSameKeyFrame(*back[i]->mKeyFrames.GetItems(0), *written[i]->mKeyFrames.GetItems(0), std::to_string(i));
  // The casts hold because templatesOf puts the three flat texts first. Comparing the serialized
  // descriptions covers all the text settings made above at once.
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(static_cast<TOrvLayerText*>(back[i])->TextData.SaveToString(), texts[i]->TextData.SaveToString());
  // The 3D texts start at index 3 of templatesOf, hence the offset.
  for (std::size_t i = 0; i < texts3D.size(); ++i) {
    const auto& a = *static_cast<TOrvLayer3DText*>(back[3 + i]);
    const auto& b = *texts3D[i];
    EXPECT_EQ(a.fText, b.fText);
    EXPECT_EQ(a.fFont, b.fFont);
    EXPECT_FLOAT_EQ(a.fZ, b.fZ);
    EXPECT_EQ(a.fAlignment, b.fAlignment);
    EXPECT_EQ(std::tuple(a.fBold, a.fItalic, a.fUnderline, a.fUseLighting),
              std::tuple(b.fBold, b.fItalic, b.fUnderline, b.fUseLighting));
    EXPECT_EQ(a.fHigh, b.fHigh);
    EXPECT_EQ(a.fForm, b.fForm);
    EXPECT_DOUBLE_EQ(a.fSpacingY, b.fSpacingY);
    EXPECT_TRUE(a.BackgroundData.EqualsData(&b.BackgroundData)) << i;
  }
  EXPECT_TRUE(read.StyleBackGround().BackgroundData.EqualsData(&style.StyleBackGround().BackgroundData));
  EXPECT_TRUE(read.StyleShape().BackgroundData.EqualsData(&style.StyleShape().BackgroundData));
}

// Pins the packed integers themselves, since a round trip alone would also pass if writer and
// reader agreed on a different byte order.
TEST_F(StyleDocument, ColoursArePackedAsTheDocumentStoresThem) {
  TSlideStyle style;
  TKeyFrame& k = *style.StyleTitle().mKeyFrames.GetItems(0);
  auto& v = k.KeyFrameValue;
  v[KeyFrameValueShadowColorX] = 0.2;
  v[KeyFrameValueShadowColorY] = 0.4;
  v[KeyFrameValueShadowColorZ] = 0.6;
  v[KeyFrameValueShadowColorW] = 0.4;
  v[KeyFrameValueConturColorX] = 0.2;
  v[KeyFrameValueConturColorY] = 0.4;
  v[KeyFrameValueConturColorZ] = 0.6;
  v[KeyFrameValueColorX] = 1;
  v[KeyFrameValueColorY] = 0;
  v[KeyFrameValueColorZ] = 0;
  const std::string file = styleFile("colours");
  ASSERT_TRUE(style.SaveSlideStyleXML(file));
  const std::vector<std::string> frame{"SlideText", "StyleTitle", "KeyFrame"};
  auto at = [&](const char* name) {
    std::vector<std::string> path = frame;
    path.push_back(name);
    return storedText(file, path);
  };
  // The channels 0.4, 0.2, 0.4 and 0.6 become the bytes 102, 51, 102 and 153. With W in the high
  // byte, followed by X, Y and Z, that is 0x66336699, or 1714644633.
  EXPECT_EQ(at("shCol"), "1714644633");
  // The contour uses the opposite order, with X in the low byte: 153, 102, 51 gives 0x996633, or
  // 10053171.
  EXPECT_EQ(at("conCol"), "10053171");
  EXPECT_EQ(at("color"), "255");  // red in the low byte
  // The placement set follows the key frame on the role's element.
  EXPECT_EQ(storedText(file, {"SlideText", "StyleTitle", "FNPos"}), "0");
}

TEST_F(StyleDocument, MediaAreStoredAsProgramTailsOrNumberedCopiesAndFoundAgain) {
  const std::string wood = picture(program_ + "/Textures/Wood.jpg");
  const std::string cat = picture(root_ + "/Photos/Cat.JPG", 8, 4);
  TSlideStyle style;
  style.StyleBackGround().BackgroundData.BackgroundType = btTexture;
  style.StyleBackGround().BackgroundData.TextureFile = wood;
  style.StyleShape().BackgroundData.BackgroundType = btPhoto;
  style.StyleShape().BackgroundData.PhotoFile = cat;
  // This file does not exist, so there is nothing to copy, and the path is expected to be stored
  // in full without failing the save.
  style.Style3DText().BackgroundData.PhotoFile = root_ + "/Photos/gone.jpg";
  const std::string file = styleFile("media");
  const std::string folder = root_ + "/Styles/media/";
  ASSERT_TRUE(style.SaveSlideStyleXML(file));

  EXPECT_EQ(storedText(file, {"BackGround", "BackgroundData", "Texture"}), "\\Textures\\Wood.jpg");
  EXPECT_EQ(storedText(file, {"ShapeStyle", "BackgroundData", "Photo"}), "0.JPG");
  EXPECT_EQ(storedText(file, {"Slide3DText", "Style3DText", "BackgroundData", "Photo"}), root_ + "/Photos/gone.jpg");
  EXPECT_EQ(bytesOf(folder + "0.JPG"), bytesOf(cat));

  // The user's photo is gone and the program has moved: the style still
  // finds both.
  fs::remove(cat);
  const std::string moved = root_ + "/moved";
  // Only the texture is recreated under the new program folder. The stored tail \Textures\Wood.jpg
  // joined to that folder must lead here and not to the old place.
  picture(moved + "/Textures/Wood.jpg");
  ::setenv("ZENTAVO_HOME", moved.c_str(), 1);
  TSlideStyle read;
  read.LoadSlideStylecXML(file);
  EXPECT_EQ(read.StyleBackGround().BackgroundData.TextureFile, moved + "/Textures/Wood.jpg");
  EXPECT_EQ(read.StyleShape().BackgroundData.PhotoFile, folder + "0.JPG");

  // Saved again with another photo, the numbered copy is the new one.
  const std::string dog = picture(root_ + "/Photos/Dog.JPG", 16, 16);
  // Numbering starts over with each save, so dog becomes 0.JPG again and has to replace the copy
  // of cat. The pictures differ in size, which lets the byte comparison tell them apart.
  read.StyleShape().BackgroundData.PhotoFile = dog;
  ASSERT_TRUE(read.SaveSlideStyleXML(file));
  EXPECT_EQ(bytesOf(folder + "0.JPG"), bytesOf(dog));

  struct Case {
    std::string name, expected;
  };
  // These cases rely on the files left by the steps above: Wood.jpg in the moved program folder
  // and 0.JPG in the style folder. A name found in neither place comes back unchanged.
  const Case cases[] = {
      {"", ""},
      {"*BGDATA*;1;", "*BGDATA*;1;"},
      {"\\Textures\\Wood.jpg", moved + "/Textures/Wood.jpg"},
      {"0.JPG", folder + "0.JPG"},
      {"C:\\Users\\someone\\0.JPG", folder + "0.JPG"},  // its bare name in the style folder
      {"\\nowhere\\x.png", "\\nowhere\\x.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveStyleMediaPath(c.name, folder), c.expected) << c.name;
}

TEST_F(StyleDocument, ADamagedDocumentLeavesTheDefaultsAndTheFileUntouched) {
  TSlideStyle good;
  good.StyleName = "Хороший";
  fillKeyFrame(*good.StyleTitle().mKeyFrames.GetItems(0), 3);
  const std::string goodFile = styleFile("good");
  ASSERT_TRUE(good.SaveSlideStyleXML(goodFile));
  // The cut variants are made from a document that was really saved, so they begin like a valid
  // one and fail only because their end is gone.
  const std::string bytes = bytesOf(goodFile);

  const TSlideStyle defaults;
  struct Case {
    const char* what;
    std::string content;
    bool unreadable;
  };
  // The last case loses just three bytes, so even nearly complete content must be refused as a
  // whole, with none of its values taken over.
  const Case cases[] = {
      {"empty", "", true},
      {"not a container", "ZentavoPRO SlideStyle StyleName", true},
      {"truncated", bytes.substr(0, bytes.size() / 2), true},
      {"last bytes cut", bytes.substr(0, bytes.size() - 3), true},
  };
  for (const Case& c : cases) {
    const std::string file = styleFile(c.what);
    writeText(file, c.content);
    // Created anew for each case and before the load, so the single warning expected below belongs
    // to this load alone.
    testing::LogCapture log;
    TSlideStyle style;
    // The name is set beforehand because a failed load must leave it alone, unlike the key frames
    // and texts, which are expected at their defaults.
    style.StyleName = "Из папки";
    EXPECT_FALSE(style.LoadSlideStylecXML(file)) << c.what;
    EXPECT_EQ(style.StyleName, "Из папки") << c.what;
    expectSameKeyFrame(*style.StyleTitle().mKeyFrames.GetItems(0), *defaults.StyleTitle().mKeyFrames.GetItems(0),
                       c.what);
    EXPECT_EQ(style.StyleTitle().TextData.SaveToString(), defaults.StyleTitle().TextData.SaveToString()) << c.what;
    EXPECT_EQ(log.linesStartingWith("W: ").size(), 1u) << c.what;
    EXPECT_EQ(bytesOf(file), c.content) << c.what;
  }

  // A style read again starts from the defaults, not from what it held.
  TSlideStyle reused;
  // A successful load first fills the style with values unlike the defaults. Only then does the
  // failed load show that the key frame is reset, which a new style could not prove.
  ASSERT_TRUE(reused.LoadSlideStylecXML(goodFile));
  writeText(styleFile("broken"), "x");
  reused.LoadSlideStylecXML(root_ + "/Styles/broken/Style.stlzv");
  expectSameKeyFrame(*reused.StyleTitle().mKeyFrames.GetItems(0), *defaults.StyleTitle().mKeyFrames.GetItems(0),
                     "reused");
}

// A bad value costs only itself: the load succeeds, each unusable entry keeps its default, and
// good entries beside it are still read.
TEST_F(StyleDocument, ValuesOutOfTheirRangeKeepTheirDefaults) {
  const std::string file = styleFile("values");
  {
    // The document is written by hand because SaveSlideStyleXML would not produce these values.
    // The block ends before the load, so the file is flushed and closed by then.
    TProjectFile f;
    f.SetFileName(file);
    f.OpenFile(false);
    TElementDocXML* root = f.AddElementXML("AnyRoot", nullptr);
    TElementDocXML* style = f.AddElementXML("SlideStyle", root);
    f.WriteString(style, "StyleName", "Значения");
    TElementDocXML* title = f.AddElementXML("StyleTitle", f.AddElementXML("SlideText", style));
    TElementDocXML* k = f.AddElementXML("KeyFrame", title);
    f.WriteString(k, "sh1", "inf");
    // A decimal comma is accepted, so this is the one good number in the key frame and reads as
    // 2.5.
    f.WriteString(k, "sh2", "2,5");
    // This exceeds 4294967295, the largest 32-bit value. Wrapped around it would be 1215752191,
    // whose high byte 72 would end up in the shadow's W; the default is expected instead.
    f.WriteString(k, "shCol", "99999999999");
    f.WriteString(title, "TextData", "not a description");
    TElementDocXML* t3 = f.AddElementXML("Style3DTitle", f.AddElementXML("Slide3DText", style));
    f.WriteString(t3, "Hgh", "-4");
    f.WriteString(t3, "Alig", "77");
    // Text that is too long is shortened to kMaxStoredTextCharacters and not replaced by the
    // default, unlike the numbers above.
    f.WriteString(t3, "Txt", std::string(5000, 'a'));
    ASSERT_TRUE(f.FlushXML());
    ASSERT_TRUE(f.CloseFile());
  }
  const TSlideStyle defaults;
  TSlideStyle style;
  EXPECT_TRUE(style.LoadSlideStylecXML(file));
  EXPECT_EQ(style.StyleName, "Значения");  // whatever the root's name
  const auto& v = style.StyleTitle().mKeyFrames.GetItems(0)->KeyFrameValue;
  const auto& d = defaults.StyleTitle().mKeyFrames.GetItems(0)->KeyFrameValue;
  EXPECT_EQ(v[KeyFrameValueShadowVecX], d[KeyFrameValueShadowVecX]);
  EXPECT_EQ(v[KeyFrameValueShadowVecY], 2.5);
  EXPECT_EQ(v[KeyFrameValueShadowColorW], d[KeyFrameValueShadowColorW]);
  EXPECT_EQ(style.StyleTitle().TextData.SaveToString(), defaults.StyleTitle().TextData.SaveToString());
  EXPECT_EQ(style.Style3DTitle().fHigh, defaults.Style3DTitle().fHigh);
  EXPECT_EQ(style.Style3DTitle().fAlignment, defaults.Style3DTitle().fAlignment);
  EXPECT_EQ(style.Style3DTitle().fText.size(), kMaxStoredTextCharacters);
}

// Failure is reported through the return value: an empty name, a name of spaces only and a path
// into a folder that was never created all give false.
TEST_F(StyleDocument, ABlankOrUnwritableNameIsRefused) {
  TSlideStyle style;
  EXPECT_FALSE(style.SaveSlideStyleXML(""));
  EXPECT_FALSE(style.SaveSlideStyleXML("   "));
  EXPECT_FALSE(style.SaveSlideStyleXML(root_ + "/no/such/folder/Style.stlzv"));

}

}  // namespace
}  // namespace zt::engine
