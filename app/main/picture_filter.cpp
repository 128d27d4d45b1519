/*
 * Builds the filter in two passes over one table of formats: the first joins the patterns of all
 * formats into a single entry, the second writes an entry for each.
 */
#include "app/main/picture_filter.h"

#include <span>
#include <string_view>

#include "app/main/ui_texts.h"
#include "platform/imaging/format_extensions.h"

namespace zt::app {

namespace {

// The flag belongs to the caller, so blanks are also placed between the patterns of consecutive
// formats: ".jpg" and then ".png" give "*.jpg *.png".
void addPatterns(std::string& filter, std::span<const std::string_view> extensions, bool& first) {
  for (const std::string_view extension : extensions) {
    if (!first) filter += ' ';
    first = false;
    filter += '*';
    filter += extension;
  }
}

}  // namespace

std::string pictureOpenFilter() {
  const auto formats = imaging::readableFormats();
  std::string filter = texts::kAllPictures;
  filter += " (";
  bool first = true;
  for (const imaging::ReadableFormat& format : formats) addPatterns(filter, format.extensions, first);
  filter += ')';
  for (const imaging::ReadableFormat& format : formats) {
    filter += ";;";
    filter += format.label;
    filter += " (";
    // Reset for each entry, or its list would open with a blank.
    first = true;
    addPatterns(filter, format.extensions, first);
    filter += ')';
  }
  filter += ";;";
  filter += texts::kAllFiles;
  filter += " (*)";
  return filter;
}

}  // namespace zt::app
