#include "platform/imaging/exif_reader.h"

#include <libexif/exif-data.h>

#include <cstring>

#include "platform/imaging/orientation.h"
#include "platform/shell/loaded_libraries.h"

namespace zt::imaging {

namespace {

// The library's functions, found in it when it is opened with the first
// picture that needs it (loadLibexif).
#define ZT_LIBEXIF_FUNCTIONS(X, ns) \
  X(ns, exif_content_get_entry) X(ns, exif_data_get_byte_order) X(ns, exif_data_load_data) X(ns, exif_data_new) \
  X(ns, exif_data_unref) X(ns, exif_data_unset_option) X(ns, exif_get_short)
ZT_OPENED_LIBRARIES(libexif, ZT_LIBEXIF_FUNCTIONS, loadLibexif, "libexif", "libexif.so.12")

}  // namespace

bool readExifFacts(std::span<const std::uint8_t> tiff, bool wantThumbnail, ExifFacts& facts) {
  facts = ExifFacts{};
  if (tiff.size() < 8 || tiff.size() > 0xFFFFFFF0u) return false;
  // Without the library the picture keeps its stored orientation.
  if (!loadLibexif().ok()) return false;
  // libexif wants the six-byte Exif header in front of the TIFF structure.
  std::vector<std::uint8_t> block(tiff.size() + 6);
  std::memcpy(block.data(), "Exif\0\0", 6);
  std::memcpy(block.data() + 6, tiff.data(), tiff.size());
  ExifData* data = libexif::exif_data_new();
  if (!data) return false;
  // Read what is there; do not add the tags the standard calls mandatory.
  libexif::exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  libexif::exif_data_load_data(data, block.data(), unsigned(block.size()));
  for (int i = 0; i < EXIF_IFD_COUNT; ++i) {
    if (data->ifd[i]) facts.tagCount += int(data->ifd[i]->count);
  }
  if (data->ifd[EXIF_IFD_0]) {
    ExifEntry* entry = libexif::exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->data &&
        entry->size >= 2) {
      const int value = libexif::exif_get_short(entry->data, libexif::exif_data_get_byte_order(data));
      if (value >= 1 && value <= 8) facts.orientation = value;
    }
  }
  if (wantThumbnail && data->data && data->size > 0)
    facts.thumbnail.assign(data->data, data->data + data->size);
  const bool any = facts.tagCount > 0 || !facts.thumbnail.empty();
  libexif::exif_data_unref(data);
  return any;
}

void addExifFacts(std::span<const std::uint8_t> jpeg, const std::optional<ByteRange>& exif,
                  bool wantThumbnail, ImageInfo& info, ExifFacts& facts) {
  facts = ExifFacts{};
  info.hasExif = exif.has_value();
  if (exif && readExifFacts(jpeg.subspan(exif->offset, exif->size), wantThumbnail, facts)) {
    info.exifTagCount = facts.tagCount;
    info.orientation = facts.orientation;
  }
  const bool swap = orientationSwapsSides(info.orientation);
  info.width = swap ? info.storedHeight : info.storedWidth;
  info.height = swap ? info.storedWidth : info.storedHeight;
}

}  // namespace zt::imaging
