/*
 * Tests how values and objects are turned into XML text and back. The lower half is about single
 * values: the text readers and writers, and the same values read through elements and attribute
 * tables, which must agree with the text readers. The upper half is about objects: Save leaves out
 * defaults, Load checks the element name and then makes entries by registered class name, and
 * lists notify once for a whole load. Tests of objects use the fixture, since without the
 * registered classes no entry could be made from its element name.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "level_classes.h"
#include "vrx/packed.h"
#include "foundation/number_text.h"
#include "vrx/xml_note.h"

namespace zt::vrx {
namespace {

namespace fs = std::filesystem;
using test::TRecorder;
using test::TRecorderList;

// An empty TMPDIR counts as unset; otherwise the path would be relative to the working directory.
fs::path scratch() {
  const char* tmp = std::getenv("TMPDIR");
  return fs::path(tmp && *tmp ? tmp : "/tmp");
}

class VrxXmlPersistence : public testing::Test {
 protected:
  void SetUp() override { test::registerLevelClasses(); }
};

TEST(VrxXmlText, BooleansIntegersColoursAndSingles) {
  EXPECT_EQ(VrxBoolToText(true), "-1");
  EXPECT_EQ(VrxBoolToText(false), "0");
  struct BoolCase {
    const char* text;
    std::optional<bool> value;
  };
  // True is written as -1, but any number other than zero reads as true, with a point or a comma:
  // 2,5 is true and 0.0 is false. The words are taken in any letter case, and other text gives no
  // value rather than false.
  for (const BoolCase& c : {BoolCase{"-1", true}, {"0", false}, {"7", true}, {"0.0", false}, {"2,5", true},
                            {"TRUE", true}, {"false", false}, {"FaLsE", false}, {"yes", std::nullopt}, {"", std::nullopt}})
    EXPECT_EQ(VrxTextToBool(c.text), c.value) << c.text;

  struct IntCase {
    const char* text;
    std::optional<int> value;
  };
  // A leading $ marks hexadecimal, read as a 32-bit pattern, so $FFFFFFFF is -1. A decimal must
  // fit the signed range: 2147483648 is one too many. Nine hexadecimal digits are refused as well.
  for (const IntCase& c : {IntCase{"42", 42}, {"-7", -7}, {"$1F", 31}, {"$ff", 255}, {"$FFFFFFFF", -1},
                           {"2147483648", std::nullopt}, {"$123456789", std::nullopt}, {"1.5", std::nullopt},
                           {"x", std::nullopt}})
    EXPECT_EQ(VrxTextToInt(c.text), c.value) << c.text;

  EXPECT_EQ(VrxColorToText(0xFFFF0000u), "$FFFF0000");
  EXPECT_EQ(VrxColorToText(0x0000000Au), "$0000000A");
  struct ColorCase {
    const char* text;
    std::optional<TColor32> value;
  };
  // Colours are more lenient than integers. Nine hexadecimal digits keep their low 32 bits, so
  // $1FFFF0000 reads as 0xFFFF0000, and a negative number wraps round, so -1 is 0xFFFFFFFF. A sign
  // may stand before the $ but not after it.
  for (const ColorCase& c : {ColorCase{"$FFFF0000", 0xFFFF0000u}, {"$1FFFF0000", 0xFFFF0000u},
                             {"4294901760", 0xFFFF0000u}, {"-1", 0xFFFFFFFFu}, {"$", std::nullopt},
                             {"$80a0b0c0", 0x80A0B0C0u}, {"$0000000G", std::nullopt}, {"$00 00000", std::nullopt},
                             {"-$0000001", 0xFFFFFFFFu}, {"$-0000001", std::nullopt}, {"123456789", 123456789u}})
    EXPECT_EQ(VrxTextToColor(c.text), c.value) << c.text;

  // The Single is widened to double and written with 15 significant digits, which shows the error
  // of 0.1 in single precision.
  EXPECT_EQ(VrxFloatToText(0.1f), "0.100000001490116");
  EXPECT_EQ(VrxFloatToText(100.0f), "100");
  EXPECT_EQ(VrxFloatToText(-2.5f), "-2.5");
  // Whole numbers take a shorter way; the text is the 15-digit form's.
  std::vector<float> whole{-0.0f, 1e15f, -1e15f, 1e16f, 16777217.0f, 123456789.0f};
  for (int i = -70000; i <= 70000; i += 7) whole.push_back(static_cast<float>(i));
  // Each power of two comes with its neighbouring floats, where whole numbers and fractions meet,
  // and with the float just below ten times its value, where the number of digits is about to
  // change. For p = 1 these are 1, the floats next to it on both sides, and the one just below 10.
  for (float p = 1; p < 1e18f; p *= 2) {
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e30f), std::nextafter(p * 10, 0.0f)}) {
      whole.push_back(v);
      whole.push_back(-v);
    }
  }
  for (float v : whole) EXPECT_EQ(VrxFloatToText(v), formatGeneral15(static_cast<double>(v), '.')) << v;
  struct FloatCase {
    const char* text;
    std::optional<float> value;
  };
  // A comma and a point both separate decimals, but a second separator makes the text unreadable.
  for (const FloatCase& c : {FloatCase{"1,5", 1.5f}, {"1.5", 1.5f}, {"1E-5", 1e-5f}, {"1e-05", 1e-5f},
                             {"0.100000001490116", 0.1f}, {"abc", std::nullopt}, {"1.5.1", std::nullopt},
                             // more digits and exponents than the short form takes
                             {"0.10000000149011612", 0.1f}, {"123456789012345678", 123456789012345678.0f},
                             {"-2.5E3", -2500.0f}, {"4.5E-30", 4.5e-30f}})
    EXPECT_EQ(VrxTextToFloat(c.text), c.value) << c.text;
}

// A Single read back from an element is what the text reader gives for its
// text, through the attribute table loading uses as through the element.
TEST(VrxXmlText, SinglesReadFromElementsAgreeWithTheTextReader) {
  // The list mixes plain numbers with forms at the edge: 15 and 16 digits, long runs of zeros, a
  // point at either end, a lone sign and an empty text. What each should give is not written down;
  // the answer of VrxTextToFloat is the measure.
  std::vector<std::string> texts{"0",     "-0",    "2500.5",  "0.100000001490116", "-12.25", "999999999999999",
                                 "1000000000000000", "0.0000000000000000001", "12345678901234567890",
                                 "1.", ".5", "-", "", "1.5x", "1,5", "1E3", " 1", "00000000000000000001.5",
                                 "123456789.012345", "1234567890123456", "0.1234567890123456789"};
  std::uint32_t bits = 12345u;
  for (int i = 0; i < 3000; ++i) {
    // The unsigned product wraps round, which is well defined, so each run tests the same numbers.
    // The bits are then copied into a float and so reach tiny, huge and negative values that a
    // loop over numbers would miss.
    bits = bits * 1664525u + 1013904223u;
    float v = 0;
    std::memcpy(&v, &bits, sizeof v);
    // NaN patterns are left out; infinities are not filtered.
    if (!std::isnan(v)) texts.push_back(VrxFloatToText(v));
    texts.push_back(VrxFloatToText(static_cast<float>(i) * 0.1f));
  }
  TVrxXml xml;
  platform::XmlElement root = xml.setRoot("T");
  for (const std::string& text : texts) {
    root.setAttribute("v", text);
    // The table is built after the attribute has been set, anew for each text, and has to outlive
    // the second note below, which holds a pointer to it.
    const platform::XmlAttributeTable table(root);
    const float def = -7.0f;
    const float expected = VrxTextToFloat(text).value_or(def);
    for (const TVrxXmlNote& note : {TVrxXmlNote(root), TVrxXmlNote(root, &table)}) {
      const float got = note.GetProperty("v", def);
      // The bytes are compared because == takes 0 and -0 as equal, and the sign of the text -0
      // must not get lost.
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << " " << got << " " << expected;
    }
  }
}

// Integers, colors and Booleans read from elements are what the text readers
// give for their texts, the forms the library writes and every other one.
TEST(VrxXmlText, NumbersReadFromElementsAgreeWithTheTextReaders) {
  const std::string texts[] = {"0",          "-0",         "7",          "-1",         "123456789",  "-123456789",
                               "1234567890", "2147483647", "-2147483648", "2147483648", "007",        "-",
                               "",           "1x",         " 12",         "12 ",        "+5",         "$1F",
                               "$FF9E3779",  "$ff9e3779",  "$FF9E377",   "$FF9E37790", "$FF9E377G",  "-$10",
                               "$",          "True",       "false",      "-1.0",       "2,5",        "x"};
  TVrxXml xml;
  platform::XmlElement root = xml.setRoot("T");
  // Neither default is the value of a text in the list, so a fallback to the default cannot pass
  // for a successful read.
  constexpr int kIntDef = -77;
  constexpr TColor32 kColorDef = 0x12345678u;
  for (const std::string& text : texts) {
    root.setAttribute("v", text);
    const platform::XmlAttributeTable table(root);
    for (const TVrxXmlNote& note : {TVrxXmlNote(root), TVrxXmlNote(root, &table)}) {
      // The type of the default chooses the reader: int here, then TColor32, then bool. The same
      // text may be readable as one and not as another.
      EXPECT_EQ(note.GetProperty("v", kIntDef), VrxTextToInt(text).value_or(kIntDef)) << text;
      EXPECT_EQ(note.GetProperty("v", kColorDef), VrxTextToColor(text).value_or(kColorDef)) << text;
      // Both defaults are tried, since a single one would hide an unreadable text that happens to
      // be read as that same value.
      for (const bool def : {false, true}) EXPECT_EQ(note.GetProperty("v", def), VrxTextToBool(text).value_or(def)) << text;
    }
  }
}

// A colour of eight hex digits with any one character in any place reads as
// those digits when the character is one (in either letter case); a blank at
// the end is left out, and any other character gives no colour.
TEST(VrxXmlText, ColoursWithAnyCharacterInAnyPlace) {
  // Failures are gathered as character code and place, such as 71@3, and checked once at the end,
  // so a single message lists them all for the 255 * 8 = 2040 texts.
  std::string wrong;
  // The count starts at 1 because strtoul, which works out the expected value, would stop at a
  // zero character.
  for (int c = 1; c < 256; ++c) {
    for (std::size_t at = 1; at <= 8; ++at) {
      std::string text = "$9aB3c4D5";
      text[at] = static_cast<char>(c);
      // A blank in the last place leaves seven digits: the text then reads as 0x09AB3C4D, not as a
      // colour with a zero at the end.
      const bool trailingBlank = at == 8 && (c == ' ' || c == '\t');
      const bool readable = std::isxdigit(c) != 0 || trailingBlank;
      // This value counts only where readable is true. By itself strtoul would also take a blank
      // or a sign at the front and stop quietly at the first wrong character.
      const auto expected = static_cast<TColor32>(std::strtoul(text.c_str() + 1, nullptr, 16));
      TVrxXml xml;
      platform::XmlElement root = xml.setRoot("T");
      root.setAttribute("C", text);
      const platform::XmlAttributeTable table(root);
      constexpr TColor32 kDef = 0x12345678u;
      const std::optional<TColor32> read = VrxTextToColor(text);
      const TColor32 got = TVrxXmlNote(root, &table).GetProperty("C", kDef);
      if (read.has_value() != readable || (readable && *read != expected) || got != (readable ? expected : kDef))
        wrong += " " + std::to_string(c) + "@" + std::to_string(at);
    }
  }
  EXPECT_EQ(wrong, "");
}

// Points and rectangles of names short and long, written out and into a
// tree, name each component and read back.
TEST(VrxXmlNote, ComponentsOfShortAndLongNamesReadBack) {
  for (const std::size_t length : {1u, 8u, 92u, 93u, 94u, 300u}) {
    const std::string name(length, 'L');
    // Streaming and building a tree must give the same attribute names in the same order.
    for (const bool streamed : {false, true}) {
      TVrxXml xml;
      TVrxXmlNote note(streamed ? xml.startWriting("T") : xml.setRoot("T"));
      // X1 equals its default of 1 and is left out, so reading with a default of 0 gives left 0
      // and not 1. A reader has to pass the same defaults as the writer to get the value back.
      note.SetProperty(name, TFloatRect{1, 2, 3, 4.5f}, TFloatRect{1, 0, 0, 0});
      note.SetProperty(name + "P", TPoint{7, 8}, TPoint{0, 0});
      EXPECT_EQ(xml.root().attributeNames(),
                (std::vector<std::string>{name + ".Y1", name + ".X2", name + ".Y2", name + "P.X", name + "P.Y"}))
          << length;
      TVrxXml back;
      ASSERT_TRUE(back.loadText(xml.text()));
      const TVrxXmlNote read(back.root());
      const TFloatRect rect = read.GetProperty(name, TFloatRect{0, 0, 0, 0});
      EXPECT_EQ(rect.left, 0) << length;
      EXPECT_EQ(rect.bottom, 4.5f) << length;
      EXPECT_EQ(read.GetProperty(name + "P", TPoint{0, 0}).y, 8) << length;
    }
  }
}

// A value equal to its default is not written, and a rectangle is compared side by side. A fresh
// object therefore saves as a bare element.
TEST_F(VrxXmlPersistence, DefaultsAreLeftOutComponentByComponent) {
  auto r = createOwned<TRecorder>();
  TVrxXml xml;
  ASSERT_TRUE(r->Save(xml, nullptr));
  EXPECT_EQ(xml.root().name(), "TRecorder");
  EXPECT_TRUE(xml.root().attributeNames().empty());

  // Just the bottom differs from the default rectangle, so Location.Y2 is the one attribute
  // written for it.
  r->SetLocation({0, 0, 100, 50});
  r->SetVisible(false);
  TVrxXml second;
  ASSERT_TRUE(r->Save(second, nullptr));
  EXPECT_EQ(second.root().attributeNames(), (std::vector<std::string>{"Visible", "Location.Y2"}));
  EXPECT_EQ(second.root().attribute("Visible"), "0");
  EXPECT_EQ(second.root().attribute("Location.Y2"), "50");
}

TEST_F(VrxXmlPersistence, ATreeOfObjectsRoundTripsThroughText) {
  auto list = createOwned<TRecorderList>();
  TRecorder* a = create<TRecorder>(list.get());
  a->SetValue(-12);
  a->SetLocation({10, 20, 110.5f, 120});
  TRecorder* b = create<TRecorder>(list.get());
  b->SetEnable(false);
  b->SetDelete(true);  // not stored

  TVrxXml xml;
  ASSERT_TRUE(list->Save(xml, nullptr));
  // The document is parsed again from its text, so the loaded objects can depend on nothing but
  // what was written.
  TVrxXml text;
  ASSERT_TRUE(text.loadText(xml.text()));

  auto back = createOwned<TRecorderList>();
  create<TRecorder>(back.get());  // replaced by the loaded entries
  ASSERT_TRUE(back->Load(text, nullptr));
  ASSERT_EQ(back->Count(), 2);
  auto* a2 = static_cast<TRecorder*>(back->Item(0));
  auto* b2 = static_cast<TRecorder*>(back->Item(1));
  EXPECT_EQ(a2->Value(), -12);
  EXPECT_EQ(a2->Location(), (TFloatRect{10, 20, 110.5f, 120}));
  EXPECT_TRUE(a2->Enable());
  EXPECT_FALSE(b2->Enable());
  EXPECT_FALSE(b2->Delete());
  EXPECT_FALSE(b2->Visible());  // hidden by its deletion, and Visible is stored
  // Names belong to the living object: a loaded one gets its own, so original and copy can exist
  // side by side.
  EXPECT_NE(a2->UniqueName(), a->UniqueName());
}

// The element name is checked before anything is changed. The Value of 9 is not taken over, and
// the list keeps its entry, although a load that succeeds replaces the entries it finds.
TEST_F(VrxXmlPersistence, AWrongElementNameChangesNothing) {
  auto r = createOwned<TRecorder>();
  r->SetValue(5);
  TVrxXml xml;
  ASSERT_TRUE(xml.loadText("<TOther Value=\"9\"/>"));
  EXPECT_FALSE(r->Load(xml, nullptr));
  EXPECT_EQ(r->Value(), 5);

  auto list = createOwned<TRecorderList>();
  create<TRecorder>(list.get());
  EXPECT_FALSE(list->Load(xml, nullptr));
  EXPECT_EQ(list->Count(), 1);
}

// A loading list hears of its entries once, when all are loaded; a list that
// loads none hears nothing, and one inside an update of its own hears at the
// end of that.
TEST_F(VrxXmlPersistence, ALoadingListHearsOfItsEntriesOnce) {
  // In the second case the load ends inside the caller's update, so the list hears nothing until
  // EndUpdate, and then once. In the third no entry could be made, so there is no change to
  // report. In the last the single change comes from the caller's own EndUpdate, as the load
  // brought nothing.
  struct Case {
    const char* text;
    bool outerUpdate;
    int changes;       // when the load is over
    int changesAfter;  // when the outer update is over
    int count;
  } cases[] = {
      {"<TRecorderList><TRecorder Value=\"1\"/><TRecorder/><TRecorder Visible=\"0\"/></TRecorderList>", false, 1, 1, 3},
      {"<TRecorderList><TRecorder Value=\"1\"/><TRecorder/></TRecorderList>", true, 0, 1, 2},
      {"<TRecorderList><TUnknownThing/></TRecorderList>", false, 0, 0, 0},
      {"<TRecorderList/>", true, 0, 1, 0},
  };
  for (const Case& c : cases) {
    TVrxXml xml;
    ASSERT_TRUE(xml.loadText(c.text));
    auto list = createOwned<TRecorderList>();
    // The count is reset so that changes from making the list do not mix with those of the load.
    list->changes = 0;
    if (c.outerUpdate) list->BeginUpdate();
    ASSERT_TRUE(list->Load(xml, nullptr)) << c.text;
    EXPECT_EQ(list->Count(), c.count) << c.text;
    EXPECT_EQ(list->changes, c.changes) << c.text;
    // The load has to close the updates it opens: the count returns to the caller's 1, or to 0
    // without an outer update.
    EXPECT_EQ(list->UpdateCount(), c.outerUpdate ? 1 : 0) << c.text;
    if (c.outerUpdate) list->EndUpdate(kUpdateMove);
    EXPECT_EQ(list->changes, c.changesAfter) << c.text;
    EXPECT_EQ(list->UpdateCount(), 0) << c.text;
  }
}

TEST_F(VrxXmlPersistence, ListsTakeOnlyRegisteredEntriesOfTheirItemClass) {
  TVrxXml xml;
  // Two of these fit. TUnknownThing is not registered, TVrxObjectList2 is registered but is no
  // item of this list, the comment and the loose text are not elements, and trecorder differs in
  // letter case. None of them makes the load fail.
  ASSERT_TRUE(xml.loadText(
      "<TRecorderList><TRecorder Value=\"1\"/><TUnknownThing/><!-- note -->text"
      "<TVrxObjectList2><TRecorder/></TVrxObjectList2><TSelectable Value=\"2\"/><trecorder/></TRecorderList>"));
  auto list = createOwned<TRecorderList>();
  ASSERT_TRUE(list->Load(xml, nullptr));
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(static_cast<TRecorder*>(list->Item(0))->Value(), 1);
  EXPECT_STREQ(list->Item(1)->ClassName(), "TSelectable");

  // Runs of one class, fitting or not, each told apart from the run before.
  TVrxXml runs;
  ASSERT_TRUE(runs.loadText(
      "<TRecorderList><TVrxObjectList2/><TVrxObjectList2/><TRecorder Value=\"1\"/><TRecorder Value=\"2\"/>"
      "<TUnknownThing/><TUnknownThing/><TRecorder Value=\"3\"/><TVrxObjectList2/><TSelectable Value=\"4\"/>"
      "<TSelectable Value=\"5\"/><TVrxObjectList2/></TRecorderList>"));
  auto fromRuns = createOwned<TRecorderList>();
  ASSERT_TRUE(fromRuns->Load(runs, nullptr));
  ASSERT_EQ(fromRuns->Count(), 5);
  // The fitting entries are numbered 1 to 5 in document order, so one lost, doubled or moved shows
  // up as a wrong value.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<TRecorder*>(fromRuns->Item(i))->Value(), i + 1) << i;
  EXPECT_STREQ(fromRuns->Item(4)->ClassName(), "TSelectable");

  // A plain list takes any registered class, nested lists too.
  TVrxXml plain;
  ASSERT_TRUE(plain.loadText("<TVrxObjectList2><TRecorder/><TVrxObjectList2><TRecorder/></TVrxObjectList2>"
                             "</TVrxObjectList2>"));
  auto any = createOwned<TVrxObjectList2>();
  ASSERT_TRUE(any->Load(plain, nullptr));
  ASSERT_EQ(any->Count(), 2);
  EXPECT_EQ(static_cast<TVrxObjectList2*>(any->Item(1))->Count(), 1);
}

TEST_F(VrxXmlPersistence, NestingBeyondTheLimitIsRefused) {
  // Here depth counts all the lists, the root included, so a text of exactly kMaxLoadDepth levels
  // must still load.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<TVrxObjectList2>";
    for (int i = 0; i < depth; ++i) text += "</TVrxObjectList2>";
    return text;
  };
  TVrxXml ok, deep;
  ASSERT_TRUE(ok.loadText(nested(TVrxObjectList2::kMaxLoadDepth)));
  // The parser itself takes this depth; the refusal has to come from Load, before its recursion
  // gets that deep.
  ASSERT_TRUE(deep.loadText(nested(100000)));
  auto list = createOwned<TVrxObjectList2>();
  EXPECT_TRUE(list->Load(ok, nullptr));
  EXPECT_FALSE(list->Load(deep, nullptr));
  EXPECT_TRUE(list->Load(ok, nullptr));  // the limit is per load
}

TEST_F(VrxXmlPersistence, SavingIntoAMissingFolderMakesItAndPacksTheFileOnce) {
  const fs::path file = scratch() / "new" / "folder" / "doc.xml";
  auto list = createOwned<TRecorderList>();
  create<TRecorder>(list.get())->SetValue(3);
  auto pack = createOwned<TVrxPacked>();
  ASSERT_TRUE(list->Save(file.string(), pack.get()));
  // Saving the same path again must find the block already in the pack, so the count stays at 1.
  ASSERT_TRUE(list->Save(file.string(), pack.get()));
  ASSERT_EQ(pack->Count(), 1);
  EXPECT_TRUE(pack->FindBlockFile(file.string(), "doc.xml"));

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // rfind with a start of 0 can match at the beginning only, so this asks whether the file starts
  // with the declaration.
  EXPECT_EQ(text.str().rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);

  auto back = createOwned<TRecorderList>();
  ASSERT_TRUE(back->Load(file.string()));
  ASSERT_EQ(back->Count(), 1);
  EXPECT_EQ(static_cast<TRecorder*>(back->Item(0))->Value(), 3);
  // A file that is not there gives false, and the entry loaded before stays.
  EXPECT_FALSE(back->Load((scratch() / "missing.xml").string()));
  EXPECT_EQ(back->Count(), 1);
}

TEST_F(VrxXmlPersistence, ChildElementsAreFoundByClassName) {
  TVrxXml xml;
  TVrxXmlNote root(xml.setRoot("THolder"));
  auto list = createOwned<TRecorderList>();
  create<TRecorder>(list.get())->SetValue(8);
  auto r = createOwned<TRecorder>();
  r->SetValue(4);
  // SaveNoteChild adds an element named after the object's class under the given parent. The two
  // objects can share THolder because their class names differ.
  ASSERT_TRUE(list->SaveNoteChild(root, nullptr));
  ASSERT_TRUE(r->SaveNoteChild(root, nullptr));

  auto list2 = createOwned<TRecorderList>();
  auto r2 = createOwned<TRecorder>();
  // Each object looks for the child with its own class name, so neither picks up the data of the
  // other.
  ASSERT_TRUE(list2->LoadNoteChild(root, nullptr));
  ASSERT_TRUE(r2->LoadNoteChild(root, nullptr));
  EXPECT_EQ(list2->Count(), 1);
  EXPECT_EQ(r2->Value(), 4);
  // The name has to be exactly that of the class: the TRecorderList child is not taken for a
  // TVrxObjectList2.
  auto other = createOwned<TVrxObjectList2>();
  EXPECT_FALSE(other->LoadNoteChild(root, nullptr));
}

}  // namespace
}  // namespace zt::vrx
