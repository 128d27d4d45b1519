/*
 * Turns a slide into elements of a project document and back: its settings, transition mask,
 * preview, sound, layers and their key frames. Saving writes the slide's own values and then one
 * numbered element per layer; loading reads the same names and keeps or substitutes a default
 * where a value is absent. Both directions walk the same key frame tables, so names and value
 * slots stay in step. Loading follows a fixed order, because the slide version decides how
 * rectangles are read, and the layers are sorted only after the last one is in. Picture handles
 * and mask files go through the shared texture managers and the global show.
 */
#include "engine/document/slide_document.h"

#include "foundation/case_fold.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <typeinfo>
#include <vector>

#include "controls/model/sound_bounds.h"
#include "engine/document/document_values.h"
#include "engine/document/layer_classes.h"
#include "engine/document/layer_geometry_batch.h"
#include "engine/document/layer_kind_values.h"
#include "engine/layers/slide_transition_params.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/text_data.h"
#include "foundation/path_forms.h"
#include "foundation/picture_utils.h"
#include "foundation/random.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"
#include "platform/shell/places.h"

namespace zt::engine {
namespace {

// Passed as minus and plus this value, the bounds take in every finite double, so such a range
// holds a stored number to being finite and nothing narrower.
constexpr double kAnyFinite = std::numeric_limits<double>::max();
// Slide and transition lengths beyond a day are taken for damage.
constexpr double kMaxStoredSeconds = 86400;

// A slide's sounds as the soundtrack's tracks are read: each cut within
// 0 <= begin <= end <= the longest sound, fades and the start offset not
// negative, the volume in per cent and a start type the program knows.
void holdToSoundRanges(TBassTrack& track) {
  const controls::TSoundCut cut = controls::ClampSoundCut(track.CutBegin, track.CutEnd, controls::kMaxSoundMs);
  track.CutBegin = cut.begin;
  track.CutEnd = cut.end;
  track.FaderIn = controls::ClampSoundFade(track.FaderIn);
  track.FaderOut = controls::ClampSoundFade(track.FaderOut);
  track.VolumeTrack = controls::ClampSoundVolume(track.VolumeTrack);
}

// Both tracks are held to the ranges first, then the values that belong to the slide as a whole.
void holdToSoundRanges(TSlideAudio& audio) {
  holdToSoundRanges(audio.SlideTrack);
  holdToSoundRanges(audio.TransitionTrack);
  // A start type outside the known span goes back to the slide's beginning, not to the nearest
  // known type.
  if (audio.SlideTrackStartType < SlideTrackStartAtSlideBegin ||
      audio.SlideTrackStartType > SlideTrackStartAfterStartTime)
    audio.SlideTrackStartType = SlideTrackStartAtSlideBegin;
  // The limit is worked out in 64 bits: 86400 seconds give 86,400,000 ms, which still fits the int
  // the clamped value is cast to. A negative start time becomes 0.
  constexpr std::int64_t kLongestStartMs = std::int64_t(kMaxStoredSeconds) * 1000;
  audio.SlideTrackStartTime = int(std::clamp<std::int64_t>(audio.SlideTrackStartTime, 0, kLongestStartMs));
}

// Ties an element name to the value's slot in a key frame's value array. Writer and reader both
// loop over tables of these rows, so a row added to a table is stored and read without further
// code, and the row order is the order in the document.
struct TKeyFrameScalar {
  std::string_view Name;
  TKeyFrameValues Id;
};

// Written before "time", in this order.
constexpr std::array kScalarsBeforeTime{
    TKeyFrameScalar{"an1", KeyFrameValueAngleOXY},       TKeyFrameScalar{"an2", KeyFrameValueAngleOYZ},
    TKeyFrameScalar{"an3", KeyFrameValueAngleOXZ},       TKeyFrameScalar{"tr1", KeyFrameValueTranslateX},
    TKeyFrameScalar{"tr2", KeyFrameValueTranslateY},     TKeyFrameScalar{"tr3", KeyFrameValueTranslateZ},
    TKeyFrameScalar{"sc1", KeyFrameValueScaleX},         TKeyFrameScalar{"sc2", KeyFrameValueScaleY},
    TKeyFrameScalar{"sc3", KeyFrameValueScaleZ},         TKeyFrameScalar{"al", KeyFrameValueAlpha},
    TKeyFrameScalar{"alIm", KeyFrameValueAlphaImage},    TKeyFrameScalar{"sh1", KeyFrameValueShadowVecX},
    TKeyFrameScalar{"sh2", KeyFrameValueShadowVecY},     TKeyFrameScalar{"sh3", KeyFrameValueShadowVecZ},
    TKeyFrameScalar{"shCon", KeyFrameValueShadowContur}, TKeyFrameScalar{"co", KeyFrameValueContur},
    TKeyFrameScalar{"bo", KeyFrameValueBorder},          TKeyFrameScalar{"mask1", KeyFrameValueMaskPosX},
    TKeyFrameScalar{"mask2", KeyFrameValueMaskPosY},     TKeyFrameScalar{"mask3", KeyFrameValueMaskScaleX},
    TKeyFrameScalar{"mask4", KeyFrameValueMaskScaleY},
};
// Written after "time".
constexpr std::array kScalarsAfterTime{
    TKeyFrameScalar{"lght1", KeyFrameValueLightDirPhi}, TKeyFrameScalar{"lght2", KeyFrameValueLightDirTheta},
    TKeyFrameScalar{"frm1", KeyFrameValueFormValue1},   TKeyFrameScalar{"frm2", KeyFrameValueFormValue2},
};

// Every value of a key frame element, in the order written: the scalars
// before "time", "time", the scalars after it, then the colours.
constexpr std::array<std::string_view, 4> kKeyFrameColours{"shCol", "conCol", "color", "colorZ"};
// The positions follow from the table sizes: 21 scalars take 0 to 20, so "time" is at 21, the four
// later scalars at 22 to 25 and the colours at 26 to 29.
constexpr std::size_t kKeyFrameTime = kScalarsBeforeTime.size();
constexpr std::size_t kKeyFrameAfterTime = kKeyFrameTime + 1;
constexpr std::size_t kKeyFrameFirstColour = kKeyFrameAfterTime + kScalarsAfterTime.size();
// Joins the tables into one list of 30 names at compile time. The reader looks up all of them in
// one call and then finds each element by these same positions, so the list must keep the order
// the position constants describe.
constexpr auto kKeyFrameValueNames = [] {
  std::array<std::string_view, kKeyFrameFirstColour + kKeyFrameColours.size()> names{};
  for (std::size_t i = 0; i < kScalarsBeforeTime.size(); ++i) names[i] = kScalarsBeforeTime[i].Name;
  names[kKeyFrameTime] = "time";
  for (std::size_t i = 0; i < kScalarsAfterTime.size(); ++i) names[kKeyFrameAfterTime + i] = kScalarsAfterTime[i].Name;
  for (std::size_t i = 0; i < kKeyFrameColours.size(); ++i) names[kKeyFrameFirstColour + i] = kKeyFrameColours[i];
  return names;
}();

// The placement values stored on the layer element after each key frame.
constexpr std::array<std::string_view, 5> kPlacementNames{"FNPos", "NPos1", "NPos2", "NPos3", "NPos4"};

// The static is made on the first call, so a loader can be installed at any point of the program's
// start without depending on the order in which globals are built.
TGradientMaskLoader& gradientMaskLoader() {
  static TGradientMaskLoader loader;
  return loader;
}

// The installed loader, or else the global show's own.
bool loadGradientMask(int slideIndex, const std::string& path) {
  // The installed loader's answer is final: when it fails, the show is not tried as well.
  if (const TGradientMaskLoader& load = gradientMaskLoader()) return load(slideIndex, path);
  // With no show there is nothing to hold the mask and the result is false; otherwise an index of
  // 0 or more means it was loaded.
  TSlideContainer* show = SlideShow.load();
  return show != nullptr && show->loadGradientMask(slideIndex, path) >= 0;
}

// The first character of the tail is dropped because the program folder already ends in a slash.
// The tail must hold at least one character, since substr(1) on an empty view throws.
std::string programPath(std::string_view storedTail) {
  return withFinalSlash(platform::programFolder()) + toNativePath(storedTail.substr(1));
}

// The pointer is only borrowed from the global table and may be null, so callers test it before
// use.
TTextureContainerGroup* textures(int slot) { return TEXTURES[std::size_t(slot)].get(); }

// Looks the handle up in slot 0, the manager whose handles the layers keep. Without that manager
// or with an invalid handle the path is empty.
std::string registeredPath(const TID& id) {
  TTextureContainerGroup* manager = textures(0);
  return (manager != nullptr && IsValidID(id)) ? manager->getPath(id) : std::string();
}

// --- writing ---------------------------------------------------------------

void writeKeyFrame(TProjectFile& f, TElementDocXML* layerElement, const TKeyFrame& k, const std::string& name) {
  // The key frame's element has to be added before its placement values, because the reader
  // assigns such values to the nearest key frame element ahead of them on the layer.
  TElementDocXML* e = f.AddElementXML(name, layerElement);
  const TKeyFrameValueArray& v = k.KeyFrameValue;
  for (const TKeyFrameScalar& s : kScalarsBeforeTime) f.WriteDouble(e, std::string(s.Name), v[s.Id]);
  f.WriteDouble(e, std::string(kKeyFrameValueNames[kKeyFrameTime]), k.time);
  for (const TKeyFrameScalar& s : kScalarsAfterTime) f.WriteDouble(e, std::string(s.Name), v[s.Id]);
  f.WriteInteger(e, std::string(kKeyFrameColours[0]),
                 packRgba32(v[KeyFrameValueShadowColorX], v[KeyFrameValueShadowColorY],
                            v[KeyFrameValueShadowColorZ], v[KeyFrameValueShadowColorW]));
  f.WriteInteger(e, std::string(kKeyFrameColours[1]),
                 packRgb(v[KeyFrameValueConturColorX], v[KeyFrameValueConturColorY], v[KeyFrameValueConturColorZ]));
  f.WriteInteger(e, std::string(kKeyFrameColours[2]), packRgb(v[KeyFrameValueColorX], v[KeyFrameValueColorY], v[KeyFrameValueColorZ]));
  f.WriteInteger(e, std::string(kKeyFrameColours[3]), packRgb(v[KeyFrameValueColorZX], v[KeyFrameValueColorZY], v[KeyFrameValueColorZZ]));
  // The placement set follows its key frame on the layer element.
  f.WriteBoolean(layerElement, "FNPos", k.IsFoundNewPosition);
  f.WriteDouble(layerElement, "NPos1", k.NewPosition.Left);
  f.WriteDouble(layerElement, "NPos2", k.NewPosition.Top);
  f.WriteDouble(layerElement, "NPos3", k.NewPosition.Right);
  f.WriteDouble(layerElement, "NPos4", k.NewPosition.Bottom);
}

// Writes the values common to all layers, then the picture values, then those of the layer's kind,
// and the key frames last. File paths pass through PackTemplateFilePath together with the caller's
// list.
void writeLayer(TProjectFile& f, TElementDocXML* e, TLayer& layer, TTemplateFileList* fileList) {
  f.WriteDouble(e, "Z", layer.z);
  f.WriteInteger(e, "Level", layer.renderLevel);
  // This name is what the reader creates the layer from; a name it cannot match makes it skip the
  // whole layer.
  f.WriteString(e, "Class", std::string(StoredLayerClassName(layer)));
  f.WriteDouble(e, "GlAlpha", layer.mGlobalAlpha);
  f.WriteBoolean(e, "ChMask", layer.mCheckMask);
  f.WriteBoolean(e, "Blur", layer.blur);
  f.WriteInteger(e, "Alias", layer.alias);
  f.WriteDouble(e, "Radius1", layer.radius1);
  f.WriteDouble(e, "Radius2", layer.radius2);
  f.WriteDouble(e, "Radius3", layer.radius3);
  f.WriteInteger(e, "NnumPoints", layer.numPoints);
  f.WriteInteger(e, "OpIndices", layer.mOpaqueIndices);
  f.WriteInteger(e, "OpShIndices", layer.mOpaqueShadowIndices);

  // The cast also accepts classes derived from TLayerImage, so they store these picture values
  // too.
  if (const auto* image = dynamic_cast<const TLayerImage*>(&layer)) {
    f.WriteString(e, "Texture", PackTemplateFilePath(registeredPath(image->mTextureId), fileList));
    f.WriteString(e, "Bkgnd", PackTemplateFilePath(registeredPath(image->mBackgroundId), fileList));
    f.WriteString(e, "Mask", PackTemplateFilePath(registeredPath(image->mMaskId), fileList));
    f.WriteInteger(e, "Color", packRgb(image->mColor.x, image->mColor.y, image->mColor.z));
    f.WriteBoolean(e, "WasCreate", image->mWasCreate);
    f.WriteInteger(e, "FirstRender", image->mFirstRender.load());
  }
  WriteLayerKindValues(f, e, layer, fileList);

  const TKeyFrames& frames = layer.mKeyFrames;
  // The count matters on its own when reading: at zero or below, the new layer keeps the key
  // frames it was created with and the stored easing mode is not read.
  f.WriteInteger(e, "KeyFrameCount", frames.Count());
  f.WriteInteger(e, "KeyFrameAnim", static_cast<int>(frames.animation.mMode));
  for (int j = 0; j < frames.Count(); ++j) writeKeyFrame(f, e, *frames.GetItems(j), "KeyFrame" + std::to_string(j));
}

// --- reading ---------------------------------------------------------------

// The placement values found on a layer element: for each key frame number
// the set written after its element, and the first of each value anywhere.
struct TPlacementSets {
  using TSet = std::array<const TElementDocXML*, kPlacementNames.size()>;
  // Keyed by the number in the element's name, not by its place among the children, so gaps in the
  // numbering do no harm.
  std::map<std::int64_t, TSet> byKeyFrame;
  // Stands in for values a key frame has no entry of its own for.
  TSet first{};
};

// Walks the children in document order and remembers the last key frame number met. For KeyFrame0,
// FNPos, KeyFrame1, FNPos, the first FNPos goes to frame 0 and to the shared first set, the second
// to frame 1 only. Names are matched without regard to case, and of repeated values the earliest
// is kept.
TPlacementSets findPlacements(const TElementDocXML* layerElement) {
  TPlacementSets sets;
  std::optional<std::int64_t> current;
  for (const auto& child : layerElement->Elements()) {
    if (const auto n = NumberAfterPrefix(child->Name(), "KeyFrame")) {
      current = n;
      continue;
    }
    for (std::size_t i = 0; i < kPlacementNames.size(); ++i) {
      if (!SameAsciiIgnoringCase(child->Name(), kPlacementNames[i])) continue;
      if (sets.first[i] == nullptr) sets.first[i] = child.get();
      // A placement value ahead of any key frame element belongs to no frame and is kept in the
      // first set alone.
      if (current) {
        auto& set = sets.byKeyFrame[*current];
        if (set[i] == nullptr) set[i] = child.get();
      }
    }
  }
  return sets;
}

// The range is tested before the cast because converting a double beyond float's range is
// undefined. A stored 1e300 therefore gives the fallback, and so does a NaN, which fails both
// comparisons.
float placementValue(const TElementDocXML* e, float fallback) {
  const auto v = ElementDouble(e);
  return (v && *v >= -FLT_MAX && *v <= FLT_MAX) ? float(*v) : fallback;
}

// Starts from the first values found anywhere and lays the frame's own over them, one by one. If a
// layer holds a single set after KeyFrame0, frame 3 takes that set too; a value found nowhere
// keeps what the frame already had.
void readPlacement(TKeyFrame& k, const TPlacementSets& sets, std::int64_t index) {
  TPlacementSets::TSet set = sets.first;
  if (const auto it = sets.byKeyFrame.find(index); it != sets.byKeyFrame.end())
    for (std::size_t i = 0; i < set.size(); ++i)
      if (it->second[i] != nullptr) set[i] = it->second[i];
  k.IsFoundNewPosition = ElementBoolean(set[0]).value_or(k.IsFoundNewPosition);
  k.NewPosition.Left = placementValue(set[1], k.NewPosition.Left);
  k.NewPosition.Top = placementValue(set[2], k.NewPosition.Top);
  k.NewPosition.Right = placementValue(set[3], k.NewPosition.Right);
  k.NewPosition.Bottom = placementValue(set[4], k.NewPosition.Bottom);
}

// Accepts a 32-bit value written either signed or unsigned and brings both to the same bits:
// -16777216 and 4278190080 both become 0xFF000000.
std::uint64_t packedValue(const TElementDocXML* value, std::uint64_t fallback) {
  return std::uint64_t(IntegerIn(value, INT32_MIN, UINT32_MAX, std::int64_t(fallback))) & 0xFFFFFFFFu;
}

std::uint64_t readPacked(const TElementDocXML* e, std::string_view name, std::uint64_t fallback) {
  return packedValue(FindChildIgnoringCase(e, name), fallback);
}

// The lowest byte is x, the next y and the third z: 0xFF8040 gives x from 0x40, y from 0x80 and z
// from 0xFF. The shadow colour has another layout and must not be read with this.
void readRgb(const TElementDocXML* value, std::uint64_t fallback, TKeyFrameValueArray& v, TKeyFrameValues x,
             TKeyFrameValues y, TKeyFrameValues z) {
  const std::uint64_t packed = packedValue(value, fallback);
  v[x] = unpackChannel(packed, 0);
  v[y] = unpackChannel(packed, 8);
  v[z] = unpackChannel(packed, 16);
}

// Reads the scalars, the time and the colours, but not the placement values, which sit on the
// layer element. A missing scalar keeps the frame's present value. A missing colour is filled from
// the present one in packed form, so it passes through packing and unpacking as a stored one does.
void readKeyFrameValues(const TElementDocXML* e, TKeyFrame& k) {
  std::array<const TElementDocXML*, kKeyFrameValueNames.size()> found;
  FindChildrenIgnoringCase(e, kKeyFrameValueNames, found);
  TKeyFrameValueArray& v = k.KeyFrameValue;
  for (std::size_t i = 0; i < kScalarsBeforeTime.size(); ++i) {
    const TKeyFrameValues id = kScalarsBeforeTime[i].Id;
    v[id] = DoubleIn(found[i], -kAnyFinite, kAnyFinite, v[id]);
  }
  k.time = DoubleIn(found[kKeyFrameTime], -kAnyFinite, kAnyFinite, k.time);
  for (std::size_t i = 0; i < kScalarsAfterTime.size(); ++i) {
    const TKeyFrameValues id = kScalarsAfterTime[i].Id;
    v[id] = DoubleIn(found[kKeyFrameAfterTime + i], -kAnyFinite, kAnyFinite, v[id]);
  }
  // From here on the colours are indexed as in kKeyFrameColours: shadow, contour, front, side.
  const TElementDocXML* const* colours = &found[kKeyFrameFirstColour];

  // Four channels in one number, with W in the top byte, then X, Y and Z downwards: in 0x80FF4020,
  // W comes from 0x80, X from 0xFF, Y from 0x40 and Z from 0x20. X and Z thus stand the other way
  // round than in the three-channel colours below.
  const std::uint64_t shadow =
      packedValue(colours[0], packRgba32(v[KeyFrameValueShadowColorX], v[KeyFrameValueShadowColorY],
                                         v[KeyFrameValueShadowColorZ], v[KeyFrameValueShadowColorW]));
  v[KeyFrameValueShadowColorW] = unpackChannel(shadow, 24);
  v[KeyFrameValueShadowColorX] = unpackChannel(shadow, 16);
  v[KeyFrameValueShadowColorY] = unpackChannel(shadow, 8);
  v[KeyFrameValueShadowColorZ] = unpackChannel(shadow, 0);
  readRgb(colours[1],
          std::uint64_t(packRgb(v[KeyFrameValueConturColorX], v[KeyFrameValueConturColorY], v[KeyFrameValueConturColorZ])),
          v, KeyFrameValueConturColorX, KeyFrameValueConturColorY, KeyFrameValueConturColorZ);
  readRgb(colours[2], std::uint64_t(packRgb(v[KeyFrameValueColorX], v[KeyFrameValueColorY], v[KeyFrameValueColorZ])),
          v, KeyFrameValueColorX, KeyFrameValueColorY, KeyFrameValueColorZ);
  // Without a side colour, the side takes the front colour just read.
  readRgb(colours[3], std::uint64_t(packRgb(v[KeyFrameValueColorX], v[KeyFrameValueColorY], v[KeyFrameValueColorZ])),
          v, KeyFrameValueColorZX, KeyFrameValueColorZY, KeyFrameValueColorZZ);
}

// Replaces the layer's key frames by the stored ones. The count decides whether that happens at
// all, and the frames themselves are found by their numbered names.
void readKeyFrames(TLayer& layer, const TElementDocXML* e, bool oldRectangle) {
  TKeyFrames& frames = layer.mKeyFrames;
  const std::int64_t count = ReadIntegerIn(e, "KeyFrameCount", INT64_MIN, INT64_MAX, 0);
  if (count > 0) {
    while (frames.Count() > 0) frames.Delete(0);
    // Without a stored mode the easing is SineInOut, whatever the new layer was created with.
    frames.animation.mMode = TVrxEasingMode(
        ReadIntegerIn(e, "KeyFrameAnim", 0, kEasingModeCount - 1, int(TVrxEasingMode::em_SineInOut)));
    const TPlacementSets placements = findPlacements(e);
    // The number j comes from the element's name and is also the key to its placement set.
    for (const auto& [j, element] : NumberedChildren(e, "KeyFrame", count)) {
      auto k = std::make_unique<TKeyFrame>();
      readKeyFrameValues(element, *k);
      readPlacement(*k, placements, j);
      // Rectangles from old documents have width and height scales doubled, so a stored 0.5
      // becomes 1.0. This is done after reading, so a frame without a stored scale has its default
      // doubled as well; the Z scale is left alone.
      if (oldRectangle) {
        k->KeyFrameValue[KeyFrameValueScaleX] *= 2;
        k->KeyFrameValue[KeyFrameValueScaleY] *= 2;
      }
      frames.Add(std::move(k));
    }
  }
  // A layer leaves here with at least one key frame, even when the count promised frames but no
  // matching elements were found.
  if (frames.Count() == 0) frames.Add(std::make_unique<TKeyFrame>());
}

// Each value falls back to what the new layer already holds, so a document lacking an element gets
// the class's own default. The outline point count is the one given a tighter limit,
// kMaxStoredOutlinePoints.
void readCommonValues(TLayer& layer, const TElementDocXML* e) {
  layer.z = ReadDoubleIn(e, "Z", -kAnyFinite, kAnyFinite, layer.z);
  layer.renderLevel = int(ReadIntegerIn(e, "Level", INT_MIN, INT_MAX, layer.renderLevel));
  layer.mGlobalAlpha = ReadDoubleIn(e, "GlAlpha", -kAnyFinite, kAnyFinite, layer.mGlobalAlpha);
  layer.mCheckMask = ElementBoolean(FindChildIgnoringCase(e, "ChMask")).value_or(layer.mCheckMask);
  layer.blur = ElementBoolean(FindChildIgnoringCase(e, "Blur")).value_or(layer.blur);
  layer.alias = std::uint32_t(ReadIntegerIn(e, "Alias", 0, UINT32_MAX, layer.alias));
  layer.radius1 = ReadDoubleIn(e, "Radius1", -kAnyFinite, kAnyFinite, layer.radius1);
  layer.radius2 = ReadDoubleIn(e, "Radius2", -kAnyFinite, kAnyFinite, layer.radius2);
  layer.radius3 = ReadDoubleIn(e, "Radius3", -kAnyFinite, kAnyFinite, layer.radius3);
  layer.numPoints = int(ReadIntegerIn(e, "NnumPoints", 0, kMaxStoredOutlinePoints, layer.numPoints));
  layer.mOpaqueIndices = int(ReadIntegerIn(e, "OpIndices", INT_MIN, INT_MAX, layer.mOpaqueIndices));
  layer.mOpaqueShadowIndices = int(ReadIntegerIn(e, "OpShIndices", INT_MIN, INT_MAX, layer.mOpaqueShadowIndices));
}

// Registers an existing plate or mask picture with the editor's manager and
// then the preview's; the handle kept is the preview's, the one documents
// are written from.
TID registerPicture(const std::string& path, std::uint32_t wrap, std::uint32_t format, std::uint32_t& width,
                    std::uint32_t& height, std::uint32_t& width2, std::uint32_t& height2) {
  // The handle stays at its default and the sizes stay unchanged when the file does not exist.
  // Slot 1 is loaded before slot 0 because each pass overwrites the handle and the sizes, and
  // registeredPath later looks the handle up in slot 0.
  TID id;
  if (!StoredFileExists(path)) return id;
  const std::string native = toNativePath(path);
  for (int slot : {1, 0})
    if (TTextureContainerGroup* manager = textures(slot))
      id = manager->loadTexture(native, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, wrap, GL_UNSIGNED_BYTE, false, 0,
                                format, width, height, width2, height2);
  return id;
}

void readImageValues(TLayerImage& image, const TElementDocXML* e, const TDocumentContext& context) {
  // A path that still begins with '*' once resolved is not loaded as a file, and neither is an
  // empty one.
  const std::string texture = ResolveDocumentPath(ReadText(e, "Texture", {}), context);
  if (!texture.empty() && texture.front() != '*')
    image.loadImage(toNativePath(texture), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE);
  const std::string plate = ResolveDocumentPath(ReadText(e, "Bkgnd", {}), context);
  image.mBackgroundId = registerPicture(plate, GL_CLAMP, 0, image.mBackgroundWidth, image.mBackgroundHeight,
                                        image.mBackgroundWidth2, image.mBackgroundHeight2);
  const std::string mask = ResolveDocumentPath(ReadText(e, "Mask", {}), context);
  // The mask is loaded as alpha only and clamped to its edge texels, so filtering at the rim does
  // not mix in a border colour as plain GL_CLAMP can.
  image.mMaskId = registerPicture(mask, GL_CLAMP_TO_EDGE, GL_ALPHA, image.mMaskWidth, image.mMaskHeight,
                                  image.mMaskWidth2, image.mMaskHeight2);
  const std::uint64_t colour =
      readPacked(e, "Color", std::uint64_t(packRgb(image.mColor.x, image.mColor.y, image.mColor.z)));
  image.mColor = TVector3{float(unpackChannel(colour, 0)), float(unpackChannel(colour, 8)),
                          float(unpackChannel(colour, 16))};
  image.mWasCreate = ElementBoolean(FindChildIgnoringCase(e, "WasCreate")).value_or(image.mWasCreate);
  image.mFirstRender = int(ReadIntegerIn(e, "FirstRender", INT_MIN, INT_MAX, image.mFirstRender.load()));
}

// Creates one layer, hands it to the slide and then fills it in. A class name that gives no layer,
// or a slide that refuses it, drops this layer alone and the rest of the slide is still read.
void readLayer(TSlide& slide, TElementDocXML* e, const TDocumentContext& context, const TProjectFile& f) {
  std::unique_ptr<TLayer> created = CreateLayerByClassName(ReadText(e, "Class", {}));
  if (!created) return;
  // Ownership moves into the slide on the next call, so the rest of the function works through
  // this plain pointer.
  TLayer* layer = created.get();
  // The slide is sorted once, after its last layer.
  if (slide.AddWithoutSort(std::move(created)) < 0) return;
  readCommonValues(*layer, e);
  if (auto* image = dynamic_cast<TLayerImage*>(layer)) readImageValues(*image, e, context);
  ReadLayerKindValues(f, e, *layer, context);
  // Depends on the slide's version having been read before its layers.
  const bool oldRectangle = layer->kind() == TLayerKind::OrvRectangle && slide.EngineVersion == kOldDocumentSlideVersion;
  // Together with the doubled scales this converts an old rectangle; a stored third radius of 0.5
  // becomes 0.15. It must follow readCommonValues, which would otherwise overwrite it.
  if (oldRectangle) layer->radius3 *= 0.3;
  readKeyFrames(*layer, e, oldRectangle);
  FinishLayerKindValues(*layer);
  // A batch may or may not be running. With one, plain picture layers leave their meshes to it;
  // without one, each layer builds its own here.
  TLayerGeometryBatch* batch = TLayerGeometryBatch::current();
  // The exact type is compared, so a class derived from TLayerImage does not go to the batch and
  // builds its geometry at once.
  if (batch != nullptr && typeid(*layer) == typeid(TLayerImage)) {
    // The eased values are set now, as building would set them: the
    // slide's order reads them before the batch builds the meshes.
    layer->init(true);
    batch->Add(static_cast<TLayerImage&>(*layer));
  } else {
    layer->createGeometry(true);
  }
}

// A stored mask that is missing at its path is looked for by file name in the program's mask
// folder. A gradient mask transition with no stored path gets a random shipped mask. A slide index
// of -1 means the slide has no place in the show, so no mask is loaded.
void readGradientMask(TSlide& slide, int slideIndex, const TElementDocXML* e, const TDocumentContext& context,
                      TSlideAnimation before) {
  std::string mask = ResolveDocumentPath(ReadText(e, "TransitionMask", {}), context);
  if (!mask.empty()) {
    if (!StoredFileExists(mask))
      mask = programPath(std::string(kTransitionMaskFolder) + StoredFileName(mask));
    if (StoredFileExists(mask) && slideIndex != -1) loadGradientMask(slideIndex, toNativePath(mask));
  } else if (slide.mAnimation == saGradientMask) {
    if (slideIndex != -1) {
      // The shipped masks are named by number, so a draw of 7 gives "7.jpg".
      const std::string shipped = programPath(std::string(kTransitionMaskFolder) +
                                              std::to_string(randomBelow(kShippedTransitionMaskCount)) + ".jpg");
      loadGradientMask(slideIndex, shipped);
    } else {
      // No mask can be attached without an index, so the slide returns to the transition it had
      // before loading.
      slide.mAnimation = before;
    }
  }
}

// Edits the text of the document's elements in place, not the layer. A layer element without
// BackgroundData is left as it is.
void replaceBackgroundDataPaths(TElementDocXML* layerElement, const std::function<std::string(const std::string&)>& map) {
  TElementDocXML* data = FindChildIgnoringCase(layerElement, "BackgroundData");
  if (data == nullptr) return;
  for (std::string_view name : {std::string_view("Texture"), std::string_view("Photo")})
    if (TElementDocXML* value = FindChildIgnoringCase(data, name)) value->SetText(map(value->Text()));
}

}  // namespace

// The scalars and colours go into a new element called Name, but the placement values are written
// on Parent itself, after it.
void WriteKeyFrameToXML(TProjectFile* ProjectFile, TElementDocXML* Parent, const std::string& Name,
                        const TKeyFrame& KeyFrame) {
  if (ProjectFile == nullptr || Parent == nullptr) return;
  writeKeyFrame(*ProjectFile, Parent, KeyFrame, Name);
}

// Leaves the placement fields of the key frame untouched: they are stored on the parent element,
// which is not passed here.
void ReadKeyFrameFromXML(const TElementDocXML* Element, TKeyFrame& KeyFrame) {
  if (Element != nullptr) readKeyFrameValues(Element, KeyFrame);
}

// Installing an empty loader brings back the global show's own loading.
void SetGradientMaskLoader(TGradientMaskLoader Loader) { gradientMaskLoader() = std::move(Loader); }

// Writes nothing at all when the slide, the file or the element is null. FileList may be null as
// far as this function is concerned; it is just handed on.
void SaveSlideToXML(const TSlide* Slide, TProjectFile* ProjectFile, TElementDocXML* Element,
                    TTemplateFileList* FileList) {
  if (Slide == nullptr || ProjectFile == nullptr || Element == nullptr) return;
  TProjectFile& f = *ProjectFile;
  // The current version is written whatever version the slide was read with. Old rectangles were
  // already converted in memory, and storing the old number would have them converted a second
  // time on the next load.
  f.WriteInteger(Element, "Ver", kDocumentSlideVersion);
  f.WriteDouble(Element, "TimeLength", Slide->mTimeLength);
  f.WriteDouble(Element, "TransitionTime", Slide->mAnimationLength);
  f.WriteInteger(Element, "Transition", Slide->mAnimation);
  f.WriteBoolean(Element, "IsEffectApply", Slide->mIsEffectApply);
  f.WriteInteger(Element, "EasingMode", static_cast<int>(Slide->mTimeEasing.mMode));
  f.WriteBoolean(Element, "Styled", Slide->Styled);
  f.WriteString(Element, "StyleName", Slide->StyleName);

  // The slide keeps only an index into the show's masks, so it is checked against the list first.
  // When no path is written, a slide with a gradient mask transition gets a randomly chosen
  // shipped mask on loading.
  if (const TSlideContainer* show = SlideShow.load();
      show != nullptr && Slide->mGradientNum >= 0 && std::size_t(Slide->mGradientNum) < show->mMasks.size()) {
    const std::string mask = registeredPath(show->mMasks[std::size_t(Slide->mGradientNum)].id());
    if (StoredFileExists(mask)) f.WriteString(Element, "TransitionMask", PackTemplateFilePath(mask, FileList));
  }

  // The preview's bytes are written as they are: those the file held, or
  // those the picture was packed into when it was made.
  if (Slide->PreviewBitmap && !Slide->PreviewBitmap->empty() && Slide->PreviewBitmap->png())
    f.WriteStream(Element, "Preview", *Slide->PreviewBitmap->png());

  f.WriteString(Element, "Audio", Slide->AudioParams.SaveToString());
  // The count includes empty places, which are skipped below without renumbering: with three
  // places and the middle one null, the document holds Layer0 and Layer2 and a count of 3.
  f.WriteInteger(Element, "LayerCount", Slide->Count());
  for (int i = 0; i < Slide->Count(); ++i) {
    TLayer* layer = Slide->GetItems(i);
    if (layer == nullptr) continue;
    TElementDocXML* e = f.AddElementXML("Layer" + std::to_string(i), Element);
    writeLayer(f, e, *layer, FileList);
    // Works on the elements just written, so it has to come after writeLayer.
    PackBackgroundDataPaths(e, FileList);
  }
}

void LoadSlideFromXML(TSlide* Slide, int SlideIndex, bool LoadPreview, TTemplateFileList* FileList,
                      bool UsePlaceholder, const std::string& Folder, TElementDocXML* Element,
                      TProjectFile* ProjectFile) {
  if (Slide == nullptr || ProjectFile == nullptr || Element == nullptr) return;
  // The list is only emptied here; loading adds nothing to it.
  if (FileList != nullptr) FileList->clear();
  const TDocumentContext context{Folder, UsePlaceholder};
  TProjectFile& f = *ProjectFile;
  const TElementDocXML* e = Element;

  // A slide without a version counts as an old document. This has to be set before the layers are
  // read, since it decides whether rectangles are converted.
  Slide->EngineVersion = int(ReadIntegerIn(e, "Ver", INT_MIN, INT_MAX, kOldDocumentSlideVersion));
  const std::int64_t layerCount = ReadIntegerIn(e, "LayerCount", 0, INT64_MAX, 0);
  // Both lengths are in seconds and held to between 0 and one day.
  Slide->mTimeLength = ReadDoubleIn(e, "TimeLength", 0, kMaxStoredSeconds, kDefaultSlideLength);
  Slide->mAnimationLength = ReadDoubleIn(e, "TransitionTime", 0, kMaxStoredSeconds, kDefaultTransitionLength);
  Slide->mIsEffectApply = ElementBoolean(FindChildIgnoringCase(e, "IsEffectApply")).value_or(false);
  Slide->mTimeEasing.mMode = TVrxEasingMode(ReadIntegerIn(e, "EasingMode", 0, kEasingModeCount - 1, 0));
  Slide->Styled = ElementBoolean(FindChildIgnoringCase(e, "Styled")).value_or(false);
  Slide->StyleName = f.ReadString(e, "StyleName", {});
  // Kept before the next line overwrites it, so that readGradientMask can go back to it.
  const TSlideAnimation before = Slide->mAnimation;
  Slide->mAnimation = TSlideAnimation(ReadIntegerIn(e, "Transition", 0, std::int64_t(kSlideAnimationCount) - 1, saAlpha));

  // Runs before the transition's parameters are updated, because it may still change the
  // transition.
  readGradientMask(*Slide, SlideIndex, e, context, before);
  UpdateSlideAnimationParams(Slide);

  if (LoadPreview) {
    if (const TElementDocXML* preview = FindChildIgnoringCase(e, "Preview")) {
      std::vector<std::uint8_t> stored;
      // The element was found without regard to case, so its own spelling is passed on to read the
      // stream.
      if (f.ReadStream(e, preview->Name(), stored) > 0) {
        imaging::PackedPicture picture = imaging::PackedPicture::fromBytes(std::move(stored));
        if (!picture.empty()) Slide->PreviewBitmap = std::make_shared<imaging::PackedPicture>(std::move(picture));
      }
    }
  }

  Slide->AudioParams.LoadFromString(f.ReadString(e, "Audio", {}));
  // The sound description is free text from the file, so its numbers are held to their ranges
  // before anything uses them.
  holdToSoundRanges(Slide->AudioParams);

  for (const auto& [k, layerElement] : NumberedChildren(e, "Layer", layerCount)) {
    (void)k;
    // Element came in as a non-const pointer, so taking const off its children is allowed;
    // readLayer hands them on as writable.
    readLayer(*Slide, const_cast<TElementDocXML*>(layerElement), context, f);
  }
  Slide->Sort();
}

// Overwrites the stored paths in the loaded document itself, so whatever reads the element
// afterwards sees the resolved ones.
void ResolveBackgroundDataPaths(TElementDocXML* LayerElement, const TDocumentContext& Context) {
  replaceBackgroundDataPaths(LayerElement,
                             [&](const std::string& path) { return ResolveDocumentPath(path, Context); });
}

void PackBackgroundDataPaths(TElementDocXML* LayerElement, TTemplateFileList* FileList) {
  replaceBackgroundDataPaths(LayerElement,
                             [&](const std::string& path) { return PackTemplateFilePath(path, FileList); });
}

// Returns the text unchanged when it cannot be parsed. Only when packing alters the fill texture's
// path is the description written anew from the parsed data.
std::string PackTextDataPaths(const std::string& TextData, TTemplateFileList* FileList) {
  TTextData data;
  if (!data.LoadFromString(TextData)) return TextData;
  const std::string packed = PackTemplateFilePath(data.FillTextureName(), FileList);
  // A description whose path stays as it is is written as it came.
  if (packed == data.FillTextureName()) return TextData;
  data.SetFillTextureName(packed);
  return data.SaveToString();
}

}  // namespace zt::engine
