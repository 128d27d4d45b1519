/*
 * Exercises the visual effects that repaint a bitmap around a drawn object: contour, shadow, glow,
 * reflection and bleed. CalcBorder predicts how far an effect reaches outside a rectangle, while
 * Apply paints and, in pixel mode, grows the caller's rectangle for effects that paint outside it.
 * Sizes are pixels, which follow the owner's design scale, or fractions once SetPersent(true) is
 * called, and the setters clamp by the system in force. The later tests take the same properties
 * through the undo history, Assign and XML notes, where some stored defaults differ from those of
 * a new object.
 */
#include "vrx/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/raster/color.h"
#include "vrx/history.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

using raster::alphaOf;
using raster::Bitmap32;
using raster::color32;
using raster::Color32;

// A document root holding a history.
class TEffectRoot : public TVrxObjectList2 {
  ZT_VRX_CLASS(TEffectRoot, TVrxObjectList2)
  void Link(TVrxHistory* history) { mHistory = history; }
};

// A graphic answering a design scale, as a zoomed view does.
class TScaledOwner : public TVrxGraphic {
  // Adds no code of its own: the scale comes from the OnGetDesign callback that a test assigns.
  ZT_VRX_CLASS(TScaledOwner, TVrxGraphic)
};

// Fixture that makes the graphic and effect classes known by name before a test body runs.
class VrxEffects : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so the registration functions are called repeatedly in
  // one process and must tolerate that.
  void SetUp() override {
    registerGraphicClasses();
    registerEffectClasses();
  }
};

// Enable does not guard Apply itself: the tests below call Apply on effects that are still off,
// and they paint all the same.
TEST_F(VrxEffects, NewEffectsAreOffExceptTheBleed) {
  EXPECT_FALSE(createOwned<TVrxEffect>()->Enable());
  EXPECT_FALSE(createOwned<TVrxEffectConture>()->Enable());
  EXPECT_FALSE(createOwned<TVrxEffectShadow>()->Enable());
  EXPECT_FALSE(createOwned<TVrxEffectGlow>()->Enable());
  EXPECT_FALSE(createOwned<TVrxEffectReflect>()->Enable());
  EXPECT_TRUE(createOwned<TVrxEffectBleed>()->Enable());
  EXPECT_NE(FindVrxClass("TVrxEffectReflect"), nullptr);
}

TEST_F(VrxEffects, BordersGrowByWhatEachEffectPaintsOutside) {
  struct Case {
    const char* name;
    // Gives the cases one signature whatever class they build. release() passes the object from
    // the owner of the derived class to an owner of the base class, so it is still freed once.
    std::function<VrxOwned<TVrxEffect>()> make;
    TFloatRect border;
  };
  const Case cases[] = {
      {"contour",
       [] {
         // Each side moves by its own width: left 0 - 1, top 0 - 2, right 100 + 3, bottom 100 + 4.
         auto e = createOwned<TVrxEffectConture>();
         e->SetSize({1, 2, 3, 4});
         return VrxOwned<TVrxEffect>(e.release());
       },
       {-1, -2, 103, 104}},
      {"soft shadow",
       [] {
         // The blur margin is 1.5 * 3 = 4.5. The border joins the widened object with its shifted
         // copy: left is 0 - 4 - 4.5 = -8.5 and bottom 100 + 5 + 4.5 = 109.5, while top and right
         // stay at -4.5 and 104.5 because the offset points away from them.
         auto e = createOwned<TVrxEffectShadow>();
         e->SetSmooth(3);
         e->SetOffset({-4, 5});
         return VrxOwned<TVrxEffect>(e.release());
       },
       {-8.5f, -4.5f, 104.5f, 109.5f}},
      {"soft shadow, smooth rounded to even",
       [] {
         // 2.5 becomes 2, which gives a margin of 1.5 * 2 = 3; rounding up to 3 would give 4.5.
         auto e = createOwned<TVrxEffectShadow>();
         e->SetSmooth(2.5f);
         e->SetOffset({0, 0});
         return VrxOwned<TVrxEffect>(e.release());
       },
       {-3, -3, 103, 103}},
      {"inner shadow",
       [] {
         // An inner shadow stays within the object, so Smooth adds no margin.
         auto e = createOwned<TVrxEffectShadow>();
         e->SetMode(esm_Inner);
         e->SetSmooth(3);
         return VrxOwned<TVrxEffect>(e.release());
       },
       {0, 0, 100, 100}},
      {"glow",
       [] {
         auto e = createOwned<TVrxEffectGlow>();
         e->SetSmooth(2);
         return VrxOwned<TVrxEffect>(e.release());
       },
       {-3, -3, 103, 103}},
      {"reflect",
       [] {
         // Just the bottom moves, by Offset plus Depth: 100 + 1 + 2 = 103.
         auto e = createOwned<TVrxEffectReflect>();
         e->SetOffset(1);
         e->SetDepth(2);
         return VrxOwned<TVrxEffect>(e.release());
       },
       {0, 0, 100, 103}},
      {"bleed", [] { return VrxOwned<TVrxEffect>(createOwned<TVrxEffectBleed>().release()); }, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.make()->CalcBorder(nullptr, {0, 0, 100, 100}), c.border) << c.name;
}

TEST_F(VrxEffects, AContourInPixelModePaintsOpaqueBandsAndGrowsTheRectangle) {
  auto contour = createOwned<TVrxEffectConture>();
  // The alpha of 128 does not reach the buffer: the band is expected at full opacity.
  contour->SetColor(color32(255, 0, 0, 128));
  contour->SetSize({2, 2, 2, 2});
  Bitmap32 buffer(60, 40);
  TFloatRect rect{10, 10, 50, 30};
  contour->Apply(nullptr, buffer, rect);
  // Right and bottom are exclusive, so (51, 31) is the last painted pixel, in the outer corner of
  // the band.
  EXPECT_EQ(rect, (TFloatRect{8, 8, 52, 32}));
  EXPECT_EQ(buffer.pixel(8, 8), color32(255, 0, 0));
  EXPECT_EQ(buffer.pixel(51, 31), color32(255, 0, 0));
  EXPECT_EQ(buffer.pixel(30, 20), raster::clTransparent32);
  EXPECT_EQ(buffer.pixel(7, 20), raster::clTransparent32);

  // A fractional rectangle is rounded inward and the widths to the closest.
  Bitmap32 other(60, 40);
  // Left 10.4 and top 10.6 both become 11, and the widths 1.4 and 1.6 become 1 and 2. The left
  // band is then column 10 alone and the top band rows 9 and 10, so the neighbours at column 9,
  // column 11 and row 8 stay clear.
  TFloatRect fractional{10.4f, 10.6f, 49.6f, 30};
  contour->SetSize({1.4f, 1.6f, 0, 0});
  contour->Apply(nullptr, other, fractional);
  EXPECT_EQ(other.pixel(10, 20), color32(255, 0, 0));
  EXPECT_EQ(other.pixel(11, 20), raster::clTransparent32);
  EXPECT_EQ(other.pixel(9, 20), raster::clTransparent32);
  EXPECT_EQ(other.pixel(20, 9), color32(255, 0, 0));
  EXPECT_EQ(other.pixel(20, 8), raster::clTransparent32);
}

TEST_F(VrxEffects, PercentModeWorksInsideTheBufferAndKeepsTheRectangle) {
  auto contour = createOwned<TVrxEffectConture>();
  contour->SetPersent(true);
  // The unit system has to be chosen before the size, because SetSize clamps by the mode in force.
  contour->SetSize({0.1f, 0.1f, 0.1f, 0.1f});
  contour->SetColor(color32(0, 0, 255));
  Bitmap32 buffer(100, 50, color32(0, 255, 0));
  TFloatRect rect{0, 0, 100, 50};
  contour->Apply(nullptr, buffer, rect);
  EXPECT_EQ(rect, (TFloatRect{0, 0, 100, 50}));
  EXPECT_EQ(buffer.width(), 100);
  // The band lies inside the edge here. A tenth of either side is at least 5 pixels, so (2, 2) is
  // covered and the centre is not.
  EXPECT_EQ(buffer.pixel(2, 2), color32(0, 0, 255));
  EXPECT_EQ(buffer.pixel(50, 25), color32(0, 255, 0));

  // A relative reflection squeezes the object into the upper part.
  auto reflect = createOwned<TVrxEffectReflect>();
  reflect->SetPersent(true);
  reflect->SetOffset(0);
  reflect->SetDepth(0.5f);
  Bitmap32 tall(10, 20, color32(255, 0, 0));
  TFloatRect whole{0, 0, 10, 20};
  reflect->Apply(nullptr, tall, whole);
  EXPECT_EQ(whole, (TFloatRect{0, 0, 10, 20}));
  // The top row still belongs to the squeezed object, while the bottom row is the far end of the
  // reflection, where little alpha is left.
  EXPECT_EQ(tall.pixel(5, 0), color32(255, 0, 0));
  EXPECT_LT(alphaOf(tall.pixel(5, 19)), 60);
}

TEST_F(VrxEffects, AReflectionInPixelModeMirrorsTheRowsBelowTheObject) {
  auto reflect = createOwned<TVrxEffectReflect>();
  reflect->SetOffset(1);
  reflect->SetDepth(2);
  Bitmap32 buffer(20, 20);
  // A different red in each row tells where a mirrored row came from: 180 is row 9 and 160 is row
  // 8.
  for (int y = 4; y < 10; ++y)
    for (int x = 5; x < 15; ++x) buffer.pixel(x, y) = color32(std::uint8_t(y * 20), 0, 0);
  TFloatRect rect{5, 4, 15, 10};
  reflect->Apply(nullptr, buffer, rect);
  // The bottom moves from 10 to 10 + 1 + 2 = 13.
  EXPECT_EQ(rect, (TFloatRect{5, 4, 15, 13}));
  for (int x = 5; x < 15; ++x) {
    // Going down from the object, row 10 repeats row 9 at full opacity, row 11 repeats row 8 at
    // alpha 64, and row 12 is already clear.
    ASSERT_EQ(buffer.pixel(x, 10), color32(180, 0, 0));
    ASSERT_EQ(buffer.pixel(x, 11), color32(160, 0, 0, 255 - 191));
    ASSERT_EQ(buffer.pixel(x, 12), raster::clTransparent32);
  }
}

TEST_F(VrxEffects, ShadowsAndGlowsPaintAroundTheObjectAndGrowTheRectangle) {
  auto square = [] {
    Bitmap32 b(60, 60);
    for (int y = 20; y < 40; ++y)
      for (int x = 20; x < 40; ++x) b.pixel(x, y) = color32(255, 255, 255);
    return b;
  };
  auto shadow = createOwned<TVrxEffectShadow>();
  shadow->SetColor(color32(0, 0, 0));
  shadow->SetSmooth(2);
  shadow->SetOffset({6, 6});
  Bitmap32 a = square();
  TFloatRect rect{20, 20, 40, 40};
  shadow->Apply(nullptr, a, rect);
  // Smooth 2 gives a margin of 3: left and top are 20 - 3 = 17, right and bottom 40 + 6 + 3 = 49.
  EXPECT_EQ(rect, (TFloatRect{17, 17, 49, 49}));
  // The shadow goes beneath the object, so the white pixels survive. (43, 43) is outside the
  // square but well inside its shifted copy, which spans 26 to 46, so the blur hardly thins it
  // there.
  EXPECT_EQ(a.pixel(30, 30), color32(255, 255, 255));
  EXPECT_GT(alphaOf(a.pixel(43, 43)), 240);
  EXPECT_EQ(alphaOf(a.pixel(15, 15)), 1);

  auto glow = createOwned<TVrxEffectGlow>();
  glow->SetSmooth(4);
  Bitmap32 g = square();
  TFloatRect grect{20, 20, 40, 40};
  glow->Apply(nullptr, g, grect);
  // Smooth 4 gives a margin of 1.5 * 4 = 6, equal on the four sides because a glow has no offset.
  EXPECT_EQ(grect, (TFloatRect{14, 14, 46, 46}));
  // Yellow light on every side, fading outward.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{19, 30}, {40, 30}, {30, 19}, {30, 40}}) {
    // The alpha varies with the distance, so it is set to 255 before the colour is compared with
    // the glow's default.
    const Color32 p = g.pixel(x, y);
    EXPECT_GT(alphaOf(p), 60) << x << "," << y;
    EXPECT_EQ(raster::withAlpha(p, 255), color32(255, 255, 0)) << x << "," << y;
  }
  EXPECT_LT(alphaOf(g.pixel(16, 30)), alphaOf(g.pixel(19, 30)));
}

TEST_F(VrxEffects, ABleedOverTheWholeBufferChangesNothing) {
  auto bleed = createOwned<TVrxEffectBleed>();
  Bitmap32 buffer(8, 8);
  buffer.pixel(3, 3) = color32(1, 2, 3);
  const Bitmap32 before(buffer);
  TFloatRect rect{0, 0, 8, 8};
  bleed->Apply(nullptr, buffer, rect);
  EXPECT_EQ(rect, (TFloatRect{0, 0, 8, 8}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(buffer.pixel(x, y), before.pixel(x, y));
  // A smaller target bleeds, and the rectangle stays.
  TFloatRect inner{3, 3, 4, 4};
  // The target is the single pixel (3, 3), so its colour is the one that spreads, even to the far
  // (0, 7).
  bleed->Apply(nullptr, buffer, inner);
  EXPECT_EQ(inner, (TFloatRect{3, 3, 4, 4}));
  EXPECT_EQ(buffer.pixel(0, 7), color32(1, 2, 3));
}

TEST_F(VrxEffects, SettersClampTheirValuesToTheUnitSystem) {
  auto contour = createOwned<TVrxEffectConture>();
  // Pixel mode allows 0 up to kVrxEffectMaxSize, which lies below 20000. NaN has its own case
  // because comparisons with it are false, so a simple range check can miss it.
  contour->SetSize({-1, 20000, std::nanf(""), 5});
  EXPECT_EQ(contour->Size(), (TFloatRect{0, kVrxEffectMaxSize, 0, 5}));
  contour->SetPersent(true);
  // The same setter now limits to 0..1.
  contour->SetSize({2, 0.5f, -1, 1});
  EXPECT_EQ(contour->Size(), (TFloatRect{1, 0.5f, 0, 1}));

  auto shadow = createOwned<TVrxEffectShadow>();
  // An offset has a direction, so its pixel range is symmetric about zero, unlike that of a size.
  // Transparent is a fraction even in pixel mode.
  shadow->SetOffset({-20000, 30});
  shadow->SetSmooth(-2);
  shadow->SetTransparent(2);
  EXPECT_EQ(shadow->Offset(), (TFloatPoint{-kVrxEffectMaxSize, 30}));
  EXPECT_EQ(shadow->Smooth(), 0.0f);
  EXPECT_EQ(shadow->Transparent(), 1.0f);
  shadow->SetPersent(true);
  // A relative offset cannot be negative: -0.5 becomes 0, and 3 becomes 1.
  shadow->SetOffset({-0.5f, 3});
  EXPECT_EQ(shadow->Offset(), (TFloatPoint{0, 1}));

  auto reflect = createOwned<TVrxEffectReflect>();
  reflect->SetDepth(1e9f);
  reflect->SetTransparent(-1);
  EXPECT_EQ(reflect->Depth(), kVrxEffectMaxSize);
  EXPECT_EQ(reflect->Transparent(), 0.0f);
}

TEST_F(VrxEffects, PixelSizesFollowTheDesignScaleAndPercentSizesDoNot) {
  auto owner = createOwned<TScaledOwner>();
  // The effect takes the scale from its owner; effects created without one in the other tests read
  // back unscaled.
  owner->OnGetDesign = [](TVrxGraphic*, float& scale) { scale = 2; };
  auto shadow = createOwned<TVrxEffectShadow>(owner.get());
  // Stored (2, 2) reads as (4, 4) in a view drawn at twice the size.
  EXPECT_EQ(shadow->Offset(), (TFloatPoint{4, 4}));
  // Stored as 3 / 2 = 1.5 and multiplied by 2 again on reading.
  shadow->SetSmooth(3);
  EXPECT_EQ(shadow->Smooth(), 3.0f);
  // The border uses the scaled values: the margin is 1.5 * 3 = 4.5 and the right side 10 + 4 + 4.5
  // = 18.5.
  EXPECT_EQ(shadow->CalcBorder(nullptr, {0, 0, 10, 10}), (TFloatRect{-4.5f, -4.5f, 18.5f, 18.5f}));

  // Switching the unit system converts nothing.
  shadow->SetPersent(true);
  // The stored 1.5 now shows as it is. It and the offset of 2 exceed the percent limit of 1, since
  // clamping happens in the setters and not on the switch.
  EXPECT_EQ(shadow->Smooth(), 1.5f);
  EXPECT_EQ(shadow->Offset(), (TFloatPoint{2, 2}));
  shadow->SetSmooth(0.25f);
  EXPECT_EQ(shadow->Smooth(), 0.25f);
  shadow->SetPersent(false);
  // The stored 0.25 is scaled again: 0.25 * 2.
  EXPECT_EQ(shadow->Smooth(), 0.5f);
}

TEST_F(VrxEffects, ChangesAreRecordedAndUndoneExceptTheUnitSystem) {
  TVrxHistory history;
  auto root = createOwned<TEffectRoot>();
  // The root keeps a plain pointer to the history, which is declared first and therefore outlives
  // it.
  root->Link(&history);
  auto* contour = create<TVrxEffectConture>(root.get());
  auto* shadow = create<TVrxEffectShadow>(root.get());
  auto* glow = create<TVrxEffectGlow>(root.get());
  auto* reflect = create<TVrxEffectReflect>(root.get());
  // Recording starts after the effects exist, so undoing back to start reverts their properties
  // and leaves the objects in place.
  history.SetEnable(true);
  const int start = history.Count();

  contour->SetColor(0xFF010203u);
  contour->SetSize({1, 2, 3, 4});
  shadow->SetMode(esm_Inner);
  shadow->SetColor(0xFF00FF00u);
  shadow->SetSmooth(7);
  shadow->SetOffset({-3, 9});
  shadow->SetTransparent(0.25f);
  glow->SetColor(0xFF0000FFu);
  glow->SetSmooth(5);
  glow->SetTransparent(0.5f);
  reflect->SetOffset(4);
  reflect->SetDepth(6);
  reflect->SetSmooth(2);
  reflect->SetTransparent(0.75f);
  // Two changes on the contour, five on the shadow, three on the glow and four on the reflection
  // make 14 entries; a size or an offset counts as one.
  EXPECT_EQ(history.Count(), start + 14);
  // Neither the unit system nor an unchanged value is recorded.
  reflect->SetPersent(true);
  reflect->SetPersent(false);
  glow->SetSmooth(5);
  EXPECT_EQ(history.Count(), start + 14);

  while (history.Current() > start) history.Undo();
  // Undoing brings back the values the constructors set.
  EXPECT_EQ(contour->Color(), 0xFFFFFFFFu);
  EXPECT_EQ(contour->Size(), (TFloatRect{2, 2, 2, 2}));
  EXPECT_EQ(shadow->Mode(), esm_Soft);
  EXPECT_EQ(shadow->Color(), 0xFF000000u);
  EXPECT_EQ(shadow->Smooth(), 0.5f);
  EXPECT_EQ(shadow->Offset(), (TFloatPoint{2, 2}));
  EXPECT_EQ(shadow->Transparent(), 0.0f);
  EXPECT_EQ(glow->Color(), 0xFFFFFF00u);
  EXPECT_EQ(glow->Smooth(), 2.0f);
  EXPECT_EQ(glow->Transparent(), 0.0f);
  EXPECT_EQ(reflect->Offset(), 1.0f);
  EXPECT_EQ(reflect->Depth(), 2.0f);
  EXPECT_EQ(reflect->Smooth(), 0.0f);
  EXPECT_EQ(reflect->Transparent(), 0.0f);

  while (history.RedoEnable()) history.Redo();
  EXPECT_EQ(contour->Color(), 0xFF010203u);
  EXPECT_EQ(contour->Size(), (TFloatRect{1, 2, 3, 4}));
  EXPECT_EQ(shadow->Mode(), esm_Inner);
  EXPECT_EQ(shadow->Color(), 0xFF00FF00u);
  EXPECT_EQ(shadow->Smooth(), 7.0f);
  EXPECT_EQ(shadow->Offset(), (TFloatPoint{-3, 9}));
  EXPECT_EQ(shadow->Transparent(), 0.25f);
  EXPECT_EQ(glow->Color(), 0xFF0000FFu);
  EXPECT_EQ(glow->Smooth(), 5.0f);
  EXPECT_EQ(glow->Transparent(), 0.5f);
  EXPECT_EQ(reflect->Offset(), 4.0f);
  EXPECT_EQ(reflect->Depth(), 6.0f);
  EXPECT_EQ(reflect->Smooth(), 2.0f);
  EXPECT_EQ(reflect->Transparent(), 0.75f);
}

TEST_F(VrxEffects, CopiesTakeTheFieldsOfTheirOwnClass) {
  auto from = createOwned<TVrxEffectShadow>();
  from->SetPersent(true);
  from->SetMode(esm_Inner);
  from->SetColor(0xFF112233u);
  from->SetSmooth(0.5f);
  from->SetOffset({0.1f, 0.2f});
  from->SetTransparent(0.3f);
  auto to = createOwned<TVrxEffectShadow>();
  to->Assign(from.get());
  EXPECT_TRUE(to->Persent());
  EXPECT_EQ(to->Mode(), esm_Inner);
  EXPECT_EQ(to->Color(), 0xFF112233u);
  EXPECT_EQ(to->Smooth(), 0.5f);
  EXPECT_EQ(to->Offset(), (TFloatPoint{0.1f, 0.2f}));
  EXPECT_EQ(to->Transparent(), 0.3f);

  // From another kind of effect only the common part is taken.
  auto glow = createOwned<TVrxEffectGlow>();
  glow->SetColor(0xFF445566u);
  auto other = createOwned<TVrxEffectShadow>();
  // Both classes have a Color, yet it is not carried over, so the shadow keeps its black default.
  other->Assign(glow.get());
  EXPECT_EQ(other->Color(), 0xFF000000u);
  EXPECT_FALSE(other->Persent());

  // A reflection copies Offset and Depth only.
  auto r1 = createOwned<TVrxEffectReflect>();
  r1->SetOffset(5);
  r1->SetDepth(7);
  r1->SetSmooth(3);
  auto r2 = createOwned<TVrxEffectReflect>();
  r2->Assign(r1.get());
  EXPECT_EQ(r2->Offset(), 5.0f);
  EXPECT_EQ(r2->Depth(), 7.0f);
  EXPECT_EQ(r2->Smooth(), 0.0f);
}

TEST_F(VrxEffects, StoredAttributesFollowTheirOwnDefaults) {
  struct Case {
    const char* name;
    std::function<VrxOwned<TVrxEffect>()> make;
    std::vector<std::pair<const char*, const char*>> attributes;  // value nullptr: not written
  };
  const Case cases[] = {
      // The stored defaults differ from what a new contour and a new glow
      // are made with, so a fresh one writes them.
      {"fresh contour",
       [] { return VrxOwned<TVrxEffect>(createOwned<TVrxEffectConture>().release()); },
       {{"Size.X1", "2"}, {"Size.Y2", "2"}, {"Color", nullptr}, {"Persent", nullptr}}},
      {"fresh glow",
       [] { return VrxOwned<TVrxEffect>(createOwned<TVrxEffectGlow>().release()); },
       {{"Color", "$FFFFFF00"}, {"Smooth", nullptr}, {"Transparent", nullptr}}},
      {"fresh reflect",
       [] { return VrxOwned<TVrxEffect>(createOwned<TVrxEffectReflect>().release()); },
       {{"Offset", nullptr}, {"Depth", nullptr}}},
      {"reflect",
       [] {
         // Smooth and Transparent are changed here and still not written: like Assign, saving a
         // reflection covers Offset and Depth.
         auto e = createOwned<TVrxEffectReflect>();
         e->SetOffset(3);
         e->SetDepth(0.5f);
         e->SetSmooth(4);
         e->SetTransparent(0.5f);
         return VrxOwned<TVrxEffect>(e.release());
       },
       {{"Offset", "3"}, {"Depth", "0.5"}, {"Smooth", nullptr}, {"Transparent", nullptr}}},
      {"shadow",
       [] {
         // A true flag is written as -1. Offset.Y is written although it is 0, because its stored
         // default is not 0.
         auto e = createOwned<TVrxEffectShadow>();
         e->SetPersent(true);
         e->SetMode(esm_Inner);
         e->SetOffset({0.25f, 0});
         return VrxOwned<TVrxEffect>(e.release());
       },
       {{"Persent", "-1"}, {"Mode", "1"}, {"Offset.X", "0.25"}, {"Offset.Y", "0"}, {"Smooth", nullptr}}},
  };
  for (const Case& c : cases) {
    auto effect = c.make();
    TVrxXml xml;
    TVrxXmlNote note(xml.setRoot("Root"));
    ASSERT_TRUE(effect->SaveNote(note, nullptr)) << c.name;
    for (const auto& [attribute, value] : c.attributes) {
      // A missing attribute yields null and not an empty text, so the two expectations below can
      // tell written from not written.
      const char* text = note.Element().attributeText(attribute);
      if (value)
        EXPECT_STREQ(text, value) << c.name << " " << attribute;
      else
        EXPECT_EQ(text, nullptr) << c.name << " " << attribute;
    }
  }
}

TEST_F(VrxEffects, SavedEffectsLoadBackAndLoadedSizesAreLimited) {
  auto shadow = createOwned<TVrxEffectShadow>();
  shadow->SetMode(esm_Inner);
  shadow->SetColor(0x80102030u);
  shadow->SetSmooth(6);
  shadow->SetOffset({-7, 8});
  shadow->SetTransparent(0.125f);
  TVrxXml xml;
  TVrxXmlNote note(xml.setRoot("Root"));
  ASSERT_TRUE(shadow->SaveNote(note, nullptr));
  // A new shadow differs from the saved one in the five checked properties, so matching values
  // must have come from the note.
  auto loaded = createOwned<TVrxEffectShadow>();
  ASSERT_TRUE(loaded->LoadNote(note, nullptr));
  EXPECT_EQ(loaded->Mode(), esm_Inner);
  EXPECT_EQ(loaded->Color(), 0x80102030u);
  EXPECT_EQ(loaded->Smooth(), 6.0f);
  EXPECT_EQ(loaded->Offset(), (TFloatPoint{-7, 8}));
  EXPECT_EQ(loaded->Transparent(), 0.125f);

  // A document cannot ask for margins beyond the setters' range, nor for
  // sizes that are not numbers; an unknown mode reads as soft.
  TVrxXml hostile;
  TVrxXmlNote bad(hostile.setRoot("TVrxEffectConture"));
  bad.Element().setAttribute("Size.X1", "1e30");
  bad.Element().setAttribute("Size.Y1", "-5");
  bad.Element().setAttribute("Size.X2", "20000");
  auto contour = createOwned<TVrxEffectConture>();
  ASSERT_TRUE(contour->LoadNote(bad, nullptr));
  // 1e30 and 20000 drop to the maximum, -5 rises to 0, and the absent Size.Y2 takes the stored
  // default of 10, not the 2 of a new contour.
  EXPECT_EQ(contour->Size(), (TFloatRect{kVrxEffectMaxSize, 0, kVrxEffectMaxSize, 10}));
  // The element is reused under the shadow's class name, so the contour's attributes are still on
  // it when the shadow loads.
  bad.SetName("TVrxEffectShadow");
  bad.Element().setAttribute("Mode", "9");
  bad.Element().setAttribute("Offset.X", "-1e30");
  bad.Element().setAttribute("Transparent", "4");
  auto badShadow = createOwned<TVrxEffectShadow>();
  ASSERT_TRUE(badShadow->LoadNote(bad, nullptr));
  EXPECT_EQ(badShadow->Mode(), esm_Soft);
  EXPECT_EQ(badShadow->Offset().x, -kVrxEffectMaxSize);
  EXPECT_EQ(badShadow->Transparent(), 1.0f);
}

}  // namespace
}  // namespace zt::vrx
