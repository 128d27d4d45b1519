#pragma once
// The description of a generated background or shape fill: one colour, a
// two-colour gradient, a tiled texture or a photo, optionally cut out by a
// greyscale mask picture whose brightness becomes the picture's alpha.
//
// Its one-line string form is a texture key (equal strings share one
// texture) and is stored in documents:
//   *BGDATA*;type;colour;gradient style;colour 1;colour 2;texture;tiles;photo;mask;
// Numbers are signed decimals; file names are written as they are (a ";"
// inside one splits the field). Colours are integers with red in the low
// byte; a value with the top bit set names a system colour.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/pictures/picture_files.h"
#include "foundation/project_file.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/gradient.h"

namespace zt::engine {

enum TBackgroundType : std::uint8_t { btColor, btGradient, btTexture, btPhoto };

// A colour of the user interface and the documents (red in the low byte).
using TColor = std::int32_t;

// The styles of the background gradient, one higher than the drawing
// layer's: 0 is the custom style (painted as the vertical linear one).
inline constexpr int kBackgroundGradientCustom = 0;
inline constexpr int kBackgroundGradientStyleCount = 24;
inline constexpr int kDefaultBackgroundGradientType = 11;  // vertical linear
inline constexpr int kDefaultBackgroundTextureSize = 20;
inline constexpr TColor kColorWhite = 0xFFFFFF;
inline constexpr TColor kColorBlack = 0;

// The drawing layer's style of a stored background gradient number; the
// custom style and numbers outside the table give the vertical linear one.
raster::GradientStyle BackgroundGradientStyle(int gradientType);

// An opaque 0xAARRGGBB colour of a stored colour (system colours from a
// fixed table of the default desktop scheme).
raster::Color32 ColorToColor32(TColor color);

// Reads a picture file into a bitmap at a requested size (0 x 0: its own);
// an error text, empty on success. The descriptions load every picture
// through one of these.
using TPictureLoader = std::function<std::string(raster::Bitmap32*, const std::string&, int, int)>;
TPictureLoader DefaultPictureLoader();

class TBackgroundData {
 public:
  static constexpr std::string_view kMarker = "*BGDATA*";
  // Attempts at a picture that comes out blank.
  static constexpr int kPictureAttempts = 3;
  // The picture of a masked description.
  static constexpr int kMaskedWidth = 1024;
  static constexpr int kMaskedHeight = 768;
  // The picture of a colour or gradient without a mask.
  static constexpr int kPlainSide = 256;
  // The box the picture of a texture or photo without a mask fits into.
  static constexpr int kPhotoBox = 1024;

  TBackgroundData() { Clear(); }

  TBackgroundType BackgroundType = btColor;
  TColor SingleColor = kColorWhite;
  std::int32_t GradientType = kDefaultBackgroundGradientType;
  TColor GradientColor1 = kColorBlack;
  TColor GradientColor2 = kColorWhite;
  std::string TextureFile;
  std::int32_t TextureSize = kDefaultBackgroundTextureSize;
  std::string PhotoFile;
  std::string MaskFile;

  // Reads every picture (tests put a failing or counting one here).
  TPictureLoader Loader = DefaultPictureLoader();

  void Clear();
  // Clear, then the nine fields of the source when there is one.
  void Assign(const TBackgroundData* Source);
  // All nine fields equal, and Source another object.
  bool EqualsData(const TBackgroundData* Source) const;
  // The same type, and the fields that make that type's picture equal.
  bool EqualsBackground(const TBackgroundData* Source) const;

  std::string SaveToString() const;
  // Changes nothing (false) unless there are at least 9 fields and the
  // first is exactly the marker. A field that is not a number, or out of
  // its range, gives that field's default.
  bool LoadFromString(const std::string& Str);

  // The child "BackgroundData" of Element; nothing without both arguments.
  void SaveToXML(TProjectFile* ProjectFile, TElementDocXML* Element) const;
  void LoadFromXML(const TProjectFile* ProjectFile, const TElementDocXML* Element);

  // The picture of the description: 1024 x 768 x 32 with a mask, 256 x 256
  // x 24 for a colour or gradient, the show's aspect inside 1024 x 1024 x 24
  // for a texture or photo; only sized with OnlySize. A blank picture is made
  // again, 3 attempts in all.
  std::unique_ptr<TPictureBitmap> CreateBitmap(bool OnlySize) const;
  // Paints the description without its mask over the whole bitmap; false,
  // painting nothing, for a missing or empty bitmap.
  bool DrawToBitmap(raster::Bitmap32* Bitmap32) const;
  // Whether a picture made from this description came out blank.
  bool IsEmptyBitmap(const TPictureBitmap* Bitmap) const;

 private:
  std::unique_ptr<TPictureBitmap> createOnce(bool OnlySize) const;
  void lookUpFiles();
  void paintGradient(raster::Bitmap32& bitmap) const;
  // Tiles of the texture in a box of `tileBase` div TextureSize over the bitmap.
  void paintTexture(raster::Bitmap32& bitmap, int tileBase) const;
  // The photo in the smallest centred rectangle of its aspect that covers
  // the bitmap, after fitting it into fitW x fitH.
  void paintPhotoCovering(raster::Bitmap32& bitmap, int fitW, int fitH) const;
  void applyMask(raster::Bitmap32& bitmap) const;
};

// The size of the picture of a texture or photo without a mask for a show of
// that aspect (width to height).
raster::IntRect BackgroundPhotoRect(double aspect);

}  // namespace zt::engine
