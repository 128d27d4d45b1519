// Restyling a slide by its layers' kinds and roles, the editor's single
// parts, making a style from a slide, and the style name check.

#include "app/content/style_apply.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"

namespace zt::app {
namespace {

using engine::TKeyFrame;
using engine::TLayer;

// A style whose every part is told apart from a new layer's defaults.
std::unique_ptr<engine::TSlideStyle> sampleStyle() {
  // The counter n runs on through both loops: the flat title, subtitle and text get 0, 1 and 2,
  // the 3D ones 3, 4 and 5. A wrong part therefore shows up in the font, colour or shadow. The
  // tests rely on these numbers, so adding a part in between would shift them.
  auto style = std::make_unique<engine::TSlideStyle>();
  style->StyleName = "Морской";
  int n = 0;
  for (engine::TOrvLayerText* t : {&style->StyleTitle(), &style->StyleSubtitle(), &style->StyleText()}) {
    t->TextData.SetFontName("Style Font " + std::to_string(n));
    t->TextData.SetContureEnable(true);
    t->TextData.SetContureColor(0xFF00FF00u + std::uint32_t(n));
    // The shadow values run from 10 to 15, one for each text part, and are written into the first
    // key frame, the one the tests read as the style's.
    t->mKeyFrames.GetItems(0)->KeyFrameValue[engine::KeyFrameValueShadowVecX] = 10 + n;
    ++n;
  }
  for (engine::TOrvLayer3DText* t : {&style->Style3DTitle(), &style->Style3DSubtitle(), &style->Style3DText()}) {
    t->fFont = "3D Font " + std::to_string(n);
    t->fZ = float(n);
    t->BackgroundData.SingleColor = 0x010203 + n;
    t->mKeyFrames.GetItems(0)->KeyFrameValue[engine::KeyFrameValueColorZX] = 0.2;
    t->mKeyFrames.GetItems(0)->KeyFrameValue[engine::KeyFrameValueShadowVecX] = 10 + n;
    ++n;
  }
  style->StyleShape().BackgroundData.SingleColor = 0x445566;
  style->StyleShape().BackgroundData.MaskFile = "style-mask.png";
  style->StyleShape().mKeyFrames.GetItems(0)->KeyFrameValue[engine::KeyFrameValueBorder] = 7;
  style->StyleBackGround().BackgroundData.SingleColor = 0x778899;
  return style;
}

// Puts a layer of the given class into the slide with its style role: 0 is the title, 1 the
// subtitle, 3 takes no style and -1 means never set. The slide owns the layer, so the returned
// reference is good only while the slide keeps it.
template <class Layer>
Layer& addLayer(engine::TSlide& slide, int styleType, const char* role = nullptr) {
  auto layer = std::make_unique<Layer>();
  layer->StyleType = styleType;
  if (role != nullptr) layer->name = role;
  // Two key frames, each with its own place and transparency.
  layer->mKeyFrames.Add(std::make_unique<TKeyFrame>());
  // A new layer already has one key frame, so with the added one there are two. Their places are
  // 100 and 101, which reveals a restyle that copies one frame over the other.
  for (int i = 0; i < layer->mKeyFrames.Count(); ++i) {
    layer->mKeyFrames.GetItems(i)->KeyFrameValue[engine::KeyFrameValueTranslateX] = 100 + i;
    layer->mKeyFrames.GetItems(i)->KeyFrameValue[engine::KeyFrameValueAlpha] = 0.5;
  }
  // The reference is taken before the move, since the pointer is empty afterwards.
  Layer& kept = *layer;
  slide.AddWithoutSort(std::move(layer));
  return kept;
}

double value(const TLayer& layer, int frame, engine::TKeyFrameValues id) {
  return layer.mKeyFrames.GetItems(frame)->KeyFrameValue[id];
}

// Each layer stands for one rule: class and role together choose the style's part, and a layer
// without a part is passed over. Its own text, outline, place and transparency must survive the
// restyling.
TEST(StyleApplyTest, AWholeSlideIsRestyledByKindAndRoleAndOnlyInItsStyleValues) {
  const auto style = sampleStyle();
  engine::TSlide slide;
  auto& title = addLayer<engine::TOrvLayerText>(slide, 0);
  title.TextData.SetText("Заголовок");
  auto& plain = addLayer<engine::TOrvLayerText>(slide, -1);
  auto& excluded = addLayer<engine::TOrvLayerText>(slide, 3);
  auto& title3D = addLayer<engine::TOrvLayer3DText>(slide, 0);
  title3D.fText = "Объём";
  auto& shape = addLayer<engine::TOrvLayerShape>(slide, -1);
  shape.BackgroundData.MaskFile = "own-outline.png";
  auto& titleShape = addLayer<engine::TOrvLayerRectangle>(slide, 0);
  auto& background = addLayer<engine::TOrvLayerBackground>(slide, -1, "background");
  auto& photo = addLayer<engine::TLayerImage>(slide, -1);
  // Copies are taken before the style is applied, so that the photo and the excluded text can be
  // compared with their former state.
  const engine::TKeyFrameValueArray photoBefore = photo.mKeyFrames.GetItems(0)->KeyFrameValue;
  const std::string excludedBefore = excluded.TextData.SaveToString();
  const double excludedShadow = value(excluded, 1, engine::KeyFrameValueShadowVecX);

  EXPECT_TRUE(ApplySlideStyle(*style, slide));

  EXPECT_EQ(title.TextData.FontName(), "Style Font 0");
  EXPECT_EQ(title.TextData.ContureColor(), 0xFF00FF00u);
  EXPECT_EQ(title.TextData.Text(), "Заголовок");
  EXPECT_EQ(plain.TextData.FontName(), "Style Font 2");  // never set counts as text
  EXPECT_EQ(excluded.TextData.SaveToString(), excludedBefore);
  EXPECT_EQ(value(excluded, 1, engine::KeyFrameValueShadowVecX), excludedShadow);
  EXPECT_EQ(title3D.fFont, "3D Font 3");  // the 3D title part, not the 2D one
  EXPECT_EQ(title3D.fText, "Объём");
  // The 3D title is the fourth part filled by sampleStyle, so its n is 3 in the colour as well as
  // in the font name.
  EXPECT_EQ(title3D.BackgroundData.SingleColor, 0x010203 + 3);
  // Read from the second key frame, although the style's value was set in its first: one template
  // frame serves all frames of the layer.
  EXPECT_DOUBLE_EQ(value(title3D, 1, engine::KeyFrameValueColorZX), 0.2);
  EXPECT_EQ(shape.BackgroundData.SingleColor, 0x445566);
  EXPECT_EQ(shape.BackgroundData.MaskFile, "own-outline.png");  // its outline stays
  EXPECT_EQ(value(shape, 1, engine::KeyFrameValueBorder), 7);
  EXPECT_NE(titleShape.BackgroundData.SingleColor, 0x445566);  // a shape in a title role is left alone
  EXPECT_EQ(background.BackgroundData.SingleColor, 0x778899);
  EXPECT_EQ(photo.mKeyFrames.GetItems(0)->KeyFrameValue, photoBefore);

  // Every key frame takes the style's values; places and transparency stay.
  for (const TLayer* layer : std::vector<const TLayer*>{&title, &plain, &title3D}) {
    // The expected shadow comes from the part chosen for each layer: 10 for the title, 12 for the
    // plain text and 13 for the 3D title. Both frames get the same value, while their places stay
    // at 100 and 101.
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(value(*layer, k, engine::KeyFrameValueShadowVecX),
                value(*StyleTemplate(*style, SlideStylePart(*layer)), 0, engine::KeyFrameValueShadowVecX));
      EXPECT_EQ(value(*layer, k, engine::KeyFrameValueTranslateX), 100 + k);
      EXPECT_EQ(value(*layer, k, engine::KeyFrameValueAlpha), 0.5);
    }
  }
  // Restyling the whole slide also records the style's name on it and marks it as modified.
  EXPECT_TRUE(slide.Styled);
  EXPECT_EQ(slide.StyleName, "Морской");
  EXPECT_TRUE(slide.Modified);
}

// The role passed in decides, not the one stored in the layer: the text has role 3, which takes no
// style on a whole slide, and still gets the subtitle's font when asked for role 1.
TEST(StyleApplyTest, TheEditorsSinglePartsFollowTheGivenRole) {
  const auto style = sampleStyle();
  engine::TSlide slide;
  auto& text = addLayer<engine::TOrvLayerText>(slide, 3);
  auto& shape = addLayer<engine::TOrvLayerRectangle>(slide, 0);
  EXPECT_TRUE(ApplyStylePart(*style, TextStylePart(text, 1), text));
  EXPECT_EQ(text.TextData.FontName(), "Style Font 1");
  // With 0 given, the rectangle gets the shape part, though restyling a whole slide leaves a
  // rectangle with a stored role of 0 alone.
  EXPECT_TRUE(ApplyStylePart(*style, ShapeStylePart(shape, 0), shape));
  EXPECT_EQ(shape.BackgroundData.SingleColor, 0x445566);
  // No part answers to role 1 for a shape, so nothing is applied and the result is false.
  EXPECT_FALSE(ApplyStylePart(*style, ShapeStylePart(shape, 1), shape));
  // Single parts don't turn the slide into a styled one; only ApplySlideStyle sets that mark.
  EXPECT_FALSE(slide.Styled);
}

// The reverse of applying: each layer's class and role choose the part it fills, and where two
// layers want the same part the later one wins. A part that no layer fills keeps its own values.
TEST(StyleApplyTest, AStyleIsMadeFromTheSlidesLayersByRole) {
  engine::TSlide slide;
  auto& first = addLayer<engine::TOrvLayerText>(slide, 0);
  first.TextData.SetFontName("First");
  auto& later = addLayer<engine::TOrvLayerText>(slide, 0);
  later.TextData.SetFontName("Later");  // replaces the earlier title
  later.mKeyFrames.GetItems(0)->KeyFrameValue[engine::KeyFrameValueShadowVecY] = 4;
  auto& sub3D = addLayer<engine::TOrvLayer3DText>(slide, 1);
  sub3D.fFont = "Sub 3D";
  auto& ignored = addLayer<engine::TOrvLayerText>(slide, 3);
  ignored.TextData.SetFontName("Ignored");
  auto& star = addLayer<engine::TOrvLayerStar>(slide, -1);
  star.BackgroundData.SingleColor = 0x123456;
  auto& background = addLayer<engine::TOrvLayerBackground>(slide, -1, "background");
  background.BackgroundData.SingleColor = 0x654321;

  const auto style = MakeStyleFromSlide("Новый стиль", slide);
  EXPECT_EQ(style->StyleName, "Новый стиль");
  EXPECT_EQ(style->StyleTitle().TextData.FontName(), "Later");
  // The layer's key frames come along, both of them, with their values.
  EXPECT_EQ(style->StyleTitle().mKeyFrames.Count(), 2);
  EXPECT_EQ(value(style->StyleTitle(), 0, engine::KeyFrameValueShadowVecY), 4);
  EXPECT_EQ(style->Style3DSubtitle().fFont, "Sub 3D");
  // The only candidate had role 3, which is left out here too, so it must not slip into the text
  // part.
  EXPECT_NE(style->StyleText().TextData.FontName(), "Ignored");
  // A star fills the shape part although it is another class than the shape or rectangle used
  // above.
  EXPECT_EQ(style->StyleShape().BackgroundData.SingleColor, 0x123456);
  EXPECT_EQ(style->StyleBackGround().BackgroundData.SingleColor, 0x654321);
}

// Refused are empty names, names of only dots and spaces, a leading dot, path separators,
// wildcards and other reserved signs, and control characters. A dot or space inside a name is
// allowed, as in "Style 2.0".
TEST(StyleApplyTest, AStyleNameMustBeAFolderName) {
  struct Case {
    // A std::string can hold a zero byte. The last case gives its length of 3 explicitly, as a
    // plain literal would end at the zero and leave just "a".
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"Новый стиль", true}, {"Style 2.0", true}, {"", false},       {" ", false},
      {".", false},          {"..", false},       {". .", false},    {".hidden", false},
      {"a/b", false},        {"a\\b", false},     {"a:b", false},    {"a*b", false},
      {"a?b", false},        {"a\"b", false},     {"a<b", false},    {"a>b", false},
      {"a|b", false},        {"a\tb", false},     {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidStyleName(c.name), c.valid) << c.name;
}

}  // namespace
}  // namespace zt::app
