/*
 * Renders polygon and text layers and checks the path from points to pixels. The points are fitted
 * into the client, which is the layer less its margin, then filled, and the stroke is laid on top.
 * The margin depends on the fill band and the stroke, so switching either on also moves the fitted
 * shape. A text layer takes the same path with glyph outlines as its polygon, and adds a tag that
 * can fetch its text from the view's table.
 */
#include "vrx/layer_polygon.h"

#include <gtest/gtest.h>

#include <string>

#include "layer_fixtures.h"
#include "vrx/stroke.h"

namespace zt::vrx {
namespace {

using test::LayerScene;

constexpr const char* kFont = "DejaVu Sans";

TPolygon32 polygonOf(std::initializer_list<TFloatPoint> points) {
  TPolygon32 p;
  for (const TFloatPoint& point : points) p.Add(point);
  return p;
}

TEST(VrxLayerPolygon, Defaults) {
  LayerScene scene;
  auto* shape = create<TVrxLayerPolygon>(scene.page);
  EXPECT_EQ(shape->Fill()->Solid(), 0xFF000000u);
  EXPECT_EQ(shape->Fill()->Mode(), fm_Solid);
  EXPECT_TRUE(shape->Polygon().Antialiased());
  EXPECT_EQ(shape->Polygon().FillMode(), pfWinding);
  EXPECT_TRUE(shape->Polygon().Closed());
  EXPECT_TRUE(shape->Adaptive());
  EXPECT_FALSE(shape->Prop());
  EXPECT_TRUE(shape->HitAlpha());
  EXPECT_EQ(shape->Stroke()->Solid(), 0xFF7F0000u);
  EXPECT_FALSE(shape->Stroke()->Enable());
  // No stroke and no fill band: a margin of 0 / 1.2 + 1.
  EXPECT_EQ(shape->Margin(), (TFloatRect{1, 1, 1, 1}));

  auto* text = create<TVrxLayerText>(scene.page);
  EXPECT_TRUE(text->Prop());
  EXPECT_FALSE(text->HitAlpha());
  EXPECT_FALSE(text->Adaptive());
  EXPECT_EQ(text->Fill()->Solid(), 0xFF000000u);
  EXPECT_EQ(text->Stroke()->Solid(), 0xFF7F0000u);
  EXPECT_EQ(text->Stroke()->Width(), TVrxStrokePolygon::kMinWidth);
  EXPECT_TRUE(text->DatabaseTag().empty());
}

TEST(VrxLayerPolygon, TheShapeIsStretchedOntoTheClient) {
  LayerScene scene;
  auto* shape = scene.add<TVrxLayerPolygon>({0, 0, 100, 100});
  shape->Polygon() = polygonOf({{0, 0}, {10, 0}, {5, 10}});
  // Polygon() is assigned through a reference, so Update() has to follow before the fitted points
  // and the bitmap are read.
  shape->Update();
  // The triangle now spans the client (1, 1)-(99, 99).
  EXPECT_EQ(raster::polygonBounds(shape->AdaptivePolygon().Points()), (TFloatRect{1, 1, 99, 99}));
  // The apex points down to (50, 99). At y = 90 the triangle is only about 9 wide, from 45.5 to
  // 54.5, so column 50 is filled and column 10 is empty.
  EXPECT_EQ(shape->Bitmap().pixel(50, 10), 0xFF000000u);
  EXPECT_EQ(shape->Bitmap().pixel(50, 90) >> 24, 0xFFu);
  EXPECT_EQ(shape->Bitmap().pixel(10, 90) >> 24, 0u);
  EXPECT_TRUE(shape->BufferHitTest(TFloatPoint{50, 50}));
  EXPECT_FALSE(shape->BufferHitTest(TFloatPoint{10, 90}));

  // Without Adaptive the points are drawn where they are.
  shape->SetAdaptive(false);
  EXPECT_EQ(raster::polygonBounds(shape->AdaptivePolygon().Points()), (TFloatRect{0, 0, 10, 10}));
  EXPECT_EQ(shape->Bitmap().pixel(50, 10) >> 24, 0u);
}

TEST(VrxLayerPolygon, CollinearPointsAreNotFitted) {
  // The first line has no height and the second no width. Stretching a zero extent onto the client
  // has no finite factor, so the points must come back unchanged.
  for (const TPolygon32& line : {polygonOf({{10, 20}, {30, 20}, {50, 20}}), polygonOf({{7, 5}, {7, 25}})}) {
    LayerScene scene;
    auto* shape = scene.add<TVrxLayerPolygon>({0, 0, 100, 100});
    shape->Polygon() = line;
    shape->Update();
    EXPECT_EQ(shape->AdaptivePolygon().Points(), line.Points());
  }
}

TEST(VrxLayerPolygon, TheMarginLeavesRoomForTheFillBandAndTheStroke) {
  LayerScene scene;
  auto* shape = scene.add<TVrxLayerPolygon>({0, 0, 100, 100});
  shape->Fill()->SetGrowWidth(6);
  shape->Stroke()->SetWidth(6);
  EXPECT_EQ(shape->Margin(), (TFloatRect{1, 1, 1, 1}));  // both are off
  shape->Fill()->SetGrowEnable(true);
  // A band of 6 gives 6 / 1.2 + 1 = 6.
  EXPECT_EQ(shape->Margin(), (TFloatRect{6, 6, 6, 6}));
  shape->Stroke()->SetEnable(true);
  // The widths are added before the division: (6 + 6) / 1.2 + 1 = 11, so the constant 1 counts
  // once.
  EXPECT_EQ(shape->Margin(), (TFloatRect{11, 11, 11, 11}));
}

TEST(VrxLayerPolygon, TheStrokeIsLaidOverTheFill) {
  LayerScene scene;
  auto* shape = scene.add<TVrxLayerPolygon>({0, 0, 100, 100});
  shape->Polygon() = polygonOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  shape->Stroke()->SetWidth(6);
  shape->Stroke()->SetSolid(0xFF0000FFu);
  shape->Update();
  // Client (6, 6)-(94, 94): black inside, no stroke yet.
  EXPECT_EQ(shape->Bitmap().pixel(50, 50), 0xFF000000u);
  EXPECT_EQ(shape->Bitmap().pixel(6, 50), 0xFF000000u);
  shape->Stroke()->SetEnable(true);
  // The margin grows to 6 / 1.2 + 1 = 6 and the pen of 6 straddles the edge.
  EXPECT_EQ(shape->Bitmap().pixel(50, 50), 0xFF000000u);
  // The pen covers columns 3 to 9 around the edge at 6. Columns 6 and 4 therefore show the stroke
  // on both sides of the edge, and column 1 stays empty.
  EXPECT_EQ(shape->Bitmap().pixel(6, 50), 0xFF0000FFu);
  EXPECT_EQ(shape->Bitmap().pixel(4, 50), 0xFF0000FFu);
  EXPECT_EQ(shape->Bitmap().pixel(1, 50) >> 24, 0u);
}

TEST(VrxLayerPolygon, PropMakesTheDefaultLocationASquare) {
  LayerScene scene;
  scene.page->SetMargin({0, 0, 100, 0});  // client 300 x 300
  auto* shape = create<TVrxLayerPolygon>(scene.page);
  shape->DefaultLocation(0.5f, 0.5f);
  EXPECT_EQ(shape->Position(), (TFloatRect{100, 75, 300, 225}));  // the page rule
  shape->SetProp(true);
  shape->DefaultLocation(0.5f, 0.8f);
  // The side is 0.5 of the client's 300, centred in the client at (150, 150). The larger factor
  // 0.8 would give 240, and the page rule above centres at (200, 150) instead.
  EXPECT_EQ(shape->Position(), (TFloatRect{75, 75, 225, 225}));
}

TEST(VrxLayerText, TheTagTakesItsTextFromTheTable) {
  LayerScene scene;
  scene.view->table["title"] = "Hello";
  auto* layer = scene.add<TVrxLayerText>({10, 10, 210, 60});
  layer->Text()->SetFont(kFont);
  layer->Text()->SetText("Before");
  scene.history.SetEnable(true);

  layer->SetDatabaseTag("title");
  EXPECT_EQ(layer->Text()->Text(), "Hello");
  layer->SetDatabaseTag("missing");
  // A tag the table does not hold empties the text, whereas the empty tag below leaves it alone.
  EXPECT_EQ(layer->Text()->Text(), "");
  layer->Text()->SetText("Kept");
  layer->SetDatabaseTag("");
  EXPECT_EQ(layer->Text()->Text(), "Kept");

  // Undo restores the tag field alone.
  scene.history.Undo();
  EXPECT_EQ(layer->DatabaseTag(), "missing");
  // Looking the restored tag up again would have emptied the text, as it did when the tag was
  // first set.
  EXPECT_EQ(layer->Text()->Text(), "Kept");

  // A copy takes the text, not the tag.
  auto* copy = create<TVrxLayerText>(scene.page);
  copy->Assign(layer);
  EXPECT_EQ(copy->Text()->Text(), layer->Text()->Text());
  EXPECT_TRUE(copy->DatabaseTag().empty());
}

TEST(VrxLayerText, TheGlyphsAreDrawnAndSaved) {
  LayerScene scene;
  auto* layer = scene.add<TVrxLayerText>({10, 10, 210, 110});
  layer->Text()->SetFont(kFont);
  layer->Text()->SetText("H");
  // Places the layer again now that it has glyphs, before the polygon and the bitmap are examined.
  layer->SetLocation({10, 10, 210, 110});
  ASSERT_FALSE(layer->Polygon().Points().empty());
  // The letter fills the client; its crossbar runs through the middle.
  const raster::Bitmap32& b = layer->Bitmap();
  int inked = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) inked += (b.pixel(x, y) >> 24) > 0x80;
  EXPECT_GT(inked, 100);
  // An H has ink at its centre, so a shifted or unscaled glyph would be likely to miss this pixel.
  EXPECT_GT(b.pixel(b.width() / 2, b.height() / 2) >> 24, 0x80u);

  layer->SetDatabaseTag("name");
  TVrxXml xml;
  ASSERT_TRUE(layer->Save(xml, nullptr));
  EXPECT_EQ(xml.root().attribute("DatabaseTag"), std::optional<std::string>("name"));
  EXPECT_FALSE(xml.root().child("TVrxText").isNull());
  EXPECT_FALSE(xml.root().child("TVrxFillPolygon").isNull());
  auto* copy = create<TVrxLayerText>(scene.page);
  // The tag and the text are saved separately, so the copy gets "H" although the table was given
  // no entry for "name".
  ASSERT_TRUE(copy->Load(xml, nullptr));
  EXPECT_EQ(copy->DatabaseTag(), "name");
  EXPECT_EQ(copy->Text()->Text(), layer->Text()->Text());
  EXPECT_EQ(copy->Text()->Font(), kFont);
}

}  // namespace
}  // namespace zt::vrx
