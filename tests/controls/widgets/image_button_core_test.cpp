/*
 * Drives a button core with plain calls for enter, move, press and release, and checks the look it
 * picks, the clicks it reports and the pixels it paints. The look comes from the Down and enabled
 * flags together with the hover and press state that the mouse calls leave behind, so the order of
 * those calls matters. mouseUp's return value is the click itself, and repaints are counted
 * through the callback given to the constructor.
 */
#include <gtest/gtest.h>

#include "controls/widgets/image_button_core.h"
#include "flat_skin.h"

namespace zt::controls {
namespace {

using namespace testing;
using P = TImageButtonPicture;

struct ImageButtonFixture : ::testing::Test {
  ImageButtonFixture() {
    const P all[] = {P::NormalImage, P::DownImage, P::MoveImage, P::NormalImage2, P::DownImage2, P::MoveImage2};
    // The blue channel is derived from the enum value, so each of the six pictures gets its own
    // shade.
    for (P p : all) button.setPicture(p, flat(10, 10, raster::color32(10, 10, 10 + 20 * static_cast<int>(p))));
  }

  int repaints = 0;
  TImageButtonCore button{[this] { ++repaints; }};
};

TEST_F(ImageButtonFixture, PicksTheLookOfItsStateAndSet) {
  struct Case {
    bool down, enabled, hovered, pressed, disabledPicture;
    P shown;
  };
  const Case cases[] = {
      {false, true, false, false, false, P::NormalImage},
      {false, true, true, false, false, P::MoveImage},
      {false, true, true, true, false, P::DownImage},
      {true, true, false, false, false, P::NormalImage2},
      {true, true, true, true, false, P::DownImage2},
      // Disabled: the disabled picture when there is one, else the normal one.
      {false, false, true, true, false, P::NormalImage},
      {false, false, true, true, true, P::DisabledImage},
      {true, false, false, false, true, P::DisabledImage2},
  };
  for (const Case& c : cases) {
    // A new button for each case, so no hover, press or Down state carries over. It has none of
    // the fixture's pictures, which shows that the choice of a normal, hover or pressed look does
    // not depend on a picture being set; only the disabled look does.
    TImageButtonCore b(nullptr);
    if (c.disabledPicture) {
      b.setPicture(P::DisabledImage, flat(4, 4, kRed));
      b.setPicture(P::DisabledImage2, flat(4, 4, kRed));
    }
    b.SetDown(c.down);
    b.setEnabled(c.enabled);
    if (c.hovered) b.mouseEnter();
    if (c.pressed) b.mouseDown(true, 5, 5);
    EXPECT_EQ(b.shownPicture(), c.shown) << c.down << c.enabled << c.hovered << c.pressed << c.disabledPicture;
  }
}

TEST_F(ImageButtonFixture, ThePressedLookFollowsThePointerWhileHeld) {
  button.mouseEnter();
  // The size is never set here, so the points below rely on the core's default size: 32 is still
  // inside, 40 is not.
  button.mouseDown(true, 10, 10);
  EXPECT_EQ(button.shownPicture(), P::DownImage);
  button.mouseMove(true, true, 40, 10);  // out
  EXPECT_EQ(button.shownPicture(), P::MoveImage);
  button.mouseMove(true, true, 32, 32);  // the right and bottom edges count as inside
  EXPECT_EQ(button.shownPicture(), P::DownImage);
  // Moves without a held button leave the state.
  button.mouseMove(false, false, 40, 40);
  // The pointer was at (40, 40), outside, yet the press survives: it ends with mouseUp, not with a
  // move that reports no button.
  EXPECT_TRUE(button.pressed());
  EXPECT_TRUE(button.mouseUp(true, 3, 3));
  EXPECT_FALSE(button.pressed());
}

TEST_F(ImageButtonFixture, AClickNeedsALeftPressAndReleaseOnTheButton) {
  button.mouseDown(true, 5, 5);
  EXPECT_FALSE(button.mouseUp(true, 50, 5));  // released outside
  button.mouseDown(false, 5, 5);               // right button
  EXPECT_FALSE(button.mouseUp(false, 5, 5));
  button.mouseDown(true, 5, 5);
  EXPECT_TRUE(button.mouseUp(true, 6, 6));
  EXPECT_FALSE(button.mouseUp(true, 6, 6));  // no press before it
}

TEST_F(ImageButtonFixture, PaintsTheShownPictureCentredWithItsAlpha) {
  TImageButtonCore b(nullptr);
  b.setSize(20, 11);
  raster::Bitmap32 picture(6, 4, kBlue);
  // The corner keeps its red under alpha 0, so a paint that ignored alpha would show red there
  // instead of the green buffer.
  picture.pixel(0, 0) = raster::withAlpha(kRed, 0);  // a transparent corner
  b.setPicture(P::NormalImage, picture);
  raster::Bitmap32 buffer(20, 11, kGreen);
  b.paint(buffer);
  // (20 - 6) div 2 = 7, (11 - 4) div 2 = 3.
  EXPECT_EQ(buffer.pixel(7, 3), kGreen);
  // The picture covers columns 7 to 12 and rows 3 to 6, so 13 and 7 in the probes below are the
  // first column and row outside it.
  EXPECT_EQ(buffer.pixel(8, 3), kBlue);
  EXPECT_EQ(buffer.pixel(12, 6), kBlue);
  EXPECT_EQ(buffer.pixel(13, 6), kGreen);
  EXPECT_EQ(buffer.pixel(8, 7), kGreen);
  // Setting Down again repaints only on a change.
  const int before = repaints;
  // Down starts false, so the first call changes nothing and only the second repaints. The
  // fixture's button is used because b has no callback to count with.
  button.SetDown(false);
  button.SetDown(true);
  EXPECT_EQ(repaints, before + 1);
}

}  // namespace
}  // namespace zt::controls
