// When the editor's toolbar gives the camera and style buttons their
// captions.

#include <gtest/gtest.h>

#include "app/editor/core/toolbar_captions.h"

namespace zt::app::editor {
namespace {

TEST(ToolbarCaptions, TheCameraButtonHasItsCaptionFrom670On) {
  EXPECT_FALSE(ui::showsCaption(kCameraButtonCaption, 669));
  EXPECT_TRUE(ui::showsCaption(kCameraButtonCaption, 670));
  EXPECT_EQ(kCameraButtonCaption.captionedWidth, 175);
}

TEST(ToolbarCaptions, TheStyleButtonDropsItsCaptionAtTheLayerButtonsAndTakesItBackWithRoom) {
  const ToolbarButtonLook narrow{40, false}, wide{147, true};
  const struct {
    StyleButtonPlace place;
    std::optional<ToolbarButtonLook> look;
  } cases[] = {
      // Wide, its right edge plus one reaching the group: it drops the caption.
      {{900, 200, 147, 348}, narrow},
      {{900, 200, 147, 347}, narrow},
      {{900, 200, 147, 349}, std::nullopt},
      // Narrow: back only when 147 pixels fit left of the group on a toolbar wider than 700.
      {{900, 200, 40, 347}, std::nullopt},
      {{900, 200, 40, 348}, wide},
      {{700, 200, 40, 600}, std::nullopt},
      {{701, 200, 40, 600}, wide},
      // Narrow and still in the way: stays narrow.
      {{900, 200, 40, 240}, narrow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place.toolbarWidth << " " << c.place.left << " " << c.place.width << " "
                                    << c.place.groupLeft);
    EXPECT_EQ(StyleButtonLook(c.place), c.look);
  }
}

TEST(ToolbarCaptions, AStyleCaptionWiderThanDesignedNeedsAsMuchMoreToolbar) {
  // 20 pixels more caption: back only beyond 720 and with 167 pixels of room.
  EXPECT_EQ(StyleButtonLook({720, 200, 40, 600, 167}), std::nullopt);
  EXPECT_EQ(StyleButtonLook({721, 200, 40, 600, 167}), (ToolbarButtonLook{167, true}));
  EXPECT_EQ(StyleButtonLook({900, 200, 40, 367, 167}), std::nullopt);
  EXPECT_EQ(StyleButtonLook({900, 200, 40, 368, 167}), (ToolbarButtonLook{167, true}));
}

}  // namespace
}  // namespace zt::app::editor
