#pragma once
// One routine per layer kind that creates a layer, gives it its picture and
// puts it on top of a slide. Each returns the new layer (the slide owns it),
// or null when the slide is missing or refused it. With Settings the layer's
// key frames take the project's default easing; without, the layer keeps
// its own. The pictures of the described kinds are made with the process's
// show (its lock taken while the picture changes).
//
// The routines call TSlide::Add without the show's lock: callers keep the
// render thread stopped and the show locked around them.

#include <string>

#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/layers/show_settings.h"

namespace zt::engine {

class TSlide;
class TSlideContainer;

// A TOrvLayerBackground with a copy of BackgroundData (a cleared one for
// null) is added to the slide, then its picture made with SlideShow; true
// when the slide took it. It is neither brought to the front nor given the
// default easing.
bool AddBackgroundLayer(TSlide* Slide, const TBackgroundData* BackgroundData, TSlideContainer* SlideShow);

// A photo: null at once when FileName names no file, and when the picture
// cannot be registered; placed by FitMode and Scale, geometry built.
TLayerImage* AddPhotoLayer(TSlide* Slide, const std::string& FileName, const TSlideShowSettings* Settings,
                           double Scale, TFitPhotosMode FitMode);
// A clip-art picture as a photo, always fitted.
TOrvLayerClipart* AddClipartLayer(TSlide* Slide, const std::string& FileName, const TSlideShowSettings* Settings,
                                  double Scale);

// Shapes with their default descriptions. The rectangle starts at twice its
// size (scale 2 x 2 in its first key frame).
TOrvLayerEllipse* AddEllipseLayer(TSlide* Slide, const TSlideShowSettings* Settings);
TOrvLayerStar* AddStarLayer(TSlide* Slide, const TSlideShowSettings* Settings);
TOrvLayerTriangle* AddTriangleLayer(TSlide* Slide, const TSlideShowSettings* Settings);
TOrvLayerRectangle* AddRectangleLayer(TSlide* Slide, const TSlideShowSettings* Settings);
// A shape cut out by the mask picture MaskFile.
TOrvLayerShape* AddShapeLayer(const std::string& MaskFile, TSlide* Slide, const TSlideShowSettings* Settings);
// A 2D text layer showing Text.
TOrvLayerText* AddTextLayer(TSlide* Slide, const std::string& Text, const TSlideShowSettings* Settings);
// A 3D text layer showing Text.
TOrvLayer3DText* Add3DTextLayer(TSlide* Slide, const std::string& Text, const TSlideShowSettings* Settings);

// The picture scale of new rectangles.
inline constexpr double kNewRectangleScale = 2.0;

}  // namespace zt::engine
