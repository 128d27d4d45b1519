// The picture dialogs' filter: every picture extension in one entry first,
// then one entry per format the readers read, then every file; nothing a
// reader cannot read is offered.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/main/picture_filter.h"
#include "platform/imaging/format_extensions.h"
#include "platform/imaging/image_format.h"

namespace zt::app {
namespace {

// Splits the string from pictureOpenFilter back into labels and pattern lists and compares them
// with imaging::readableFormats, so that the dialogs' filter and the readers' table cannot drift
// apart. Both tests parse through entriesOf. The first goes from the table to the filter and pins
// order and exact patterns; the second goes from the offered extensions back to the table.
struct Entry {
  std::string label;
  std::vector<std::string> patterns;
};

// Qt's form: "label (p1 p2)" entries separated by ";;".
std::vector<Entry> entriesOf(const std::string& filter) {
  std::vector<Entry> entries;
  std::size_t start = 0;
  while (start <= filter.size()) {
    std::size_t end = filter.find(";;", start);
    if (end == std::string::npos) end = filter.size();
    const std::string text = filter.substr(start, end - start);
    Entry entry;
    // The last " (" opens the pattern list, so a label may hold parentheses of its own.
    const std::size_t open = text.rfind(" (");
    EXPECT_NE(open, std::string::npos) << text;
    EXPECT_EQ(text.back(), ')') << text;
    if (open != std::string::npos) {
      entry.label = text.substr(0, open);
      // The 3 takes off " (" and the closing ")": for "JPEG (*.jpg *.jpeg)", 19 characters with
      // open at 4, it cuts 12 characters from position 6.
      const std::string list = text.substr(open + 2, text.size() - open - 3);
      std::size_t from = 0;
      while (from < list.size()) {
        std::size_t blank = list.find(' ', from);
        if (blank == std::string::npos) blank = list.size();
        entry.patterns.push_back(list.substr(from, blank - from));
        from = blank + 1;
      }
    }
    entries.push_back(entry);
    start = end + 2;
  }
  return entries;
}

TEST(PictureFilter, AllPicturesFirstThenOneEntryPerFormatThenAllFiles) {
  const std::vector<Entry> entries = entriesOf(pictureOpenFilter());
  const auto formats = imaging::readableFormats();
  // Fatal, because entries[i + 1] below relies on this count.
  ASSERT_EQ(entries.size(), formats.size() + 2);
  EXPECT_EQ(entries.front().label, "Все изображения");
  EXPECT_EQ(entries.back().label, "Все файлы");
  EXPECT_EQ(entries.back().patterns, std::vector<std::string>{"*"});

  std::vector<std::string> every;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const Entry& entry = entries[i + 1];
    EXPECT_EQ(entry.label, formats[i].label);
    std::vector<std::string> expected;
    for (const std::string_view ext : formats[i].extensions) expected.push_back("*" + std::string(ext));
    EXPECT_EQ(entry.patterns, expected) << entry.label;
    every.insert(every.end(), expected.begin(), expected.end());
  }
  // The patterns are joined in table order with repeats kept, so an extension listed under two
  // formats would have to stand twice in the first entry.
  EXPECT_EQ(entries.front().patterns, every);
  const std::vector<std::string> jpeg = {"*.jpg", "*.jpeg", "*.jpe", "*.jfif"};
  EXPECT_EQ(entries[1].label, "JPEG");
  EXPECT_EQ(entries[1].patterns, jpeg);
}

TEST(PictureFilter, OffersNoExtensionTheReadersDoNotRead) {
  std::set<std::string> offered;
  for (const Entry& entry : entriesOf(pictureOpenFilter())) {
    // The pattern of this entry is a bare "*", which names no extension and would fail the "*."
    // check below.
    if (entry.label == "Все файлы") continue;
    for (const std::string& pattern : entry.patterns) {
      ASSERT_EQ(pattern.rfind("*.", 0), 0u) << pattern;
      // "*.jpg" becomes ".jpg", the form the table uses; the set folds the repeats between the
      // first entry and the formats' own.
      offered.insert(pattern.substr(1));
    }
  }
  for (const std::string& ext : offered) {
    bool read = false;
    for (const imaging::ReadableFormat& format : imaging::readableFormats()) {
      for (const std::string_view known : format.extensions) read = read || known == ext;
    }
    EXPECT_TRUE(read) << ext << " has no reader";
    EXPECT_TRUE(imaging::unsupportedFormatName({}, "picture" + ext).empty()) << ext;
  }
  // What the old filter listed without a reader, and formats never read.
  for (const char* ext : {".ani", ".pcx", ".emf", ".wmf", ".psd", ".dcm", ".webp"})
    EXPECT_EQ(offered.count(ext), 0u) << ext;
  for (const char* ext : {".jpg", ".png", ".gif", ".tif", ".tiff", ".bmp", ".ico", ".cur"})
    EXPECT_EQ(offered.count(ext), 1u) << ext;
}

}  // namespace
}  // namespace zt::app
