// The animation page's enabling by the selected layer's kind and state.

#include <gtest/gtest.h>

#include "app/editor/core/key_frame_page_enabling.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_camera.h"
#include "engine/scene/layer_image.h"

namespace zt::app::editor {
namespace {

using K = KeyFrameLayerKind;

// The layers are default-built and nothing is set on them, so the kind has to come from the
// object's type alone.
TEST(KeyFramePageEnablingTest, KindsOfLayers) {
  engine::TOrvLayerText text;
  engine::TOrvLayer3DText text3D;
  engine::TOrvLayerStar star;
  engine::TOrvLayerShape shape;
  engine::TOrvLayerClipart clipart;
  engine::TLayerCamera camera;
  engine::TOrvLayerBackground background;
  // A null pointer is a valid argument and means that no layer is given.
  EXPECT_EQ(keyFrameLayerKind(nullptr), K::None);
  EXPECT_EQ(keyFrameLayerKind(&text), K::Text2D);
  EXPECT_EQ(keyFrameLayerKind(&text3D), K::Text3D);
  EXPECT_EQ(keyFrameLayerKind(&star), K::Shape);
  // The general shape layer is kept apart from the star because the page treats them differently:
  // K::Shape shows the contour group, K::OtherShape does not.
  EXPECT_EQ(keyFrameLayerKind(&shape), K::OtherShape);
  EXPECT_EQ(keyFrameLayerKind(&clipart), K::Clipart);
  EXPECT_EQ(keyFrameLayerKind(&camera), K::Camera);
  EXPECT_EQ(keyFrameLayerKind(&background), K::Background);
  EXPECT_TRUE(isFixedLayer(background));
  EXPECT_FALSE(isFixedLayer(star));
  EXPECT_FALSE(layerHasMask(star));
}

TEST(KeyFramePageEnablingTest, ListButtons) {
  KeyFramePageState s;
  s.kind = K::Photo;
  s.hasCurrentKeyFrame = true;
  s.listIndex = 0;
  s.listCount = 2;
  // The result is a snapshot of the state passed in, so it has to be computed again after each
  // change to s.
  KeyFramePageEnabling e = keyFramePageEnabling(s);
  EXPECT_FALSE(e.deleteKeyFrame);  // never the first key frame
  EXPECT_TRUE(e.resetKeyFrame);
  EXPECT_TRUE(e.copyKeyFrame);
  EXPECT_FALSE(e.pasteKeyFrame);
  // Two independent changes: index 1 allows deleting, the filled clipboard allows pasting.
  s.listIndex = 1;
  s.clipboardFilled = true;
  e = keyFramePageEnabling(s);
  EXPECT_TRUE(e.deleteKeyFrame);
  EXPECT_TRUE(e.pasteKeyFrame);
  // Between key frames: nothing to edit.
  s.hasCurrentKeyFrame = false;
  e = keyFramePageEnabling(s);
  // The index is still 1 and the clipboard still filled, so the missing current key frame alone
  // switches all of these off.
  EXPECT_FALSE(e.values || e.deleteKeyFrame || e.resetKeyFrame || e.pasteKeyFrame || e.common || e.shadowCheck);
}

TEST(KeyFramePageEnablingTest, GroupsByKind) {
  KeyFramePageState s;
  s.hasCurrentKeyFrame = true;
  s.listIndex = 0;
  s.listCount = 1;

  s.kind = K::Photo;
  // Opacity 0 counts as no shadow: the check box stays usable to turn one on, but its controls are
  // disabled.
  s.shadowOpacity = 0;
  KeyFramePageEnabling e = keyFramePageEnabling(s);
  EXPECT_TRUE(e.maskHintsVisible);  // no mask yet: the hint instead of the edits
  EXPECT_FALSE(e.maskEditsVisible);
  EXPECT_TRUE(e.shadowCheck);
  EXPECT_FALSE(e.shadowControls);  // no shadow
  EXPECT_TRUE(e.conturGroupVisible);

  s.hasMask = true;
  // An opacity that would enable the shadow controls by itself, so the expectations below show
  // that the mask takes precedence.
  s.shadowOpacity = 0.5;
  e = keyFramePageEnabling(s);
  EXPECT_FALSE(e.maskHintsVisible);
  EXPECT_TRUE(e.maskControls);
  EXPECT_FALSE(e.shadowCheck);  // a masked picture has no shadow
  EXPECT_FALSE(e.shadowControls);

  // Building the state anew drops hasMask from the photo case; fields not named here return to
  // their defaults.
  s = KeyFramePageState{.kind = K::Shape, .hasCurrentKeyFrame = true, .shadowOpacity = 0.5};
  e = keyFramePageEnabling(s);
  EXPECT_FALSE(e.maskHintsVisible);
  EXPECT_FALSE(e.maskControls);
  EXPECT_TRUE(e.shadowControls);
  EXPECT_TRUE(e.conturGroupVisible);

  // Only the kind changes from here, so the contour group's disappearance is due to the kind
  // alone.
  s.kind = K::OtherShape;
  EXPECT_FALSE(keyFramePageEnabling(s).conturGroupVisible);
  s.kind = K::Text2D;
  EXPECT_FALSE(keyFramePageEnabling(s).conturGroupVisible);

  s.kind = K::Text3D;
  // A nonzero form means bent text: it checks the bend box and enables the choice of forms.
  s.textForm = 1;
  s.textLighting = false;
  e = keyFramePageEnabling(s);
  EXPECT_TRUE(e.text3DPanelVisible);
  EXPECT_FALSE(e.shadowGroupVisible);
  EXPECT_FALSE(e.maskGroupVisible);
  EXPECT_FALSE(e.conturGroupVisible);
  EXPECT_TRUE(e.bendChecked);
  EXPECT_TRUE(e.formChoicesEnabled);
  EXPECT_FALSE(e.lightAnglesEnabled);
  // Form and lighting swap their on and off states, which shows that each group of controls
  // follows its own field.
  s.textForm = 0;
  s.textLighting = true;
  e = keyFramePageEnabling(s);
  EXPECT_FALSE(e.formChoicesEnabled);
  EXPECT_TRUE(e.lightAnglesEnabled);
}

}  // namespace
}  // namespace zt::app::editor
