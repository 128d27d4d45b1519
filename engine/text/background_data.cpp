/*
 * Holds the description of a background as nine plain fields, converts it to and from a one-line
 * string or an XML element, and paints it. Both ways of loading end in lookUpFiles, which may swap
 * a missing texture or mask path for one in the program folder. CreateBitmap makes a new picture
 * through createOnce, which picks the size, fills it white, paints by type and applies the mask
 * last. DrawToBitmap paints into the caller's bitmap with the same helpers but no mask. Pictures
 * are read through the Loader member, and a helper that gets none paints nothing.
 */
#include "engine/text/background_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/text_lines.h"
#include "foundation/fit_rects.h"
#include "foundation/number_text.h"
#include "foundation/path_forms.h"
#include "foundation/picture_utils.h"
#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"
#include "platform/shell/places.h"

namespace zt::engine {
namespace {

// The colours of the system colour indices 0..30 in the default desktop
// scheme, as 0xRRGGBB.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

// Parses as 64 bits first, so a number too large for 32 is refused instead of wrapped: 2147483648
// gives nothing, while -2147483643 (0x80000005, system colour 5) passes.
std::optional<std::int32_t> int32Field(std::string_view text) {
  const std::optional<std::int64_t> v = parseInteger(text);
  if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return std::int32_t(*v);
}

// Keeps 0 to 23 and turns the rest into the default: 24 or -1 gives 11.
std::int32_t checkedGradientType(std::int64_t v) {
  return v >= 0 && v < kBackgroundGradientStyleCount ? std::int32_t(v) : kDefaultBackgroundGradientType;
}

// LoadFromXML passes the field's present value as the fallback, so an out-of-range number changes
// nothing.
std::int32_t int32Or(std::int64_t v, std::int32_t fallback) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()
             ? std::int32_t(v)
             : fallback;
}

bool fileExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  // With an error code the check answers false on a file system error instead of throwing. A
  // directory is not a regular file and gives false too.
  return std::filesystem::is_regular_file(toNativePath(path), ec);
}

std::string fileNameOf(const std::string& path) {
  // Either separator cuts on every platform: C:\pics\a.jpg gives a.jpg. A path that ends in a
  // separator gives an empty name, which redirect skips.
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A stored file that is missing where it was, but present under that name in
// the program folder's `folder`.
void redirect(std::string& path, const char* folder) {
  if (path.empty() || fileExists(path)) return;
  const std::string name = fileNameOf(path);
  if (name.empty()) return;
  const std::string there = platform::programFolder() + "/" + folder + "/" + name;
  // The stored path changes only if the replacement exists, so a file missing in both places keeps
  // its old path.
  if (fileExists(there)) path = there;
}

void drawTiles(raster::Bitmap32& bitmap, const raster::Bitmap32& tile) {
  const int w = tile.width(), h = tile.height();
  if (w <= 0 || h <= 0) return;
  // The inclusive bound covers the partly visible tile at the far edge: for a width of 100 and
  // tiles of 30, tiles start at 0, 30, 60, 90 and 120. The size test above also keeps these
  // divisions from dividing by zero.
  for (int c = 0; c <= bitmap.width() / w + 1; ++c) {
    for (int r = 0; r <= bitmap.height() / h + 1; ++r) raster::draw(bitmap, c * w, r * h, tile);
  }
}

// Every pixel has all the bits of `mask` set.
bool everyPixel(const raster::Bitmap32& b, raster::Color32 mask) {
  // A bitmap without pixels passes, so IsEmptyBitmap can count it as blank.
  for (int y = 0; y < b.height(); ++y) {
    const raster::Color32* row = b.scanLine(y);
    for (int x = 0; x < b.width(); ++x) {
      if ((row[x] & mask) != mask) return false;
    }
  }
  return true;
}

double showAspect() {
  // The pointer is read once, so the null test and the call use the same value.
  const TSlideContainer* show = SlideShow.load();
  return show != nullptr ? show->GetAspect() : AspectOfType(kDefaultAspectType);
}

}  // namespace

raster::GradientStyle BackgroundGradientStyle(int gradientType) {
  raster::GradientStyle style = raster::GradientStyle::LinearV;
  // Stored numbers are one above the drawing layer's, so 11 asks for 10. Zero and negative numbers
  // skip the lookup and keep LinearV.
  if (gradientType > kBackgroundGradientCustom) raster::gradientStyleFromNumber(gradientType - 1, style);
  return style;
}

raster::Color32 ColorToColor32(TColor color) {
  std::uint32_t rgb;
  // The top bit makes the number negative and marks a system colour; only the low byte is the
  // index. 0x8000000D gives entry 13, 0x3399FF, and an index above 30 gives white.
  if (color < 0) {
    const std::uint32_t index = std::uint32_t(color) & 0xFFu;
    rgb = index < kSystemColors.size() ? kSystemColors[index] : 0xFFFFFFu;
    return 0xFF000000u | rgb;
  }
  const auto c = std::uint32_t(color);
  // Red is the low byte of the stored number but not of the result, so the bytes are passed one by
  // one: 0xFF8000 gives red 0, green 128 and blue 255.
  return raster::color32(std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16));
}

TPictureLoader DefaultPictureLoader() {
  return [](raster::Bitmap32* b, const std::string& file, int w, int h) {
    return LoadPictureToBitmap32(b, file, w, h);
  };
}

raster::IntRect BackgroundPhotoRect(double aspect) {
  // NaN, infinity, zero and negative aspects are replaced first, because they would give no usable
  // width in the conversion to int below.
  if (!std::isfinite(aspect) || aspect <= 0) aspect = AspectOfType(kDefaultAspectType);
  // The aspect becomes a whole-number ratio over 160: 1.6 gives 256 to 160, which fits the 1024
  // box as 1024 x 640.
  const int w = int(std::nearbyint(aspect * 160));
  const TRect r = CalcFitRect({0, 0, TBackgroundData::kPhotoBox, TBackgroundData::kPhotoBox}, w, 160);
  return {0, 0, r.width(), r.height()};
}

// Resets the nine described fields only. Loader stays, so a reader put there survives Clear and
// Assign.
void TBackgroundData::Clear() {
  BackgroundType = btColor;
  SingleColor = kColorWhite;
  GradientType = kDefaultBackgroundGradientType;
  GradientColor1 = kColorBlack;
  GradientColor2 = kColorWhite;
  TextureFile.clear();
  TextureSize = kDefaultBackgroundTextureSize;
  PhotoFile.clear();
  MaskFile.clear();
}

void TBackgroundData::Assign(const TBackgroundData* Source) {
  // Clearing comes before the null test, so a null source yields the defaults and not the old
  // content.
  Clear();
  if (Source == nullptr) return;
  BackgroundType = Source->BackgroundType;
  SingleColor = Source->SingleColor;
  GradientType = Source->GradientType;
  GradientColor1 = Source->GradientColor1;
  GradientColor2 = Source->GradientColor2;
  TextureFile = Source->TextureFile;
  TextureSize = Source->TextureSize;
  PhotoFile = Source->PhotoFile;
  MaskFile = Source->MaskFile;
}

// Also compares fields that the current type does not use: two plain colours with different
// texture sizes differ here but are equal in EqualsBackground. File names are compared as text.
bool TBackgroundData::EqualsData(const TBackgroundData* Source) const {
  if (Source == nullptr || Source == this) return false;
  return BackgroundType == Source->BackgroundType && SingleColor == Source->SingleColor &&
         GradientType == Source->GradientType && GradientColor1 == Source->GradientColor1 &&
         GradientColor2 == Source->GradientColor2 && TextureFile == Source->TextureFile &&
         TextureSize == Source->TextureSize && PhotoFile == Source->PhotoFile && MaskFile == Source->MaskFile;
}

// MaskFile is not compared for any type, so descriptions that differ only in their mask are equal
// here.
bool TBackgroundData::EqualsBackground(const TBackgroundData* Source) const {
  if (Source == nullptr || BackgroundType != Source->BackgroundType) return false;
  switch (BackgroundType) {
    case btColor: return SingleColor == Source->SingleColor;
    case btGradient:
      return GradientType == Source->GradientType && GradientColor1 == Source->GradientColor1 &&
             GradientColor2 == Source->GradientColor2;
    case btTexture: return TextureSize == Source->TextureSize && TextureFile == Source->TextureFile;
    case btPhoto: return PhotoFile == Source->PhotoFile;
  }
  // Reached only for a type number outside the enum, which loading can store.
  return true;
}

std::string TBackgroundData::SaveToString() const {
  std::string s(kMarker);
  s += ';';
  // The order fixes the positions LoadFromString reads, so inserting a field in the middle would
  // break stored strings. A cleared object gives *BGDATA*;0;16777215;11;0;16777215;;20;;; where
  // the texture, photo and mask are empty.
  for (const std::string& field :
       {std::to_string(int(BackgroundType)), std::to_string(SingleColor), std::to_string(GradientType),
        std::to_string(GradientColor1), std::to_string(GradientColor2), TextureFile, std::to_string(TextureSize),
        PhotoFile, MaskFile}) {
    s += field;
    s += ';';
  }
  return s;
}

bool TBackgroundData::LoadFromString(const std::string& Str) {
  // Semicolons become line breaks, so a line break already in the string separates fields too.
  // Position 0 is the marker and 1 to 9 are the fields.
  const std::vector<std::string> lines = SplitTextLines(ReplaceAll(Str, ";", "\n"));
  // Nine parts reach up to the photo at position 8; the mask at 9 may be absent and is then empty.
  // The test also keeps the fixed indices below within the vector.
  if (lines.size() < 9 || lines[0] != kMarker) return false;
  const auto number = [&](std::size_t i, std::int32_t fallback) { return int32Field(lines[i]).value_or(fallback); };
  BackgroundType = TBackgroundType(std::uint8_t(number(1, 0)));
  SingleColor = number(2, kColorWhite);
  GradientType = checkedGradientType(number(3, kDefaultBackgroundGradientType));
  GradientColor1 = number(4, kColorWhite);
  GradientColor2 = number(5, kColorBlack);
  TextureFile = lines[6];
  TextureSize = number(7, kDefaultBackgroundTextureSize);
  PhotoFile = lines[8];
  MaskFile = lines.size() >= 10 ? lines[9] : std::string();
  lookUpFiles();
  return true;
}

// PhotoFile is left out, so a missing photo keeps its path. As a path may change here,
// SaveToString after loading can differ from the string that was loaded.
void TBackgroundData::lookUpFiles() {
  redirect(TextureFile, "Textures");
  redirect(MaskFile, "Resources/Shapes");
}

void TBackgroundData::SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const {
  if (ProjectFile == nullptr || Element == nullptr) return;
  TElementDocXML* e = ProjectFile->AddElementXML("BackgroundData", Element);
  ProjectFile->WriteInteger(e, "Type", BackgroundType);
  ProjectFile->WriteInteger(e, "Color", SingleColor);
  ProjectFile->WriteInteger(e, "GrType", GradientType);
  ProjectFile->WriteInteger(e, "GrColor1", GradientColor1);
  ProjectFile->WriteInteger(e, "GrColor2", GradientColor2);
  ProjectFile->WriteString(e, "Texture", TextureFile);
  ProjectFile->WriteInteger(e, "TexSize", TextureSize);
  ProjectFile->WriteString(e, "Photo", PhotoFile);
  ProjectFile->WriteString(e, "Mask", MaskFile);
}

void TBackgroundData::LoadFromXML(const TProjectFile* ProjectFile, const TElementDocXML* Element) {
  if (ProjectFile == nullptr || Element == nullptr) return;
  const TElementDocXML* e = nullptr;
  // The first child of that name is used; later ones are ignored.
  for (const auto& child : Element->Elements()) {
    if (child->Name() == "BackgroundData") {
      e = child.get();
      break;
    }
  }
  if (e == nullptr) {
    // Every read finds nothing: the type's default is btColor, the rest keep.
    BackgroundType = btColor;
    lookUpFiles();
    return;
  }
  const TProjectFile& f = *ProjectFile;
  // A missing type reads as 0, btColor. The other reads fall back to the field's present value, so
  // loading into a used object keeps what the element leaves out.
  BackgroundType = TBackgroundType(std::uint8_t(f.ReadInteger(e, "Type", 0)));
  SingleColor = int32Or(f.ReadInteger(e, "Color", SingleColor), SingleColor);
  // A number that is present but out of range gives 11, not the value held before.
  GradientType = checkedGradientType(f.ReadInteger(e, "GrType", GradientType));
  GradientColor1 = int32Or(f.ReadInteger(e, "GrColor1", GradientColor1), GradientColor1);
  GradientColor2 = int32Or(f.ReadInteger(e, "GrColor2", GradientColor2), GradientColor2);
  TextureFile = f.ReadString(e, "Texture", TextureFile);
  TextureSize = int32Or(f.ReadInteger(e, "TexSize", TextureSize), TextureSize);
  PhotoFile = f.ReadString(e, "Photo", PhotoFile);
  MaskFile = f.ReadString(e, "Mask", MaskFile);
  lookUpFiles();
}

void TBackgroundData::paintGradient(raster::Bitmap32& bitmap) const {
  raster::GradientRampParams params;
  params.color1 = ColorToColor32(GradientColor1);
  params.color2 = ColorToColor32(GradientColor2);
  // Working space for fillGradient, dropped on return, so nothing is kept between paintings.
  raster::Bitmap32 pattern;
  raster::fillGradient(bitmap, BackgroundGradientStyle(GradientType), raster::makeGradientRamp(params), pattern);
}

void TBackgroundData::paintTexture(raster::Bitmap32& bitmap, int tileBase) const {
  raster::Bitmap32 texture;
  // The loader's error text is ignored; an empty bitmap is the sign of failure and leaves the
  // target as it was.
  Loader(&texture, TextureFile, bitmap.width(), bitmap.height());
  if (texture.empty()) return;
  // A tile count below 1, or a bitmap narrower than the count, still tiles.
  const int box = std::max(1, tileBase / std::max(1, TextureSize));
  // The largest size of the texture's aspect inside box x box, at least a pixel.
  const TRect fit = CalcFitRect({0, 0, box, box}, texture.width(), texture.height());
  // For a base of 1024 and a count of 16 the box is 64, so a 200 x 100 texture becomes 64 x 32.
  // The lower limit of 1 keeps a very long, thin texture from shrinking to nothing, which
  // drawTiles would skip.
  ResizeBitmap32(&texture, std::max(1, fit.width()), std::max(1, fit.height()), false);
  drawTiles(bitmap, texture);
}

void TBackgroundData::paintPhotoCovering(raster::Bitmap32& bitmap, int fitW, int fitH) const {
  if (!fileExists(PhotoFile)) return;
  raster::Bitmap32 photo;
  Loader(&photo, PhotoFile, bitmap.width(), bitmap.height());
  if (photo.empty()) return;
  ResizeBitmap32(&photo, fitW, fitH, true);
  if (photo.empty()) return;
  photo.setResampler(raster::makeResampler(raster::ResamplerKind::Draft));
  // The rectangle is at least as large as the bitmap and the overhang is not seen: a 4:3 photo on
  // 1000 x 500 is drawn 1000 x 750, with 125 rows over at the top and at the bottom.
  raster::stretch(bitmap, CalcFillRect(bitmap.boundsRect(), photo.width(), photo.height()), photo);
}

void TBackgroundData::applyMask(raster::Bitmap32& bitmap) const {
  raster::Bitmap32 mask;
  Loader(&mask, MaskFile, 0, 0);
  // A mask that cannot be read cuts nothing out.
  if (mask.empty()) return;
  ResizeBitmap32(&mask, bitmap.width(), bitmap.height(), false);
  // The loop reads both bitmaps at the same coordinates, so a mask that did not come out at
  // exactly this size is not used.
  if (mask.width() != bitmap.width() || mask.height() != bitmap.height()) return;
  for (int y = 0; y < bitmap.height(); ++y) {
    raster::Color32* row = bitmap.scanLine(y);
    const raster::Color32* m = mask.scanLine(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      // The weights add up to 256, so white gives 255 and black 0 without clamping; pure red gives
      // 255 * 61 / 256 = 60. The result replaces the pixel's alpha and leaves its colour.
      const std::uint32_t a = (raster::redOf(m[x]) * 61u + raster::greenOf(m[x]) * 174u + raster::blueOf(m[x]) * 21u) / 256u;
      row[x] = raster::withAlpha(row[x], std::uint8_t(a));
    }
  }
}

std::unique_ptr<TPictureBitmap> TBackgroundData::createOnce(bool OnlySize) const {
  auto picture = std::make_unique<TPictureBitmap>();
  // The name alone decides: with a mask named, size and depth are the masked ones for every type,
  // even if the file cannot be read.
  const bool masked = !MaskFile.empty();
  int w, h;
  if (masked) {
    w = kMaskedWidth, h = kMaskedHeight, picture->bits = 32;
  } else if (BackgroundType == btColor || BackgroundType == btGradient) {
    w = h = kPlainSide, picture->bits = 24;
  } else {
    const raster::IntRect r = BackgroundPhotoRect(showAspect());
    w = r.width(), h = r.height(), picture->bits = 24;
  }
  // White is what remains when a file fails to load, and the blank test in CreateBitmap relies on
  // it. The bits field only records a depth; the pixels are in a Bitmap32 either way.
  picture->Bitmap.setSize(w, h, raster::clWhite32);
  if (OnlySize) return picture;
  raster::Bitmap32& b = picture->Bitmap;
  switch (BackgroundType) {
    case btColor: b.clear(ColorToColor32(SingleColor)); break;
    case btGradient: paintGradient(b); break;
    case btTexture: paintTexture(b, kPhotoBox); break;
    case btPhoto:
      if (masked) {
        raster::Bitmap32 photo;
        // With a mask the photo is stretched over the whole 1024 x 768 without keeping its aspect;
        // the branch without one crops instead.
        Loader(&photo, PhotoFile, kMaskedWidth, kMaskedHeight);
        if (!photo.empty()) {
          photo.setResampler(raster::makeResampler(raster::ResamplerKind::Draft));
          raster::stretch(b, b.boundsRect(), photo);
        }
      } else {
        paintPhotoCovering(b, kPhotoBox, kPhotoBox);
      }
      break;
    default: break;
  }
  // The mask comes last because painting writes whole pixels and would overwrite the alpha it
  // sets.
  if (masked) applyMask(b);
  return picture;
}

std::unique_ptr<TPictureBitmap> TBackgroundData::CreateBitmap(bool OnlySize) const {
  std::unique_ptr<TPictureBitmap> picture = createOnce(OnlySize);
  // A picture that is only sized is still all white, so it must leave before the blank test.
  if (OnlySize) return picture;
  // The picture made above is the first attempt, so the loop adds at most two. If the last one is
  // blank as well, it is returned as it is.
  for (int attempt = 1; attempt < kPictureAttempts && IsEmptyBitmap(picture.get()); ++attempt) {
    picture = createOnce(false);
  }
  return picture;
}

bool TBackgroundData::DrawToBitmap(raster::Bitmap32* Bitmap32) const {
  if (Bitmap32 == nullptr || Bitmap32->empty()) return false;
  raster::Bitmap32& b = *Bitmap32;
  switch (BackgroundType) {
    case btColor: raster::fillRect(b, b.boundsRect(), ColorToColor32(SingleColor)); break;
    case btGradient: paintGradient(b); break;
    // The bitmap's own width is the tile base, so the tiles grow with the bitmap: a width of 1920
    // and a count of 20 give a box of 96.
    case btTexture: paintTexture(b, b.width()); break;
    case btPhoto: paintPhotoCovering(b, 2 * b.width(), 2 * b.height()); break;
    default: break;
  }
  // True even when a texture or photo could not be read; the bitmap then keeps its earlier pixels.
  return true;
}

bool TBackgroundData::IsEmptyBitmap(const TPictureBitmap* Bitmap) const {
  // A description that asks for white is expected to look blank, so it is ruled out before the
  // pixels are read and is not painted again.
  if (BackgroundType == btColor && SingleColor == kColorWhite) return false;
  if (BackgroundType == btGradient && GradientColor1 == kColorWhite && GradientColor2 == kColorWhite) return false;
  if (Bitmap == nullptr) return true;
  // 32 bits: alpha, red and green all 255 (blue is not looked at); 24 bits:
  // pure white.
  if (Bitmap->bits == 32) return everyPixel(Bitmap->Bitmap, 0xFFFFFF00u);
  if (Bitmap->bits == 24) return everyPixel(Bitmap->Bitmap, 0x00FFFFFFu);
  return false;
}

}  // namespace zt::engine
