#pragma once
// The key-frame clipboard of the slide editor: "Копировать параметры" keeps
// a copy of the current key frame and of the layer it came from, and
// "Вставить параметры" pastes it into another key frame by the two layers'
// kinds (the camera passes its view only; 3D text and 2D text convert their
// scales; shapes and 3D text get their own defaults for what the source's
// kind does not have).
//
// One clipboard serves the program's run: its owner keeps it from the first
// copy until the program ends. Copy and paste run inside the show's lock.

#include <memory>

#include "engine/animation/key_frames.h"

namespace zt::engine {
class TLayer;
class TSlideContainer;
}  // namespace zt::engine

namespace zt::app::editor {

class KeyFrameClipboard {
 public:
  KeyFrameClipboard();
  ~KeyFrameClipboard();
  KeyFrameClipboard(const KeyFrameClipboard&) = delete;
  KeyFrameClipboard& operator=(const KeyFrameClipboard&) = delete;

  bool empty() const { return !keyFrame_; }
  // Replaces what it holds by copies of the key frame and of its layer.
  void Copy(const engine::TLayer& layer, const engine::TKeyFrame& keyFrame);
  // Pastes into `target`, a key frame of `layer`; false (nothing done) when
  // the clipboard is empty. The target keeps its time and picture. A 3D text
  // target pasted from 3D text takes its form and lighting and rebuilds its
  // texture through `show` (null: the texture is not rebuilt).
  bool Paste(engine::TLayer& layer, engine::TKeyFrame& target, engine::TSlideContainer* show) const;

  const engine::TKeyFrame* keyFrame() const { return keyFrame_.get(); }
  const engine::TLayer* layer() const { return layer_.get(); }

 private:
  std::unique_ptr<engine::TKeyFrame> keyFrame_;
  std::unique_ptr<engine::TLayer> layer_;
};

}  // namespace zt::app::editor
