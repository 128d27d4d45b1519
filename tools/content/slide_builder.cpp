/*
 * Turns a parsed slide description into an engine slide. buildSlide lays the background first,
 * then takes the layers in their order: makeLayer creates the layer and its picture, and
 * placeAndAnimate reads the box the layer came out with and writes the key frames that scale it to
 * the described size. That order matters, because every scale is a quotient by the box. The
 * running count of sample photos is shared by the photo places of one slide, and a failure
 * anywhere ends in a DescriptionError that carries a line of the description.
 */
#include "slide_builder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/animation/easing.h"
#include "engine/layers/layer_adding.h"
#include "engine/scene/projection.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::tools {

using namespace zt::engine;

namespace {

// Swaps the red and blue bytes: 0x112233 becomes 0x332211, and anything above the low 24 bits is
// dropped.
TColor toColor(Rgb rgb) { return TColor(((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu)); }

// Shift 16 picks red, 8 green and 0 blue, scaled to 0..1: a byte of 0x80 gives 128 / 255, about
// 0.502.
double channel(Rgb rgb, int shift) { return double((rgb >> shift) & 0xFFu) / 255.0; }

// A medium named inside a description: its stored form or its file.
std::string describedMedium(const SlideBuildOptions& options, const std::string& stored) {
  return options.storedMedia ? stored : nativeMediumPath(options.programFolder, stored);
}

// Clears the data before writing the chosen kind, so whatever a caller wants to keep, such as a
// shape's mask, must be saved first and put back afterwards.
void describeFill(const FillSpec& fill, const SlideBuildOptions& options, TBackgroundData& data) {
  data.Clear();
  switch (fill.kind) {
    case FillKind::Colour:
      data.BackgroundType = btColor;
      data.SingleColor = toColor(fill.colour);
      break;
    case FillKind::Gradient:
      data.BackgroundType = btGradient;
      // One higher than the position in kGradientStyleNames: "radial", at 0, is stored as 1. The
      // text gradient in describeText takes the position unshifted.
      data.GradientType = fill.gradientStyle + 1;
      data.GradientColor1 = toColor(fill.colour);
      data.GradientColor2 = toColor(fill.colour2);
      break;
    case FillKind::Texture:
      data.BackgroundType = btTexture;
      data.TextureFile = describedMedium(options, fill.medium);
      data.TextureSize = fill.tiles;
      break;
    case FillKind::Photo:
      data.BackgroundType = btPhoto;
      data.PhotoFile = describedMedium(options, fill.medium);
      break;
  }
}

// Writes the look of a 2D text into its data only; makeLayer calls UpdateTexture afterwards.
// Colours go over as they are here, without the byte swap of toColor.
void describeText(const LayerSpec& spec, const SlideBuildOptions& options, TTextData& text) {
  text.SetFontName(spec.font.empty() ? std::string("DejaVu Sans") : spec.font);
  text.SetFontHeight(float(spec.fontSize));
  text.SetFontStyle(TFontStyles((spec.bold ? fsBold : 0) | (spec.italic ? fsItalic : 0)));
  switch (spec.textFill.kind) {
    case FillKind::Gradient:
      text.SetFillMode(tfmGradient);
      text.FillGradient().SetStyle(TGR32_GradientStyle(spec.textFill.gradientStyle));
      text.FillGradient().SetColor1(spec.textFill.colour);
      text.FillGradient().SetColor2(spec.textFill.colour2);
      break;
    case FillKind::Texture:
      text.SetFillMode(tfmTexture);
      text.SetFillTextureName(describedMedium(options, spec.textFill.medium));
      break;
    default:
      text.SetFillMode(tfmSolid);
      text.SetFillSolid(spec.textFill.colour);
      break;
  }
  // A width of 0 means no outline, and its length and colour are then left untouched.
  text.SetContureEnable(spec.outlineWidth > 0);
  if (spec.outlineWidth > 0) {
    text.SetContureLength(float(spec.outlineWidth));
    text.SetContureColor(spec.outlineColour);
  }
  text.SetShadowEnable(spec.glow);
  text.SetCoreHAlign(spec.align == TextAlign::Left ? tahLeft : spec.align == TextAlign::Right ? tahRight : tahCenter);
}

// The key frame values of one key of the layer.
void applyKey(const LayerSpec& spec, const KeyValues& k, const TAABB2& box, double sw, double sh,
              TKeyFrameValueArray& v) {
  // Both extents are divisors below. placeAndAnimate has already refused a box without a positive
  // width and height.
  const double aw = box.max.x - box.min.x, ah = box.max.y - box.min.y;
  // Positions are fractions of the screen with 0.5 in the middle: on a screen 16 units wide, x =
  // 0.25 without an offset gives 16 * (0.25 - 0.5) = -4.
  v[KeyFrameValueTranslateX] = sw * (spec.x + k.dx - 0.5);
  v[KeyFrameValueTranslateY] = sh * (spec.y + k.dy - 0.5);
  v[KeyFrameValueTranslateZ] = k.depth;
  double fit = sh * spec.height / ah;
  // The height decides the scale unless the layer would then be wider than allowed. With a 16 x 9
  // screen, a 30 x 3 box, height 0.2 and widest 0.9, the height asks for 1.8 / 3 = 0.6 but the
  // width allows only 14.4 / 30 = 0.48, so 0.48 is used.
  if (spec.widest >= 0) fit = std::min(fit, sw * spec.widest / aw);
  const double scaleY = fit * k.zoom;
  // A width of its own stretches the layer independently of its height; otherwise both axes share
  // one scale and the proportions hold. The zoom applies in both cases.
  const double scaleX = spec.width >= 0 ? sw * spec.width / aw * k.zoom : scaleY;
  v[KeyFrameValueScaleY] = scaleY;
  v[KeyFrameValueScaleX] = scaleX;
  // A text aligned to one side stands with that side at x.
  if (spec.kind == LayerKind::Text && spec.align != TextAlign::Center) {
    // Moves the middle by half the drawn width: a box 4 wide at scale 0.5 shifts by 1, to the plus
    // side for left and to the minus side for right. scaleX includes the zoom, so the aligned side
    // stays put while the text grows.
    v[KeyFrameValueTranslateX] += (spec.align == TextAlign::Left ? 1 : -1) * aw * scaleX / 2;
  }
  v[KeyFrameValueAngleOXY] = k.turn;
  v[KeyFrameValueAngleOYZ] = k.tilt;
  v[KeyFrameValueAngleOXZ] = k.spin;
  v[KeyFrameValueAlpha] = k.alpha;
  v[KeyFrameValueBorder] = spec.border;
  v[KeyFrameValueConturColorX] = channel(spec.borderColour, 16);
  v[KeyFrameValueConturColorY] = channel(spec.borderColour, 8);
  v[KeyFrameValueConturColorZ] = channel(spec.borderColour, 0);
  v[KeyFrameValueShadowColorX] = 0;
  v[KeyFrameValueShadowColorY] = 0;
  v[KeyFrameValueShadowColorZ] = 0;
  v[KeyFrameValueShadowColorW] = spec.shadow;
  // Both offsets are measured in screen heights, so equal numbers give equal distances in x and y.
  v[KeyFrameValueShadowVecX] = spec.shadowDx * sh;
  v[KeyFrameValueShadowVecY] = spec.shadowDy * sh;
  v[KeyFrameValueShadowContur] = spec.shadowSoftness;
  if (spec.hasSide) {
    v[KeyFrameValueColorZX] = channel(spec.side, 16);
    v[KeyFrameValueColorZY] = channel(spec.side, 8);
    v[KeyFrameValueColorZZ] = channel(spec.side, 0);
  }
}

void placeAndAnimate(const LayerSpec& spec, TLayer& layer, const std::string& file) {
  const TAABB2& box = layer.aabb;
  // Written as negated comparisons so that a NaN extent is refused as well as an empty or reversed
  // one.
  if (!(box.max.x > box.min.x) || !(box.max.y > box.min.y)) {
    throw DescriptionError(file, spec.line, "the layer came out without an extent");
  }
  double sw = 0, sh = 0;
  screenBoxSize(sw, sh);
  TKeyFrames& frames = layer.mKeyFrames;
  TKeyFrame& first = *frames.GetItems(0);
  first.IsFoundNewPosition = false;
  applyKey(spec, spec.keys.front().values, box, sw, sh, first.KeyFrameValue);
  for (std::size_t i = 1; i < spec.keys.size(); ++i) {
    auto frame = std::make_unique<TKeyFrame>();
    // Assigned before the time and values are set, so that those of this key are written last.
    frame->Assign(first, false);
    frame->time = spec.keys[i].time;
    applyKey(spec, spec.keys[i].values, box, sw, sh, frame->KeyFrameValue);
    frames.Add(std::move(frame));
  }
  if (!spec.easing.empty()) {
    // The mode is the position of the name in kEasingModeNames. The parser accepts only names from
    // that table; an empty name leaves the layer's mode as it is.
    for (int mode = 0; mode < kEasingModeCount; ++mode) {
      if (kEasingModeNames[std::size_t(mode)] == spec.easing) frames.animation.mMode = TVrxEasingMode(mode);
    }
  }
  // A negative role means none was given, and the layer keeps its own StyleType.
  if (spec.role >= 0) layer.StyleType = spec.role;
}

template <class L>
L* describedShape(L* layer, const LayerSpec& spec, const SlideBuildOptions& options) {
  // Passes null through, so a helper that made nothing is reported by buildSlide with the layer's
  // line.
  if (layer == nullptr) return nullptr;
  if (spec.hasFill) {
    // A shape keeps the mask that cuts it out.
    const std::string mask = layer->BackgroundData.MaskFile;
    describeFill(spec.fill, options, layer->BackgroundData);
    layer->BackgroundData.MaskFile = mask;
  }
  // Runs with or without a fill, and after the fill is written, so the texture is made from the
  // final data.
  layer->UpdateTexture(SlideShow.load());
  return layer;
}

// Returns null when a layer cannot be made. The sample counter advances only for photo places that
// name no medium of their own.
TLayer* makeLayer(TSlide& slide, const LayerSpec& spec, const SlideBuildOptions& options, std::size_t& samples) {
  const std::string& root = options.programFolder;
  switch (spec.kind) {
    case LayerKind::Photo: {
      std::string path;
      if (!spec.medium.empty()) {
        path = nativeMediumPath(root, spec.medium);
      } else if (!options.samplePhotos.empty()) {
        // Wraps around the list: with three samples and a start of 2, successive places show 2, 0,
        // 1.
        path = options.samplePhotos[samples++ % options.samplePhotos.size()];
      } else {
        path = nativeMediumPath(root, kPlaceholderPhoto);
      }
      return AddPhotoLayer(&slide, path, nullptr, 1, fpmFit);
    }
    case LayerKind::Clipart:
      return AddClipartLayer(&slide, nativeMediumPath(root, spec.medium), nullptr, 1);
    case LayerKind::Text: {
      TOrvLayerText* text = AddTextLayer(&slide, spec.text, nullptr);
      if (text == nullptr) return nullptr;
      describeText(spec, options, text->TextData);
      // Letters reach the picture's edge: no soft edge fades them.
      text->blur = false;
      text->UpdateTexture(SlideShow.load());
      return text;
    }
    case LayerKind::Text3D: {
      TOrvLayer3DText* text = Add3DTextLayer(&slide, spec.text, nullptr);
      if (text == nullptr) return nullptr;
      if (!spec.font.empty()) text->fFont = spec.font;
      text->fBold = spec.bold;
      text->fItalic = spec.italic;
      text->fZ = float(spec.extrude);
      // Font, style and depth must be set before this call, which updates the texture.
      return describedShape(text, spec, options);
    }
    case LayerKind::Rectangle:
      return describedShape(AddRectangleLayer(&slide, nullptr), spec, options);
    case LayerKind::Ellipse:
      return describedShape(AddEllipseLayer(&slide, nullptr), spec, options);
    case LayerKind::Star:
      return describedShape(AddStarLayer(&slide, nullptr), spec, options);
    case LayerKind::Triangle:
      return describedShape(AddTriangleLayer(&slide, nullptr), spec, options);
    case LayerKind::Shape:
      return describedShape(AddShapeLayer(describedMedium(options, spec.medium), &slide, nullptr), spec, options);
  }
  return nullptr;
}

}  // namespace

// Only the stored part has its backslashes turned, so the folder itself stays untouched:
// "/opt/app" and "\Resources\a.jpg" give "/opt/app/Resources/a.jpg". No separator is added between
// the two.
std::string nativeMediumPath(const std::string& programFolder, const std::string& storedPath) {
  std::string path = programFolder + storedPath;
  for (std::size_t i = programFolder.size(); i < path.size(); ++i) {
    if (path[i] == '\\') path[i] = '/';
  }
  return path;
}

// Projects a point at the layer depth to learn its window depth, then takes two opposite window
// corners back to world units at that depth. The pixel size matters only through its 16:9 ratio.
// Both results stay 0 if a projection fails.
void screenBoxSize(double& width, double& height) {
  constexpr int kWidth = 1600, kHeight = 900;
  const TMatrix4d projection = SceneProjectionMatrix(double(kWidth) / kHeight);
  const TMatrix4d view = SceneViewMatrix();
  const TViewport viewport{0, 0, kWidth, kHeight};
  TPoint3d window, low, high;
  width = height = 0;
  if (ProjectPoint({0, 0, kSceneLayerDepth}, view, projection, viewport, window) &&
      UnProjectPoint({0, double(kHeight), window.z}, view, projection, viewport, low) &&
      UnProjectPoint({double(kWidth), 0, window.z}, view, projection, viewport, high)) {
    width = std::abs(high.x - low.x);
    height = std::abs(high.y - low.y);
  }
}

std::unique_ptr<TSlide> buildSlide(const SlideSpec& spec, const SlideBuildOptions& options, const std::string& file) {
  auto slide = std::make_unique<TSlide>();
  slide->mTimeLength = spec.length;
  TBackgroundData background;
  describeFill(spec.background, options, background);
  if (!AddBackgroundLayer(slide.get(), &background, SlideShow.load())) {
    throw DescriptionError(file, spec.line, "the background could not be made");
  }
  // A copy, since the options are const: each slide built with them starts from the same sample.
  std::size_t samples = options.firstSample;
  for (const LayerSpec& layerSpec : spec.layers) {
    TLayer* layer = makeLayer(*slide, layerSpec, options, samples);
    if (layer == nullptr) throw DescriptionError(file, layerSpec.line, "the layer could not be made");
    placeAndAnimate(layerSpec, *layer, file);
  }
  return slide;
}

}  // namespace zt::tools
