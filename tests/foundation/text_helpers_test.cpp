#include "foundation/text_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zt {
namespace {

TEST(TextHelpers, FileNameWithoutExt) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\Docs\\Photo.jpg", "Photo"},
      {"/home/u/Music/song.mp3", "song"},
      {"Templates\\Slides/Mixed.sep\\x.tmplm", "x"},
      {"archive.tar.gz", "archive.tar"},
      {"Resources\\3D Fonts\\Liberation Sans.bvf", "Liberation Sans"},
      {"noext", "noext"},
      {"folder.d/noext", "noext"},
      {"/a/.hidden", ".hidden"},
      {"/a/name.", "name"},
      {"/a/b/", ""},
      {"", ""},
      {"Папка\\Снимок.JPG", "Снимок"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameWithoutExt(c.path), c.name) << c.path;
}

TEST(TextHelpers, TrimTextCutsBlanksAndControlCharactersAtBothEnds) {
  EXPECT_EQ(TrimText("\t 1.25 \r\n"), "1.25");
  EXPECT_EQ(TrimText(std::string_view("\0a b\x1f", 5)), "a b");
  EXPECT_EQ(TrimText(" \x7f "), "\x7f");  // DEL is no control character here
  EXPECT_EQ(TrimText(" \xd0\x9f "), "\xd0\x9f");
  EXPECT_EQ(TrimText("   "), "");
  EXPECT_EQ(TrimText(""), "");
}

TEST(TextHelpers, ZeroPadPutsTheSignBeforeTheZeros) {
  const struct {
    std::int64_t value;
    int width;
    const char* text;
  } cases[] = {
      {7, 3, "007"},     {1234, 2, "1234"}, {-5, 3, "-05"},  {-5, 2, "-5"},  {-5, 1, "-5"},
      {0, 0, "0"},       {0, 3, "000"},     {42, -1, "42"},  {-123, 6, "-00123"},
      {INT64_MIN, 1, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZeroPad(c.value, c.width), c.text) << c.value << " " << c.width;
}

TEST(TextHelpers, MsToTimeText) {
  const struct {
    bool withMs, withHours, padMinutes;
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {false, false, false, 75500, "1:15"},
      {false, true, true, 75500, "0:01:15"},
      {true, false, false, 75500, "1:15.500"},
      {false, false, false, 3725000, "2:05"},  // the hour is dropped without hours
      {false, true, false, 3725000, "1:2:05"},
      {false, true, true, 3725000, "1:02:05"},
      {true, true, true, 3725042, "1:02:05.042"},
      {false, false, true, 0, "00:00"},
      {true, false, false, 999, "0:00.999"},
      {false, true, true, 360000000, "100:00:00"},  // hours are not taken modulo anything
      {false, false, false, 59999, "0:59"},         // milliseconds are cut, not rounded
      {true, false, true, -75500, "-01:15.500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MsToTimeText(c.withMs, c.withHours, c.padMinutes, c.ms), c.text)
        << c.ms << " ms=" << c.withMs << " hours=" << c.withHours << " pad=" << c.padMinutes;
  }
}

TEST(TextHelpers, AnsiToUnicodeCP) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    int codePage;
    const char* text;
  } cases[] = {
      {"\xCF\xF0\xE8\xE2\xE5\xF2\0\xC0\xC1junk"s, 1251, "Привет"},  // cut at the NUL
      {"\xCF\xF0\xE8\xE2\xE5\xF2", 0, "Привет"},                  // the system's ANSI page
      {"Arial", 1251, "Arial"},
      {"A\x98" "B", 1251, "A\xEF\xBF\xBD" "B"},  // 0x98 is undefined in 1251
      {"\x8F\xE0\xA8", 866, "При"},
      {"\x8F\xE0\xA8", 1, "При"},
      {"\xF0\xD2\xC9", 20866, "При"},
      {"caf\xE9", 1252, "café"},
      {"\xC4\xD6", 28591, "ÄÖ"},
      {"\xA4", 28605, "€"},
      {"\xD0\x9F\xC3(", 65001, "П\xEF\xBF\xBD("},  // a broken UTF-8 sequence
      {"\xD0", 65001, "\xEF\xBF\xBD"},             // cut in the middle of a character
      {"", 1251, ""},
      {"\0abc"s, 1251, ""},
      {"text", 99999, ""},  // no such code page
      {"text", -4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiToUnicodeCP(c.bytes, c.codePage), c.text) << c.codePage;
}

TEST(TextHelpers, AnsiToUnicodeCPConvertsLongTexts) {
  std::string bytes;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    bytes += "\xE0\x98";  // "а" and an undefined byte
    expected += "а\xEF\xBF\xBD";
  }
  EXPECT_EQ(AnsiToUnicodeCP(bytes, 1251), expected);
}

TEST(TextHelpers, FileExistsWithFolder) {
  namespace fs = std::filesystem;
  const std::string tmp = std::getenv("TMPDIR");
  fs::create_directories(tmp + "/Sub Folder");
  std::ofstream(tmp + "/Sub Folder/photo.jpg") << "x";
  std::ofstream(tmp + "/bare.txt") << "x";

  const fs::path oldCwd = fs::current_path();
  fs::current_path(tmp);
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {tmp + "/Sub Folder/photo.jpg", true},
      {"Sub Folder/photo.jpg", true},  // a relative folder part counts
      {"Sub Folder\\photo.jpg", true},  // the stored form
      {tmp + "/Sub Folder", false},     // a folder is not a file
      {tmp + "/Sub Folder/missing.jpg", false},
      {"bare.txt", false},  // exists, but has no folder part
      {"./bare.txt", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExistsWithFolder(c.path), c.exists) << c.path;
  fs::current_path(oldCwd);
}

}  // namespace
}  // namespace zt
