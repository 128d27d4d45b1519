/*
 * Decodes picture files for painting, draws them tiled or once, writes bitmaps to files, and
 * carries their properties through undo, redo and saved notes. A Draw opens a PaintCache, whose
 * BeginCache goes through ReloadImageEn to LoadImageEn; that decodes, copies the pixels into
 * mBitmap and crops them, and the last EndCache empties the bitmap again. Setters hand a changed
 * value to a Change method, which records it, while ApplyHistory and LoadNoteProp write the fields
 * directly. The property names used for recording and for undo must match, as must the names and
 * defaults used for loading and saving.
 */
#include "vrx/image.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "foundation/bitmap_settings.h"
#include "foundation/geometry_helpers.h"
#include "foundation/path_forms.h"
#include "foundation/path_helpers.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"
#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"
#include "vrx/folder_manager.h"
#include "vrx/graphic_geometry.h"
#include "vrx/packed_file_name.h"

namespace zt::vrx {

namespace {

// One pointer shared by every image object, not owned here. It may be null, so loading and saving
// test it before each use.
TVrxManagerFolder* gFolders = nullptr;

bool undoOrRedo(TVrxHistoryAction Action) { return Action == fha_Undo || Action == fha_Redo; }

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
// value must be finite and fit an int, because the conversion is undefined otherwise.
int roundToInt(double v) { return int(std::nearbyint(v)); }

// Returns the extension with its dot, so "a/photo.JPG" gives ".jpg". A dot before the last slash
// belongs to a folder: "pics.old/photo" gives an empty string.
std::string lowerExtension(const std::string& FileName) {
  const std::size_t dot = FileName.find_last_of('.');
  const std::size_t slash = FileName.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = FileName.substr(dot);
  // The cast matters because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// SetCrop, ApplyHistory and LoadNoteProp all pass their rectangle through here, so a NaN from a
// note or a caller does not reach the integer rounding in CropBitmap.
TFloatRect clampCrop(const TFloatRect& r) {
  TFloatRect c = ClampFloatRect(r, 0.0f, 1.0f);
  // A coordinate that is not a number falls back to the full picture's.
  if (std::isnan(c.left)) c.left = 0.0f;
  if (std::isnan(c.top)) c.top = 0.0f;
  if (std::isnan(c.right)) c.right = 1.0f;
  if (std::isnan(c.bottom)) c.bottom = 1.0f;
  return c;
}

// Copies the pixels of src into dst, which keeps its own settings.
void takePixels(raster::Bitmap32& dst, const raster::Bitmap32& src) {
  dst.setSize(src.width(), src.height());
  // The copy takes the pixels as one block without gaps between rows. An empty source is skipped,
  // since memcpy must not be given a null pointer even for zero bytes.
  if (!src.empty())
    std::memcpy(dst.bits(), src.bits(), std::size_t(src.width()) * std::size_t(src.height()) * sizeof(TColor32));
}

}  // namespace

// TVrxImageParam

void TVrxImageParam::Construct() {
  // The values below repeat the defaults in the class definition, so a new default for Alpha has
  // to be set in both places.
  TVrxObject::Construct();
  JPEG = TJPEG{};
  Alpha = false;
}

// Bitmap routines

void CropBitmap(raster::Bitmap32& Dst, const raster::Bitmap32& Src, const TFloatRect& Rect) {
  // With a 100 x 50 source and the fractions {0.25, 0, 0.75, 1}, the part is {25, 0, 75, 50} and
  // Dst becomes 50 x 50. A part outside the source gives an empty Dst.
  const TFloatRect scaled = ScaleFloatRect(Rect, float(Src.width()), float(Src.height()));
  const raster::IntRect part =
      raster::intersect(raster::IntRect{roundToInt(scaled.left), roundToInt(scaled.top), roundToInt(scaled.right),
                                        roundToInt(scaled.bottom)},
                        Src.boundsRect());
  const int w = std::max(0, part.width()), h = std::max(0, part.height());
  // Resizing Dst would destroy the pixels still to be read when both are the same bitmap, so the
  // work is done again from a copy.
  if (&Dst == &Src) {
    const raster::Bitmap32 copy(Src);
    CropBitmap(Dst, copy, Rect);
    return;
  }
  Dst.setSize(w, h);
  for (int y = 0; y < h; ++y)
    std::memcpy(Dst.scanLine(y), Src.scanLine(part.top + y) + part.left, std::size_t(w) * sizeof(TColor32));
}

void FlipBitmap(raster::Bitmap32& Bitmap, bool FlipX, bool FlipY) {
  if (!FlipX && !FlipY) return;
  try {
    // Rows and pixels are overwritten in place, so the source must be a copy. It is made before
    // the first write: if the allocation fails, the bitmap stays as it was.
    const raster::Bitmap32 copy(Bitmap);
    const raster::IntRect clip = raster::intersect(Bitmap.clipRect(), Bitmap.boundsRect());
    const int h = Bitmap.height();
    for (int y = clip.top; y < clip.bottom; ++y) {
      // Rows mirror over the whole height, so a clipped row can take pixels from outside the clip:
      // at height 10, row 0 reads row 9.
      const int sy = FlipY ? h - 1 - y : y;
      const TColor32* from = copy.scanLine(sy);
      TColor32* to = Bitmap.scanLine(y);
      // Columns mirror within the clip: for a clip from 2 to 6, x = 2 reads 5 and x = 5 reads 2.
      for (int x = clip.left; x < clip.right; ++x) to[x] = from[FlipX ? clip.right - 1 - (x - clip.left) : x];
    }
  } catch (...) {
  }
}

// TVrxImage

class TVrxImage::PaintCache {
 public:
  PaintCache(TVrxImage& image, raster::Bitmap32& buffer) : image_(image) {
    image_.BeginCache(&buffer, buffer.boundsRect());
  }
  // Closes the cache on each way out of a Draw, early returns included. Exceptions stop here
  // because one leaving a destructor would end the program.
  ~PaintCache() {
    try {
      image_.EndCache();
    } catch (...) {
    }
  }
  PaintCache(const PaintCache&) = delete;
  PaintCache& operator=(const PaintCache&) = delete;

 private:
  TVrxImage& image_;
};

void TVrxImage::SetFolders(TVrxManagerFolder* Folders) { gFolders = Folders; }
TVrxManagerFolder* TVrxImage::Folders() { return gFolders; }

void TVrxImage::Construct() {
  TVrxObject6::Construct();
  // The bitmap exists from here until Destruct, and Bitmap() and BeginCache dereference it without
  // a test. Later unloading shrinks it to nothing but keeps the object.
  mBitmap = std::make_unique<raster::Bitmap32>();
  mFileName.clear();
  mCrop = kFullCrop;
  mAutoCrop = false;
  mAutoProp = true;
  mImageSize = TPoint{};
}

void TVrxImage::Destruct() {
  mBitmap.reset();
  TVrxObject6::Destruct();
}

void TVrxImage::SetCrop(const TFloatRect& Value) {
  // Clamping comes before the comparison, so a value that differs from the current crop just by
  // lying out of range records no change: {-1, 0, 2, 1} equals the full crop.
  const TFloatRect value = clampCrop(Value);
  if (!(value == mCrop)) ChangeCrop(value, mCrop);
}

void TVrxImage::ChangeFileName(const std::string& NewValue, const std::string& OldValue) {
  // Called from SetFileName, OldValue refers to mFileName itself, so it must not be relied on once
  // the field has been changed.
  recordedChange(kUpdateRebuild, "FileName", mFileName, NewValue, OldValue);
  // The known size belongs to the previous file; zero makes ApplyTo probe the new one.
  mImageSize = TPoint{};
}

void TVrxImage::ChangeCrop(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  recordedChange(kUpdateRebuild, "Crop", mCrop, NewValue, OldValue);
}

void TVrxImage::ChangeAutoCrop(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    // Recorded before the field is stored. The name must be the one ApplyHistory asks for, or undo
    // would not find the value.
    RecordValue("AutoCrop", NewValue, OldValue);
    mAutoCrop = NewValue;
  });
}

void TVrxImage::ChangeAutoProp(bool NewValue, bool OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("AutoProp", NewValue, OldValue);
    mAutoProp = NewValue;
  });
}

bool TVrxImage::LoadImageEn(const std::string& FileName, TPoint Size, bool Croped) {
  try {
    TPoint wanted = Size;
    if (Croped) {
      // A crop 0.5 wide with Size.x 200 asks for 1.5 * 200 = 300 pixels. A zero Size stays zero
      // and leads to a full-size decode below.
      wanted.x = roundToInt((2.0 - double(mCrop.right - mCrop.left)) * Size.x);
      wanted.y = roundToInt((2.0 - double(mCrop.bottom - mCrop.top)) * Size.y);
    }
    const std::string ext = lowerExtension(FileName);
    imaging::DecodedImage image;
    if (ext == ".wmf" || ext == ".emf") {
      // No metafile renderer on this platform: the picture cannot be read.
      mBitmap->setSize(0, 0);
      return false;
    }
    imaging::DecodeOptions options;
    if (wanted.x > 0 && wanted.y > 0) {
      // The reader fits the picture into the box it is given; the box that
      // the picture's shape covers the wanted size with makes the decode at
      // least that large both ways.
      const TPoint size = LoadImageEnSize(FileName);
      // For a wanted 100 x 100 and a 400 x 200 picture the box becomes 200 x 100. If the size
      // could not be read, the wanted size itself is the box.
      TFloatPoint box{float(wanted.x), float(wanted.y)};
      if (size.x > 0 && size.y > 0)
        box = FitSizeInto(box, TFloatPoint{float(size.x), float(size.y)}, 1);
      // Rounded up so that a fraction does not make the decode a pixel short, and kept at 1 or
      // more.
      options.wantedWidth = std::max(1, int(std::ceil(box.x)));
      options.wantedHeight = std::max(1, int(std::ceil(box.y)));
    }
    image = imaging::decodeImage(toNativePath(FileName), options);
    if (!image.status.ok()) {
      mBitmap->setSize(0, 0);
      return false;
    }
    // Goes through the setter, so a new name is recorded in the history. A reload passes mFileName
    // itself, compares equal and records nothing.
    SetFileName(FileName);
    if (image.bitmap.width() < 1 || image.bitmap.height() < 1) {
      mBitmap->setSize(0, 0);
      return false;
    }
    // Only the pixels are taken, which keeps the resampler and draw modes that BeginCache has just
    // given mBitmap.
    takePixels(*mBitmap, image.bitmap);
    if (Croped) {
      const raster::Bitmap32 whole(*mBitmap);
      CropBitmap(*mBitmap, whole, mCrop);
    }
    return true;
  } catch (...) {
    if (mBitmap) mBitmap->setSize(0, 0);
    return false;
  }
}

bool TVrxImage::ReloadImageEn(TPoint Size, bool Croped) {
  if (mFileName.empty()) return false;
  return LoadImageEn(mFileName, Size, Croped);
}

// Callers must treat (0, 0) as an unknown size: LoadImageEn then uses the wanted size as its box,
// and ApplyTo does nothing.
TPoint TVrxImage::LoadImageEnSize(const std::string& FileName) {
  try {
    if (FileName.empty()) return TPoint{};
    const imaging::ProbeResult probe = imaging::probeImage(toNativePath(FileName));
    if (!probe.status.ok()) return TPoint{};
    return TPoint{probe.info.width, probe.info.height};
  } catch (...) {
    return TPoint{};
  }
}

bool TVrxImage::SaveImageEn(const std::string& FileName, const TVrxImageParam* Prop) const {
  try {
    // An empty bitmap writes nothing, not even an empty file.
    if (!mBitmap || mBitmap->empty() || FileName.empty()) return false;
    const std::string path = toNativePath(FileName);
    const std::size_t slash = path.find_last_of('/');
    // Skipped for a bare name and for a file directly under the root, where there is no folder to
    // create. The result is not looked at; the status of the write decides what is returned.
    if (slash != std::string::npos && slash > 0) CreateFolderPath(path.substr(0, slash));
    imaging::SaveOptions options;
    const bool alpha = Prop && Prop->Alpha;
    if (Prop) {
      options.jpegQuality = Prop->JPEG.Quality;
      options.jpegSmoothing = Prop->JPEG.Smooth;
      options.jpegOptimalHuffman = Prop->JPEG.OptimalHuffman;
    }
    options.pngAlpha = alpha;
    if (alpha) return imaging::saveImage(*mBitmap, path, options).ok();
    // Without alpha a copy is made opaque and written, so the alpha values in mBitmap stay as they
    // are.
    raster::Bitmap32 opaque(*mBitmap);
    raster::resetAlpha(opaque, 255);
    return imaging::saveImage(opaque, path, options).ok();
  } catch (...) {
    return false;
  }
}

bool TVrxImage::SaveImageEn(const std::string& FileName, int Size, const TVrxImageParam* Prop) {
  try {
    if (!mBitmap || mBitmap->empty() || Size <= 0) return false;
    const int w = mBitmap->width(), h = mBitmap->height();
    // The shorter side follows the shape: 400 x 200 at Size 100 gives 100 x 50. A smaller picture
    // is enlarged in the same way.
    int sw = Size, sh = Size;
    if (w > h)
      sh = roundToInt(double(h) / double(w) * Size);
    else if (h > w)
      sw = roundToInt(double(w) / double(h) * Size);
    // A very long shape can round to nothing, as 1000 x 1 at Size 100 does with a height of 0.1,
    // so each side is at least 1.
    auto scaled = std::make_unique<raster::Bitmap32>(std::max(1, sw), std::max(1, sh));
    CopyResampler(*scaled, *mBitmap);
    CopyDrawMode(*scaled, *mBitmap);
    raster::stretch(*scaled, scaled->boundsRect(), *mBitmap);
    // The scaled copy stands in for the bitmap while it is written.
    std::swap(mBitmap, scaled);
    bool ok = false;
    // Nothing may leave this block before the bitmaps are swapped back, or the image would keep
    // the scaled copy as its own.
    try {
      ok = SaveImageEn(FileName, Prop);
    } catch (...) {
    }
    std::swap(mBitmap, scaled);
    return ok;
  } catch (...) {
    return false;
  }
}

void TVrxImage::Unload() {
  if (mBitmap) mBitmap->setSize(0, 0);
}

void TVrxImage::BeginCache(raster::Bitmap32* Surface, const TRect& Rect) {
  TVrxObject6::BeginCache(Surface, Rect);
  // Nested openings share the bitmap decoded by the outermost one, whatever their size.
  if (mCacheRef != 1 || !Surface) return;
  try {
    // Set before the decode, which replaces the pixels but leaves these settings alone.
    CopyResampler(*mBitmap, *Surface);
    CopyDrawMode(*mBitmap, *Surface);
    // Without a file name ReloadImageEn returns before touching the bitmap, so pixels left from an
    // earlier load are dropped here.
    if (!ReloadImageEn(TPoint{Rect.width(), Rect.height()}, true)) mBitmap->setSize(0, 0);
  } catch (...) {
    mBitmap->setSize(0, 0);
  }
}

void TVrxImage::EndCache() {
  // Tested before the base call, while the count still includes this opening. Pixels from an
  // explicit LoadImageEn do not survive a paint either.
  if (mCacheRef == 1 && mBitmap) mBitmap->setSize(0, 0);
  TVrxObject6::EndCache();
}

void TVrxImage::PrepareSurface(raster::Bitmap32& Surface, const TFloatRect&) noexcept {
  if (!Enable() || !mBitmap || mBitmap->empty()) return;
  try {
    Surface.clear(0);
    // Opaque drawing copies the colours without blending them into the cleared surface; the alpha
    // is then set to 0 in a separate step.
    EnsureResampler(*mBitmap, raster::ResamplerKind::Nearest);
    SetDrawMode(*mBitmap, raster::DrawMode::Opaque);
    raster::draw(Surface, 0, 0, *mBitmap);
    raster::resetAlpha(Surface, 0);
  } catch (...) {
  }
  // A block of its own, so that the bitmap gets Surface's settings back even when the drawing
  // above failed.
  try {
    CopyResampler(*mBitmap, Surface);
    CopyDrawMode(*mBitmap, Surface);
  } catch (...) {
  }
}

void TVrxImage::ApplyTo(TVrxObject* Obj) {
  if (!Obj || !Obj->Is<TVrxGraphic1>()) return;
  auto* graphic = static_cast<TVrxGraphic1*>(Obj);
  // Probed once and kept until the file name changes. A failed probe leaves zeros, so the next
  // call tries again.
  if (mImageSize.x == 0 && mImageSize.y == 0) mImageSize = LoadImageEnSize(mFileName);
  if (mImageSize.x <= 0 || mImageSize.y <= 0) return;
  const float iw = float(mImageSize.x), ih = float(mImageSize.y);
  const TFloatRect loc = graphic->Location();
  const TFloatPoint locSize{loc.right - loc.left, loc.bottom - loc.top};
  if (mAutoCrop) {
    // Takes the largest centred part of the picture with the graphic's shape. A 400 x 200 picture
    // and a 100 x 100 graphic give a 200 x 200 part and the crop {0.25, 0, 0.75, 1}. The field is
    // set directly, so no history is recorded here.
    const TFloatPoint part = FitSizeInto(TFloatPoint{iw, ih}, locSize, 0);
    const TFloatRect rect{iw / 2 - part.x / 2, ih / 2 - part.y / 2, iw / 2 + part.x / 2, ih / 2 + part.y / 2};
    mCrop = UnscaleFloatRect(rect, iw, ih);
  } else if (mAutoProp) {
    // Shrinks the graphic to the picture's shape about its centre: {0, 0, 100, 100} with a 400 x
    // 200 picture becomes {0, 25, 100, 75}. AutoCrop takes precedence when both are on.
    const TFloatPoint size = FitSizeInto(locSize, TFloatPoint{iw, ih}, 0);
    const float cx = (loc.left + loc.right) / 2, cy = (loc.top + loc.bottom) / 2;
    graphic->SetLocation(TFloatRect{cx - size.x / 2, cy - size.y / 2, cx + size.x / 2, cy + size.y / 2});
  }
}

void TVrxImage::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxObject6::AssignProperties(From, Target);
  // The cast below relies on this test. The setters then record each property that differs;
  // decoded pixels are not copied.
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  const auto* source = static_cast<const TVrxImage*>(From);
  SetFileName(source->mFileName);
  SetCrop(source->mCrop);
  SetAutoCrop(source->mAutoCrop);
  SetAutoProp(source->mAutoProp);
}

// An owner of another type, or none, makes the cast null and is skipped.
void TVrxImage::AfterChange() {
  // The owner (a fill, a layer) counts a change of its picture as its own.
  if (UpdateLevel() > 0)
    if (auto* owner = dynamic_cast<TVrxObject2*>(Owner())) owner->SetUpdateLevel(kUpdateRebuild);
  TVrxObject6::AfterChange();
}

void TVrxImage::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  // Fields are written directly because the setters would record the undo itself as a new change.
  // A property the note does not hold keeps its value.
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "FileName", Action, value)) {
      mFileName = VrxValueToString(value);
      mImageSize = TPoint{};
    }
    TFloatRect crop = mCrop;
    if (Note.GetValue(this, "Crop", Action, crop)) mCrop = clampCrop(crop);
    if (Note.GetValue(this, "AutoCrop", Action, value)) mAutoCrop = VrxValueToBool(value);
    if (Note.GetValue(this, "AutoProp", Action, value)) mAutoProp = VrxValueToBool(value);
  }
  TVrxObject6::ApplyHistory(Action, Note);
}

bool TVrxImage::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::LoadNoteProp(Note, Pack)) return false;
  std::string name = Note.GetProperty("FileName", std::string());
  if (!name.empty() && gFolders) name = gFolders->PathCollapse(name, fmffBase | fmffAdvance | fmffTemp);
  // Stored without the setter, so loading records no history; the known size has to be cleared by
  // hand for the same reason.
  mFileName = name;
  mImageSize = TPoint{};
  mCrop = clampCrop(Note.GetProperty("Crop", kFullCrop));
  mAutoCrop = Note.GetProperty("AutoCrop", false);
  mAutoProp = Note.GetProperty("AutoProp", true);
  return true;
}

bool TVrxImage::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxObject6::SaveNoteProp(Note, Pack)) return false;
  if (!mFileName.empty()) {
    std::string stored = mFileName;
    // The name is rewritten in a local copy and mFileName stays as it is. With a pack but no
    // folder manager, the file always goes to VrxPackFileName.
    if (!Pack) {
      if (gFolders) stored = gFolders->PathExpand(mFileName, fmffBase | fmffAdvance | fmffTemp);
    } else if (gFolders && gFolders->CheckPath(mFileName, fmffBase | fmffAdvance)) {
      stored = gFolders->PathExpand(mFileName, fmffBase | fmffAdvance);
    } else if (gFolders && gFolders->CheckPath(mFileName, fmffTemp)) {
      stored = gFolders->PathExpand(mFileName, fmffTemp);
    } else {
      // A file outside the managed folders travels in the pack.
      stored = VrxPackFileName(mFileName, *Pack);
    }
    Note.SetProperty("FileName", stored, std::string());
  }
  Note.SetProperty("Crop", mCrop, kFullCrop);
  Note.SetProperty("AutoCrop", mAutoCrop, false);
  Note.SetProperty("AutoProp", mAutoProp, true);
  return true;
}

// TVrxTexture

void TVrxTexture::Construct() {
  TVrxImage::Construct();
  mScale = kDefaultScale;
}

void TVrxTexture::ChangeScale(float NewValue, float OldValue) {
  Updated(kUpdateRebuild, [&] {
    // History values have no float alternative. Widening to double and narrowing again in
    // ApplyHistory gives back the same float.
    RecordValue("Scale", double{NewValue}, double{OldValue});
    mScale = NewValue;
  });
}

void TVrxTexture::Draw(raster::Bitmap32& Buffer) noexcept {
  try {
    PaintCache cache(*this, Buffer);
    const raster::Bitmap32& picture = *mBitmap;
    if (picture.width() <= 0 && picture.height() <= 0) return;
    if (picture.empty() || Buffer.empty() || !std::isfinite(mScale)) return;
    // An 800 x 600 buffer and a square picture give a cover of 800 x 800; at scale 0.1 the tile is
    // 80 x 80.
    const TFloatPoint cover = FitSizeInto(TFloatPoint{float(Buffer.width()), float(Buffer.height())},
                                          TFloatPoint{float(picture.width()), float(picture.height())}, 1);
    const double p = double(cover.x) * mScale, q = double(cover.y) * mScale;
    // Checked before the conversion to int, which is undefined out of range. The negated form also
    // turns away NaN.
    if (!(std::fabs(p) < 1e6) || !(std::fabs(q) < 1e6)) return;
    const int tw = roundToInt(p), th = roundToInt(q);
    // A negative scale, or one so small that a side rounds to 0, draws nothing.
    if (tw <= 0 || th <= 0) return;
    raster::Bitmap32 tile(tw, th);
    CopyResampler(tile, picture);
    CopyDrawMode(tile, picture);
    raster::stretch(tile, tile.boundsRect(), picture);
    // The loops run one tile past the whole count to fill the remainder: 600 / 80 is 7, and the
    // row with j = 7 covers 560 to 640. Drawing past the buffer's edge is expected.
    const int nx = std::max(1, Buffer.width() / tw), ny = std::max(1, Buffer.height() / th);
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) raster::draw(Buffer, i * tw, j * th, tile);
  } catch (...) {
  }
}

void TVrxTexture::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxImage::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  SetScale(static_cast<const TVrxTexture*>(From)->mScale);
}

void TVrxTexture::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Scale", Action, value)) mScale = float(VrxValueToDouble(value));
  }
  TVrxImage::ApplyHistory(Action, Note);
}

bool TVrxTexture::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxImage::LoadNoteProp(Note, Pack)) return false;
  mScale = Note.GetProperty("Scale", kDefaultScale);
  return true;
}

bool TVrxTexture::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxImage::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Scale", mScale, kDefaultScale);
  return true;
}

// TVrxPicture

void TVrxPicture::Construct() {
  TVrxImage::Construct();
  mMode = pm_Stretch;
}

void TVrxPicture::ChangeMode(TVrxPictureMode NewValue, TVrxPictureMode OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Mode", std::int64_t{NewValue}, std::int64_t{OldValue});
    mMode = NewValue;
  });
}

void TVrxPicture::Draw(raster::Bitmap32& Buffer) noexcept {
  try {
    PaintCache cache(*this, Buffer);
    const raster::Bitmap32& picture = *mBitmap;
    if (picture.empty() || Buffer.empty()) return;
    const int bw = Buffer.width(), bh = Buffer.height();
    raster::IntRect target = Buffer.boundsRect();
    if (mMode == pm_Center || mMode == pm_Fit) {
      // For a 200 x 100 buffer and a square picture, pm_Center gives the target {50, 0, 150, 100}
      // and pm_Fit gives {0, -50, 200, 150}, which overhangs the buffer. The area around a centred
      // picture is not cleared.
      const TFloatPoint size = FitSizeInto(TFloatPoint{float(bw), float(bh)},
                                           TFloatPoint{float(picture.width()), float(picture.height())},
                                           mMode == pm_Center ? 0 : 1);
      const int w = roundToInt(size.x), h = roundToInt(size.y);
      target = raster::IntRect{(bw - w) / 2, (bh - h) / 2, (bw - w) / 2 + w, (bh - h) / 2 + h};
    }
    if (target.width() > 0 && target.height() > 0) raster::stretch(Buffer, target, picture);
  } catch (...) {
  }
}

void TVrxPicture::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxImage::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  SetMode(static_cast<const TVrxPicture*>(From)->mMode);
}

void TVrxPicture::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Mode", Action, value)) {
      const std::int64_t mode = VrxValueToInt(value);
      // A number outside the enumeration leaves the current mode in place.
      if (mode >= pm_Stretch && mode <= pm_Fit) mMode = static_cast<TVrxPictureMode>(mode);
    }
  }
  TVrxImage::ApplyHistory(Action, Note);
}

bool TVrxPicture::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxImage::LoadNoteProp(Note, Pack)) return false;
  const int mode = Note.GetProperty("Mode", int{pm_Stretch});
  // Tested on the int, because a cast to the 8-bit enumeration first would turn 256 into
  // pm_Stretch. The properties of TVrxImage are already loaded when this fails.
  if (mode < pm_Stretch || mode > pm_Fit) return false;
  mMode = static_cast<TVrxPictureMode>(mode);
  return true;
}

bool TVrxPicture::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxImage::SaveNoteProp(Note, Pack)) return false;
  // The mode is stored as its number, so reordering TVrxPictureMode would change the meaning of
  // saved notes. A mode added after pm_Fit needs the range checks in LoadNoteProp and ApplyHistory
  // widened.
  Note.SetProperty("Mode", int{mMode}, int{pm_Stretch});
  return true;
}

void registerImageClasses() {
  RegisterVrxClass<TVrxImage>();
  RegisterVrxClass<TVrxTexture>();
  RegisterVrxClass<TVrxPicture>();
}

}  // namespace zt::vrx
