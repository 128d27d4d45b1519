// The key-frame clipboard: pasting by the kinds of the source and target
// layers.

#include <gtest/gtest.h>

#include <numbers>

#include "app/editor/core/key_frame_clipboard.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/scene/layer_camera.h"

namespace zt::app::editor {
namespace {

using namespace zt::engine;

// Checks which values the clipboard carries from one layer's key frame to another's, and which it
// resets or converts on the way. The tests build layers in memory, change the first key frame
// through first(), pass layer and key frame to Copy, and read the target after Paste. Both calls
// need the layer too, because the two layer kinds decide what is pasted. first() relies on a new
// layer already having a key frame at index 0.
TKeyFrame& first(TLayer& layer) { return *layer.mKeyFrames.GetItems(0); }

// The value mark() gives to value v.
double marked(TKeyFrameValues v) { return 10.0 + static_cast<double>(v); }

// A key frame whose every value differs from the defaults.
void mark(TKeyFrame& k) {
  // Slot i gets 10 + i, so no two slots match and a value pasted into the wrong slot fails against
  // marked().
  for (std::size_t i = 0; i < static_cast<std::size_t>(SizeOfKeyFrameState); ++i) k.KeyFrameValue[i] = marked(static_cast<TKeyFrameValues>(i));
  k.time = 0.3;
  k.KeyFrameImage = TID{7, 7};
}

TEST(KeyFrameClipboardTest, EmptyPastesNothing) {
  KeyFrameClipboard clipboard;
  TOrvLayerText text;
  EXPECT_TRUE(clipboard.empty());
  EXPECT_FALSE(clipboard.Paste(text, first(text), nullptr));
  EXPECT_EQ(first(text).KeyFrameValue, kDefaultKeyFrameValues);
}

TEST(KeyFrameClipboardTest, TheCopyIsItsOwnAndTheTargetKeepsItsTimeAndPicture) {
  KeyFrameClipboard clipboard;
  {
    // The source layer is destroyed at the end of this block, so the paste below works only if the
    // clipboard holds its own copy.
    TOrvLayerRectangle source;
    mark(first(source));
    clipboard.Copy(source, first(source));
  }
  ASSERT_FALSE(clipboard.empty());
  EXPECT_EQ(clipboard.layer()->kind(), TLayerKind::OrvRectangle);
  TOrvLayerRectangle target;
  TKeyFrame& k = first(target);
  // Time and picture differ from the 0.3 and {7, 7} that mark() gave the source, so overwriting
  // them would show.
  k.time = 0.6;
  k.KeyFrameImage = TID{1, 2};
  ASSERT_TRUE(clipboard.Paste(target, k, nullptr));
  EXPECT_DOUBLE_EQ(k.time, 0.6);
  EXPECT_EQ(k.KeyFrameImage, (TID{1, 2}));
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAlpha], marked(KeyFrameValueAlpha));
  // A shape target gets its own mask window and no 3D text values.
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueMaskPosX], 0.5);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueMaskScaleY], 1);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueFormValue2], 0);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueFormValue1], 2 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueLightDirPhi], 30);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueLightDirTheta], -50);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueBorder], marked(KeyFrameValueBorder));  // only other shapes reset it

  TOrvLayerShape shape;
  // The same copy is pasted a second time, so Paste must not use it up.
  ASSERT_TRUE(clipboard.Paste(shape, first(shape), nullptr));
  EXPECT_DOUBLE_EQ(first(shape).KeyFrameValue[KeyFrameValueBorder], 1);
}

TEST(KeyFrameClipboardTest, TheCameraPassesOnlyItsView) {
  KeyFrameClipboard clipboard;
  TLayerCamera camera;
  mark(first(camera));
  clipboard.Copy(camera, first(camera));

  TOrvLayerText text;
  TKeyFrame& k = first(text);
  ASSERT_TRUE(clipboard.Paste(text, k, nullptr));
  // The angles and the X and Y shift cross from camera to text. Z and alpha, checked after the
  // loop, do not, although mark() changed them too.
  for (const TKeyFrameValues v : {KeyFrameValueAngleOXY, KeyFrameValueAngleOYZ, KeyFrameValueAngleOXZ,
                                  KeyFrameValueTranslateX, KeyFrameValueTranslateY}) {
    EXPECT_DOUBLE_EQ(k.KeyFrameValue[v], marked(v));
  }
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueTranslateZ], 0);
  EXPECT_DOUBLE_EQ(k.KeyFrameValue[KeyFrameValueAlpha], 1);

  TLayerCamera other;
  ASSERT_TRUE(clipboard.Paste(other, first(other), nullptr));
  // Between two cameras the depth is carried as well.
  EXPECT_DOUBLE_EQ(first(other).KeyFrameValue[KeyFrameValueTranslateZ], marked(KeyFrameValueTranslateZ));
  EXPECT_DOUBLE_EQ(first(other).time, 0);
}

TEST(KeyFrameClipboardTest, TextScalesConvertBetween2DAnd3D) {
  TOrvLayerText text2D;
  first(text2D).KeyFrameValue[KeyFrameValueScaleX] = 2;
  first(text2D).KeyFrameValue[KeyFrameValueScaleY] = 3;
  first(text2D).KeyFrameValue[KeyFrameValueShadowColorW] = 0.8;
  TOrvLayer3DText text3D;
  text3D.fForm = TLayerTextFormSin;
  text3D.fUseLighting = true;
  first(text3D).KeyFrameValue[KeyFrameValueScaleX] = 1.5;
  first(text3D).KeyFrameValue[KeyFrameValueScaleY] = 0.5;

  KeyFrameClipboard from2D;
  from2D.Copy(text2D, first(text2D));
  KeyFrameClipboard from3D;
  from3D.Copy(text3D, first(text3D));

  TOrvLayer3DText into3D;
  ASSERT_TRUE(from2D.Paste(into3D, first(into3D), nullptr));
  // Going from 2D to 3D halves both scales: 2 becomes 1 and 3 becomes 1.5.
  EXPECT_DOUBLE_EQ(first(into3D).KeyFrameValue[KeyFrameValueScaleX], 1);
  EXPECT_DOUBLE_EQ(first(into3D).KeyFrameValue[KeyFrameValueScaleY], 1.5);
  EXPECT_DOUBLE_EQ(first(into3D).KeyFrameValue[KeyFrameValueShadowColorW], 0);  // 3D text casts no shadow
  EXPECT_DOUBLE_EQ(first(into3D).KeyFrameValue[KeyFrameValueShadowContur], 1.2);
  EXPECT_EQ(into3D.fForm, TLayerTextFormSimple);  // form and light come only from 3D text

  TOrvLayerText into2D;
  ASSERT_TRUE(from3D.Paste(into2D, first(into2D), nullptr));
  // The way back doubles them: 1.5 becomes 3 and 0.5 becomes 1.
  EXPECT_DOUBLE_EQ(first(into2D).KeyFrameValue[KeyFrameValueScaleX], 3);
  EXPECT_DOUBLE_EQ(first(into2D).KeyFrameValue[KeyFrameValueScaleY], 1);

  TOrvLayer3DText another3D;
  ASSERT_TRUE(from3D.Paste(another3D, first(another3D), nullptr));
  // With 3D text on both sides the scale passes unconverted. Form and lighting are fields of the
  // layer, not key-frame values, so Paste has to write to the target layer as well.
  EXPECT_DOUBLE_EQ(first(another3D).KeyFrameValue[KeyFrameValueScaleX], 1.5);
  EXPECT_EQ(another3D.fForm, TLayerTextFormSin);
  EXPECT_TRUE(another3D.fUseLighting);
}

}  // namespace
}  // namespace zt::app::editor
