#include "platform/xml/xml_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zt::platform {
namespace {

std::string tempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return (std::filesystem::path(tmp && *tmp ? tmp : "/tmp") / name).string();
}

TEST(XmlDocument, ElementsAttributesChildrenAndTextRoundTrip) {
  XmlDocument doc;
  XmlElement root = doc.setRoot("TView");
  root.setAttribute("Name", "a<b>&\"c\"");
  root.setAttribute("Русский", "текст");
  XmlElement page = root.appendChild("TPage");
  page.setAttribute("X", "1");
  page.setAttribute("X", "2");  // replaced, not repeated
  page.setText("body & more");
  root.appendChild("TPage").setAttribute("Y", "3");

  const std::string text = doc.text();
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;

  XmlDocument back;
  ASSERT_TRUE(back.loadText(text)) << back.errorText();
  XmlElement r = back.root();
  EXPECT_EQ(r.name(), "TView");
  EXPECT_EQ(r.attribute("Name"), "a<b>&\"c\"");
  EXPECT_EQ(r.attribute("Русский"), "текст");
  EXPECT_EQ(r.attribute("Missing"), std::nullopt);
  const std::vector<XmlElement> pages = r.childElements();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].attributeNames(), std::vector<std::string>{"X"});
  EXPECT_EQ(pages[0].attribute("X"), "2");
  EXPECT_EQ(pages[0].text(), "body & more");
  EXPECT_EQ(pages[1].attribute("Y"), "3");
  EXPECT_EQ(r.child("TPage"), pages[0]);
  EXPECT_EQ(pages[1].parentElement(), r);
  EXPECT_TRUE(r.child("TLayer").isNull());
  // Writing again gives one declaration.
  EXPECT_EQ(back.text(), text);
}

TEST(XmlDocument, MalformedTextIsRefusedWithAReason) {
  const char* texts[] = {"", "<a>", "<a></b>", "just text", "<a x=\"1\" x=\"2\"/>", "<a/><b/>"};
  for (const char* text : texts) {
    XmlDocument doc;
    doc.setRoot("Old");
    EXPECT_FALSE(doc.loadText(text)) << text;
    EXPECT_FALSE(doc.errorText().empty()) << text;
    EXPECT_TRUE(doc.root().isNull()) << text;
  }
}

// Names that share their length and their first, middle and last characters
// but differ elsewhere are different names; the same name given twice,
// anywhere in a start tag or in a deeper element, is refused.
TEST(XmlDocument, AnAttributeGivenTwiceIsRefusedAndLookalikesAreNot) {
  std::string many = "<a";
  for (int i = 0; i < 40; ++i) many += " n" + std::to_string(i) + "=\"1\"";
  std::string wide = "<a";
  for (int i = 0; i < 5000; ++i) wide += " n" + std::to_string(i) + "=\"1\"";
  struct Case {
    std::string text;
    bool good;
  } cases[] = {
      {"<a abcdef=\"1\" axcdef=\"2\" abcdxf=\"3\"/>", true},
      {"<a Location.X1=\"1\" Location.Y1=\"2\" Location.X2=\"3\" Location.Y2=\"4\"/>", true},
      {"<a p=\"1\" q=\"2\" r=\"3\" s=\"4\" t=\"5\" u=\"6\" v=\"7\" w=\"8\" p=\"9\"/>", false},
      {"<a abcdef=\"1\" axcdef=\"2\" abcdef=\"3\"/>", false},
      {"<a><b x=\"1\"/><b x=\"1\" y=\"2\" x=\"3\"/></a>", false},
      // Reached by going up from the deepest element, and past a trailing comment.
      {"<a><b><c><e/></c></b><d x=\"1\" x=\"2\"/></a>", false},
      {"<a><b><c><e x=\"1\"/></c>t</b><d x=\"1\"/></a><!-- c -->", true},
      {many + "/>", true},
      {many + " n7=\"2\"/>", false},
      {many + " n39=\"2\"/>", false},
      // More attributes than the quick test holds: the first given again last.
      {wide + "/>", true},
      {wide + " n0=\"2\"/>", false},
      {wide + " n4999=\"2\"/>", false},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    EXPECT_EQ(doc.loadText(c.text), c.good) << c.text;
    EXPECT_EQ(doc.errorText().empty(), c.good) << c.text;
  }
}

TEST(XmlAttributeTable, FindsJoinedNamesWhateverTheOrderAsked) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadText("<a P.X=\"1\" P.Y=\"2\" PP.X=\"3\" P.XX=\"4\" Q.X=\"5\"/>"));
  const XmlAttributeTable table(doc.root());
  struct Case {
    const char* prefix;
    const char* suffix;
    const char* value;
  } cases[] = {{"P", ".Y", "2"},  {"P", ".X", "1"}, {"PP", ".X", "3"}, {"P", ".XX", "4"}, {"Q", ".X", "5"},
               {"P.", "X", "1"},  {"", "Q.X", "5"}, {"Q.X", "", "5"},  {"P", ".Z", nullptr}, {"R", ".X", nullptr},
               {"P", "", nullptr}, {"P.X", "X", "4"}};
  for (const Case& c : cases) {
    const char* found = table.find(c.prefix, c.suffix);
    if (c.value)
      EXPECT_STREQ(found, c.value) << c.prefix << c.suffix;
    else
      EXPECT_EQ(found, nullptr) << c.prefix << c.suffix;
  }
}

// An element is named exactly its name: not a longer or shorter one, nor
// one differing in letter case; a null element is named nothing.
TEST(XmlDocument, ElementsAreNamedExactlyTheirNames) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadText("<TVrxList><TBenchShape/><TBench/><x/></TVrxList>"));
  const XmlElement shape = doc.root().firstChildElement();
  const XmlElement shorter = shape.nextSiblingElement(), single = shorter.nextSiblingElement();
  struct Case {
    const XmlElement* element;
    const char* name;
    bool is;
  } cases[] = {{&shape, "TBenchShape", true},  {&shape, "TBench", false},   {&shape, "TBenchShapes", false},
               {&shape, "tbenchshape", false}, {&shorter, "TBench", true},  {&shorter, "TBenchShape", false},
               {&single, "x", true},           {&single, "", false},        {&single, "xx", false}};
  for (const Case& c : cases) EXPECT_EQ(c.element->nameIs(c.name), c.is) << c.name;
  EXPECT_FALSE(XmlElement().nameIs(""));
  EXPECT_FALSE(single.nextSiblingElement().nameIs("x"));
}

// Names asked several at a time give what each asked alone gives, in the
// order written, in another order, with some missing and with names that
// only begin like them.
TEST(XmlAttributeTable, NamesAskedTogetherGiveWhatEachGivesAlone) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadText("<a R.X1=\"1\" R.Y1=\"2\" R.X2=\"3\" R.Y2=\"4\" RR.X1=\"5\" R.X=\"6\" S.Y1=\"7\"/>"));
  const std::vector<std::vector<std::string_view>> orders = {
      {".X1", ".Y1", ".X2", ".Y2"}, {".Y2", ".X2", ".Y1", ".X1"}, {".X1", ".Z", ".X2", ".Y1"},
      {".X", ".X1", ".X", ".Y2"},   {".Y1"},                     {}};
  for (const char* prefix : {"R", "RR", "S", "Q", ""}) {
    for (const auto& suffixes : orders) {
      const XmlAttributeTable together(doc.root());
      std::vector<const char*> texts(suffixes.size(), "unset");
      together.findEach(prefix, suffixes.data(), suffixes.size(), texts.data());
      for (std::size_t i = 0; i < suffixes.size(); ++i) {
        const XmlAttributeTable alone(doc.root());
        const char* expected = alone.find(prefix, suffixes[i]);
        EXPECT_EQ(texts[i] ? std::string(texts[i]) : "-", expected ? std::string(expected) : "-")
            << prefix << suffixes[i];
      }
    }
  }
}

// A name is found whatever its size, also among names whose sizes differ
// by 64 and so share the bit of a size, in a loaded document and in a tree
// built by hand; a name of a size no attribute has is not found.
TEST(XmlAttributeTable, NamesOfEverySizeAreFoundAndMissingOnesAreNot) {
  std::string text = "<a";
  XmlDocument built;
  XmlElement root = built.setRoot("a");
  for (const std::size_t size : {1u, 2u, 3u, 7u, 8u, 9u, 16u, 17u, 33u, 63u, 64u, 65u, 66u, 130u}) {
    const std::string name(size, 'n');
    text += " " + name + "=\"" + std::to_string(size) + "\"";
    root.setAttribute(name, std::to_string(size));
  }
  text += "/>";
  XmlDocument loaded;
  ASSERT_TRUE(loaded.loadText(text));
  for (const XmlDocument* doc : {&loaded, &built}) {
    const XmlAttributeTable table(doc->root());
    std::string found;
    for (std::size_t size = 1; size <= 140; ++size) {
      const char* v = table.find(std::string(size, 'n'));
      const char* joined = table.find(std::string(size / 2, 'n'), std::string(size - size / 2, 'n'));
      if ((v == nullptr) != (joined == nullptr) || (v && std::string(v) != joined)) found += " differ@" + std::to_string(size);
      if (v) found += " " + std::string(v);
    }
    EXPECT_EQ(found, " 1 2 3 7 8 9 16 17 33 63 64 65 66 130");
    EXPECT_EQ(table.find("m"), nullptr);
    EXPECT_EQ(table.find(std::string(128, 'n')), nullptr);
    EXPECT_EQ(table.find(std::string(8, 'n') + "x"), nullptr);
  }
}

// Tables of a loaded document give the attributes as they are now, for
// elements asked in any order, after changes and after another load.
TEST(XmlAttributeTable, TablesOfALoadedDocumentFollowChangesAndAnyOrder) {
  XmlDocument doc;
  ASSERT_TRUE(doc.loadText("<r><a x=\"1\" y=\"2\"/><b x=\"3\"/><c x=\"4\"><d x=\"5\"/></c></r>"));
  const auto valueOf = [](const XmlElement& e, const char* name) {
    const XmlAttributeTable table(e);
    const char* v = table.find(name);
    return std::string(v ? v : "-");
  };
  XmlElement a = doc.root().child("a");
  const XmlElement b = doc.root().child("b"), c = doc.root().child("c"), d = c.child("d");
  // Backwards, then forwards with the first element skipped.
  EXPECT_EQ(valueOf(d, "x") + valueOf(c, "x") + valueOf(b, "x") + valueOf(a, "y"), "5432");
  EXPECT_EQ(valueOf(doc.root(), "x") + valueOf(b, "x") + valueOf(c, "x") + valueOf(d, "x"), "-345");
  a.setAttribute("x", "9");
  EXPECT_EQ(valueOf(a, "x") + valueOf(b, "x"), "93");
  a.removeAttribute("y");
  EXPECT_EQ(valueOf(a, "y"), "-");
  EXPECT_FALSE(doc.loadText("<r><a x=\"1\" x=\"2\"/></r>"));
  ASSERT_TRUE(doc.loadText("<r><a z=\"7\"/></r>"));
  EXPECT_EQ(valueOf(doc.root().child("a"), "z") + valueOf(doc.root().child("a"), "x"), "7-");
}

// A large document, whose attributes fill many blocks of the index, gives
// each element its own.
TEST(XmlAttributeTable, TablesOfALargeDocumentGiveEachElementItsOwn) {
  std::string text = "<r>";
  constexpr int kElements = 3000;
  for (int i = 0; i < kElements; ++i)
    text += "<e a=\"" + std::to_string(i) + "\" b=\"x\" c=\"" + std::to_string(2 * i) + "\"/>";
  text += "</r>";
  XmlDocument doc;
  ASSERT_TRUE(doc.loadText(text));
  int i = 0, wrong = 0;
  for (XmlElement e = doc.root().firstChildElement(); e; e = e.nextSiblingElement(), ++i) {
    const XmlAttributeTable table(e);
    if (table.size() != 3 || std::string(table.find("c")) != std::to_string(2 * i) ||
        std::string(table.find("a")) != std::to_string(i))
      ++wrong;
  }
  EXPECT_EQ(i, kElements);
  EXPECT_EQ(wrong, 0);
}

TEST(XmlDocument, EntitiesOfADoctypeAreNeverFetched) {
  const std::string secret = tempPath("secret.txt");
  std::ofstream(secret) << "SECRET";
  const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret +
                           "\">]><a v=\"&x;\">&x;</a>";
  XmlDocument doc;
  if (doc.loadText(text)) {
    EXPECT_EQ(doc.text().find("SECRET"), std::string::npos);
    EXPECT_EQ(doc.root().attribute("v")->find("SECRET"), std::string::npos);
  }
}

TEST(XmlDocument, FilesAreReadInTheirEncodingAndWrittenWhole) {
  const std::string path = tempPath("doc.xml");
  {
    // UTF-16LE with its byte-order mark.
    std::ofstream out(path, std::ios::binary);
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"utf-16\"?><a n=\"Привет\"/>";
    out.put(char(0xFF)).put(char(0xFE));
    for (char16_t c : text) out.put(char(c & 0xFF)).put(char(c >> 8));
  }
  XmlDocument doc;
  ASSERT_TRUE(doc.loadFile(path)) << doc.errorText();
  EXPECT_EQ(doc.root().attribute("n"), "Привет");
  ASSERT_TRUE(doc.saveFile(path).ok());
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), doc.text());
  EXPECT_NE(all.str().find("encoding=\"utf-8\""), std::string::npos);
  EXPECT_FALSE(doc.loadFile(tempPath("missing.xml")));
}

}  // namespace
}  // namespace zt::platform
