#pragma once

// Laying a decoded picture's rows out in a texture's staging buffer.

#include <cstdint>

#include "engine/pictures/picture_files.h"
#include "engine/gpu/texture_id.h"
#include "platform/imaging/uninitialised_bytes.h"

namespace zt::engine::texture_rows {

// What a group's key gives for a value it has no code for.
inline constexpr std::uint32_t kNoCode = 0xFFFFFFFFu;

// A texture id as one number (group high, ID low).
inline std::uint64_t packId(const TID& aId) { return (std::uint64_t(aId.group) << 32) | aId.ID; }

// The bytes a pixel of 8, 24 or 32 bits has (1, 3, 4), 0 for any other
// depth.
int colorsOfBits(int bits);

// Where a picture file's rows go while it is decoded: fitted, into level 0
// of `bytes`, a buffer laid out for a texture of bufferWidth x bufferHeight
// pixels of `target` bytes (sized for its mip chain by the caller), row y to
// buffer row y, left-aligned, the rest of the row zero, as copyRows puts
// them. Taken only for a picture of width x height when those are above 0
// (any size the buffer holds when 0) and its depth has a colour count.
TPictureRowTarget streamedRowsInto(imaging::UninitialisedBytes& bytes, std::uint32_t target, std::uint32_t bufferWidth,
                                   std::uint32_t bufferHeight, int width, int height);

// Puts the picture into level 0 of the staging buffer (bufferWidth x
// bufferHeight): picture row y to buffer row y, left-aligned, the rest of
// level 0 zero. A picture with its fit pending is resampled straight into
// the buffer. The buffer is reused from picture to picture, so every byte of
// level 0 is written here.
void copyRows(const TPictureBitmap& picture, std::uint32_t target, std::uint32_t bufferWidth,
              std::uint32_t bufferHeight, imaging::UninitialisedBytes& bytes);

}  // namespace zt::engine::texture_rows
