/*
 * Writes small ini files into the temporary folder, loads them through TVrxIni and TVrxLang, and
 * compares the resulting tables or saved bytes with exact text. TVrxIni holds sections of keys in
 * file order, and TVrxLang looks values up in such a table by section and key name. Failed loads
 * and saves must leave the table or the old file as it was.
 */
#include "vrx/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>

namespace zt::vrx {
namespace {

// TMPDIR must name an existing writable folder. Tests share it, so each file name here is used by
// one test.
std::string tmpFile(const char* name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// Load. Binary mode keeps the line endings as given.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "section: name=value; name=value | section: ..."
std::string describe(const TVrxIni& ini) {
  std::string out;
  // The items are handed out as a base type. The casts rely on Sections holding sections and Keys
  // holding keys.
  for (const auto& s : ini.Sections()->Items()) {
    const auto* section = static_cast<TVrxIniSection*>(s.get());
    out += section->Name() + ":";
    for (const auto& k : section->Keys()->Items()) {
      const auto* key = static_cast<TVrxIniKey*>(k.get());
      out += " " + key->Name() + "=" + key->Value() + ";";
    }
    out += " | ";
  }
  return out;
}

TEST(VrxIni, SectionsAndKeysLoadInFileOrderAndALoadReplacesThem) {
  const std::string path = tmpFile("a.ini");
  // One file mixes a byte order mark, a comment, CRLF and LF endings. The key ahead of the first
  // section has nowhere to go and is dropped.
  writeText(path,
            "\xEF\xBB\xBF; a comment\r\n"
            "stray=before any section\r\n"
            "[Main]\r\n"
            "Zeta=1\r\n"
            "  Alpha  =  two words  \r\n"
            "Formula=a=b+c\r\n"
            "\r\n"
            "[Second]\n"
            "NoEquals\n"
            "Empty=\n"
            "Last=3\n");
  auto ini = createOwned<TVrxIni>();
  ASSERT_TRUE(ini->Load(path));
  // Blanks around names and values go; a value keeps its own "="; a line
  // without "=" is a key with an empty value.
  EXPECT_EQ(describe(*ini), "Main: Zeta=1; Alpha=two words; Formula=a=b+c; | Second: NoEquals=; Empty=; Last=3; | ");

  writeText(path, "[Other]\nK=v\n");
  ASSERT_TRUE(ini->Load(path));
  EXPECT_EQ(describe(*ini), "Other: K=v; | ");

  // A section named twice gathers its keys; the first of a repeated key wins.
  writeText(path, "[A]\nx=1\n[B]\ny=2\n[A]\nx=9\nz=3\n");
  ASSERT_TRUE(ini->Load(path));
  EXPECT_EQ(describe(*ini), "A: x=1; z=3; | B: y=2; | ");
}

TEST(VrxIni, ARoundTripKeepsSectionsKeysAndValues) {
  const std::string path = tmpFile("round.ini");
  auto ini = createOwned<TVrxIni>();
  TVrxIniSection* main = ini->AddSection("Main");
  main->AddKey("Formula", "x=y=z");
  main->AddKey("Caption", "Проект был изменен");
  main->AddKey("Bare", "");
  ini->AddSection("Empty");
  TVrxIniSection* broken = ini->AddSection("Bytes");
  // The bytes must come back unchanged, so neither Save nor Load may convert or check the
  // encoding.
  broken->AddKey("Raw", "\xFF\xFE ok \xC3");  // not valid UTF-8
  // A line break inside a value would start a new line in the file, so Save writes it as a space
  // and "one\ntwo" returns as "one two".
  broken->AddKey("Lines", "one\ntwo");
  ASSERT_TRUE(ini->Save(path));
  EXPECT_EQ(readText(path),
            "[Main]\nFormula=x=y=z\nCaption=Проект был изменен\nBare=\n"
            "[Bytes]\nRaw=\xFF\xFE ok \xC3\nLines=one two\n");

  auto again = createOwned<TVrxIni>();
  ASSERT_TRUE(again->Load(path));
  // The section without keys is not kept by the file.
  EXPECT_EQ(describe(*again), "Main: Formula=x=y=z; Caption=Проект был изменен; Bare=; | Bytes: Raw=\xFF\xFE ok \xC3; "
                              "Lines=one two; | ");
  EXPECT_EQ(again->Find("Empty"), nullptr);
}

TEST(VrxIni, MissingFilesGiveAnEmptyTableAndFailedSavesKeepTheOldFile) {
  auto ini = createOwned<TVrxIni>();
  ini->AddSection("Old")->AddKey("k", "v");
  // A missing file counts as an empty one: Load succeeds and clears the section added before.
  EXPECT_TRUE(ini->Load(tmpFile("missing.ini")));
  EXPECT_EQ(ini->Sections()->Count(), 0);

  // A folder is not a file: false, and the table stays.
  ini->AddSection("Kept")->AddKey("k", "v");
  EXPECT_FALSE(ini->Load(std::getenv("TMPDIR")));
  EXPECT_NE(ini->Find("Kept"), nullptr);
  // Save does not create missing folders.
  EXPECT_FALSE(ini->Save(tmpFile("no/such/folder/x.ini")));

  const std::string path = tmpFile("kept.ini");
  writeText(path, "[Previous]\nk=v\n");
  // Makes the new text far longer than the 64 bytes allowed below, so the write must fail partway.
  // The old text is 15 bytes and was written before the limit.
  ini->Find("Kept")->AddKey("long", std::string(4096, 'x'));
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Lowering just the soft limit lets the process raise it again without privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = ini->Save(path);
  // The limit goes back before the result is checked, so a failing check cannot leave later file
  // writes capped.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_FALSE(saved);
  EXPECT_EQ(readText(path), "[Previous]\nk=v\n");
}

TEST(VrxLang, ANewTableAndItsValues) {
  auto lang = createOwned<TVrxLang>();
  EXPECT_EQ(lang->StringList(), (std::vector<std::string>{"Caption", "Hint"}));
  EXPECT_EQ(lang->IntegerList(), std::vector<std::string>{"ItemIndex"});
  EXPECT_TRUE(lang->ExtendedList().empty());
  EXPECT_TRUE(lang->IgnoreList().empty());
  EXPECT_EQ(lang->FileName(), "");
  EXPECT_EQ(lang->Ini()->Sections()->Count(), 0);

  const std::string path = tmpFile("lang.ini");
  writeText(path, "[Main]\nTitle= Заголовок \nBlank=   \nEq=a=b\n");
  lang->SetFileName(path);
  ASSERT_TRUE(lang->Load());
  // A marker value: a failed lookup must leave the caller's string alone.
  std::string value = "unchanged";
  EXPECT_TRUE(lang->GetValue("Main", "Title", value));
  EXPECT_EQ(value, "Заголовок");
  EXPECT_TRUE(lang->GetValue("Main", "Eq", value));
  EXPECT_EQ(value, "a=b");
  value = "unchanged";
  // The blanks are trimmed away on loading, and a key with an empty value reads as not found.
  EXPECT_FALSE(lang->GetValue("Main", "Blank", value));
  EXPECT_FALSE(lang->GetValue("MAIN", "Title", value));  // letter case counts
  EXPECT_FALSE(lang->GetValue("Main", "title", value));
  EXPECT_EQ(value, "unchanged");

  // Setting needs the key to exist, not to have a value, so the blank key can be filled in. Its
  // padding is gone when read back.
  EXPECT_TRUE(lang->SetValue("Main", "Blank", "  padded  "));
  EXPECT_TRUE(lang->GetValue("Main", "Blank", value));
  EXPECT_EQ(value, "padded");
  // SetValue changes existing keys and adds neither keys nor sections, so Main stays at Title,
  // Blank and Eq.
  EXPECT_FALSE(lang->SetValue("Main", "New", "x"));
  EXPECT_FALSE(lang->SetValue("Nowhere", "Title", "x"));
  EXPECT_EQ(lang->Ini()->Find("Main")->Keys()->Count(), 3);
  EXPECT_EQ(lang->Ini()->Find("Nowhere"), nullptr);

  const std::string copy = tmpFile("copy.ini");
  ASSERT_TRUE(lang->Save(copy));
  auto other = createOwned<TVrxLang>();
  ASSERT_TRUE(other->Load(copy));
  EXPECT_TRUE(other->GetValue("Main", "Eq", value));
  EXPECT_EQ(value, "a=b");
  EXPECT_TRUE(other->GetValue("Main", "Blank", value));
  EXPECT_EQ(value, "padded");
}

}  // namespace
}  // namespace zt::vrx
