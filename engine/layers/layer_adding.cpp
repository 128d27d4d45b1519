/*
 * Creates layers of each kind and hands them to a slide, which then owns them; the pointers
 * returned are only for further use by the caller. Picture files are loaded, placed and given
 * geometry before the slide takes them, while described kinds are prepared and then build their
 * own picture. Both paths end in putOnTop, which returns null when the slide refuses the layer.
 * Backgrounds take a separate route, without the move to the front or the default easing.
 */
#include "engine/layers/layer_adding.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/layers/layer_order.h"
#include "engine/layers/layer_placement.h"
#include "engine/scene/slide.h"
#include "foundation/path_forms.h"

namespace zt::engine {

namespace {

// The error code overload turns a failed file query into false instead of an exception; a
// directory is false too.
bool fileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(toNativePath(path), ec);
}

// Steps 3 to 7 of every add routine: the slide takes the layer, the layer
// gets its adjustment after adding, goes to the front and takes the default
// easing.
template <class L, class Adjust>
L* putOnTop(TSlide& slide, std::unique_ptr<L> layer, const TSlideShowSettings* Settings, Adjust adjust) {
  // Taken before the move below, which leaves the unique_ptr null.
  L* raw = layer.get();
  // A negative result means the slide did not take the layer, so raw must not be touched after it.
  if (slide.Add(std::move(layer)) < 0) return nullptr;
  adjust(*raw);
  BringLayerToFront(raw, &slide);
  // Without settings the layer keeps the easing mode it was constructed with.
  if (Settings != nullptr) raw->mKeyFrames.animation.mMode = Settings->DefaultAnimationMode;
  return raw;
}

template <class L>
L* putOnTop(TSlide& slide, std::unique_ptr<L> layer, const TSlideShowSettings* Settings) {
  return putOnTop(slide, std::move(layer), Settings, [](L&) {});
}

// A picture file as a layer of kind L, placed on the screen by `place`.
template <class L, class Place>
L* addPictureLayer(TSlide* Slide, const std::string& FileName, const TSlideShowSettings* Settings, Place place) {
  // The file test matters because LoadLayerPicture also accepts description strings; it keeps a
  // name that is no file from being registered as one.
  if (Slide == nullptr || !fileExists(FileName)) return nullptr;
  auto layer = std::make_unique<L>();
  // On failure the unique_ptr frees the layer, and the slide has not been changed.
  if (!LoadLayerPicture(*layer, FileName)) return nullptr;
  place(*layer);
  // This path does not go through ReplaceLayerPicture, so the first geometry is built here, after
  // placing.
  layer->createGeometry(true);
  return putOnTop(*Slide, std::move(layer), Settings);
}

// A described kind: `prepare` changes its default description, the picture
// is made, then `adjust` runs on the added layer.
template <class L, class Prepare, class Adjust>
L* addDescribedLayer(TSlide* Slide, const TSlideShowSettings* Settings, Prepare prepare, Adjust adjust) {
  if (Slide == nullptr) return nullptr;
  auto layer = std::make_unique<L>();
  // Has to run before UpdateTexture, so that the first picture is already made from the changed
  // description.
  prepare(*layer);
  // Reads the process-wide show pointer once; the add routines built on this helper take no show
  // of their own.
  layer->UpdateTexture(SlideShow.load());
  return putOnTop(*Slide, std::move(layer), Settings, adjust);
}

template <class L, class Prepare>
L* addDescribedLayer(TSlide* Slide, const TSlideShowSettings* Settings, Prepare prepare) {
  return addDescribedLayer<L>(Slide, Settings, prepare, [](L&) {});
}

template <class L>
L* addDescribedLayer(TSlide* Slide, const TSlideShowSettings* Settings) {
  return addDescribedLayer<L>(Slide, Settings, [](L&) {});
}

}  // namespace

// Here the slide takes the layer first and the picture is made afterwards, under the show passed
// in, which hides the global of the same name. True says that the slide accepted the layer; it
// tells nothing about the picture.
bool AddBackgroundLayer(TSlide* Slide, const TBackgroundData* BackgroundData, TSlideContainer* SlideShow) {
  if (Slide == nullptr) return false;
  auto layer = std::make_unique<TOrvLayerBackground>();
  layer->BackgroundData.Assign(BackgroundData);
  TOrvLayerBackground* raw = layer.get();
  if (Slide->Add(std::move(layer)) < 0) return false;
  raw->UpdateTexture(SlideShow);
  return true;
}

TLayerImage* AddPhotoLayer(TSlide* Slide, const std::string& FileName, const TSlideShowSettings* Settings,
                           double Scale, TFitPhotosMode FitMode) {
  // Capturing by reference is fine because the placing step runs before this call returns.
  return addPictureLayer<TLayerImage>(Slide, FileName, Settings,
                                      [&](TLayerImage& layer) { PlaceLayerByFitMode(&layer, FitMode, Scale); });
}

TOrvLayerClipart* AddClipartLayer(TSlide* Slide, const std::string& FileName, const TSlideShowSettings* Settings,
                                  double Scale) {
  return addPictureLayer<TOrvLayerClipart>(Slide, FileName, Settings,
                                           [&](TOrvLayerClipart& layer) { FitLayerToScreen(&layer, Scale); });
}

TOrvLayerEllipse* AddEllipseLayer(TSlide* Slide, const TSlideShowSettings* Settings) {
  return addDescribedLayer<TOrvLayerEllipse>(Slide, Settings);
}

TOrvLayerStar* AddStarLayer(TSlide* Slide, const TSlideShowSettings* Settings) {
  return addDescribedLayer<TOrvLayerStar>(Slide, Settings);
}

TOrvLayerTriangle* AddTriangleLayer(TSlide* Slide, const TSlideShowSettings* Settings) {
  return addDescribedLayer<TOrvLayerTriangle>(Slide, Settings);
}

TOrvLayerRectangle* AddRectangleLayer(TSlide* Slide, const TSlideShowSettings* Settings) {
  // The scale is set in the adjust step, after the slide has taken the layer, and not in the empty
  // prepare step. Key frame 0 is dereferenced directly, so it must exist by then.
  return addDescribedLayer<TOrvLayerRectangle>(
      Slide, Settings, [](TOrvLayerRectangle&) {},
      [](TOrvLayerRectangle& added) {
        TKeyFrameValueArray& values = added.mKeyFrames.GetItems(0)->KeyFrameValue;
        values[KeyFrameValueScaleX] = kNewRectangleScale;
        values[KeyFrameValueScaleY] = kNewRectangleScale;
      });
}

TOrvLayerShape* AddShapeLayer(const std::string& MaskFile, TSlide* Slide, const TSlideShowSettings* Settings) {
  // The mask is part of the description, so it is set in the prepare step and the shape needs only
  // one picture build.
  return addDescribedLayer<TOrvLayerShape>(Slide, Settings,
                                           [&](TOrvLayerShape& layer) { layer.BackgroundData.MaskFile = MaskFile; });
}

TOrvLayerText* AddTextLayer(TSlide* Slide, const std::string& Text, const TSlideShowSettings* Settings) {
  return addDescribedLayer<TOrvLayerText>(Slide, Settings, [&](TOrvLayerText& layer) { layer.TextData.SetText(Text); });
}

// As with flat text, the string is stored before the picture is made; here it goes straight into
// the layer's field.
TOrvLayer3DText* Add3DTextLayer(TSlide* Slide, const std::string& Text, const TSlideShowSettings* Settings) {
  return addDescribedLayer<TOrvLayer3DText>(Slide, Settings, [&](TOrvLayer3DText& layer) { layer.fText = Text; });
}

}  // namespace zt::engine
