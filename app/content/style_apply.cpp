// Restyling slides and layers, and making a style from a slide.

#include "app/content/style_apply.h"

#include "app/content/item_names.h"

#include <string_view>

#include "engine/layers/layer_kinds.h"
#include "engine/layers/optional_show_lock.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {
namespace {

using engine::TLayer;
using engine::TLayerKind;

// The style's key-frame values (and for 3D text the side colour) from the
// template's first key frame into every key frame of the layer.
void copyKeyFrameValues(const TLayer& from, TLayer& to, bool is3D) {
  const engine::TKeyFrame* source = from.mKeyFrames.Count() > 0 ? from.mKeyFrames.GetItems(0) : nullptr;
  // One source serves every target: a template with three key frames gives only its first, and the
  // layer keeps its own number of frames.
  for (int i = 0; i < to.mKeyFrames.Count(); ++i) {
    engine::TKeyFrame* target = to.mKeyFrames.GetItems(i);
    if (is3D) CopySideColour(source, target);
    CopyNeedKeyFrameDate(source, target, is3D);
  }
}

// Non-null for just the five shape kinds, so callers use it both as the test of the kind and as
// the way to the description. A background layer has a description too but gets null here, which
// keeps it out of ApplyShape.
engine::TBackgroundData* shapeDescription(TLayer& layer) {
  switch (layer.kind()) {
    case TLayerKind::OrvRectangle:
    case TLayerKind::OrvTriangle:
    case TLayerKind::OrvEllipse:
    case TLayerKind::OrvStar:
    case TLayerKind::OrvShape:
      return engine::LayerBackgroundData(&layer);
    default:
      return nullptr;
  }
}

// Clears on destruction, so that a slide stays marked even when a layer's
// update threw.
struct TStyledMark {
  // Both members are references, so the slide and the name must outlive the mark.
  engine::TSlide& slide;
  const std::string& name;
  ~TStyledMark() {
    slide.Styled = true;
    slide.StyleName = name;
    slide.Modified = true;
  }
};

}  // namespace

// Copies the listed properties one by one instead of assigning the whole TextData, so whatever is
// not listed stays the layer's own. A layer of another kind is left alone without a report; that
// test is also what makes the cast below valid.
void ApplyText(TLayer& Layer, const engine::TOrvLayerText& Style) {
  if (Layer.kind() != TLayerKind::OrvText) return;
  auto& layer = static_cast<engine::TOrvLayerText&>(Layer);
  engine::TTextData& to = layer.TextData;
  const engine::TTextData& from = Style.TextData;
  to.SetFontName(from.FontName());
  to.SetFontStyle(from.FontStyle());
  to.SetCoreHAlign(from.CoreHAlign());
  to.SetFillMode(from.FillMode());
  to.SetFillSolid(from.FillSolid());
  to.FillGradient().SetColor1(from.FillGradient().Color1());
  to.FillGradient().SetColor2(from.FillGradient().Color2());
  to.FillGradient().SetStyle(from.FillGradient().Style());
  to.SetFillTextureName(from.FillTextureName());
  to.SetContureEnable(from.ContureEnable());
  to.SetContureLength(from.ContureLength());
  to.SetContureColor(from.ContureColor());
  copyKeyFrameValues(Style, layer, false);
  // The picture is renewed last, after the description and the key frames have their new values.
  layer.UpdateTexture(engine::SlideShow.load());
}

// Writes the font, alignment, face description and fZ. The template's fText is not among them, so
// a restyled title keeps its own words.
void Apply3DText(TLayer& Layer, const engine::TOrvLayer3DText& Style) {
  if (Layer.kind() != TLayerKind::Orv3DText) return;
  auto& layer = static_cast<engine::TOrvLayer3DText&>(Layer);
  layer.fFont = Style.fFont;
  layer.fBold = Style.fBold;
  layer.fItalic = Style.fItalic;
  layer.fUnderline = Style.fUnderline;
  layer.fAlignment = Style.fAlignment;
  layer.BackgroundData.Assign(&Style.BackgroundData);
  layer.fZ = Style.fZ;
  copyKeyFrameValues(Style, layer, true);
  layer.UpdateTexture(engine::SlideShow.load());
}

// One rectangle template serves all five shape kinds, since only its description and key frames
// are read.
void ApplyShape(TLayer& Layer, const engine::TOrvLayerRectangle& Style) {
  engine::TBackgroundData* data = shapeDescription(Layer);
  if (data == nullptr) return;
  // A free shape's outline is its mask: it keeps its own.
  const std::string outline = data->MaskFile;
  // The mask name has to be saved before this call because it is put back after it. Only OrvShape
  // gets it back; the other four kinds keep what Assign leaves them.
  data->Assign(&Style.BackgroundData);
  if (Layer.kind() == TLayerKind::OrvShape) data->MaskFile = outline;
  copyKeyFrameValues(Style, Layer, false);
  engine::UpdateLayerTexture(&Layer, engine::SlideShow.load());
}

void ApplyBG(TLayer& Layer, const engine::TOrvLayerBackground& Style) {
  if (Layer.kind() != TLayerKind::OrvBackground) return;
  // The kind's copy takes the description along and renews the picture.
  Layer.Copy(Style);
}

// The pointer leads into Style itself: the caller does not own it, and it is valid only as long as
// the style lives.
const TLayer* StyleTemplate(const engine::TSlideStyle& Style, TStylePart Part) {
  switch (Part) {
    case TStylePart::Title: return &Style.StyleTitle();
    case TStylePart::Subtitle: return &Style.StyleSubtitle();
    case TStylePart::Text: return &Style.StyleText();
    case TStylePart::Title3D: return &Style.Style3DTitle();
    case TStylePart::Subtitle3D: return &Style.Style3DSubtitle();
    case TStylePart::Text3D: return &Style.Style3DText();
    case TStylePart::Shape: return &Style.StyleShape();
    case TStylePart::Background: return &Style.StyleBackGround();
    case TStylePart::None: break;
  }
  return nullptr;
}

// Takes no lock of its own; ApplySlideStyle and TStyleManager::applyPart hold the show's lock
// around it. The result tells whether Part named a part: the test of the layer's kind is made
// inside the Apply functions, which return nothing.
bool ApplyStylePart(const engine::TSlideStyle& Style, TStylePart Part, TLayer& Layer) {
  switch (Part) {
    case TStylePart::Title:
    case TStylePart::Subtitle:
    case TStylePart::Text:
      // The cast holds because StyleTemplate answers these three parts with the style's 2D text
      // templates; the next group gets the 3D ones.
      ApplyText(Layer, static_cast<const engine::TOrvLayerText&>(*StyleTemplate(Style, Part)));
      return true;
    case TStylePart::Title3D:
    case TStylePart::Subtitle3D:
    case TStylePart::Text3D:
      Apply3DText(Layer, static_cast<const engine::TOrvLayer3DText&>(*StyleTemplate(Style, Part)));
      return true;
    case TStylePart::Shape:
      ApplyShape(Layer, Style.StyleShape());
      return true;
    case TStylePart::Background:
      ApplyBG(Layer, Style.StyleBackGround());
      return true;
    case TStylePart::None:
      break;
  }
  return false;
}

bool ApplySlideStyle(const engine::TSlideStyle& Style, engine::TSlide& Slide) {
  engine::TOptionalShowLock lock(engine::SlideShow.load());
  // Declared after the lock and so destroyed before it: the slide is marked while the show is
  // still locked, on a normal return and on an exception alike.
  const TStyledMark mark{Slide, Style.StyleName};
  for (int i = 0; i < Slide.Count(); ++i) {
    TLayer* layer = Slide.GetItems(i);
    // A layer that SlideStylePart gives no part is passed over, and the loop goes on with the
    // next.
    if (layer != nullptr) ApplyStylePart(Style, SlideStylePart(*layer), *layer);
  }
  return true;
}

// Works from a default style, so a template for which the slide has no layer keeps its initial
// values. Slide is only read, and the caller owns the result.
std::unique_ptr<engine::TSlideStyle> MakeStyleFromSlide(const std::string& Name, const engine::TSlide& Slide) {
  auto style = std::make_unique<engine::TSlideStyle>();
  style->StyleName = Name;
  auto takeFrames = [](const TLayer& from, TLayer& to) { to.mKeyFrames.Copy(from.mKeyFrames); };
  for (int i = 0; i < Slide.Count(); ++i) {
    TLayer* layer = Slide.GetItems(i);
    if (layer == nullptr) continue;
    const TLayerKind kind = layer->kind();
    const int role = layer->StyleType;
    // The role decides before the kind does: an OrvText layer with the subtitle role fills
    // StyleSubtitle, while a rectangle with a text role fills nothing, as the last two branches
    // ask for a layer without one.
    const bool textRole = role == kStyleTypeTitle || role == kStyleTypeSubtitle || role == kStyleTypeText;
    if (kind == TLayerKind::OrvText && textRole) {
      engine::TOrvLayerText& target = role == kStyleTypeTitle      ? style->StyleTitle()
                                      : role == kStyleTypeSubtitle ? style->StyleSubtitle()
                                                                   : style->StyleText();
      target.TextData.Assign(static_cast<const engine::TOrvLayerText&>(*layer).TextData);
      takeFrames(*layer, target);
    } else if (kind == TLayerKind::Orv3DText && textRole) {
      engine::TOrvLayer3DText& target = role == kStyleTypeTitle      ? style->Style3DTitle()
                                        : role == kStyleTypeSubtitle ? style->Style3DSubtitle()
                                                                     : style->Style3DText();
      const auto& from = static_cast<const engine::TOrvLayer3DText&>(*layer);
      // Fields are taken singly, so those not named here, such as a position, do not get into the
      // template.
      target.fText = from.fText;
      target.fFont = from.fFont;
      target.fZ = from.fZ;
      target.fAlignment = from.fAlignment;
      target.fBold = from.fBold;
      target.fItalic = from.fItalic;
      target.fUnderline = from.fUnderline;
      target.fHigh = from.fHigh;
      target.fUseLighting = from.fUseLighting;
      target.fForm = from.fForm;
      target.fSpacingY = from.fSpacingY;
      target.BackgroundData.Assign(&from.BackgroundData);
      takeFrames(*layer, target);
    } else if (!textRole && kind == TLayerKind::OrvBackground) {
      // Only the description is taken from a background; its key frames are not, unlike in the
      // other branches.
      style->StyleBackGround().BackgroundData.Assign(engine::LayerBackgroundData(layer));
    } else if (!textRole) {
      if (const engine::TBackgroundData* data = shapeDescription(*layer)) {
        style->StyleShape().BackgroundData.Assign(data);
        takeFrames(*layer, style->StyleShape());
      }
    }
  }
  return style;
}

bool IsValidStyleName(const std::string& Name) { return CheckItemName(Name) == ItemNameProblem::None; }

}  // namespace zt::app
