/*
 * Exercises TProjectFile, a container that holds binary blobs, then an XML text in UTF-16LE, then
 * a trailer saying where that text block starts. Expected images are built by hand with small byte
 * helpers and compared with what the writer puts on disk; the same helpers make damaged images for
 * the reader. Most tests build a file through the fixture's write(), which creates a root, lets a
 * callback add elements, flushes and closes, and then open it with a second object. The rest cover
 * extraction of embedded files to the temporary folder, saves that must leave the old file alone,
 * and typed values with their defaults. The tests share process-wide state: TMPDIR, ZENTAVO_HOME
 * and the TempManager() file list.
 */
#include "foundation/project_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "foundation/temp_manager.h"

namespace zt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The writer puts this in front of the root element. It is 39 characters, so with "<r></r>" the
// text is 46 UTF-16 units, or 92 bytes.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// --- hand-made bytes ----------------------------------------------------------

void le32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void le64(Bytes& b, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// ASCII text as UTF-16LE code units.
void wide(Bytes& b, const std::string& ascii) {
  for (char c : ascii) {
    b.push_back(static_cast<std::uint8_t>(c));
    // A zero high byte is right for ASCII only; a UTF-8 name passed here would turn each of its
    // bytes into a separate unit.
    b.push_back(0);
  }
}
// A whole container around the blob bytes and an ASCII XML text.
Bytes container(const Bytes& blobs, const std::string& xml) {
  Bytes b = blobs;
  // The count is in UTF-16 units, not bytes. xml.size() gives it because the text is ASCII, one
  // char per unit.
  le32(b, static_cast<std::uint32_t>(xml.size()));
  wide(b, xml);
  // The trailer holds the file offset of the count field. The blobs start at 0, so their total
  // size is that offset; with no blobs it is 0.
  le64(b, blobs.size());
  return b;
}

// TMPDIR must be set, and it must be an empty folder at the start of a test that lists it:
// AWriteThatFailsIsReportedAndKeepsTheOldFile expects to find nothing there but its own two
// entries.
std::string tmp() { return std::getenv("TMPDIR"); }

// A file that cannot be opened gives an empty result, so a comparison with non-empty bytes fails
// instead of throwing.
Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  // Directory order is unspecified, hence the sort below. Listing the whole folder also shows a
  // temporary file that a save left behind.
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Opens for reading and turns the outcome into text, so a test can compare the message directly.
// Another exception type passes through and fails the test.
std::string errorOf(TProjectFile& pf) {
  try {
    pf.OpenFile(true);
  } catch (const EProjectFileError& e) {
    return e.what();
  }
  return "(opened)";
}

// Gives each test a program folder named by ZENTAVO_HOME. WriteFile treats sources below that
// folder differently from sources elsewhere, so tests place their files inside or outside it on
// purpose.
class ProjectFileTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = tmp() + "/Prog";
    fs::create_directories(program_ + "/Textures");
    ::setenv("ZENTAVO_HOME", program_.c_str(), 1);
    // The manager outlives a single test, so its list is emptied on both sides; otherwise the
    // checks that FilesList() is empty could see files of an earlier test.
    TempManager().ClearFiles();
  }
  void TearDown() override {
    TempManager().ClearFiles();
    ::unsetenv("ZENTAVO_HOME");
  }

  // Writes a container through the writer: root "r" and whatever build adds.
  template <typename Build>
  void write(const std::string& path, Build build) {
    TProjectFile pf;
    // Fixes the mark used for written doubles, so reading tests can choose the other one and show
    // that the file does not depend on the reader's setting.
    pf.DecimalMark = ',';
    pf.SetFileName(path);
    pf.OpenFile(false);
    TElementDocXML* root = pf.AddElementXML("r", nullptr);
    build(pf, root);
    // The flush writes the XML block and must come before the close, which returns false for a
    // writer that never flushed. A failed ASSERT leaves only this function, so the calling test
    // carries on.
    ASSERT_TRUE(pf.FlushXML());
    ASSERT_TRUE(pf.CloseFile());
  }

  std::string program_;
};

// --- layout -------------------------------------------------------------------

TEST_F(ProjectFileTest, GoldenBytesWithoutBlobs) {
  const std::string path = tmp() + "/a.zent";
  write(path, [](TProjectFile&, TElementDocXML*) {});
  // 4 count bytes, 92 text bytes and 8 trailer bytes make a file of 104 bytes, with a trailer of
  // 0.
  EXPECT_EQ(readBytes(path), container({}, kDeclaration + "<r></r>"));
}

TEST_F(ProjectFileTest, GoldenBytesWithTwoBlobsBackToBack) {
  const std::string path = tmp() + "/b.zent";
  write(path, [](TProjectFile& pf, TElementDocXML* root) {
    const Bytes first = {1, 2, 3}, second = {4, 5};
    ASSERT_TRUE(pf.WriteStream(root, "a", first));
    ASSERT_TRUE(pf.WriteStream(root, "b", second));
  });
  // A blob's element holds its length as text and its offset in a BeginPos child. The second blob
  // starts at 3 because the first is 3 bytes long and nothing separates them.
  EXPECT_EQ(readBytes(path),
            container({1, 2, 3, 4, 5},
                      kDeclaration + "<r><a>3<BeginPos>0</BeginPos></a><b>2<BeginPos>3</BeginPos></b></r>"));

  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  EXPECT_EQ(pf.FileState(), pfsOpen);
  // The 9 is there to show that reading appends: 1 byte already present plus 2 read gives the
  // returned 3.
  Bytes dst = {9};
  EXPECT_EQ(pf.ReadStream(nullptr, "b", dst), 3) << "appends and gives the destination's size";
  EXPECT_EQ(dst, (Bytes{9, 4, 5}));
  dst.clear();
  // Passing the root and passing null look in the same place.
  EXPECT_EQ(pf.ReadStream(pf.GetRoot(), "a", dst), 3);
  EXPECT_EQ(dst, (Bytes{1, 2, 3}));
  // Unlike ReadString and ReadFile, which ignore letter case in names.
  EXPECT_EQ(pf.ReadStream(nullptr, "A", dst), 0) << "blob names compare exactly";
}

TEST_F(ProjectFileTest, EmbeddedFileRecordLayout) {
  const std::string source = tmp() + "/pic.png";
  writeText(source, "PNGDATA");
  const std::string path = tmp() + "/c.zent";
  write(path, [&](TProjectFile& pf, TElementDocXML* root) {
    // The one-byte blob moves the record to offset 1, so a BeginPos that was wrongly left at 0
    // would show.
    ASSERT_TRUE(pf.WriteStream(root, "s", Bytes{7}));
    EXPECT_TRUE(pf.WriteFile(root, "f", source));
  });
  Bytes record = {7};
  // A record is the name length in units, the name without its folder, the content size in 8 bytes
  // and the content. Both sizes are 7 here: "pic.png" and "PNGDATA" are equally long.
  le32(record, 7);
  wide(record, "pic.png");
  le64(record, 7);
  for (char c : std::string("PNGDATA")) record.push_back(static_cast<std::uint8_t>(c));
  // The element keeps the full source path with backslashes, while the record keeps only the last
  // part of it.
  std::string stored = source;
  std::replace(stored.begin(), stored.end(), '/', '\\');
  EXPECT_EQ(readBytes(path), container(record, kDeclaration + "<r><s>1<BeginPos>0</BeginPos></s><f>" +
                                                   stored + "<BeginPos>1</BeginPos></f></r>"));
}

// A second flush appends a complete new block after the first one, trailer included, and the
// reader finds the newest block because it starts from the end of the file.
TEST_F(ProjectFileTest, FlushTwiceReadsBackTheSecondBlock) {
  const std::string path = tmp() + "/twice.zent";
  {
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false);
    TElementDocXML* root = pf.AddElementXML("r", nullptr);
    pf.WriteString(root, "first", "1");
    ASSERT_TRUE(pf.FlushXML());
    pf.WriteString(root, "second", "2");
    ASSERT_TRUE(pf.FlushXML());
    ASSERT_TRUE(pf.CloseFile());
  }
  const std::string firstXml = kDeclaration + "<r><first>1</first></r>";
  const std::string secondXml = kDeclaration + "<r><first>1</first><second>2</second></r>";
  Bytes expected = container({}, firstXml);
  Bytes tail = container({}, secondXml);
  // The second block's offset is where the first block ended.
  tail.resize(tail.size() - 8);
  le64(tail, expected.size());
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(readBytes(path), expected);

  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  EXPECT_EQ(pf.RevazeXML().AsString(), secondXml);
}

TEST_F(ProjectFileTest, TrailingBytesAreSkippedWhenTheReaderIsToldOfThem) {
  const std::string path = tmp() + "/tail.zent";
  Bytes bytes = container({}, kDeclaration + "<r><v>x</v></r>");
  bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE});
  writeBytes(path, bytes);
  TProjectFile pf;
  pf.SetFileName(path);
  // The second argument is the number of bytes to leave out at the end before looking for the
  // trailer.
  pf.OpenFile(true, 3);
  EXPECT_EQ(pf.ReadString(nullptr, "v", ""), "x");
  pf.CloseFile();
  // Without that argument the last 8 bytes are five zero bytes of the trailer followed by DE AD
  // BE. Read low byte first, that is a negative offset, so the open is refused.
  EXPECT_EQ(errorOf(pf), "Invalid file header ()");
}

// --- damaged files --------------------------------------------------------------

struct Corruption {
  const char* what;
  Bytes bytes;
  // The parentheses are empty when no text could be located, and hold the text converted to UTF-8
  // when it was read but does not start with the expected declaration.
  std::string message;
};

TEST_F(ProjectFileTest, DamagedFilesRaiseInvalidHeader) {
  const std::string xml = kDeclaration + "<r></r>";
  // 107 bytes in all: blobs at 0 to 2, the count at 3 to 6, the text at 7 to 98 and the trailer at
  // 99.
  const Bytes good = container({1, 2, 3}, xml);
  auto withTrailer = [&](std::int64_t offset) {
    Bytes b(good.begin(), good.end() - 8);
    le64(b, static_cast<std::uint64_t>(offset));
    return b;
  };
  auto withCount = [&](std::uint32_t count) {
    Bytes b = good;
    // The count field starts at 3, right after the three blob bytes.
    for (int i = 0; i < 4; ++i) b[3 + i] = static_cast<std::uint8_t>(count >> (8 * i));
    return b;
  };
  // Sizes and offset are consistent here, so the refusal comes from the text alone: the
  // declaration is matched in exact case.
  Bytes upper = container({}, "<?XML version=\"1.0\"?><r></r>");
  Bytes shortText = {};
  le32(shortText, 2);
  wide(shortText, "<?");
  le64(shortText, 0);
  // Texts whose code units are not all ASCII letters where the declaration
  // starts; a unit's high byte counts as much as its low one.
  const auto units = [](const std::u16string& text) {
    Bytes b;
    le32(b, static_cast<std::uint32_t>(text.size()));
    for (char16_t u : text) {
      b.push_back(static_cast<std::uint8_t>(u & 0xFF));
      b.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    le64(b, 0);
    return b;
  };

  // Some cases look plausible until computed. Cut by one byte, the last 8 bytes read as 768, past
  // the end. One unit too many needs bytes 7 to 100, but the trailer begins at 99. Offset 1 takes
  // 02 03 2E 00 as the count, about three million units. U+016C has the low byte of "l" and U+3F00
  // the high byte of "?", so a reader that looked at one byte of a unit would accept or misreport
  // them.
  const std::vector<Corruption> cases = {
      {"empty file", {}, "Invalid file header ()"},
      {"shorter than the trailer", {0, 0, 0, 0, 0, 0, 0}, "Invalid file header ()"},
      {"only a trailer", {0, 0, 0, 0, 0, 0, 0, 0}, "Invalid file header ()"},
      {"cut by one byte", Bytes(good.begin(), good.end() - 1), "Invalid file header ()"},
      {"negative offset", withTrailer(-1), "Invalid file header ()"},
      {"offset past the end", withTrailer(1 << 20), "Invalid file header ()"},
      {"offset into the trailer", withTrailer(static_cast<std::int64_t>(good.size()) - 8),
       "Invalid file header ()"},
      {"huge offset", withTrailer(INT64_MAX), "Invalid file header ()"},
      {"negative count", withCount(0xFFFFFFFFu), "Invalid file header ()"},
      {"huge count", withCount(0x7FFFFFFFu), "Invalid file header ()"},
      {"count one too many", withCount(static_cast<std::uint32_t>(xml.size() + 1)), "Invalid file header ()"},
      {"offset into the blobs", withTrailer(1), "Invalid file header ()"},
      {"upper-case declaration", upper, "Invalid file header (<?XML version=\"1.0\"?><r></r>)"},
      {"text too short", shortText, "Invalid file header (<?)"},
      {"a letter with a high byte", units(u"<?xm\u016C version=\"1.0\"?>"),
       "Invalid file header (<?xm\xC5\xAC version=\"1.0\"?>)"},
      {"a mark in the high byte", units(u"<\u3F00xml"), "Invalid file header (<\xE3\xBC\x80xml)"},
      {"a lone surrogate", units(u"<?x\xD800ml?>"), "Invalid file header (<?x\xEF\xBF\xBDml?>)"},
      {"a surrogate pair", units(u"<?\U0001F600xml"), "Invalid file header (<?\xF0\x9F\x98\x80xml)"},
  };
  for (const auto& c : cases) {
    const std::string path = tmp() + "/bad.zent";
    writeBytes(path, c.bytes);
    TProjectFile pf;
    pf.SetFileName(path);
    EXPECT_EQ(errorOf(pf), c.message) << c.what;
    // A refused open must leave the object closed, not half open on the bad file.
    EXPECT_EQ(pf.FileState(), pfsClosed) << c.what;
  }
}

TEST_F(ProjectFileTest, OpenErrorsNameTheFile) {
  TProjectFile pf;
  pf.SetFileName(tmp() + "/missing.zent");
  const std::string missing = errorOf(pf);
  EXPECT_NE(missing.find("missing.zent"), std::string::npos) << missing;
  // rfind with position 0 matches only at the start, so this tests for a prefix.
  EXPECT_EQ(missing.rfind("Cannot open file", 0), 0u) << missing;
  pf.SetFileName(tmp());
  // A folder must be refused at the open itself, with the same kind of error as a missing file.
  // The object is reused, so a failed open does not stop a later try.
  EXPECT_EQ(errorOf(pf).rfind("Cannot open file", 0), 0u) << "a folder";
  EXPECT_EQ(pf.FileState(), pfsClosed);
}

TEST_F(ProjectFileTest, OutOfFileBlobsReadAsAbsent) {
  const std::string path = tmp() + "/blobs.zent";
  write(path, [](TProjectFile& pf, TElementDocXML* root) {
    ASSERT_TRUE(pf.WriteStream(root, "ok", Bytes{1, 2, 3}));
    // Writes by hand the element shape that WriteStream makes, so the count and the position can
    // be values WriteStream would not produce. A null begin leaves out the BeginPos child.
    auto blob = [&](const char* name, const char* count, const char* begin) {
      TElementDocXML* e = pf.WriteString(root, name, count);
      if (begin) pf.WriteString(e, "BeginPos", begin);
    };
    blob("far", "3", "1000000");
    blob("negative", "3", "-5");
    blob("huge", "9223372036854775807", "0");
    blob("long", "100000", "0");
    // Adding 2 to this position overflows 64 bits, so a range check of the form begin + count <=
    // size could be fooled; the blob must still read as absent.
    blob("endless", "2", "9223372036854775807");
    blob("negcount", "-3", "0");
    blob("none", "3", "-1");
    blob("nopos", "3", nullptr);
  });
  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  for (const char* name :
       {"far", "negative", "huge", "long", "endless", "negcount", "none", "nopos", "absent"}) {
    // An absent blob returns 0, not the destination's size, and leaves the 9 in place.
    Bytes dst = {9};
    EXPECT_EQ(pf.ReadStream(nullptr, name, dst), 0) << name;
    EXPECT_EQ(dst, Bytes{9}) << name;
  }
  Bytes dst;
  // The good blob of the same file still reads, so the zeros above come from the bad ranges and
  // not from a file that failed to load.
  EXPECT_EQ(pf.ReadStream(nullptr, "ok", dst), 3);
}

struct ForgedRecord {
  const char* what;
  Bytes record;
};

TEST_F(ProjectFileTest, ForgedRecordsReadAsAbsentAndMakeNoTemporaryFile) {
  // Makes a record whose stated name length and content size need not match what follows. No
  // content is appended.
  auto named = [](std::uint32_t count, const std::string& name, std::uint64_t size) {
    Bytes b;
    le32(b, count);
    wide(b, name);
    le64(b, size);
    return b;
  };
  // 0x7FFFFFFF units are 4294967294 bytes, more than a signed 32-bit value holds, and 0xFFFFFFFF
  // is -1 when read as signed. The last three cases have a correct name, so the content size is
  // what must be refused.
  const std::vector<ForgedRecord> cases = {
      {"absurd name length", named(0x7FFFFFFF, "a.png", 1)},
      {"name length past the file", named(100000, "a.png", 1)},
      {"negative name length", named(0xFFFFFFFF, "", 1)},
      {"size past the file", named(5, "a.png", 1000000)},
      {"huge size", named(5, "a.png", 0x7FFFFFFFFFFFFFFFull)},
      {"negative size", named(5, "a.png", 0xFFFFFFFFFFFFFFFFull)},
  };
  for (const auto& c : cases) {
    const std::string path = tmp() + "/forged.zent";
    write(path, [&](TProjectFile& pf, TElementDocXML* root) {
      // The record goes in as a plain blob. It is the first one, so it lies at offset 0, where the
      // "file" element below points.
      ASSERT_TRUE(pf.WriteStream(root, "raw", c.record));
      pf.WriteInteger(pf.WriteString(root, "file", "x"), "BeginPos", 0);
      // This element and the next point outside the file, past its end and before its start,
      // whatever the record holds.
      pf.WriteInteger(pf.WriteString(root, "past", "x"), "BeginPos", 1000000);
      pf.WriteInteger(pf.WriteString(root, "before", "x"), "BeginPos", -7);
    });
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(true);
    for (const char* tag : {"file", "past", "before"})
      EXPECT_EQ(pf.ReadFile(nullptr, tag, "DEF"), "DEF") << c.what;
    // The default alone would not prove enough: the record must be refused before a temporary file
    // is registered.
    EXPECT_TRUE(TempManager().FilesList().empty()) << c.what;
  }
}

// A name as stored in a record, and the extension that the extracted copy is expected to get.
struct HostileName {
  std::string stored;
  std::string extension;
};

TEST_F(ProjectFileTest, ExtractedFilesStayInTheTemporaryFolder) {
  // Only a cleaned extension survives from the stored name. It comes from the last dot, and a
  // slash or backslash after that dot means none. Characters such as * and ? are dropped, so
  // ".p*n?g" gives ".png", and the result is cut to 16 characters: the dot and 15 letters.
  const std::vector<HostileName> cases = {
      {"photo.JPG", ".JPG"},
      {"../../../../tmp/pwn.sh", ".sh"},
      {"a.png/../../../etc", ""},
      {"evil.\\..\\..\\x", ""},
      {"a.p/ng", ""},
      {"x.tar.gz", ".gz"},
      {"a.abcdefghijklmnopqrstuvwxyz", ".abcdefghijklmno"},
      {"a.p*n?g", ".png"},
      {"noext", ""},
      {"..", ""},
  };
  for (const auto& c : cases) {
    const std::string path = tmp() + "/names.zent";
    write(path, [&](TProjectFile& pf, TElementDocXML* root) {
      Bytes record;
      le32(record, static_cast<std::uint32_t>(c.stored.size()));
      wide(record, c.stored);
      le64(record, 2);
      record.push_back('h');
      record.push_back('i');
      ASSERT_TRUE(pf.WriteStream(root, "raw", record));
      pf.WriteInteger(pf.WriteString(root, "file", "x"), "BeginPos", 0);
    });
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(true);
    const std::string extracted = pf.ReadFile(nullptr, "FILE", "DEF");
    ASSERT_NE(extracted, "DEF") << c.stored;
    const fs::path p(extracted);
    // parent_path() has no closing slash while TempPath() ends with one, hence the added "/".
    EXPECT_EQ(p.parent_path().string() + "/", TempManager().TempPath()) << c.stored;
    // The base name is the manager's running number, so nothing of the stored name but the
    // extension reaches the path. Counter() still gives the number of the file just made.
    EXPECT_EQ(p.filename().string(), std::to_string(TempManager().Counter()) + c.extension) << c.stored;
    EXPECT_EQ(readBytes(extracted), (Bytes{'h', 'i'})) << c.stored;
  }
}

// Elements that name one record share one copy of it while the container is
// open: fifty reads of a record write it out once.
TEST_F(ProjectFileTest, ARecordNamedManyTimesIsExtractedOnce) {
  const std::string path = tmp() + "/shared.zent";
  const std::string content(100000, 'z');
  write(path, [&](TProjectFile& pf, TElementDocXML* root) {
    Bytes record;
    le32(record, 9);
    wide(record, "photo.jpg");
    le64(record, content.size());
    record.insert(record.end(), content.begin(), content.end());
    ASSERT_TRUE(pf.WriteStream(root, "raw", record));
    // Fifty elements with BeginPos 0 all name the one record.
    for (int i = 0; i < 50; ++i) pf.WriteInteger(pf.WriteString(root, "file" + std::to_string(i), "x"), "BeginPos", 0);
  });
  // Counts the entries on disk instead of asking the manager. With the error_code, a temporary
  // folder that does not exist yet counts as 0.
  auto temporaries = [] {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(TempManager().TempPath(), ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
  };
  const std::size_t before = temporaries();
  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  const std::string first = pf.ReadFile(nullptr, "file0", "DEF");
  ASSERT_NE(first, "DEF");
  for (int i = 1; i < 50; ++i) EXPECT_EQ(pf.ReadFile(nullptr, "file" + std::to_string(i), "DEF"), first) << i;
  EXPECT_EQ(temporaries(), before + 1);
  const Bytes back = readBytes(first);
  EXPECT_EQ(std::string(back.begin(), back.end()), content);
  // A copy that went away is made again.
  fs::remove(first);
  const std::string again = pf.ReadFile(nullptr, "file7", "DEF");
  EXPECT_EQ(readBytes(again).size(), content.size());
  // Still one more than before: one copy was deleted and one was made.
  EXPECT_EQ(temporaries(), before + 1);
}

// --- stored files ---------------------------------------------------------------

TEST_F(ProjectFileTest, FilesOutsideTheProgramFolderAreEmbedded) {
  const std::string source = tmp() + "/Фото.jpeg";
  const std::string content(200000, 'q');  // more than one copy chunk
  writeText(source, content);
  // A plain prefix comparison would take "/Prog2" for a path inside "/Prog"; the match must end at
  // a folder boundary.
  const std::string sibling = tmp() + "/Prog2/x.jpg";  // shares a prefix with the program folder
  fs::create_directories(tmp() + "/Prog2");
  writeText(sibling, "S");
  const std::string path = tmp() + "/emb.zent";
  write(path, [&](TProjectFile& pf, TElementDocXML* root) {
    EXPECT_TRUE(pf.WriteFile(root, "photo", source));
    EXPECT_TRUE(pf.WriteFile(root, "sibling", sibling));
  });
  // With the source gone, the content read back can only come from the container.
  fs::remove(source);

  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  std::string stored = source;
  std::replace(stored.begin(), stored.end(), '/', '\\');
  EXPECT_EQ(pf.ReadString(nullptr, "photo", ""), stored);
  const std::string extracted = pf.ReadFile(nullptr, "PHOTO", "DEF");
  EXPECT_EQ(extracted.substr(extracted.size() - 5), ".jpeg");
  const Bytes back = readBytes(extracted);
  EXPECT_EQ(std::string(back.begin(), back.end()), content);
  EXPECT_EQ(readBytes(pf.ReadFile(nullptr, "sibling", "DEF")), Bytes{'S'});
  EXPECT_EQ(pf.ReadFile(nullptr, "other", "DEF"), "DEF");
}

// A source inside the program folder is stored as the path after that folder, with BeginPos -1 and
// no content. Neither file exists here, yet WriteFile succeeds, so the source is not read.
TEST_F(ProjectFileTest, FilesUnderTheProgramFolderAreStoredAsATail) {
  const std::string path = tmp() + "/prog.zent";
  write(path, [&](TProjectFile& pf, TElementDocXML* root) {
    EXPECT_TRUE(pf.WriteFile(root, "tex", program_ + "/Textures/wood.jpg"));
    // The same folder written with backslashes is recognised as well.
    EXPECT_TRUE(pf.WriteFile(root, "stored", tmp() + "\\Prog\\Masks\\m.png"));
  });
  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  EXPECT_EQ(pf.ReadString(nullptr, "tex", ""), "\\Textures\\wood.jpg");
  // The default is 0, so getting -1 shows that the child element was really written.
  EXPECT_EQ(pf.ReadInteger(pf.GetElementXML("tex", nullptr), "BeginPos", 0), -1);
  EXPECT_EQ(pf.ReadString(nullptr, "stored", ""), "\\Masks\\m.png");
  // The tail already begins with a separator and another is put before it, hence the double slash,
  // which the file system treats as one.
  EXPECT_EQ(pf.ReadFile(nullptr, "tex", "DEF"), program_ + "//Textures/wood.jpg");
  EXPECT_TRUE(TempManager().FilesList().empty());
}

TEST_F(ProjectFileTest, EveryStoredFileIsFoundAgain) {
  // Files a stored tail would not lead back to are embedded: a folder that
  // differs from the program folder only in letter case is another folder,
  // and a name the document cannot hold as it is (not UTF-8, a "\", an
  // escape the reader undoes) would come back as a file that does not exist.
  fs::create_directories(tmp() + "/prog/Textures");
  // In "latin" the byte E9 is followed by a dot, so it is not valid UTF-8, and in "cut" D0 lacks
  // its second byte. In "escape" the reader would turn "&lt;" into "<" and look for another name.
  const struct {
    const char* tag;
    std::string file;
    std::string content;
  } cases[] = {
      {"lower", tmp() + "/prog/Textures/x.jpg", "lower-case folder"},
      {"latin", program_ + "/Textures/caf\xE9.jpg", "latin-1 name"},
      {"cut", program_ + "/Textures/cut\xD0.jpg", "a cut UTF-8 sequence"},
      {"escape", program_ + "/Textures/a&lt;b.jpg", "an escape in the name"},
  };
  for (const auto& c : cases) writeText(c.file, c.content);
  const std::string path = tmp() + "/names.zent";
  write(path, [&](TProjectFile& pf, TElementDocXML* root) {
    for (const auto& c : cases) EXPECT_TRUE(pf.WriteFile(root, c.tag, c.file)) << c.tag;
  });
  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // With -1 as the default, a missing BeginPos fails this check as well as a stored -1 does.
    EXPECT_NE(pf.ReadInteger(pf.GetElementXML(c.tag, nullptr), "BeginPos", -1), -1) << "embedded";
    const std::string back = pf.ReadFile(nullptr, c.tag, "DEF");
    ASSERT_TRUE(fs::is_regular_file(back)) << back;
    const Bytes bytes = readBytes(back);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content);
  }
  pf.CloseFile();

  // Without a file open for writing nothing can be embedded: such a file is
  // refused rather than stored under a name that leads nowhere.
  TProjectFile existing;
  // Only the name is set and the file is not opened. That is enough to store a tail, as the end of
  // this test shows, but not to embed content.
  existing.SetFileName(path);
  TElementDocXML* root = existing.AddElementXML("r", nullptr);
  EXPECT_FALSE(existing.WriteFile(root, "latin", cases[1].file));
  // A refusal must not leave an element behind.
  EXPECT_FALSE(existing.TagExists(root, "latin"));
  EXPECT_TRUE(existing.WriteFile(root, "tex", program_ + "/Textures/wood.jpg"));
  EXPECT_EQ(existing.ReadString(root, "tex", ""), "\\Textures\\wood.jpg");
}

TEST_F(ProjectFileTest, AnUnreadableSourceIsStoredWithTheBytesItHad) {
  const std::string path = tmp() + "/unreadable.zent";
  fs::create_directories(tmp() + "/Prog2");
  write(path, [&](TProjectFile& pf, TElementDocXML* root) {
    // The false return reports the unreadable source, but the save goes on: write() still flushes
    // and closes successfully, and the record is there with size 0.
    EXPECT_FALSE(pf.WriteFile(root, "gone", tmp() + "/gone.png"));
    EXPECT_FALSE(pf.WriteFile(root, "folder", tmp() + "/Prog2"));
  });
  // The two records take 4 + 16 + 8 = 28 and 4 + 10 + 8 = 22 bytes, so the first 50 bytes of the
  // file are compared.
  Bytes records;
  for (const char* name : {"gone.png", "Prog2"}) {
    le32(records, static_cast<std::uint32_t>(std::string(name).size()));
    wide(records, name);
    le64(records, 0);
  }
  const Bytes bytes = readBytes(path);
  ASSERT_GE(bytes.size(), records.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(records.size())), records);

  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  EXPECT_EQ(pf.ReadFile(nullptr, "gone", "DEF"), "gone.png") << "an empty record gives its name";
  EXPECT_TRUE(TempManager().FilesList().empty());
}

// With no file name set, even a source inside the program folder is refused, unlike the closed but
// named object in EveryStoredFileIsFoundAgain.
TEST_F(ProjectFileTest, StoringFilesNeedsAContainerFile) {
  TProjectFile pf;
  TElementDocXML* root = pf.AddElementXML("r", nullptr);
  EXPECT_FALSE(pf.WriteFile(root, "tex", program_ + "/Textures/wood.jpg"));
  EXPECT_FALSE(pf.WriteStream(root, "s", Bytes{1}));
  EXPECT_FALSE(pf.TagExists(root, "tex"));
  EXPECT_FALSE(pf.TagExists(root, "s"));
  EXPECT_EQ(pf.ReadFile(root, "tex", "DEF"), "DEF");
}

// --- saving safely ---------------------------------------------------------------

TEST_F(ProjectFileTest, AnAbandonedWriteKeepsTheOldFile) {
  // A folder of its own, so that a listing shows the document and whatever a save leaves beside
  // it.
  const std::string folder = tmp() + "/save";
  fs::create_directories(folder);
  const std::string path = folder + "/doc.zent";
  writeText(path, "OLD");
  {
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false);
    pf.AddElementXML("r", nullptr);
    ASSERT_TRUE(pf.WriteStream(pf.GetRoot(), "s", Bytes{1, 2}));
    EXPECT_EQ(readBytes(path), (Bytes{'O', 'L', 'D'})) << "nothing touches the target while writing";
    // Closing without a flush gives up the write: it returns false and the old file stays.
    EXPECT_FALSE(pf.CloseFile()) << "never flushed";
  }
  EXPECT_EQ(readBytes(path), (Bytes{'O', 'L', 'D'}));
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"doc.zent"});
  {
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false);
    pf.AddElementXML("r", nullptr);
    // A successful flush alone does not replace the target. Here the object is destroyed without
    // CloseFile after more was written, so the old file must survive.
    ASSERT_TRUE(pf.FlushXML());
    pf.WriteString(pf.GetRoot(), "late", "x");
    ASSERT_TRUE(pf.WriteStream(pf.GetRoot(), "s", Bytes{1, 2}));
    // Destroyed with a blob written after the last flush.
  }
  EXPECT_EQ(readBytes(path), (Bytes{'O', 'L', 'D'}));
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"doc.zent"});

  // A complete write does replace the old content, and no working file remains.
  write(path, [](TProjectFile&, TElementDocXML*) {});
  EXPECT_EQ(readBytes(path), container({}, kDeclaration + "<r></r>"));
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"doc.zent"});
}

TEST_F(ProjectFileTest, AWriteThatFailsIsReportedAndKeepsTheOldFile) {
  const std::string path = tmp() + "/full.zent";
  writeText(path, "OLD");
  // A file-size limit makes the writes fail as a full disk would.
  struct sigaction ignore {
  }, old{};
  // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails with
  // an error that the code under test can report.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges. Neither the
  // 200-byte blob nor the 330-byte XML block of the second part fits in 64 bytes.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Results are kept and checked after the limit is restored, because the limit holds for the
  // whole process, including any file the test run writes its report to. Starting from true means
  // a result that was not set fails the check.
  bool streamOk = true, flushOk = true, closeOk = true;
  {
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false);
    pf.AddElementXML("r", nullptr);
    streamOk = pf.WriteStream(pf.GetRoot(), "big", Bytes(200, 7));
    flushOk = pf.FlushXML();
    closeOk = pf.CloseFile();
  }
  bool smallFlushOk = true;
  {
    // Every write fits, but the XML block does not.
    TProjectFile pf;
    pf.SetFileName(path);
    pf.OpenFile(false);
    TElementDocXML* root = pf.AddElementXML("r", nullptr);
    pf.WriteString(root, "long", std::string(100, 'x'));
    smallFlushOk = pf.FlushXML();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_FALSE(streamOk);
  EXPECT_FALSE(flushOk);
  EXPECT_FALSE(closeOk);
  EXPECT_FALSE(smallFlushOk);
  EXPECT_EQ(readBytes(path), (Bytes{'O', 'L', 'D'}));
  // "Prog" comes from SetUp and sorts before "full.zent" because capitals come first. Anything
  // else in the list would be a leftover of the failed writes.
  EXPECT_EQ(filesIn(tmp()), (std::vector<std::string>{"Prog", "full.zent"}));
}

TEST_F(ProjectFileTest, WritingIntoAMissingFolderFails) {
  TProjectFile pf;
  pf.SetFileName(tmp() + "/no/such/folder/doc.zent");
  // Opening for writing already fails here and does not create the missing folders, so the caller
  // learns of it before adding content.
  EXPECT_THROW(pf.OpenFile(false), EProjectFileError);
  EXPECT_EQ(pf.FileState(), pfsClosed);
  EXPECT_FALSE(pf.FlushXML());
}

TEST_F(ProjectFileTest, FlushNeedsAFileOpenForWriting) {
  const std::string path = tmp() + "/ro.zent";
  write(path, [](TProjectFile&, TElementDocXML*) {});
  const Bytes before = readBytes(path);
  TProjectFile pf;
  EXPECT_FALSE(pf.FlushXML()) << "closed";
  pf.SetFileName(path);
  pf.OpenFile(true);
  EXPECT_FALSE(pf.FlushXML()) << "read-only";
  // Closing a read-only file succeeds without a flush; the false result is for a writer with
  // unsaved content.
  EXPECT_TRUE(pf.CloseFile());
  EXPECT_EQ(readBytes(path), before);
}

TEST_F(ProjectFileTest, RenamingClosesAndTheDocumentOutlivesTheFile) {
  const std::string path = tmp() + "/keep.zent";
  write(path, [](TProjectFile& pf, TElementDocXML* root) { pf.WriteString(root, "v", "1"); });
  TProjectFile pf;
  pf.SetFileName(path);
  pf.OpenFile(true);
  // Setting the name that is already set must not close the open file, while a different name
  // does.
  pf.SetFileName(path);
  EXPECT_EQ(pf.FileState(), pfsOpen) << "the same name changes nothing";
  pf.SetFileName(tmp() + "/other.zent");
  EXPECT_EQ(pf.FileState(), pfsClosed);
  // The document stays in memory after the file is closed, and null still stands for its root.
  EXPECT_EQ(pf.ReadString(nullptr, "v", ""), "1");
}

// --- typed values ---------------------------------------------------------------

struct BoolCase {
  const char* text;
  std::optional<bool> value;  // nothing: the default
};

TEST_F(ProjectFileTest, ReadBoolean) {
  // Numbers are true unless zero, and the words match in any letter case, but the whole text has
  // to match: "1 0" and "truex" give the default.
  const std::vector<BoolCase> cases = {
      {"-1", true},
      {"0", false},
      {"5", true},
      {"0,0", false},
      {"2,5", true},
      {"true", true},
      {"TrUe", true},
      {"FALSE", false},
      {"False", false},
      {"yes", std::nullopt},
      {"", std::nullopt},
      {"1 0", std::nullopt},
      {"truex", std::nullopt},
  };
  for (const auto& c : cases) {
    TProjectFile pf;
    // The cases "0,0" and "2,5" are written with this mark.
    pf.DecimalMark = ',';
    TElementDocXML* root = pf.AddElementXML("r", nullptr);
    pf.WriteString(root, "b", c.text);
    // Trying both defaults tells a parsed value, which stays the same, from a fallback, which
    // follows the default.
    for (bool def : {false, true}) EXPECT_EQ(pf.ReadBoolean(root, "b", def), c.value.value_or(def)) << c.text;
  }
  TProjectFile pf;
  TElementDocXML* root = pf.AddElementXML("r", nullptr);
  // True is stored as -1, which reads back as true because it is not zero.
  EXPECT_EQ(pf.WriteBoolean(root, "t", true)->Text(), "-1");
  EXPECT_EQ(pf.WriteBoolean(root, "f", false)->Text(), "0");
}

struct DoubleCase {
  const char* text;
  std::optional<double> value;
};

TEST_F(ProjectFileTest, ReadDoubleAcceptsEitherMarkUnderEitherMark) {
  // One mark of either kind is accepted, but "1.000,5" has two and is refused, so grouped
  // thousands are not read. "inf" is refused too, although common number parsers take it.
  const std::vector<DoubleCase> cases = {
      {"0,5", 0.5},          {"0.5", 0.5},          {"-2,25", -2.25},
      {"1.5E3", 1500.0},     {"1,5e-7", 1.5e-7},    {"7", 7.0},
      {"", std::nullopt},    {"abc", std::nullopt}, {"1.000,5", std::nullopt},
      {"inf", std::nullopt},
  };
  for (char mark : {'.', ','}) {
    for (const auto& c : cases) {
      TProjectFile pf;
      pf.DecimalMark = mark;
      TElementDocXML* root = pf.AddElementXML("r", nullptr);
      pf.WriteString(root, "d", c.text);
      // -99.0 is not the value of any case, so it can only come from the default.
      EXPECT_EQ(pf.ReadDouble(root, "d", -99.0), c.value.value_or(-99.0)) << c.text << " mark " << mark;
    }
    TProjectFile pf;
    pf.DecimalMark = mark;
    TElementDocXML* root = pf.AddElementXML("r", nullptr);
    EXPECT_EQ(pf.WriteDouble(root, "half", 0.5)->Text(), mark == ',' ? "0,5" : "0.5");
    EXPECT_EQ(pf.ReadDouble(root, "half", 0), 0.5);
    // 0.1 + 0.2 is not exactly 0.3, so this shows that the default comes back unchanged and not
    // rounded through text.
    EXPECT_EQ(pf.ReadDouble(root, "absent", 0.1 + 0.2), 0.1 + 0.2);
  }
}

struct DateCase {
  const char* text;
  std::optional<TDateTime> value;  // nothing: the default
};

TEST_F(ProjectFileTest, ReadDateTimeReadsTheDateOnly) {
  // The time of day shows which path was taken: a default returned whole keeps 12:30:45.500, while
  // a date pieced together from text and default loses it.
  const TDateTime def{2020, 1, 15, 12, 30, 45, 500};
  // A part that is no number is taken from the default, so "garbage" gives 15.1.2020 without its
  // time. A finished date that does not exist, such as 31.2.2014, gives the whole default, and so
  // do "5." and an empty text. Parts after the third are ignored. 1900 is not a leap year but 2000
  // is.
  const std::vector<DateCase> cases = {
      {"5.3.2014 9:7:5", TDateTime{2014, 3, 5}},
      {"05.03.2014 09:07:05", TDateTime{2014, 3, 5}},
      {"5.3.2014", TDateTime{2014, 3, 5}},
      {"31.2.2014 0:0:0", std::nullopt},
      {"29.2.2016", TDateTime{2016, 2, 29}},
      {"29.2.2015", std::nullopt},
      {"29.2.1900", std::nullopt},
      {"29.2.2000", TDateTime{2000, 2, 29}},
      {"31.12.9999", TDateTime{9999, 12, 31}},
      {"1.1.10000", std::nullopt},
      {"5.3", TDateTime{2020, 3, 5}},        // the year comes from the default
      {"x.3.2014", TDateTime{2014, 3, 15}},  // the day comes from the default
      {"5..2014", TDateTime{2014, 1, 5}},    // the month comes from the default
      {"5.3.2014.99.1", TDateTime{2014, 3, 5}},
      {"0.3.2014", std::nullopt},
      {"5.13.2014", std::nullopt},
      {"5.", std::nullopt},
      {"", std::nullopt},
      {"garbage", TDateTime{2020, 1, 15}},
  };
  for (const auto& c : cases) {
    TProjectFile pf;
    TElementDocXML* root = pf.AddElementXML("r", nullptr);
    pf.WriteString(root, "d", c.text);
    EXPECT_EQ(pf.ReadDateTime(root, "d", def), c.value.value_or(def)) << c.text;
  }
  TProjectFile pf;
  TElementDocXML* root = pf.AddElementXML("r", nullptr);
  // Day, month and time are written without leading zeros, and the milliseconds are dropped.
  EXPECT_EQ(pf.WriteDateTime(root, "w", TDateTime{2014, 3, 5, 9, 7, 5, 123})->Text(), "5.3.2014 9:7:5");
  EXPECT_FALSE(IsValidDate(2014, 2, 29));
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
}

TEST_F(ProjectFileTest, LookupRules) {
  TProjectFile pf;
  EXPECT_EQ(pf.ReadString(nullptr, "x", "DEF"), "DEF") << "no root";
  EXPECT_EQ(pf.GetElementXML("x", nullptr), nullptr);
  EXPECT_FALSE(pf.TagExists(nullptr, "x"));

  TElementDocXML* root = pf.AddElementXML("r", nullptr);
  // Two names that differ only in case separate the two lookups: reading a value takes the first
  // match in any case, GetElementXML wants the exact name.
  pf.WriteString(root, "Name", "value");
  pf.WriteString(root, "name", "second");
  pf.WriteString(root, "empty", "");
  pf.WriteInteger(root, "n", -42);
  // The lowest 64-bit value has no positive counterpart, so code that negates before converting
  // would fail on it.
  pf.WriteInteger(root, "big", INT64_MIN);

  EXPECT_EQ(pf.ReadString(nullptr, "NAME", "DEF"), "value") << "letter case ignored, first match";
  EXPECT_EQ(pf.GetElementXML("NAME", nullptr), nullptr) << "exact case";
  ASSERT_NE(pf.GetElementXML("name", nullptr), nullptr);
  EXPECT_EQ(pf.GetElementXML("name", nullptr)->Text(), "second");
  EXPECT_EQ(pf.GetElementXML("", nullptr), nullptr);
  EXPECT_TRUE(pf.TagExists(nullptr, "EMPTY"));
  // An empty element is a value for a string but not for a number, which falls back to its
  // default.
  EXPECT_EQ(pf.ReadString(nullptr, "empty", "DEF"), "");
  EXPECT_EQ(pf.ReadInteger(nullptr, "empty", 7), 7);
  EXPECT_EQ(pf.ReadInteger(nullptr, "n", 7), -42);
  EXPECT_EQ(pf.ReadInteger(nullptr, "big", 7), INT64_MIN);
  EXPECT_EQ(pf.ReadInteger(nullptr, "Name", 7), 7);
  // Null stands for the root when reading but not when writing a value.
  EXPECT_EQ(pf.WriteString(nullptr, "x", "y"), nullptr) << "a value needs a parent";

  // AddElementXML with a null parent starts a new document, so the elements are reached through
  // GetRoot() from here on.
  pf.AddElementXML("fresh", nullptr);
  EXPECT_EQ(pf.GetRoot()->Name(), "fresh");
  EXPECT_TRUE(pf.GetRoot()->Elements().empty()) << "a new root replaces the document";
}

TEST_F(ProjectFileTest, TypedValuesSurviveTheFile) {
  const std::string path = tmp() + "/values.zent";
  write(path, [](TProjectFile& pf, TElementDocXML* root) {
    // Cyrillic letters must survive the conversion to UTF-16, and the brackets, ampersand and
    // quotes must survive XML escaping.
    pf.WriteString(root, "s", "Привет <мир> & \"всё\"");
    pf.WriteInteger(root, "i", INT64_MAX);
    pf.WriteDouble(root, "d", -1.25e-9);
    pf.WriteBoolean(root, "b", true);
    pf.WriteDateTime(root, "t", TDateTime{2014, 3, 5, 9, 7, 5, 0});
    TElementDocXML* nested = pf.AddElementXML("nested", root);
    pf.WriteString(nested, "deep", "x");
  });
  TProjectFile pf;
  // write() used a comma for the double, so it has to be read under the other mark.
  pf.DecimalMark = '.';
  pf.SetFileName(path);
  pf.OpenFile(true);
  EXPECT_EQ(pf.ReadString(nullptr, "s", ""), "Привет <мир> & \"всё\"");
  EXPECT_EQ(pf.ReadInteger(nullptr, "i", 0), INT64_MAX);
  EXPECT_EQ(pf.ReadDouble(nullptr, "d", 0), -1.25e-9);
  EXPECT_TRUE(pf.ReadBoolean(nullptr, "b", false));
  // The time was written to the file, but reading keeps only the date.
  EXPECT_EQ(pf.ReadDateTime(nullptr, "t", TDateTime{}), (TDateTime{2014, 3, 5}));
  EXPECT_EQ(pf.ReadString(pf.GetElementXML("nested", nullptr), "deep", ""), "x");
}

}  // namespace
}  // namespace zt
