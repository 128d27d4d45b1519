/*
 * Moves the values peculiar to a layer's kind between the layer and its element. A text
 * description is looked for first and stored as one string; failing that, a background description
 * is stored through its own XML methods, and a layer with neither is left alone. A 3D text takes
 * the second path and adds its text fields. Reading a text kind does not update its picture, so
 * FinishLayerKindValues has to follow ReadLayerKindValues.
 */
#include "engine/document/layer_kind_values.h"

#include <cfloat>
#include <climits>
#include <limits>

#include "engine/document/document_values.h"
#include "engine/document/slide_document.h"
#include "engine/layers/layer_kinds.h"
#include "engine/layers/orv_layer_3d_text.h"
#include "engine/layers/orv_layers.h"
#include "engine/show/slide_container.h"
#include "foundation/app_log.h"

namespace zt::engine {
namespace {

bool isText(const TLayer& layer) {
  return layer.kind() == TLayerKind::OrvText || layer.kind() == TLayerKind::Orv3DText;
}

}  // namespace

void Write3DTextFields(TProjectFile& f, TElementDocXML* e, const TLayerText& t) {
  f.WriteString(e, "Txt", t.fText);
  f.WriteString(e, "Fnt", t.fFont);
  f.WriteDouble(e, "TxtZ", t.fZ);
  f.WriteInteger(e, "Alig", static_cast<int>(t.fAlignment));
  f.WriteBoolean(e, "Bld", t.fBold);
  f.WriteBoolean(e, "Itlc", t.fItalic);
  f.WriteBoolean(e, "Under", t.fUnderline);
  f.WriteInteger(e, "Hgh", std::int64_t(t.fHigh));
  f.WriteBoolean(e, "Light", t.fUseLighting);
  f.WriteInteger(e, "Form", static_cast<int>(t.fForm));
  f.WriteDouble(e, "SpacY", t.fSpacingY);
}

namespace {

// The byte length of the first `most` characters of a UTF-8 text (its whole
// length when it has no more), counting every byte that is no continuation
// byte as the start of a character.
std::size_t firstCharacters(std::string_view text, std::size_t most, std::size_t& characters) {
  characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes have the form 10xxxxxx. As the limit is tested only at the start of a
    // character, a cut never splits one: for the bytes 61 C3 A9 62 and a limit of 2, A9 is skipped
    // and the result is 3.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters == most) return i;
    ++characters;
  }
  return text.size();
}

// A stored 3D text, clipped to the characters a slide can show.
std::string storedText(const TElementDocXML* e, const std::string& fallback) {
  std::string text = ReadText(e, "Txt", fallback);
  std::size_t characters = 0;
  const std::size_t cut = firstCharacters(text, kMaxStoredTextCharacters, characters);
  // A text of exactly the limit gives its whole length, so only a longer one is logged and cut.
  if (cut < text.size()) {
    AppLog().LogW("A 3D text longer than " + std::to_string(kMaxStoredTextCharacters) +
                  " characters is clipped to them");
    text.resize(cut);
  }
  return text;
}

bool readBoolean(const TElementDocXML* e, std::string_view name, bool fallback) {
  return ElementBoolean(FindChildIgnoringCase(e, name)).value_or(fallback);
}

}  // namespace

void Read3DTextFields(const TElementDocXML* e, TLayerText& t) {
  constexpr double kAnyFinite = std::numeric_limits<double>::max();
  t.fText = storedText(e, t.fText);
  t.fFont = ReadText(e, "Fnt", t.fFont);
  // The bounds are those of float, so a stored double too large for the narrowing conversion keeps
  // the layer's value instead.
  t.fZ = float(ReadDoubleIn(e, "TxtZ", -FLT_MAX, FLT_MAX, t.fZ));
  t.fAlignment = TLayerTextAlignment(
      ReadIntegerIn(e, "Alig", TLayerTextAlignmentSimple, TLayerTextAlignmentRight, t.fAlignment));
  t.fBold = readBoolean(e, "Bld", t.fBold);
  t.fItalic = readBoolean(e, "Itlc", t.fItalic);
  t.fUnderline = readBoolean(e, "Under", t.fUnderline);
  // The range is checked before the cast to unsigned: a stored -5, 0 or 10001 leaves the height as
  // it was, rather than -5 wrapping to a huge one.
  t.fHigh = std::uint32_t(ReadIntegerIn(e, "Hgh", 1, kMaxStoredTextHeight, std::int64_t(t.fHigh)));
  t.fUseLighting = readBoolean(e, "Light", t.fUseLighting);
  t.fForm = TLayerTextForm(ReadIntegerIn(e, "Form", TLayerTextFormSimple, TLayerTextFormIzgib, t.fForm));
  t.fSpacingY = ReadDoubleIn(e, "SpacY", -kAnyFinite, kAnyFinite, t.fSpacingY);
}

namespace {

int readStyleType(const TElementDocXML* e) {
  // Bounded by int's own range, so the narrowing cast cannot change a stored number.
  return int(ReadIntegerIn(e, "StyleType", INT_MIN, INT_MAX, kDefaultStoredTextStyleType));
}

}  // namespace

void WriteLayerKindValues(TProjectFile& ProjectFile, TElementDocXML* Element, TLayer& Layer,
                          TTemplateFileList* FileList) {
  TProjectFile& f = ProjectFile;
  if (TTextData* text = LayerTextData(&Layer)) {
    f.WriteString(Element, "TextData", PackTextDataPaths(text->SaveToString(), FileList));
    f.WriteInteger(Element, "StyleType", Layer.StyleType);
    return;
  }
  const TBackgroundData* data = LayerBackgroundData(&Layer);
  if (data == nullptr) return;
  data->SaveToXML(&f, Element);
  if (Layer.kind() == TLayerKind::Orv3DText) {
    // The cast relies on the kind tested just above.
    Write3DTextFields(f, Element, static_cast<const TOrvLayer3DText&>(Layer));
    f.WriteInteger(Element, "StyleType", Layer.StyleType);
  }
}

void ReadLayerKindValues(const TProjectFile& ProjectFile, TElementDocXML* Element, TLayer& Layer,
                         const TDocumentContext& Context) {
  if (TTextData* text = LayerTextData(&Layer)) {
    const std::string stored = ReadText(Element, "TextData", {});
    // With no stored text the layer keeps the description it has; its texture name is still
    // resolved below.
    if (!stored.empty()) text->LoadFromString(stored);
    text->SetFillTextureName(ResolveDocumentPath(text->FillTextureName(), Context));
    Layer.StyleType = readStyleType(Element);
    return;
  }
  TBackgroundData* data = LayerBackgroundData(&Layer);
  if (data == nullptr) return;
  // Must come before LoadFromXML, which reads the paths from this same element and would otherwise
  // get them as stored.
  ResolveBackgroundDataPaths(Element, Context);
  data->LoadFromXML(&ProjectFile, Element);
  if (Layer.kind() == TLayerKind::Orv3DText) {
    Read3DTextFields(Element, static_cast<TOrvLayer3DText&>(Layer));
    Layer.StyleType = readStyleType(Element);
  } else {
    UpdateLayerTexture(&Layer, SlideShow.load());
  }
}

void FinishLayerKindValues(TLayer& Layer) {
  // Kinds with a background description other than 3D text were already updated in
  // ReadLayerKindValues, so nothing is done for them here.
  if (isText(Layer)) UpdateLayerTexture(&Layer, SlideShow.load());
}

}  // namespace zt::engine
