#pragma once
// Loading picture files into bitmaps, resizing and saving bitmaps, and
// turning picture files on disk.
//
// One picture type serves every caller: raster::Bitmap32 (straight alpha).
// Loaders answer an error text, empty on success; they never throw. File
// names may be given in the stored form with "\" separators. No routine
// keeps state between calls, so any thread may use them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fit_rects.h"
#include "platform/raster/bitmap32.h"

namespace zt {

// A new bitmap with B's pixels (colour and alpha) and default settings.
raster::Bitmap32 Bitmap32ToIEBitmap(const raster::Bitmap32& B);

// Reads a picture file into B, upright after its EXIF orientation, opaque
// unless the picture has an alpha channel; B's draw mode becomes blend.
// With Wr > 0 and Hr > 0 a reader that can decode at a reduced size (JPEG
// at M/8, JPEG 2000, camera RAW) may deliver any size that still covers the
// picture fitted into Wr x Hr. ".mask" files are read as JPEG.
// Errors: "Bitmap32 for LoadPictureToBitmap32 is nil", "File not found",
// "Invalid image format" (no reader takes the file; B is left 0 x 0), or
// "LoadPictureToBitmap32: " + the reader's message.
std::string LoadPictureToBitmap32(raster::Bitmap32* B, const std::string& FileName, int Wr, int Hr);
// The same from bytes in memory, the format recognised from the content;
// no bytes give "File not found".
std::string LoadPictureToBitmap32(raster::Bitmap32* B, const std::vector<std::uint8_t>& Stream, int Wr,
                                  int Hr);

// As the file form, with the embedded thumbnail (JPEG Exif, camera RAW)
// instead of the picture when Thumbnail is set and the file has one. Each
// call uses only its own arguments. Errors: "Bitmap32 for
// LoadPictureToBitmap32 is nil", "File not found for LoadPictureToBitmap32",
// "Invalid image format for LoadPictureToBitmap32", or
// "LoadPictureToBitmap32: " + the reader's message.
std::string LoadPictureToIEBitmap(raster::Bitmap32* T, const std::string& FileName, bool Thumbnail, int Wr,
                                  int Hr);

// Resamples B (linear filter) to W x H, or with KeepAspect to the size of
// the largest rectangle of B's aspect inside W x H. False for no bitmap.
bool ResizeBitmap32(raster::Bitmap32* B, int W, int H, bool KeepAspect);

// Saves in the format of the file's extension (JPEG, PNG, BMP, TIFF,
// JPEG 2000), replacing an existing file only when the new one is whole.
// Dpi -1 stores no resolution; others are stored where the format has a
// field for it. False on any error.
bool SaveBitmap32ToFile(const raster::Bitmap32* B, const std::string& FileName, int Dpi);

// The bitmap as a PNG with an alpha channel; the stream's old contents are
// replaced.
bool SaveBitmap32ToStreamPNG(const raster::Bitmap32* B, std::vector<std::uint8_t>& Stream);

// The extension in lower case is ".jpeg" or ".jpg".
bool IsJpegFileName(const std::string& FileName);

// The opening of the text that tells of a file that could not be written:
// the reason follows it.
inline constexpr std::string_view kWriteErrorText = "Error write file\r\n";

// Turns a picture file: code 6 a quarter turn clockwise, 7 a half turn, 8 a
// quarter turn counter-clockwise (JPEG files other codes leave untouched;
// other files are saved unturned). JPEG files are turned without decoding
// and their Exif orientation is set to 1; other files are decoded, turned
// and saved in the format of their extension. The new file is written to
// the temporary name and renamed over the original on success, so on any
// failure the original stays. A picture that may not be written (no write
// permission for this process, or no write permission bit at all) is
// refused and left as it is. Errors: "Error write file" + CR LF + reason.
std::string RotateImageFile(const std::string& FileName, int Code);

// The temporary name RotateImageFile writes to: the file name with ".tmp"
// appended, again and again while a file of that name exists.
std::string RotateTempFileName(const std::string& FileName);

}  // namespace zt
