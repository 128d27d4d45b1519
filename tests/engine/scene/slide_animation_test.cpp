/*
 * Guards the table that ties slide animation kinds to their ordinals and Russian names. Saved
 * documents refer to the ordinals and the controls to the names, so inserting, reordering or
 * correcting an entry would break existing data, and these tests are meant to fail when that
 * happens. Lookups from outside values return no result when nothing matches.
 */
#include "engine/scene/slide_animation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zt::engine {
namespace {

TEST(SlideAnimation, SixtyTwoDistinctNonEmptyNames) {
  static_assert(kSlideAnimationCount == 62);
  std::set<std::string_view> seen;
  for (std::string_view name : kSlideAnimationNames) {
    EXPECT_FALSE(name.empty());
    // insert reports false for a name already present. A repeated name would make the lookup by
    // name ambiguous.
    EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
  }
  EXPECT_EQ(seen.size(), 62u);
}

TEST(SlideAnimation, NamesAtTheirOrdinals) {
  // Documents store ordinals and the controls names: a few anchors through the table,
  // including the kept misspelling.
  struct Case {
    TSlideAnimation kind;
    int ordinal;
    const char* name;
  };
  const Case cases[] = {
      {saEmpty, 0, "Пустой"},
      {saAlpha, 1, "Растворение"},
      {saGradientMask, 3, "Переход по градиентной маске"},
      {saMozaikaBackground, 10, "Мозайка многоугольник через фон"},
      {saBlur, 11, "Размытие"},
      {saCircle2Background, 15, "Круг2 через фон"},
      {saJaluseHorBackground, 33, "Жалюзи горизонтальные через фон"},
      {saVitesnenieLeft, 34, "Вытеснение налево"},
      {saSdvigDownBackground, 49, "Сдвиг вниз черз фон"},
      {sa3DBarabanLeft, 50, "3D-барабан налево"},
      {sa3DOborotDown, 57, "3D-оборот вниз"},
      {sa3DMoveDown, 61, "3D-перемещение вниз"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.kind), c.ordinal) << c.name;
    EXPECT_EQ(SlideAnimationName(c.kind), c.name);
    EXPECT_EQ(SlideAnimationFromName(c.name), c.kind) << c.name;
  }
  EXPECT_EQ(static_cast<int>(saNum), 62);
  // saNum is the number of kinds, not a kind, and 200 lies further out still; the name lookup must
  // check the range before it indexes the table.
  EXPECT_EQ(SlideAnimationName(saNum), "");
  EXPECT_EQ(SlideAnimationName(static_cast<TSlideAnimation>(200)), "");
}

TEST(SlideAnimation, LookupByNameIsExact) {
  EXPECT_EQ(SlideAnimationFromName(""), std::nullopt);
  EXPECT_EQ(SlideAnimationFromName("Сдвиг вниз через фон"),
            std::nullopt);  // the correct spelling is not stored
  EXPECT_EQ(SlideAnimationFromName("растворение"), std::nullopt);
  EXPECT_EQ(SlideAnimationFromName("Растворение "), std::nullopt);
  // The round trip through all entries also catches two names that would lead to the same kind.
  for (std::size_t i = 0; i < kSlideAnimationCount; ++i) {
    EXPECT_EQ(SlideAnimationFromName(kSlideAnimationNames[i]), static_cast<TSlideAnimation>(i));
  }
}

TEST(SlideAnimation, OrdinalsFromDocuments) {
  EXPECT_EQ(SlideAnimationFromOrdinal(0), saEmpty);
  EXPECT_EQ(SlideAnimationFromOrdinal(61), sa3DMoveDown);
  EXPECT_EQ(SlideAnimationFromOrdinal(62), std::nullopt);
  EXPECT_EQ(SlideAnimationFromOrdinal(-1), std::nullopt);
  // 257 cut down to eight bits would be 1, a valid kind, so the range has to be checked before the
  // number is narrowed.
  EXPECT_EQ(SlideAnimationFromOrdinal(256 + 1), std::nullopt);
}

// The moving kinds form one unbroken run, from saVitesnenieLeft at 34 to sa3DMoveDown at 61. A
// kind added inside or next to the run shifts these limits.
TEST(SlideAnimation, MovingKindsAreThirtyFourToSixtyOne) {
  for (int i = 0; i < 62; ++i) {
    EXPECT_EQ(IsMovingSlideAnimation(static_cast<TSlideAnimation>(i)), i >= 34 && i <= 61) << i;
  }
  EXPECT_FALSE(IsMovingSlideAnimation(saNum));
}

}  // namespace
}  // namespace zt::engine
