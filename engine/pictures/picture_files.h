#pragma once
// Measuring and decoding the picture files of textures.
//
// ProbePictureFile measures a file cheaply when a layer registers it (the
// size the picture will have once decoded, and its depth); the loader thread
// decodes it with LoadPictureFileBitmap into a bitmap of exactly that size,
// upright and with its alpha channel. Both cap the longer side (see
// PictureSideCap), fall back to the replacement picture
// "Resources/NoImage.jpg" of the program folder for a missing or unreadable
// file, and apply one depth rule, so the texture-format key chosen when
// measuring matches the picture decoded later.
//
// The readers keep no state: measuring (on the registering thread) and
// decoding (on the loader thread) never share anything, and any thread may
// call both at any time. Only a TPictureProbeMemo the measuring thread puts
// up for one operation lets it reuse its own measures for that operation.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/pictures/picture_resample.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine {

// A decoded or generated picture with the depth it is handed to a texture
// in. 32: B, G, R, A bytes of every pixel; 24: B, G, R (the alpha byte of
// Bitmap is ignored); 8: one byte per pixel, the blue byte of Bitmap.
struct TPictureBitmap {
  raster::Bitmap32 Bitmap;
  int bits = 32;
  // Set (both above 0) when Bitmap is still to be resampled linearly to this
  // size by whoever copies it (ResampleFastLinear); the picture's size then.
  int fitWidth = 0, fitHeight = 0;
  // Set when the rows went, fitted, to the caller's row target while the
  // file was decoded (TPictureRowTarget): Bitmap is empty and fitWidth x
  // fitHeight is the picture's size.
  bool streamed = false;

  bool fitPending() const { return fitWidth > 0 && fitHeight > 0; }
  int width() const { return fitPending() ? fitWidth : Bitmap.width(); }
  int height() const { return fitPending() ? fitHeight : Bitmap.height(); }
};

// The photo quality of picture files in video mode: 0 caps the longer side
// at 1024 pixels, 1 at 2048, 2 at 4096, any other value at 2048. 0 at
// program start; written by the application's project settings, read by the
// loader thread.
extern std::atomic<std::uint8_t> TextureQuality;

// The longest side a picture file is decoded at: min(maxSide, cap), where
// the cap is 1024 without video mode and follows TextureQuality with it.
int PictureSideCap(int maxSide, bool videoMode);

// The replacement picture: "Resources/NoImage.jpg" in the program folder.
std::string ReplacementPicturePath();

// The size `path` will have once decoded by LoadPictureFileBitmap with the
// same arguments, and its depth (24 or 32). A path that names no existing
// file with a folder part, or a file whose size cannot be read (formats
// without a reader such as ".wmf" and ".emf" included), is measured as the
// replacement picture. False, with 0 x 0 and 24 bits, when neither can be
// read. The path may be in the stored form with "\" separators.
bool ProbePictureFile(const std::string& path, int maxSide, bool videoMode, int& width, int& height, int& bits);

// Decodes `path` (or the replacement picture, as for ProbePictureFile):
// JPEG at the smallest scale M/8 whose output still covers the fitted size,
// then resampled linearly to the fitted size; turned upright by its EXIF
// orientation 3, 6 or 8; 32 bits when the depth rule says so, else 24.
// Grey, CMYK and YCCK JPEGs come out as BGR(A) like any other. Null when
// nothing could be read. With deferFit a picture that needs no turn is handed
// out as decoded with its fitted size set (TPictureBitmap::fitWidth), so its
// user resamples it where it is copied to.
//
// With a row target, a picture that needs no turn and whose decoder hands
// its rows out as it goes (JPEG) is fitted row by row into the target while
// it is decoded, when the target's begin accepts its size and depth: no
// picture-sized bitmap is made, and the picture comes back streamed.
//
// With onHelperThread the fitting runs on a helper thread beside the decode
// (TRowRelay): row is then called there, one call at a time, and every call
// has returned when LoadPictureFileBitmap does (begin stays on the caller's
// thread). For a thread
// that decodes while a processor is idle (a lone picture).
struct TPictureRowTarget {
  std::function<bool(int width, int height, int bits)> begin;
  TResampledRowSink row;  // the fitted rows, top first
  bool onHelperThread = false;
};
std::unique_ptr<TPictureBitmap> LoadPictureFileBitmap(const std::string& path, int maxSide, bool videoMode,
                                                      bool deferFit = false, const TPictureRowTarget* rows = nullptr);

}  // namespace zt::engine
