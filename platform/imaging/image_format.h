#pragma once
// Recognising a picture's format from its first bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/imaging/image_types.h"

namespace zt::imaging {

// The lower-cased extension of a file name with its dot (".jpg"), or empty.
std::string lowerExtension(std::string_view fileName);

// The format of a picture from its first bytes (32 are enough). The file
// name is consulted only where the content cannot decide: camera RAW files
// named ".crw" whose bytes match no other signature, and TGA pictures, which
// have no signature at all.
ImageFormat sniffImageFormat(std::span<const std::uint8_t> head, std::string_view fileName = {});

// For a file no reader takes: the name of a format we recognise but cannot
// read ("Photoshop (PSD)", "Windows metafile (WMF)", ...), or empty.
std::string unsupportedFormatName(std::span<const std::uint8_t> head, std::string_view fileName = {});

}  // namespace zt::imaging
