// Which part of a style each layer takes, and the key-frame values a style
// carries into a layer's key frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/content/style_rules.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_image.h"

namespace zt::app {
namespace {

using engine::TLayer;

// Checks the rules that decide which part of a style a layer takes, which key-frame values a style
// carries over, and how far the styling progress bar stands. Layers are built here by kind and
// role and handed straight to the rule functions, with no show, file or window involved.
// Whole-slide styling reads the role from the layer itself, while the per-layer functions take it
// as an argument, and the tests set the two against each other.
std::unique_ptr<TLayer> layerOf(const char* kind, int styleType) {
  std::unique_ptr<TLayer> layer;
  // As a std::string, so that == compares the text and not the pointers. The kind must be one of
  // the six below; with another one the layer would stay null when its role is set.
  const std::string k = kind;
  if (k == "text") layer = std::make_unique<engine::TOrvLayerText>();
  if (k == "3d") layer = std::make_unique<engine::TOrvLayer3DText>();
  if (k == "rectangle") layer = std::make_unique<engine::TOrvLayerRectangle>();
  if (k == "star") layer = std::make_unique<engine::TOrvLayerStar>();
  if (k == "background") layer = std::make_unique<engine::TOrvLayerBackground>();
  if (k == "photo") layer = std::make_unique<engine::TLayerImage>();
  layer->StyleType = styleType;
  return layer;
}

TEST(StyleRulesTest, AWholeSlideStyleGivesEachLayerThePartOfItsKindAndRole) {
  struct Case {
    const char* kind;
    int styleType;
    TStylePart want;
  };
  // Flat and 3D text treat an unset role as body text, and flat text does so for the unknown role
  // 7 too. Shapes take their part with -1 or 2 but get nothing as title or subtitle. Role 3 shuts
  // out each kind it is tried on, and a photo gets nothing in either row.
  const std::vector<Case> cases = {
      {"text", 0, TStylePart::Title},          {"text", 1, TStylePart::Subtitle},
      {"text", 2, TStylePart::Text},           {"text", -1, TStylePart::Text},  // never set counts as text
      {"text", 3, TStylePart::None},           {"text", 7, TStylePart::Text},
      {"3d", 0, TStylePart::Title3D},          {"3d", 1, TStylePart::Subtitle3D},
      {"3d", -1, TStylePart::Text3D},          {"3d", 3, TStylePart::None},
      {"rectangle", -1, TStylePart::Shape},    {"star", 2, TStylePart::Shape},
      {"rectangle", 0, TStylePart::None},      {"rectangle", 1, TStylePart::None},
      {"rectangle", 3, TStylePart::None},      {"background", -1, TStylePart::Background},
      {"background", 3, TStylePart::None},     {"photo", -1, TStylePart::None},
      {"photo", 0, TStylePart::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SlideStylePart(*layerOf(c.kind, c.styleType)), c.want) << c.kind << " " << c.styleType;
  }
  // A background layer that plays another role is no slide background.
  auto renamed = layerOf("background", -1);
  // The kind and role are those of the row that gave Background above; the name alone changes the
  // answer.
  renamed->name = "image";
  EXPECT_EQ(SlideStylePart(*renamed), TStylePart::None);
}

TEST(StyleRulesTest, TheEditorsPerLayerFunctionsTakeTheirKindAndTheGivenRoleOnly) {
  // Role 3 would exclude both text layers from a whole-slide style. The calls below still find a
  // part, which shows that the given role counts and not the layer's own.
  const auto text = layerOf("text", 3);
  const auto text3d = layerOf("3d", 3);
  const auto shape = layerOf("rectangle", 1);
  EXPECT_EQ(TextStylePart(*text, 1), TStylePart::Subtitle);
  EXPECT_EQ(TextStylePart(*text, 3), TStylePart::None);
  // Unlike in a whole-slide style, -1 is not taken as body text here.
  EXPECT_EQ(TextStylePart(*text, -1), TStylePart::None);
  EXPECT_EQ(TextStylePart(*text3d, 0), TStylePart::None);
  EXPECT_EQ(Text3DStylePart(*text3d, 2), TStylePart::Text3D);
  EXPECT_EQ(Text3DStylePart(*text, 2), TStylePart::None);
  // A shape of role 1, left alone by a whole-slide style, takes the shape
  // part from the editor with 0.
  EXPECT_EQ(SlideStylePart(*shape), TStylePart::None);
  EXPECT_EQ(ShapeStylePart(*shape, 0), TStylePart::Shape);
  EXPECT_EQ(ShapeStylePart(*shape, 1), TStylePart::None);
  EXPECT_EQ(ShapeStylePart(*text, 0), TStylePart::None);
}

TEST(StyleRulesTest, AStyleCopiesExactlyItsKeyFrameValues) {
  engine::TKeyFrame from, to;
  for (std::size_t i = 0; i < engine::kKeyFrameValueCount; ++i) {
    // Each source slot holds a number of its own and each target slot -1, so a result shows both
    // whether it was copied and from where: slot 5 must end as 105 or stay -1.
    from.KeyFrameValue[i] = 100.0 + double(i);
    to.KeyFrameValue[i] = -1;
  }
  ASSERT_TRUE(CopyNeedKeyFrameDate(&from, &to, true));
  int copied = 0;
  for (std::size_t i = 0; i < engine::kKeyFrameValueCount; ++i) {
    const auto id = engine::TKeyFrameValues(i);
    const bool styled = std::find(kStyleKeyFrameValues.begin(), kStyleKeyFrameValues.end(), id) !=
                        kStyleKeyFrameValues.end();
    EXPECT_EQ(to.KeyFrameValue[i], styled ? 100.0 + double(i) : -1.0) << i;
    // The bool adds 1 for a styled slot and 0 otherwise.
    copied += styled;
  }
  // The loop takes its expectation from the same list the rule publishes, so it would accept a
  // longer or shorter one; the fixed count catches that.
  EXPECT_EQ(copied, 11);
  // Never the transforms, the opacity, the contour factor or the side colour.
  for (const auto id : {engine::KeyFrameValueTranslateX, engine::KeyFrameValueScaleY, engine::KeyFrameValueAlpha,
                        engine::KeyFrameValueContur, engine::KeyFrameValueShadowVecZ, engine::KeyFrameValueColorZX}) {
    EXPECT_EQ(to.KeyFrameValue[id], -1) << int(id);
  }
  // Runs on the target already filled above, so the -1 expected in ColorX means that neither call
  // touched it.
  ASSERT_TRUE(CopySideColour(&from, &to));
  EXPECT_EQ(to.KeyFrameValue[engine::KeyFrameValueColorZY], 100.0 + double(engine::KeyFrameValueColorZY));
  EXPECT_EQ(to.KeyFrameValue[engine::KeyFrameValueColorX], -1);

  EXPECT_FALSE(CopyNeedKeyFrameDate(nullptr, &to, false));
  EXPECT_FALSE(CopyNeedKeyFrameDate(&from, nullptr, false));
  EXPECT_FALSE(CopySideColour(nullptr, &to));
}

// The bar reaches its end on the last cell and never runs past it, and a
// single cell divides by nothing.
TEST(StyleRulesTest, TheStylingProgressEndsOnTheLastCellAndStaysInTheBar) {
  // The values fit styled / (frames - 1) of the bar, held between 0 and 100: 1 of 11 gives 1 / 10,
  // so 10; 5 of 3 would give 250 and stops at 100; -1 of 3 would give -50 and stops at 0. One
  // frame or none gives a full bar.
  const struct {
    int styled, frames, value;
  } cases[] = {{1, 11, 10}, {10, 11, 100}, {11, 11, 100}, {0, 11, 0}, {1, 1, 100}, {1, 0, 100}, {5, 3, 100}, {-1, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.styled) + " of " + std::to_string(c.frames));
    EXPECT_EQ(StyleProgressValue(c.styled, c.frames, 100), c.value);
  }
}

}  // namespace
}  // namespace zt::app
