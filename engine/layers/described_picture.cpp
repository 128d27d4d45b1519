/*
 * Turns a layer's description into its colour or picture. ReplaceLayerPicture is the frame for a
 * change, and its callback picks the new content, for which ApplyBackgroundPicture and
 * LoadLayerPicture can serve.
 */
#include "engine/layers/described_picture.h"

#include <GL/gl.h>

#include "engine/layers/colour_values.h"
#include "engine/layers/optional_show_lock.h"

namespace zt::engine {

void ReplaceLayerPicture(TSlideContainer* SlideShow, TLayerImage& Layer, bool& FirstCreateGeometry,
                         const std::function<void()>& choose) {
  TOptionalShowLock lock(SlideShow);
  // Must come before choose(): a plain colour fill sets no handle, so without this the layer would
  // keep its old picture.
  InitID(Layer.mTextureId);
  choose();
  Layer.retakePictures();
  Layer.createGeometry(FirstCreateGeometry);
  FirstCreateGeometry = false;
}

bool LoadLayerPicture(TLayerImage& Layer, const std::string& Description) {
  return Layer.loadImage(Description, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
}

void ApplyBackgroundPicture(TLayerImage& Layer, const TBackgroundData& Data) {
  switch (Data.BackgroundType) {
    case btColor:
      Layer.setColor(ColorToVector3(Data.SingleColor));
      break;
    case btGradient:
    case btTexture:
    case btPhoto:
      // Replaces the tint that an earlier btColor fill may have left on the layer.
      Layer.setColor(TVector3{1, 1, 1});
      LoadLayerPicture(Layer, Data.SaveToString());
      break;
    default:
      break;
  }
}

void SetDescriptionDefaults(TBackgroundData& Data, TBackgroundType Type, TColor SingleColor, TColor GradientColor1,
                            TColor GradientColor2, std::int32_t TextureSize) {
  // Clearing comes first, since it would wipe the values set below.
  Data.Clear();
  Data.BackgroundType = Type;
  Data.SingleColor = SingleColor;
  Data.GradientColor1 = GradientColor1;
  Data.GradientColor2 = GradientColor2;
  Data.TextureSize = TextureSize;
}

// With red in the low byte, 0xAAFAFF is red 255, green 250, blue 170.
void SetShapeDefaults(TBackgroundData& Data) { SetDescriptionDefaults(Data, btColor, 0xAAFAFF, 0xAAFAFF, 0xFFFAAA, 10); }

void CopyDescription(const TBackgroundData& Source, TBackgroundData& Data) {
  if (&Source != &Data) Data.LoadFromString(Source.SaveToString());
}

}  // namespace zt::engine
