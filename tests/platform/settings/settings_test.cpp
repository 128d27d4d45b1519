#include "platform/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings/ini_document.h"

namespace zt::platform {
namespace {

const std::string kKey = "\\Software\\Orvane Software\\Zentavo";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds "V3" and the like (the operator+ form trips a false warning of g++ 12).
std::string numbered(std::string prefix, std::size_t n) {
  prefix += std::to_string(n);
  return prefix;
}

void writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Settings, FileLivesUnderTheConfigHome) {
  ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(settingsFilePath(), "/somewhere/config/Orvane Software/Zentavo.ini");
}

TEST(Settings, ValuesWrittenAreReadBackByANewObjectWithFoldersCreated) {
  {
    Settings s;
    ASSERT_TRUE(s.openKey(kKey, true));
    s.writeString("LastBackupFile", "/home/someone/backup.zent");
    s.writeInteger("Width", -1200);
    s.writeBool("ShowHowToStart", false);
    s.writeFloat("Volume", 0.1);
    ASSERT_TRUE(s.closeKey().ok());
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(settingsFilePath()));
  Settings s;
  ASSERT_TRUE(s.openKey(kKey, false));
  EXPECT_EQ(s.readString("LastBackupFile", ""), "/home/someone/backup.zent");
  EXPECT_EQ(s.readInteger("Width", 0), -1200);
  EXPECT_EQ(s.readBool("ShowHowToStart", true), false);
  EXPECT_EQ(s.readFloat("Volume", 0.0), 0.1);
  EXPECT_EQ(s.valueNames(), (std::vector<std::string>{"LastBackupFile", "Width", "ShowHowToStart", "Volume"}));
  // Booleans are stored as integers, as the program's Boolean values always were.
  EXPECT_EQ(s.readInteger("ShowHowToStart", 7), 0);
}

TEST(Settings, KeysAndValueNamesIgnoreLetterCase) {
  {
    Settings s;
    ASSERT_TRUE(s.openKey("Software\\Orvane Software\\\\Zentavo\\", true));
    EXPECT_EQ(s.currentKey(), "Software\\Orvane Software\\Zentavo");
    s.writeInteger("Main_W", 800);
  }
  {
    Settings s;
    ASSERT_TRUE(s.openKey("\\SOFTWARE\\orvane software\\ZENTAVO", false));
    EXPECT_EQ(s.readInteger("main_w", 0), 800);
    s.writeInteger("MAIN_W", 900);
    EXPECT_EQ(s.valueNames(), std::vector<std::string>{"Main_W"});
  }
  // One section and one value, in the spelling first written.
  EXPECT_EQ(readFile(settingsFilePath()), "[Software\\Orvane Software\\Zentavo]\nMain_W=900\n");
}

TEST(Settings, MissingOrMalformedValuesGiveTheDefault) {
  writeFile(settingsFilePath(),
            "[Software\\Orvane Software\\Zentavo]\n"
            "Spaced= 12\n"
            "Trailing=12px\n"
            "Huge=99999999999999999999999\n"
            "Empty=\n"
            "Word=yes\n"
            "Float=1,5\n"
            "Good=42\n");
  Settings s;
  ASSERT_TRUE(s.openKey(kKey, false));
  for (const char* name : {"Spaced", "Trailing", "Huge", "Empty", "Word", "Missing"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(s.readInteger(name, -5), -5);
    EXPECT_FALSE(s.readInteger(name).has_value());
    EXPECT_EQ(s.readBool(name, true), true);
  }
  EXPECT_EQ(s.readFloat("Float", 2.5), 2.5);
  EXPECT_EQ(s.readInteger("Good", 0), 42);
  EXPECT_EQ(s.readBool("Good", false), true);
  EXPECT_EQ(s.readString("Missing", "fallback"), "fallback");
  EXPECT_EQ(s.readString("Empty", "fallback"), "");
}

TEST(Settings, AnyNameAndValueRoundTrip) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Lines", "first\nsecond\r\nthird\n"},
      {"Backslashes", "C:\\Users\\new\\table\\"},
      {"Escapes", "\\n is not a line feed, \\\\ two"},
      {"Nul", std::string("a\0b", 3)},
      {"a=b", "c=d"},
      {"[Section]", "not a section"},
      {";comment", "#not a comment"},
      {"", "default value"},
      {" spaced ", "  both sides  "},
      {"Кириллица", "Видео и музыка"},
      {"Trailing\\", "\\"},
  };
  {
    Settings s;
    ASSERT_TRUE(s.openKey(kKey, true));
    for (const auto& [name, value] : cases) s.writeString(name, value);
  }
  Settings s;
  ASSERT_TRUE(s.openKey(kKey, false));
  EXPECT_EQ(s.valueNames().size(), cases.size());
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(s.readString(name, "<missing>"), value);
  }
}

TEST(Settings, ExtremeNumbersRoundTrip) {
  const std::vector<std::int64_t> integers = {0, std::numeric_limits<std::int64_t>::min(),
                                              std::numeric_limits<std::int64_t>::max()};
  const std::vector<double> floats = {0.1, -1e300, 5e-324, 1.0 / 3.0};
  {
    Settings s;
    ASSERT_TRUE(s.openKey(kKey, true));
    for (std::size_t i = 0; i < integers.size(); ++i) s.writeInteger(numbered("I", i), integers[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) s.writeFloat(numbered("F", i), floats[i]);
  }
  Settings s;
  ASSERT_TRUE(s.openKey(kKey, false));
  for (std::size_t i = 0; i < integers.size(); ++i) EXPECT_EQ(s.readInteger(numbered("I", i)), integers[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) EXPECT_EQ(s.readFloat(numbered("F", i)), floats[i]);
}

TEST(Settings, OpeningWithoutCreateFindsOnlyKeysThatExist) {
  {
    Settings s;
    EXPECT_FALSE(s.openKey(kKey, false));
    EXPECT_FALSE(s.isOpen());
    s.writeInteger("Ignored", 1);  // no key open: nothing happens
    EXPECT_FALSE(s.valueExists("Ignored"));
    // A key opened with create is made even when nothing is written in it.
    ASSERT_TRUE(s.openKey(kKey + "\\Empty", true));
  }
  Settings s;
  EXPECT_TRUE(s.openKey(kKey + "\\Empty", false));
  // A key above an existing one exists, as in the registry.
  EXPECT_TRUE(s.openKey("\\Software", false));
  EXPECT_TRUE(s.keyExists("Software\\Orvane Software"));
  EXPECT_FALSE(s.keyExists("Software\\Orvane"));
  EXPECT_FALSE(s.openKey("\\Software\\Other", false));
  EXPECT_FALSE(s.openKey("\\Software\\Bad\nKey", true));
}

TEST(Settings, DeletedValuesStayDeleted) {
  {
    Settings s;
    ASSERT_TRUE(s.openKey(kKey, true));
    s.writeString("Keep", "1");
    s.writeString("Drop", "2");
  }
  {
    Settings s;
    ASSERT_TRUE(s.openKey(kKey, false));
    EXPECT_TRUE(s.deleteValue("DROP"));
    EXPECT_FALSE(s.deleteValue("Drop"));
    EXPECT_FALSE(s.valueExists("Drop"));
  }
  Settings s;
  ASSERT_TRUE(s.openKey(kKey, false));
  EXPECT_EQ(s.valueNames(), std::vector<std::string>{"Keep"});
}

TEST(Settings, TwoObjectsKeepEachOthersChanges) {
  {
    Settings seed;
    ASSERT_TRUE(seed.openKey(kKey, true));
    seed.writeString("Shared", "old");
    seed.writeString("Untouched", "same");
  }
  Settings a, b;
  ASSERT_TRUE(a.openKey(kKey, false));
  ASSERT_TRUE(b.openKey(kKey + "\\MainForm", true));
  a.writeString("Shared", "from a");
  b.writeInteger("Main_L", 10);
  ASSERT_TRUE(b.closeKey().ok());
  // a read the file before b wrote it; closing merges instead of overwriting.
  ASSERT_TRUE(a.closeKey().ok());

  Settings c, d;
  ASSERT_TRUE(c.openKey(kKey, false));
  ASSERT_TRUE(d.openKey(kKey, false));
  c.writeString("FromC", "c");
  d.writeString("FromD", "d");
  d.deleteValue("Untouched");
  ASSERT_TRUE(c.closeKey().ok());
  ASSERT_TRUE(d.closeKey().ok());

  Settings check;
  ASSERT_TRUE(check.openKey(kKey, false));
  EXPECT_EQ(check.readString("Shared", ""), "from a");
  EXPECT_EQ(check.readString("FromC", ""), "c");
  EXPECT_EQ(check.readString("FromD", ""), "d");
  EXPECT_FALSE(check.valueExists("Untouched"));
  ASSERT_TRUE(check.openKey(kKey + "\\MainForm", false));
  EXPECT_EQ(check.readInteger("Main_L", 0), 10);
}

TEST(Settings, ConcurrentWritersInOneProcessLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int r = 0; r < kRounds; ++r) {
        Settings s;
        if (!s.openKey(numbered(kKey + "\\T", static_cast<std::size_t>(t)), true)) return;
        s.writeInteger(numbered("V", static_cast<std::size_t>(r)), r);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  Settings s;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(s.openKey(numbered(kKey + "\\T", static_cast<std::size_t>(t)), false));
    EXPECT_EQ(s.valueNames().size(), static_cast<std::size_t>(kRounds)) << "thread " << t;
  }
}

TEST(Settings, AnUnreadableFileIsNeverWrittenOver) {
  // A file too large to be a settings file is taken as damaged.
  const std::string path = settingsFilePath();
  const std::string head = "[Software\\Orvane Software\\Zentavo]\nPrecious=1\n";
  writeFile(path, head);
  std::filesystem::resize_file(path, 17 * 1024 * 1024);
  Settings s;
  EXPECT_FALSE(s.openKey(kKey, false));
  ASSERT_TRUE(s.openKey(kKey, true));
  EXPECT_EQ(s.readInteger("Precious", 5), 5);
  s.writeInteger("New", 1);
  EXPECT_FALSE(s.closeKey().ok());
  EXPECT_EQ(std::filesystem::file_size(path), 17u * 1024 * 1024);
  EXPECT_EQ(readFile(path).substr(0, head.size()), head);
}

TEST(Settings, WritingLeavesNoTemporaryFilesAndKeepsALinkedFile) {
  const std::filesystem::path folder = std::filesystem::path(settingsFilePath()).parent_path();
  const std::string target = std::string(std::getenv("HOME")) + "/dotfiles/Zentavo.ini";
  writeFile(target, "[Other]\nx=1\n");
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(target, settingsFilePath());
  {
    Settings s;
    ASSERT_TRUE(s.openKey(kKey, true));
    s.writeInteger("Written", 1);
    ASSERT_TRUE(s.closeKey().ok());
  }
  EXPECT_TRUE(std::filesystem::is_symlink(settingsFilePath()));
  EXPECT_EQ(readFile(target), "[Other]\nx=1\n\n[Software\\Orvane Software\\Zentavo]\nWritten=1\n");
  for (const std::filesystem::path& f : {folder, std::filesystem::path(target).parent_path()}) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(f)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Zentavo.ini"}) << f;
  }
}

TEST(IniDocument, HandWrittenFilesAreReadLeniently) {
  const IniDocument doc = IniDocument::parse(
      "orphan=before any section\r\n"
      "; a comment\r\n"
      "[Software\\\\Orvane Software\\]\r\n"
      "Path=C:\\Program Files\\x\r\n"
      "no separator line\r\n"
      "twice=1\r\n"
      "TWICE=2\r\n"
      "[bad\x01key]\r\n"
      "lost=1\r\n"
      "[software\\orvane software]\r\n"
      "merged=yes");
  ASSERT_EQ(doc.sections().size(), 1u);
  const IniSection& s = doc.sections()[0];
  EXPECT_EQ(s.key, "Software\\Orvane Software");
  ASSERT_EQ(s.values().size(), 3u);
  EXPECT_EQ(*s.find("path"), "C:\\Program Files\\x");
  EXPECT_EQ(s.values()[1].name, "twice");
  EXPECT_EQ(s.values()[1].value, "2");
  EXPECT_EQ(*s.find("merged"), "yes");
}

TEST(Settings, AFileChangedByAnotherProgramIsReadAnew) {
  // The parsed file is kept between openings; a change of the same size,
  // made at once, must still be seen.
  const std::string path = settingsFilePath();
  writeFile(path, "[Software\\Orvane Software\\Zentavo]\nLast=1\nOther=x\n");
  Settings s;
  ASSERT_TRUE(s.openKey(kKey, false));
  EXPECT_EQ(s.readString("Last", ""), "1");
  ASSERT_TRUE(s.closeKey().ok());
  writeFile(path, "[Software\\Orvane Software\\Zentavo]\nLast=2\nOther=x\n");
  ASSERT_TRUE(s.openKey(kKey, false));
  EXPECT_EQ(s.readString("Last", ""), "2");
  s.writeString("Mine", "m");
  ASSERT_TRUE(s.closeKey().ok());
  writeFile(path, readFile(path) + "Added=by hand\n");

  // Another object sees both this object's write and the hand-made line;
  // its own changes stay its own until it closes.
  Settings t;
  ASSERT_TRUE(t.openKey(kKey, false));
  EXPECT_EQ(t.readString("Mine", ""), "m");
  EXPECT_EQ(t.readString("Added", ""), "by hand");
  t.writeString("Last", "3");
  ASSERT_TRUE(s.openKey(kKey, false));
  EXPECT_EQ(s.readString("Last", ""), "2");
  ASSERT_TRUE(t.closeKey().ok());
  ASSERT_TRUE(s.openKey(kKey, false));
  EXPECT_EQ(s.readString("Last", ""), "3");
  EXPECT_EQ(s.valueNames(), (std::vector<std::string>{"Last", "Other", "Mine", "Added"}));
}

TEST(IniDocument, ValuesKeepTheirOrderAndAreFoundAfterChanges) {
  IniDocument doc = IniDocument::parse("[k]\nA=1\nb=2\nC=3\nd=4\n");
  IniSection& s = doc.section("K");
  EXPECT_EQ(doc.sections().size(), 1u) << "found ignoring letter case";
  EXPECT_TRUE(s.erase("B"));
  EXPECT_FALSE(s.erase("b"));
  s.set("e", "5");
  s.set("c", "three");  // keeps its place and its spelling
  EXPECT_TRUE(s.erase("a"));
  s.set("A", "again");
  std::vector<std::string> names;
  for (const IniValue& v : s.values()) names.push_back(v.name + "=" + v.value);
  EXPECT_EQ(names, (std::vector<std::string>{"C=three", "d=4", "e=5", "A=again"}));
  for (const char* name : {"c", "D", "E", "a"}) EXPECT_NE(s.find(name), nullptr) << name;
  EXPECT_EQ(*s.find("d"), "4");
  EXPECT_EQ(s.find("b"), nullptr);
  doc.section("k\\sub").set("x", "1");
  EXPECT_EQ(doc.serialise(), "[k]\nC=three\nd=4\ne=5\nA=again\n\n[k\\sub]\nx=1\n");
}

TEST(IniDocument, ReadingAFileIsSettingItsLinesOneAfterTheOther) {
  // Sections of many lines are indexed at once; the result must be what
  // setting each line in turn gives: first places, last values, the first
  // spelling. A section may come back later in the file.
  struct Case {
    std::size_t lines;
    std::size_t names;  // distinct names the lines draw from
  };
  for (const Case c : {Case{60, 25}, Case{20000, 20000}, Case{20000, 3000}, Case{9000, 9}}) {
    std::string text;
    IniSection first("a"), second("b");
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int part = 0; part < 3; ++part) {
      const bool inFirst = part != 1;
      text += inFirst ? (part == 0 ? "[a]\n" : "[A]\n") : "[b]\n";
      for (std::size_t i = 0; i < c.lines / 3; ++i) {
        std::string name = numbered("name", next() % c.names);
        if (next() % 2 != 0) name[0] = 'N';
        const std::string value = std::to_string(next());
        text += name + "=" + value + "\n";
        (inFirst ? first : second).set(name, value);
      }
    }
    const IniDocument doc = IniDocument::parse(text);
    ASSERT_EQ(doc.sections().size(), 2u);
    for (const IniSection* model : {&first, &second}) {
      const IniSection* read = doc.find(model->key);
      ASSERT_NE(read, nullptr);
      ASSERT_EQ(read->values().size(), model->values().size()) << c.lines << " " << c.names;
      for (std::size_t i = 0; i < model->values().size(); ++i) {
        const IniValue& want = model->values()[i];
        ASSERT_EQ(read->values()[i].name, want.name) << i;
        ASSERT_EQ(read->values()[i].value, want.value) << want.name;
        const std::string* found = read->find("n" + want.name.substr(1));
        ASSERT_NE(found, nullptr) << want.name;
        EXPECT_EQ(*found, want.value);
      }
    }
  }
}

}  // namespace
}  // namespace zt::platform
