#pragma once
// Which controls of the animation page are enabled and shown, by the
// selected layer's kind and state. One pure function: the page fills a
// KeyFramePageState from the layer and applies the answer to its widgets.

#include <cstdint>

namespace zt::engine {
class TLayer;
}

namespace zt::app::editor {

// The kinds the animation page tells apart.
enum class KeyFrameLayerKind : std::uint8_t {
  None,        // no layer selected
  Photo,       // a photo layer
  Picture,     // another picture layer (an image that is not a photo)
  Clipart,
  Text2D,
  Text3D,
  Shape,       // rectangle, triangle, ellipse or star
  OtherShape,  // a shape from a mask file
  Background,
  Ramka,
  Camera,
};

// The kind of `layer` (None for null).
KeyFrameLayerKind keyFrameLayerKind(const engine::TLayer* layer);
// Rectangle, triangle, ellipse, star or another shape.
bool isShapeKind(KeyFrameLayerKind kind);
// The layers whose key frames the page never adds or deletes by hand
// ("background" and "ramka" by name).
bool isFixedLayer(const engine::TLayer& layer);
// Whether a picture layer has a mask picture.
bool layerHasMask(const engine::TLayer& layer);

struct KeyFramePageState {
  KeyFrameLayerKind kind = KeyFrameLayerKind::None;
  bool hasCurrentKeyFrame = false;
  int listIndex = -1;  // the key-frame list's selected item
  int listCount = 0;
  bool clipboardFilled = false;
  bool hasMask = false;
  double shadowOpacity = 0;  // ShadowColorW of the current key frame
  int textForm = 0;          // the 3D text's form, 0 straight
  bool textLighting = false;
};

// Places the 3D text's page moves its groups to.
inline constexpr int kShadowGroupTop3DText = 215;
inline constexpr int kMaskGroupTop3DText = 432;
inline constexpr int kCommonParametersTop3DText = 263;

struct KeyFramePageEnabling {
  bool values = false;  // a layer with a current key frame: values are shown
  // Buttons of the key-frame list.
  bool deleteKeyFrame = false;  // both delete buttons and "Редактировать ключевой кадр"
  bool resetKeyFrame = false;
  bool copyKeyFrame = false;
  bool pasteKeyFrame = false;
  // "Выберите маску для слоя" in place of the mask edits.
  bool maskHintsVisible = false;
  bool maskEditsVisible = true;
  // Position, opacity, rotation, 3D rotation, scale and their buttons.
  bool common = false;
  bool shadowCheck = false;     // "Тень"
  bool shadowControls = false;  // shadow buttons, colour, opacity, softness
  bool conturGroupVisible = false;  // "Контур"
  bool conturGroupEnabled = false;
  bool maskControls = false;
  // 3D text: its parameter panel shown, the shadow and mask groups hidden.
  bool text3DPanelVisible = false;
  bool shadowGroupVisible = true;
  bool maskGroupVisible = true;
  bool bendChecked = false;         // "Искривление"
  bool formChoicesEnabled = false;  // the form choices and bending controls
  bool lightingChecked = false;     // "Освещение"
  bool lightAnglesEnabled = false;
  bool camera = false;  // the camera controls
};

KeyFramePageEnabling keyFramePageEnabling(const KeyFramePageState& state);

}  // namespace zt::app::editor
