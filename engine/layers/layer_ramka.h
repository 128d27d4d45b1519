#pragma once
// The show's decorative frame: a picture over the whole screen (level
// 200000, role "ramka") whose picture, mask and inner rectangle belong to
// the show (the frame fields of the show container). The layer follows the
// show: whenever the screen box, the inner rectangle, the show's frame
// picture or mask, or one of its own values changed, it takes the show's
// pictures and rebuilds its quad. It has no shadow and draws only with a
// picture; the slide never draws it, its inner rectangle only places the
// slide inside the frame.
//
// It reads the process's show (SlideShow); without one it counts as a show
// without a frame picture.

#include <memory>

#include "engine/scene/layer_background.h"
#include "engine/scene/taken_pictures.h"

namespace zt::engine {

class TLayerRamka : public TLayerBackground {
 public:
  // No blur, level 200000, name "ramka", free proportions.
  TLayerRamka();

  // The background's copy (viewport values, screen box back to
  // (-1, -1)..(1, 1)).
  void Copy(const TLayer& el) override;
  std::unique_ptr<TLayer> Allocate() const override;
  // The picture layer's drawing when the layer has a picture, else nothing.
  void render(int aGpuNum) override;
  void renderShadow(int aGpuNum) override;
  // Rebuilds from the show when something changed (see above). The layer
  // keeps one reference of its own on the show's frame picture and mask in
  // the manager of slot 0 (handed back when they change, and when the layer
  // goes), and the references its slide's holders took move onto them.
  void updateGeometry(int aGpuNum, const TAABB2& screenBox) override;
  // The full-screen quad with the used parts of the show's frame picture and
  // mask; left unbuilt and the screen box cleared, as the background.
  void createGeometry(bool aFirstLoad) override;

  // The show's inner rectangle the layer was last built for.
  double mClientBeginX = 0, mClientBeginY = 0, mClientEndX = 0, mClientEndY = 0;

 private:
  TTakenPictures ownTake_;
};

}  // namespace zt::engine
