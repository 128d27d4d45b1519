#include "platform/imaging/format_extensions.h"

namespace zt::imaging {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kJpeg[] = {".jpg"sv, ".jpeg"sv, ".jpe"sv, ".jfif"sv};
constexpr std::string_view kPng[] = {".png"sv};
constexpr std::string_view kGif[] = {".gif"sv};
constexpr std::string_view kTiff[] = {".tif"sv, ".tiff"sv};
constexpr std::string_view kBmp[] = {".bmp"sv, ".dib"sv};
constexpr std::string_view kJp2[] = {".jp2"sv};
constexpr std::string_view kJ2k[] = {".j2k"sv, ".j2c"sv};
constexpr std::string_view kTga[] = {".tga"sv};
constexpr std::string_view kIco[] = {".ico"sv, ".cur"sv};
constexpr std::string_view kRaw[] = {".crw"sv};

constexpr ReadableFormat kReadable[] = {
    {ImageFormat::Jpeg, "JPEG"sv, kJpeg},
    {ImageFormat::Png, "PNG"sv, kPng},
    {ImageFormat::Gif, "GIF"sv, kGif},
    {ImageFormat::Tiff, "TIFF"sv, kTiff},
    {ImageFormat::Bmp, "BMP"sv, kBmp},
    {ImageFormat::Jp2, "JPEG 2000"sv, kJp2},
    {ImageFormat::J2k, "JPEG 2000 codestream"sv, kJ2k},
    {ImageFormat::Tga, "TGA"sv, kTga},
    {ImageFormat::Ico, "ICO"sv, kIco},
    {ImageFormat::CameraRaw, "Camera RAW"sv, kRaw},
};

constexpr UnreadableExtension kUnreadable[] = {
    {".wmf"sv, "Windows metafile (WMF)"sv},  {".emf"sv, "enhanced metafile (EMF)"sv},
    {".psd"sv, "Photoshop (PSD)"sv},         {".pcx"sv, "PCX"sv},
    {".dcx"sv, "multi-page PCX (DCX)"sv},    {".dcm"sv, "DICOM"sv},
    {".wbmp"sv, "wireless bitmap (WBMP)"sv}, {".pxm"sv, "portable pixmap (PXM)"sv},
    {".iev"sv, "layered picture (IEV)"sv},   {".lyr"sv, "layered picture (LYR)"sv},
    {".all"sv, "layered picture (ALL)"sv},
};

}  // namespace

std::span<const ReadableFormat> readableFormats() { return kReadable; }

std::span<const UnreadableExtension> unreadableExtensions() { return kUnreadable; }

}  // namespace zt::imaging
