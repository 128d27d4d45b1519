#pragma once
// Picture files the engine tests make for themselves in the test's own
// temporary folder, written with the Debian libraries directly (through the
// imaging tests' fixture writers).

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/test_pictures.h"
#include "platform/raster/bitmap32.h"

namespace zt::engine::testing {

using Bytes = imaging::testing::Bytes;

// The path of a new file in the test's temporary folder holding `bytes`.
std::string writeFixture(const std::string& name, const Bytes& bytes);

// A JPEG of colour quadrants (top-left red, top-right green, bottom-left
// blue, bottom-right white), with an Exif orientation when it is not 0.
std::string quadrantJpeg(const std::string& name, int width, int height, int orientation = 0);
// A small JPEG whose frame header claims width x height: enough for
// measuring, not for decoding.
std::string jpegHeaderOnly(const std::string& name, int width, int height);
// PNGs of colour type RGB (24 bits) or RGBA (32 bits) from the bitmap.
std::string png24(const std::string& name, const raster::Bitmap32& bitmap);
std::string png32(const std::string& name, const raster::Bitmap32& bitmap);
// A PNG whose header is whole but whose pixel data is damaged.
std::string brokenPng(const std::string& name, int width, int height);
// A GIF of `frames` frames, with or without a transparent colour.
std::string gif(const std::string& name, int width, int height, int frames, bool transparent);

// A bitmap filled with one colour.
raster::Bitmap32 filled(int width, int height, raster::Color32 color);

}  // namespace zt::engine::testing
