/*
 * Gives the concrete layer kinds their starting values and supplies the picture updates that
 * differ from the shared template. Shape and 2D text layers hand their description string to
 * LoadLayerPicture inside ReplaceLayerPicture, whereas the other kinds here use the template's
 * update.
 */
#include "engine/layers/orv_layers.h"

namespace zt::engine {

TOrvLayerBackground::TOrvLayerBackground() : TOrvDescribedLayer(TLayerKind::OrvBackground) {}

TOrvLayerRectangle::TOrvLayerRectangle() : TOrvDescribedLayer(TLayerKind::OrvRectangle) {
  SetShapeDefaults(BackgroundData);
}

TOrvLayerTriangle::TOrvLayerTriangle() : TOrvDescribedLayer(TLayerKind::OrvTriangle) {
  SetShapeDefaults(BackgroundData);
}

TOrvLayerEllipse::TOrvLayerEllipse() : TOrvDescribedLayer(TLayerKind::OrvEllipse) {
  SetShapeDefaults(BackgroundData);
}

TOrvLayerStar::TOrvLayerStar() : TOrvDescribedLayer(TLayerKind::OrvStar) { SetShapeDefaults(BackgroundData); }

TOrvLayerShape::TOrvLayerShape() : TOrvDescribedLayer(TLayerKind::OrvShape) {
  SetShapeDefaults(BackgroundData);
  mSaveProportion = false;
}

// Hides the template's version, which would choose between colour and picture by type. Copy in the
// template casts to the concrete class, so it reaches this one as well.
void TOrvLayerShape::UpdateTexture(TSlideContainer* aSlideShow) {
  ReplaceLayerPicture(aSlideShow, *this, FirstCreateGeometry,
                      [this] { LoadLayerPicture(*this, BackgroundData.SaveToString()); });
}

TOrvLayerText::TOrvLayerText() : TLayerImage(TLayerKind::OrvText) { mSaveProportion = false; }

std::unique_ptr<TLayer> TOrvLayerText::Allocate() const { return std::make_unique<TOrvLayerText>(); }

void TOrvLayerText::Copy(const TLayer& el) {
  TLayerImage::Copy(el);
  // The picture layer's part is copied from a layer of whatever kind, but TextData exists only in
  // another 2D text; the kind test is what makes the cast below valid.
  if (&el == this || el.kind() != kind()) return;
  TextData.Assign(static_cast<const TOrvLayerText&>(el).TextData);
}

void TOrvLayerText::UpdateTexture(TSlideContainer* aSlideShow) {
  ReplaceLayerPicture(aSlideShow, *this, FirstCreateGeometry,
                      [this] { LoadLayerPicture(*this, TextData.SaveToString()); });
}

}  // namespace zt::engine
