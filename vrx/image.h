#pragma once
// Pictures referred to by file name.
//
// TVrxImage names a picture file and a crop rectangle (fractions of the
// picture). It decodes the file into a 32-bit bitmap at the size a paint
// needs, only while its cache is open (or after an explicit LoadImageEn until
// Unload), and can write its bitmap to a file. TVrxTexture paints the picture
// as tiles over a target; TVrxPicture paints it once, stretched, centred
// inside or covering the target.
//
// Decoding asks the reader for the painted size, so large JPEG photographs
// decode at a reduced scale; a crop asks for a larger decode by the factor
// 2 - crop extent on each side. Nothing here throws: a failed decode leaves
// an empty bitmap, and the texture and picture then draw nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/raster/bitmap32.h"
#include "vrx/object_levels.h"

namespace zt::vrx {

class TVrxManagerFolder;

// Options for writing a picture.
class TVrxImageParam : public TVrxObject {
  ZT_VRX_CLASS(TVrxImageParam, TVrxObject)

  struct TJPEG {
    int Quality = 80;
    int Smooth = 0;
    bool OptimalHuffman = true;
  };
  TJPEG JPEG;
  // Write the alpha channel.
  bool Alpha = false;

 protected:
  void Construct() override;
};

enum TVrxPictureMode : std::uint8_t { pm_Stretch, pm_Center, pm_Fit };

// Dst becomes the part Rect (fractions of Src's width and height, rounded to
// whole pixels and limited to Src) of Src.
void CropBitmap(raster::Bitmap32& Dst, const raster::Bitmap32& Src, const TFloatRect& Rect);
// Mirrors the pixels inside Bitmap's clip rectangle left to right and/or
// top to bottom (rows by the whole height).
void FlipBitmap(raster::Bitmap32& Bitmap, bool FlipX, bool FlipY);

class TVrxImage : public TVrxObject6 {
  ZT_VRX_CLASS(TVrxImage, TVrxObject6)

  static inline const TFloatRect kFullCrop{0, 0, 1, 1};

  // The folders that stored picture names are relative to; without them
  // names are stored as they are. Not owned.
  static void SetFolders(TVrxManagerFolder* Folders);
  static TVrxManagerFolder* Folders();

  const std::string& FileName() const { return mFileName; }
  void SetFileName(const std::string& Value) {
    if (Value != mFileName) ChangeFileName(Value, mFileName);
  }
  const TFloatRect& Crop() const { return mCrop; }
  // Each coordinate kept within 0..1.
  void SetCrop(const TFloatRect& Value);
  bool AutoCrop() const { return mAutoCrop; }
  void SetAutoCrop(bool Value) {
    if (Value != mAutoCrop) ChangeAutoCrop(Value, mAutoCrop);
  }
  bool AutoProp() const { return mAutoProp; }
  void SetAutoProp(bool Value) {
    if (Value != mAutoProp) ChangeAutoProp(Value, mAutoProp);
  }
  // The picture's pixel size as ApplyTo read it; (0, 0) until then and after
  // every change of FileName.
  TPoint ImageSize() const { return mImageSize; }

  const raster::Bitmap32& Bitmap() const { return *mBitmap; }
  raster::Bitmap32& Bitmap() { return *mBitmap; }
  const raster::Bitmap32& Cache() const { return *mBitmap; }

  // Decodes FileName into the bitmap at Size (0 for the full size; with
  // Croped the crop is applied and the decode enlarged for it); a success
  // sets FileName. False, with an empty bitmap, on any failure.
  bool LoadImageEn(const std::string& FileName, TPoint Size, bool Croped);
  bool LoadImageEn(const std::string& FileName, bool Croped) { return LoadImageEn(FileName, TPoint{}, Croped); }
  // LoadImageEn of the stored name; false without one.
  bool ReloadImageEn(bool Croped) { return ReloadImageEn(TPoint{}, Croped); }
  bool ReloadImageEn(TPoint Size, bool Croped);
  // The picture's pixel size from its header, (0, 0) on any failure.
  static TPoint LoadImageEnSize(const std::string& FileName);
  // Writes the bitmap by the file's extension (JPEG options and alpha from
  // Prop when given); false when the bitmap is empty or writing fails, and
  // no file is left behind then.
  bool SaveImageEn(const std::string& FileName, const TVrxImageParam* Prop) const;
  // The same, scaled so that the longer side is Size.
  bool SaveImageEn(const std::string& FileName, int Size, const TVrxImageParam* Prop);
  void Unload();

  // When the count has just become 1: the bitmap takes Surface's resampler
  // and draw modes and the file is decoded at Rect's size with the crop.
  void BeginCache(raster::Bitmap32* Surface, const TRect& Rect) override;
  void EndCache() override;
  // With a decoded bitmap: Surface is cleared to 0 and gets the bitmap's
  // colours under alpha 0. Rect is not used.
  void PrepareSurface(raster::Bitmap32& Surface, const TFloatRect& Rect) noexcept;
  // Fits a TVrxGraphic1 to the picture (AutoProp) or the crop to the
  // graphic (AutoCrop); nothing for other objects.
  void ApplyTo(TVrxObject* Obj);

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterChange() override;
  virtual void ChangeFileName(const std::string& NewValue, const std::string& OldValue);
  virtual void ChangeCrop(const TFloatRect& NewValue, const TFloatRect& OldValue);
  virtual void ChangeAutoCrop(bool NewValue, bool OldValue);
  virtual void ChangeAutoProp(bool NewValue, bool OldValue);

  // Opens the cache at Buffer's size for a paint and closes it at the end.
  class PaintCache;

  std::string mFileName;
  std::unique_ptr<raster::Bitmap32> mBitmap;
  TFloatRect mCrop = kFullCrop;
  bool mAutoCrop = false;
  bool mAutoProp = true;
  TPoint mImageSize;
};

class TVrxTexture : public TVrxImage {
  ZT_VRX_CLASS(TVrxTexture, TVrxImage)

  static constexpr float kDefaultScale = 0.1f;

  // The tile's part of the size that covers the target.
  float Scale() const { return mScale; }
  void SetScale(float Value) {
    if (Value != mScale) ChangeScale(Value, mScale);
  }

  // Decodes at Buffer's size and tiles Buffer from its top left corner.
  virtual void Draw(raster::Bitmap32& Buffer) noexcept;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeScale(float NewValue, float OldValue);

  float mScale = kDefaultScale;
};

class TVrxPicture : public TVrxImage {
  ZT_VRX_CLASS(TVrxPicture, TVrxImage)

  TVrxPictureMode Mode() const { return mMode; }
  void SetMode(TVrxPictureMode Value) {
    if (Value != mMode) ChangeMode(Value, mMode);
  }

  // Decodes at Buffer's size and draws the picture once: over the whole of
  // Buffer, centred inside it, or covering it.
  virtual void Draw(raster::Bitmap32& Buffer) noexcept;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeMode(TVrxPictureMode NewValue, TVrxPictureMode OldValue);

  TVrxPictureMode mMode = pm_Stretch;
};

// Registers TVrxImage, TVrxTexture and TVrxPicture.
void registerImageClasses();

}  // namespace zt::vrx
