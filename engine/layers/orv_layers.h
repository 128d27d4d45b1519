#pragma once
// The concrete layer kinds that the slide editor creates and documents store
// by class name. Each binds one description to an engine layer and turns it
// into the layer's picture: UpdateTexture hands the description string to the
// texture managers as the picture's "path", or sets a plain colour, and
// rebuilds the meshes. Photo layers are plain TLayerImage objects.
//
// UpdateTexture runs on the UI thread and holds the show's lock for its whole
// run (the lock is re-entrant), so no frame sees a layer between dropping its
// old picture and registering the new one; it is told the show (callers pass
// the process's show; null runs without a lock, for a show that does not
// exist yet). Copy of a layer of the same kind copies the description
// through its string form and rebuilds the picture with the process's show;
// the 2D text copies its properties and rebuilds nothing.

#include <memory>

#include "engine/layers/described_picture.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/layer_shapes.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/background_data.h"
#include "engine/text/text_data.h"

namespace zt::engine {

// A kind whose picture comes from a background description.
template <class Base, class Self>
class TOrvDescribedLayer : public Base {
 public:
  std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<Self>(); }

  void Copy(const TLayer& el) override {
    Base::Copy(el);
    if (&el == this || el.kind() != this->kind()) return;
    CopyDescription(static_cast<const Self&>(el).BackgroundData, BackgroundData);
    // The handle came with el's values, but no reference of el's belongs to
    // the copy: the rebuild must not release one.
    InitID(this->mTextureId);
    static_cast<Self*>(this)->UpdateTexture(SlideShow.load());
  }

  // Colour or picture by the description's type (ApplyBackgroundPicture).
  void UpdateTexture(TSlideContainer* aSlideShow) {
    ReplaceLayerPicture(aSlideShow, *this, FirstCreateGeometry,
                        [this] { ApplyBackgroundPicture(*this, BackgroundData); });
  }

  // Handed to the next createGeometry, then cleared.
  bool FirstCreateGeometry = true;
  TBackgroundData BackgroundData;

 protected:
  // The base's own defaults, then the kind's tag.
  explicit TOrvDescribedLayer(TLayerKind aKind) { this->setKind(aKind); }
};

// The slide's background; white (a cleared description) when new.
class TOrvLayerBackground : public TOrvDescribedLayer<TLayerBackground, TOrvLayerBackground> {
 public:
  TOrvLayerBackground();
};

// The shape kinds, each with the shape defaults (SetShapeDefaults).
class TOrvLayerRectangle : public TOrvDescribedLayer<TLayerRectangle, TOrvLayerRectangle> {
 public:
  TOrvLayerRectangle();
};

class TOrvLayerTriangle : public TOrvDescribedLayer<TLayerTriangle, TOrvLayerTriangle> {
 public:
  TOrvLayerTriangle();
};

class TOrvLayerEllipse : public TOrvDescribedLayer<TLayerEllipce, TOrvLayerEllipse> {
 public:
  TOrvLayerEllipse();
};

class TOrvLayerStar : public TOrvDescribedLayer<TLayerStar, TOrvLayerStar> {
 public:
  TOrvLayerStar();
};

// A shape cut out by a mask picture (the description's MaskFile): its
// picture is always the generated one, whatever the type, since it carries
// the mask as alpha; its colour stays. Width and height resize freely.
class TOrvLayerShape : public TOrvDescribedLayer<TLayerImage, TOrvLayerShape> {
 public:
  TOrvLayerShape();
  void UpdateTexture(TSlideContainer* aSlideShow);
};

// A clip-art picture file, loaded like a photo.
class TOrvLayerClipart : public TLayerImage {
 public:
  TOrvLayerClipart() : TLayerImage(TLayerKind::OrvClipart) {}
  std::unique_ptr<TLayer> Allocate() const override { return std::make_unique<TOrvLayerClipart>(); }
};

// A 2D text whose picture is generated from its text description. Width and
// height resize freely; its first geometry is not a first load.
class TOrvLayerText : public TLayerImage {
 public:
  TOrvLayerText();
  std::unique_ptr<TLayer> Allocate() const override;
  // The picture layer's copy, then el's text properties (no new picture).
  void Copy(const TLayer& el) override;
  // Registers the text description's picture.
  void UpdateTexture(TSlideContainer* aSlideShow);

  bool FirstCreateGeometry = false;
  TTextData TextData;
};

}  // namespace zt::engine
